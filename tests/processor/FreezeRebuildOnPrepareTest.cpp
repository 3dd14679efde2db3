#include "FreezeStage.h"
#include "TemporaryHome.h"
#include "processor/FreezeImpulseShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float sizeValue = 0.3f; // about 0.11 s of the recording
constexpr int recordingLength = 1102507;

/** A processor routed to the Freeze stage alone, its response cropped by sizeValue and not faded. */
std::unique_ptr<QuillmoteAudioProcessor> makeProcessor()
{
    auto processor = std::make_unique<QuillmoteAudioProcessor>();
    FreezeStage::routeAlone (*processor);
    processor->freezeSizeParam->setValue (sizeValue);
    processor->freezeFadeOutParam->setValue (0.0f);
    return processor;
}

/** Runs the message loop until the pending rebuild has ended. */
bool waitForPendingRebuild (QuillmoteAudioProcessor& processor)
{
    return FreezeStage::runMessageLoopUntil (
        [&] { return processor.getImpulseRebuildCount() > 0 && !processor.isTimerRunning(); });
}

/** The left output for a unit impulse, in blocks of the prepared size, after the first call. */
std::vector<float> impulseResponse (QuillmoteAudioProcessor& processor, int blockSize, int length)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    block.clear();
    processor.processBlock (block, midi); // the first call after construction passes untouched

    const auto output = FreezeStage::impulseResponse (processor, blockSize, length);
    return { output.getReadPointer (0), output.getReadPointer (0) + output.getNumSamples() };
}

/** Frames of the response that sizeValue gives at the rate. */
int expectedLength (double sampleRate)
{
    return FreezeImpulseShaper::resampledLength (
        FreezeImpulseShaper::cropLength (recordingLength, FreezeStage::sizeShare (sizeValue)),
        FreezeImpulseShaper::speedRatio (sampleRate));
}

/** The last frame at -120 dB or above: past the response only the convolution's rounding remains. */
int lastSoundingFrame (const std::vector<float>& signal)
{
    for (auto i = (int) signal.size() - 1; i >= 0; --i)
        if (std::abs (signal[(size_t) i]) >= 1.0e-6f)
            return i;

    return -1;
}
} // namespace

// A host that prepares only after the first response was built (as when a project opens) must
// hear the response for its own rate and block size: preparing rebuilds it when either differs,
// and the result is the one a rebuild made after preparing gives.
TEST (FreezeRebuildOnPrepareTest, PreparingForAnotherRateOrBlockSizeRebuildsTheResponse)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        bool rebuilds; // the first response was built for 44,100 Hz and blocks of 128
    };

    for (const auto c : { Case{ 48000.0, 512, true }, Case{ 96000.0, 512, true }, Case{ 96000.0, 128, true },
                          Case{ 44100.0, 512, true }, Case{ 44100.0, 128, false } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, blocks of " << c.blockSize);
        TemporaryHome home;

        const auto fresh = makeProcessor();
        ASSERT_TRUE (waitForPendingRebuild (*fresh));
        const auto rebuildsBeforePrepare = fresh->getImpulseRebuildCount();
        FreezeStage::prepare (*fresh, c.sampleRate, c.blockSize);

        EXPECT_EQ (fresh->isTimerRunning(), c.rebuilds);
        ASSERT_TRUE (waitForPendingRebuild (*fresh));
        EXPECT_EQ (fresh->getImpulseRebuildCount(), rebuildsBeforePrepare + (c.rebuilds ? 1 : 0));

        // The same settings, changed after preparing: a rebuild at the prepared rate.
        const auto reference = makeProcessor();
        FreezeStage::prepare (*reference, c.sampleRate, c.blockSize);
        reference->freezeSizeParam->setValue (sizeValue);
        ASSERT_TRUE (waitForPendingRebuild (*reference));

        const auto length = expectedLength (c.sampleRate);
        const auto output = impulseResponse (*fresh, c.blockSize, length + 2 * c.blockSize);

        EXPECT_EQ (lastSoundingFrame (output), length - 1);
        EXPECT_TRUE (output == impulseResponse (*reference, c.blockSize, length + 2 * c.blockSize));
    }
}
