#include "FreezeStage.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
/** The real processor, with its debounce ticks counted and an action run right after each tick. */
class TickObservingProcessor : public QuillmoteAudioProcessor
{
public:
    void timerCallback() override
    {
        QuillmoteAudioProcessor::timerCallback();
        ++ticks;

        if (afterTick)
            afterTick();
    }

    int ticks = 0;                   // message thread only
    std::function<void()> afterTick; // message thread only
};

class FreezeRebuildDebounceTest : public ::testing::Test
{
protected:
    FreezeRebuildDebounceTest()
    {
        FreezeStage::routeAlone (processor);
        isFreezeAudible(); // the first block after construction passes untouched
    }

    /** Prepares as a host does; preparing builds a pending response before it returns. */
    void prepare (double sampleRate) { FreezeStage::prepare (processor, sampleRate, blockSize); }

    bool isFreezeAudible() { return FreezeStage::processNoiseBlock (processor, block, random); }

    static constexpr int blockSize = 256;

    TemporaryHome home;
    TickObservingProcessor processor;
    juce::AudioBuffer<float> block{ 2, blockSize };
    juce::Random random{ 4 };
};
} // namespace

// Not prepared yet, the rate is not known: changes bring the timer's ticks on, but it builds
// nothing, and Freeze stays silent until the first prepare builds the response for its rate.
TEST_F (FreezeRebuildDebounceTest, NothingIsBuiltBeforeTheFirstPrepare)
{
    constexpr int ticksToRun = 3;
    EXPECT_TRUE (processor.isImpulseRebuildPending());

    // Unprepared, the 10 ms ramps start from 0.01 and reach their targets within two blocks.
    isFreezeAudible();
    isFreezeAudible();

    for (int change = 1; change <= ticksToRun; ++change)
    {
        const auto ticksBefore = processor.ticks;
        processor.freezeSizeParam->setValue (0.1f * (float) change);
        ASSERT_TRUE (FreezeStage::runMessageLoopUntil ([&] { return processor.ticks > ticksBefore; }));
    }

    EXPECT_EQ (processor.getImpulseRebuildCount(), 0);
    EXPECT_TRUE (processor.isImpulseRebuildPending());
    EXPECT_FALSE (isFreezeAudible());

    prepare (44100.0);

    EXPECT_EQ (processor.getImpulseRebuildCount(), 1);
    EXPECT_FALSE (processor.isImpulseRebuildPending());
    EXPECT_TRUE (isFreezeAudible());
}

// Hosts re-send automation that does not move, every block or every few, and re-apply states and
// presets whose Freeze values are the current ones: a value a Freeze shape parameter already has
// asks for no rebuild, and Freeze plays on in every block.
TEST_F (FreezeRebuildDebounceTest, SettingTheValueAParameterHasKeepsFreezePlaying)
{
    constexpr int blocksPlayed = 40;
    prepare (48000.0);
    const auto rebuildsBefore = processor.getImpulseRebuildCount();

    for (auto* parameter :
         { processor.freezeSizeParam, processor.freezeFadeOutParam, processor.freezeHighPassParam })
    {
        for (const int blocksPerValue : { 1, 4 })
        {
            SCOPED_TRACE (testing::Message()
                          << parameter->getName (100) << ", every " << blocksPerValue << " blocks");
            int silentBlocks = 0;

            for (int b = 0; b < blocksPlayed; ++b)
            {
                if (b % blocksPerValue == 0)
                    parameter->setValue (parameter->getValue());

                if (!isFreezeAudible())
                    ++silentBlocks;
            }

            EXPECT_EQ (silentBlocks, 0);
            EXPECT_FALSE (processor.isImpulseRebuildPending());
        }
    }

    EXPECT_EQ (processor.getImpulseRebuildCount(), rebuildsBefore);
}

TEST_F (FreezeRebuildDebounceTest, SchedulesCloserThanThreeTicksGiveOneRebuildAtTheThirdTickAfterTheLast)
{
    prepare (44100.0);
    const auto rebuildsBefore = processor.getImpulseRebuildCount();

    // Each schedule comes two ticks after the one before: the longest gap that still defers.
    const std::array<std::pair<FloatParameter*, float>, 3> changes{ { { processor.freezeSizeParam, 0.3f },
                                                                      { processor.freezeFadeOutParam, 0.5f },
                                                                      { processor.freezeHighPassParam,
                                                                        0.2f } } };
    size_t changesMade = 0;
    int tickOfLastSchedule = 0;

    const auto scheduleNext = [&]
    {
        changes[changesMade].first->setValue (changes[changesMade].second);
        ++changesMade;
        tickOfLastSchedule = processor.ticks;
    };

    processor.afterTick = [&]
    {
        if (changesMade < changes.size() && processor.ticks - tickOfLastSchedule == 2)
            scheduleNext();
    };

    scheduleNext();

    ASSERT_TRUE (FreezeStage::runMessageLoopUntil (
        [&]
        {
            if (processor.getImpulseRebuildCount() == rebuildsBefore)
                EXPECT_FALSE (isFreezeAudible()) << "audible while a rebuild is pending";

            return processor.getImpulseRebuildCount() > rebuildsBefore;
        }));

    EXPECT_EQ (changesMade, changes.size());
    EXPECT_EQ (processor.getImpulseRebuildCount(), rebuildsBefore + 1);
    EXPECT_EQ (processor.ticks - tickOfLastSchedule, 3);
    EXPECT_FALSE (processor.isImpulseRebuildPending());
    EXPECT_TRUE (isFreezeAudible());
}

TEST_F (FreezeRebuildDebounceTest, AScheduleDuringARebuildGetsARebuildOfItsOwnAfterIt)
{
    // A first rebuild long enough for the host thread to land in it: 5.3 s of the recording at 96 kHz.
    prepare (96000.0);
    const auto rebuildsBefore = processor.getImpulseRebuildCount();
    processor.freezeSizeParam->setValue (0.8f);

    // A host thread changes "Freeze Fade Out" as soon as the rebuild for "Freeze Size" has begun.
    std::atomic<bool> hostScheduled{ false }, abandon{ false };
    std::atomic<int> rebuildsWhenHostReturned{ -1 };

    std::thread host (
        [&]
        {
            while (processor.getImpulseRebuildCount() == rebuildsBefore && !abandon)
                std::this_thread::yield();

            processor.freezeFadeOutParam->setValue (0.5f);
            rebuildsWhenHostReturned = processor.getImpulseRebuildCount();
            hostScheduled = true;
        });

    const auto secondRebuildEnded = FreezeStage::runMessageLoopUntil (
        [&]
        {
            const auto rebuilds = processor.getImpulseRebuildCount();

            if (hostScheduled && rebuilds < rebuildsBefore + 2)
                EXPECT_FALSE (isFreezeAudible()) << "audible between the schedule and its rebuild";

            return rebuilds >= rebuildsBefore + 2;
        });

    abandon = true;
    host.join();

    ASSERT_TRUE (secondRebuildEnded);
    EXPECT_EQ (rebuildsWhenHostReturned, rebuildsBefore + 1); // before its own rebuild began
    EXPECT_EQ (processor.getImpulseRebuildCount(), rebuildsBefore + 2);
    EXPECT_FALSE (processor.isImpulseRebuildPending());
    EXPECT_TRUE (isFreezeAudible());
}
