#include "FreezeStage.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr int blocksOfAutomation = 3000;
constexpr int changesBetweenRebuilds = 16;
constexpr int changesOfAutomation = 20 * changesBetweenRebuilds;
constexpr int rebuildTimerIntervalMs = 6;
constexpr int ticksToHoldConstruction = 4; // a rebuild comes at the third tick of its timer
constexpr int watchdogMs = 60000;          // a guard against a hang, not a timing check

/** The processor, with an action run on the constructing thread as each parameter is created. */
class ObservedConstruction : public QuillmoteAudioProcessor
{
public:
    explicit ObservedConstruction (ParameterCreatedHook hook)
        : QuillmoteAudioProcessor (std::move (hook))
    {
    }

    void timerCallback() override
    {
        QuillmoteAudioProcessor::timerCallback();
        ++ticks;
    }

    std::atomic<int> ticks{ 0 }; // counted on the message thread
};

/** The processor, with an action run at the start of each impulse rebuild, on its thread. */
class ObservedRebuilds : public QuillmoteAudioProcessor
{
public:
    explicit ObservedRebuilds (RebuildStartedHook hook)
        : QuillmoteAudioProcessor (ParameterCreatedHook{}, std::move (hook))
    {
    }
};

/** The processor, with an action run on the changing thread as each change of a Freeze shape
    parameter has counted its request. */
class ObservedRequests : public QuillmoteAudioProcessor
{
public:
    explicit ObservedRequests (RequestCountedHook hook)
        : QuillmoteAudioProcessor (ParameterCreatedHook{}, RebuildStartedHook{}, std::move (hook))
    {
    }
};

/** Counts, on the message thread, the change messages of a processor while it lives. */
class ListenerCalls : private juce::ChangeListener
{
public:
    explicit ListenerCalls (QuillmoteAudioProcessor& p)
        : processor (p)
    {
        processor.addChangeListener (this);
    }

    ~ListenerCalls() override { processor.removeChangeListener (this); }

    int calls = 0;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }

    QuillmoteAudioProcessor& processor;
};

/** Processes one block of the same noise in both channels; true when the two output channels
    differ anywhere. */
bool processSameNoiseInBoth (QuillmoteAudioProcessor& processor, juce::AudioBuffer<float>& block,
                             juce::Random& random)
{
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto sample = random.nextFloat() * 2.0f - 1.0f;
        block.setSample (0, i, sample);
        block.setSample (1, i, sample);
    }

    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    return !std::equal (block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples(),
                        block.getReadPointer (1));
}

/** The left output for a unit impulse, in blocks of blockSize. */
std::vector<float> impulseResponse (QuillmoteAudioProcessor& processor, int numFrames)
{
    const auto output = FreezeStage::impulseResponse (processor, blockSize, numFrames);
    return { output.getReadPointer (0), output.getReadPointer (0) + output.getNumSamples() };
}

/** A timer with the rebuild's period that signals once the message thread has run the given
    number of its ticks: a timer started before it has ticked at least one time fewer by then. */
class TickWaiter : private juce::Timer
{
public:
    explicit TickWaiter (int ticksToWaitFor)
        : ticksLeft (ticksToWaitFor)
    {
        startTimer (rebuildTimerIntervalMs);
    }

    /** Blocks the calling thread, which must not be the message thread, until the ticks have run. */
    void wait() { ticked.wait(); }

private:
    void timerCallback() override
    {
        if (--ticksLeft == 0)
        {
            stopTimer();
            ticked.signal();
        }
    }

    int ticksLeft; // message thread only
    juce::WaitableEvent ticked;
};
} // namespace

// A host constructs the processor on a thread of its own while the message thread runs timers.
// Construction is held up right after "Freeze Size" has applied its default for as long as three
// rebuild ticks take and more: no timer may be running then, and no rebuild beside the
// constructor. Nothing is built before the first prepare either, however often changes bring the
// timer's ticks on; the prepare builds once.
TEST (FreezeRebuildThreadingTest, NoRebuildRunsBeforeConstructionEndsOrBeforeTheFirstPrepare)
{
    constexpr int ticksToRun = 3;
    TemporaryHome home;
    const auto timersBefore = ReleasableTimer::getNumAlive();
    std::unique_ptr<ObservedConstruction> processor;
    std::atomic<bool> constructed{ false };
    int parametersCreatedWithTimerRunning = 0; // constructing thread
    int rebuildsWhileHeld = -1;                // constructing thread

    std::thread host (
        [&]
        {
            processor = std::make_unique<ObservedConstruction> (
                [&] (QuillmoteAudioProcessor& partlyBuilt, int index)
                {
                    if (ReleasableTimer::getNumAlive() != timersBefore)
                        ++parametersCreatedWithTimerRunning;

                    if (index == FloatParameter::freezeSize)
                    {
                        TickWaiter (ticksToHoldConstruction).wait();
                        rebuildsWhileHeld = partlyBuilt.getImpulseRebuildCount();
                    }
                });
            constructed = true;
        });

    const auto finished = FreezeStage::runMessageLoopUntil ([&] { return constructed.load(); });
    host.join();
    ASSERT_TRUE (finished);

    EXPECT_EQ (parametersCreatedWithTimerRunning, 0);
    EXPECT_EQ (rebuildsWhileHeld, 0);
    EXPECT_EQ (ReleasableTimer::getNumAlive(), timersBefore + 1);

    for (int change = 1; change <= ticksToRun; ++change)
    {
        const auto ticksBefore = processor->ticks.load();
        processor->freezeSizeParam->setValue (0.1f * (float) change);
        ASSERT_TRUE (FreezeStage::runMessageLoopUntil ([&] { return processor->ticks > ticksBefore; }));
    }
    EXPECT_EQ (processor->getImpulseRebuildCount(), 0);
    EXPECT_TRUE (processor->isImpulseRebuildPending());

    FreezeStage::prepare (*processor, 48000.0, blockSize);
    EXPECT_EQ (processor->getImpulseRebuildCount(), 1);
    EXPECT_FALSE (processor->isImpulseRebuildPending());
}

// An audio thread processes blocks of the same noise in both channels without pause, a host thread
// automates the three Freeze shape parameters at random between blocks, and the message thread
// runs the rebuilds: nothing may race, no sample may be NaN or infinite, the two channels stay
// equal in every block (a response published before both convolvers are complete would leave one
// silent), and once the automation has stopped and the last rebuild has ended, the very next block
// carries the Freeze stage again.
TEST (FreezeRebuildThreadingTest, AutomationDuringProcessingNeverRacesTheRebuild)
{
    TemporaryHome home;
    QuillmoteAudioProcessor processor;
    FreezeStage::routeAlone (processor);
    FreezeStage::prepare (processor, 48000.0, blockSize);

    std::atomic<int> blocksProcessed{ 0 }, nonFiniteSamples{ 0 }, blocksWithChannelsApart{ 0 };
    std::atomic<bool> automationDone{ false }, lastRebuildEnded{ false }, stop{ false };
    std::atomic<int> blocksUntilAudible{ -1 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, blockSize);
            juce::Random random (1);
            int blocksAfterLastRebuild = 0;

            while (!stop)
            {
                const auto rebuilt = lastRebuildEnded.load();

                if (processSameNoiseInBoth (processor, block, random))
                    ++blocksWithChannelsApart;

                const auto audible = block.getMagnitude (0, blockSize) > 0.0f;

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        if (!std::isfinite (block.getSample (channel, i)))
                            ++nonFiniteSamples;

                ++blocksProcessed;

                if (rebuilt && blocksUntilAudible < 0)
                {
                    ++blocksAfterLastRebuild;

                    if (audible)
                        blocksUntilAudible = blocksAfterLastRebuild;
                }
            }
        });

    std::thread host (
        [&]
        {
            FloatParameter* const shape[] = { processor.freezeSizeParam, processor.freezeFadeOutParam,
                                              processor.freezeHighPassParam };
            juce::Random random (2);

            for (int change = 1;
                 (change <= changesOfAutomation || blocksProcessed < blocksOfAutomation) && !stop; ++change)
            {
                // A host automates at block boundaries: a change every few blocks.
                const auto due = blocksProcessed + 1 + random.nextInt (8);

                while (blocksProcessed < due && !stop)
                    std::this_thread::yield();

                const auto rebuildsBefore = processor.getImpulseRebuildCount();
                shape[random.nextInt (3)]->setValue (random.nextFloat());

                // Now and then let a rebuild begin while the audio thread keeps processing; the
                // next change then usually lands during that rebuild.
                if (change % changesBetweenRebuilds == 0)
                    while (processor.getImpulseRebuildCount() == rebuildsBefore && !stop)
                        std::this_thread::yield();
            }

            automationDone = true;
        });

    const auto automated = FreezeStage::runMessageLoopUntil ([&] { return automationDone.load(); });
    stop = !automated;
    host.join();

    // The last change, made here, is followed by one rebuild; the block after it must be heard.
    const auto rebuildsBefore = processor.getImpulseRebuildCount();
    processor.freezeSizeParam->setValue (0.4f);
    const auto rebuilt = FreezeStage::waitForRebuild (processor, rebuildsBefore);
    lastRebuildEnded = rebuilt;

    const auto heard = rebuilt && FreezeStage::runMessageLoopUntil ([&] { return blocksUntilAudible >= 0; });
    stop = true;
    audio.join();

    EXPECT_TRUE (automated);
    EXPECT_TRUE (rebuilt);
    EXPECT_TRUE (heard);
    EXPECT_EQ (nonFiniteSamples, 0);
    EXPECT_EQ (blocksWithChannelsApart, 0);
    EXPECT_EQ (blocksUntilAudible, 1);
    EXPECT_GE (blocksProcessed, blocksOfAutomation);
}

// VST3 and LV2 apply automation on the audio thread. A rebuild is held in progress on the message
// thread while an automation thread changes "Freeze Size" and processes a block: both return while
// the rebuild is still held, the block has no Freeze, the change gets a rebuild of its own after
// the held one, Freeze stays silent until that has ended, and the response then is the one a
// processor built afresh for the final value gives.
TEST (FreezeRebuildThreadingTest, AChangeDuringARebuildNeitherWaitsForItNorIsLost)
{
    constexpr float heldSize = 0.5f, finalSize = 0.3f;
    TemporaryHome home;
    juce::WaitableEvent rebuildHeld, rebuildReleased;
    std::atomic<bool> holdNextRebuild{ false }, releasedByAutomation{ true };

    ObservedRebuilds processor (
        [&]
        {
            if (holdNextRebuild.exchange (false))
            {
                rebuildHeld.signal();
                releasedByAutomation = rebuildReleased.wait (watchdogMs);
            }
        });

    FreezeStage::routeAlone (processor);
    FreezeStage::prepare (processor, 48000.0, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::Random random (3);
    FreezeStage::processNoiseBlock (processor, block, random); // passes untouched

    const auto rebuildsBefore = processor.getImpulseRebuildCount();
    holdNextRebuild = true;
    processor.freezeSizeParam->setValue (heldSize);

    std::atomic<bool> automationDone{ false }, heldBlockAudible{ true };
    std::thread automation (
        [&]
        {
            if (rebuildHeld.wait (watchdogMs))
            {
                processor.freezeSizeParam->setValue (finalSize);
                juce::AudioBuffer<float> held (2, blockSize);
                juce::Random heldNoise (5);
                heldBlockAudible = FreezeStage::processNoiseBlock (processor, held, heldNoise);
            }

            rebuildReleased.signal();
            automationDone = true;
        });

    int audibleWhilePending = 0;
    const auto finished = FreezeStage::runMessageLoopUntil (
        [&]
        {
            if (!automationDone)
                return false;

            if (processor.getImpulseRebuildCount() < rebuildsBefore + 2 &&
                FreezeStage::processNoiseBlock (processor, block, random))
                ++audibleWhilePending;

            return !processor.isImpulseRebuildPending();
        });

    automation.join();
    ASSERT_TRUE (finished);

    EXPECT_TRUE (releasedByAutomation) << "the change waited for the rebuild";
    EXPECT_FALSE (heldBlockAudible);
    EXPECT_EQ (audibleWhilePending, 0);
    EXPECT_EQ (processor.getImpulseRebuildCount(), rebuildsBefore + 2);

    QuillmoteAudioProcessor fresh;
    FreezeStage::routeAlone (fresh);
    fresh.freezeSizeParam->setValue (finalSize);
    FreezeStage::prepare (fresh, 48000.0, blockSize);
    FreezeStage::processNoiseBlock (fresh, block, random); // passes untouched

    constexpr int frames = 16 * blockSize;
    EXPECT_TRUE (impulseResponse (processor, frames) == impulseResponse (fresh, frames));
}

// Hosts prepare on a thread of their own as often as on the message thread. A host thread changes
// "Freeze Size" and re-prepares at another rate, a moment before, during or after the timer's
// rebuild on the message thread: each prepareToPlay returns with the response built and the first
// block after it carries Freeze.
TEST (FreezeRebuildThreadingTest, PreparingOnAHostThreadBuildsBesideTheTimer)
{
    constexpr int rounds = 30;
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
    TemporaryHome home;
    QuillmoteAudioProcessor processor;
    FreezeStage::routeAlone (processor);

    std::atomic<bool> done{ false };
    std::atomic<int> pendingAfterPrepare{ 0 }, silentFirstBlocks{ 0 };

    std::thread host (
        [&]
        {
            juce::AudioBuffer<float> block (2, blockSize);
            juce::Random random (6);
            FreezeStage::processNoiseBlock (processor, block, random); // passes untouched

            for (int round = 0; round < rounds; ++round)
            {
                processor.freezeSizeParam->setValue (0.2f + 0.3f * random.nextFloat());

                // Spread the prepares over the timer's debounce and rebuild.
                std::this_thread::sleep_for (
                    std::chrono::milliseconds (random.nextInt (4 * rebuildTimerIntervalMs)));

                const auto rate = rates[round % 3];
                FreezeStage::prepare (processor, rate, blockSize);

                if (processor.isImpulseRebuildPending())
                    ++pendingAfterPrepare;

                if (!FreezeStage::processNoiseBlock (processor, block, random))
                    ++silentFirstBlocks;
            }

            done = true;
        });

    const auto finished = FreezeStage::runMessageLoopUntil ([&] { return done.load(); });
    host.join();

    ASSERT_TRUE (finished);
    EXPECT_EQ (pendingAfterPrepare, 0);
    EXPECT_EQ (silentFirstBlocks, 0);
}

// A change is held on its thread right after it has counted its request, as a descheduled UI or
// automation thread may be, while the message thread, whose timer an earlier change has brought
// on, notices the request and rebuilds with it. When the change goes on, Freeze plays the response
// for the new values, and goes on playing it after the host re-prepares.
TEST (FreezeRebuildThreadingTest, AChangeHeldAfterItsRequestWhileARebuildRunsIsHeard)
{
    constexpr float newSize = 0.3f, newFadeOut = 0.5f;
    TemporaryHome home;
    juce::WaitableEvent changeReleased;
    std::atomic<bool> holdNextRequest{ false }, changeHeld{ false };

    ObservedRequests processor (
        [&]
        {
            if (holdNextRequest.exchange (false))
            {
                changeHeld = true;
                changeReleased.wait (watchdogMs);
            }
        });

    FreezeStage::routeAlone (processor);
    FreezeStage::prepare (processor, 48000.0, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::Random random (7);
    FreezeStage::processNoiseBlock (processor, block, random); // passes untouched

    const auto rebuildsBefore = processor.getImpulseRebuildCount();
    processor.freezeFadeOutParam->setValue (newFadeOut);
    holdNextRequest = true;
    std::thread automation ([&] { processor.freezeSizeParam->setValue (newSize); });

    // No tick runs until the message loop does: the rebuild that follows sees the held request.
    while (!changeHeld)
        std::this_thread::yield();

    const auto rebuiltWhileHeld = FreezeStage::runMessageLoopUntil (
        [&] { return processor.getImpulseRebuildCount() > rebuildsBefore; });
    changeReleased.signal();
    automation.join();
    ASSERT_TRUE (rebuiltWhileHeld);

    ASSERT_TRUE (FreezeStage::runMessageLoopUntil ([&] { return !processor.isImpulseRebuildPending(); }));

    QuillmoteAudioProcessor fresh;
    FreezeStage::routeAlone (fresh);
    fresh.freezeSizeParam->setValue (newSize);
    fresh.freezeFadeOutParam->setValue (newFadeOut);
    FreezeStage::prepare (fresh, 48000.0, blockSize);
    FreezeStage::processNoiseBlock (fresh, block, random); // passes untouched

    constexpr int frames = 16 * blockSize;
    const auto heard = impulseResponse (processor, frames);
    EXPECT_TRUE (std::any_of (heard.begin(), heard.end(), [] (float x) { return x != 0.0f; }));
    EXPECT_TRUE (heard == impulseResponse (fresh, frames));

    processor.releaseResources();
    FreezeStage::prepare (processor, 48000.0, blockSize);
    EXPECT_TRUE (FreezeStage::processNoiseBlock (processor, block, random)) << "silent after re-preparing";
}

// Hosts delete plug-ins on worker threads of their own, sometimes while their message thread waits
// for that worker (with the processor's timer ticking towards a rebuild, or standing still), and
// sometimes while the message thread runs the timer, here in the middle of a rebuild: the
// destructor returns in every case, and the timer never ticks into the deleted processor
// (ThreadSanitizer and AddressSanitizer watch); it deletes itself at its next callback.
TEST (FreezeRebuildThreadingTest, DeletingOnAWorkerThreadNeverWaitsForTheMessageThread)
{
    enum class MessageThread
    {
        waitsWhileTicking,
        waitsWhileStill,
        rebuilds
    };

    for (const auto messageThread :
         { MessageThread::waitsWhileTicking, MessageThread::waitsWhileStill, MessageThread::rebuilds })
    {
        SCOPED_TRACE ((int) messageThread);
        TemporaryHome home;
        const auto timersBefore = ReleasableTimer::getNumAlive();
        juce::WaitableEvent rebuildStarted{ true }, deleted{ true }; // stay signalled once signalled

        auto processor = std::make_unique<ObservedRebuilds> ([&] { rebuildStarted.signal(); });
        FreezeStage::prepare (*processor, 48000.0, blockSize);
        rebuildStarted.reset();

        if (messageThread == MessageThread::waitsWhileStill)
        {
            // The prepare leaves the listeners one message owed; the tick that tells them stops.
            ListenerCalls listener (*processor);
            ASSERT_TRUE (FreezeStage::runMessageLoopUntil ([&] { return listener.calls > 0; }));
        }
        else
        {
            processor->freezeSizeParam->setValue (0.2f); // the timer ticks fast towards a rebuild
        }

        std::thread host (
            [&]
            {
                if (messageThread == MessageThread::rebuilds)
                    rebuildStarted.wait (watchdogMs);

                processor.reset();
                deleted.signal();
            });

        if (messageThread == MessageThread::rebuilds)
        {
            EXPECT_TRUE (FreezeStage::runMessageLoopUntil ([&] { return deleted.wait (0); }));
        }
        else
        {
            EXPECT_TRUE (deleted.wait (watchdogMs)) << "the destructor waited for the message thread";
            FreezeStage::runMessageLoopUntil ([&] { return deleted.wait (0); }); // lets a stuck one end
        }

        host.join();
        EXPECT_TRUE (FreezeStage::runMessageLoopUntil (
            [&] { return ReleasableTimer::getNumAlive() == timersBefore; }));
    }
}
