#include "FreezeStage.h"
#include "TemporaryHome.h"
#include "processor/FreezeImpulseShaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr float sizeValue = 0.3f; // about 0.11 s of the recording
constexpr int recordingLength = 1102507;

/** A processor routed to the Freeze stage alone, its response cropped by sizeValue and not faded. */
std::unique_ptr<QuillmoteAudioProcessor> makeProcessor (float size = sizeValue)
{
    auto processor = std::make_unique<QuillmoteAudioProcessor>();
    FreezeStage::routeAlone (*processor);
    processor->freezeSizeParam->setValue (size);
    processor->freezeFadeOutParam->setValue (0.0f);
    return processor;
}

/** The left output for a unit impulse, in blocks of the given size, after the first call. */
std::vector<float> impulseResponse (QuillmoteAudioProcessor& processor, int blockSize, int length)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    block.clear();
    processor.processBlock (block, midi); // the first call after construction passes untouched

    const auto output = FreezeStage::impulseResponse (processor, blockSize, length);
    return { output.getReadPointer (0), output.getReadPointer (0) + output.getNumSamples() };
}

/** Processes blocks of silence. */
void playSilence (QuillmoteAudioProcessor& processor, int blockSize, int numBlocks)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        block.clear();
        processor.processBlock (block, midi);
    }
}

/** The response that a processor prepared only for the rate and block size gives once the timer
    has rebuilt it there after a change to the size. */
std::vector<float> referenceResponse (double sampleRate, int blockSize, float size, int length)
{
    constexpr float sizeBeforeTheChange = 0.5f;
    const auto reference = makeProcessor (size == sizeBeforeTheChange ? sizeValue : sizeBeforeTheChange);
    FreezeStage::prepare (*reference, sampleRate, blockSize);
    const auto rebuildsBefore = reference->getImpulseRebuildCount();
    reference->freezeSizeParam->setValue (size);
    EXPECT_TRUE (FreezeStage::waitForRebuild (*reference, rebuildsBefore));
    return impulseResponse (*reference, blockSize, length);
}

/** Frames of the response that a size gives at the rate. */
int expectedLength (double sampleRate, float size = sizeValue)
{
    return FreezeImpulseShaper::resampledLength (
        FreezeImpulseShaper::cropLength (recordingLength, FreezeStage::sizeShare (size)),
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

/** The largest difference between two signals of the same length. */
float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    auto largest = a.size() == b.size() ? 0.0f : std::numeric_limits<float>::infinity();

    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));

    return largest;
}
} // namespace

// A host re-prepares a processor that was already playing, for another block size or rate, or with
// a Freeze change still waiting for its rebuild: when prepareToPlay returns, the response is ready
// for the prepared rate, and the very first block carries it. A new block size alone needs no
// rebuild (the convolvers are exact at any call length) unless it is so much smaller that the head
// would cost too much per block; a new rate, or a pending change, is rebuilt inside prepareToPlay,
// without the message loop.
TEST (FreezeRebuildOnPrepareTest, ThePreparedRateIsHeardFromTheFirstBlock)
{
    // Rounding of the convolution, which differs with the block and head sizes; the Freeze stage's
    // output peaks near 0.06.
    constexpr float tolerance = 1.0e-6f;
    constexpr float changedSize = 0.35f;

    struct Case
    {
        double sampleRate;
        int blockSize;
        bool changeSizeFirst; // "Freeze Size" changes just before preparing
        int rebuilds;         // in prepareToPlay; the response was built for 44,100 Hz and blocks of 512
    };

    for (const auto c :
         { Case{ 44100.0, 256, false, 0 }, Case{ 44100.0, 2048, false, 0 }, Case{ 48000.0, 512, false, 1 },
           Case{ 96000.0, 512, false, 1 }, Case{ 96000.0, 2048, false, 1 }, Case{ 48000.0, 256, false, 1 },
           Case{ 44100.0, 512, true, 1 }, Case{ 44100.0, 2048, true, 1 }, Case{ 44100.0, 128, false, 0 },
           Case{ 44100.0, 64, false, 1 }, Case{ 44100.0, 1, false, 1 } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, blocks of " << c.blockSize
                                         << (c.changeSizeFirst ? ", size changed" : ""));
        TemporaryHome home;

        const auto processor = makeProcessor();
        FreezeStage::prepare (*processor, 44100.0, 512);
        ASSERT_FALSE (processor->isImpulseRebuildPending());
        playSilence (*processor, 512, 8); // playing at the first settings

        const auto size = c.changeSizeFirst ? changedSize : sizeValue;

        if (c.changeSizeFirst)
            processor->freezeSizeParam->setValue (size);

        const auto rebuildsBefore = processor->getImpulseRebuildCount();
        FreezeStage::prepare (*processor, c.sampleRate, c.blockSize);

        EXPECT_EQ (processor->getImpulseRebuildCount() - rebuildsBefore, c.rebuilds);
        EXPECT_FALSE (processor->isImpulseRebuildPending());

        const auto length = expectedLength (c.sampleRate, size);
        const auto output = impulseResponse (*processor, c.blockSize, length + 2 * c.blockSize);
        const auto reference = referenceResponse (c.sampleRate, c.blockSize, size, length + 2 * c.blockSize);

        EXPECT_TRUE (
            std::any_of (output.begin(), output.begin() + c.blockSize, [] (float x) { return x != 0.0f; }))
            << "the first block has no Freeze";
        EXPECT_EQ (lastSoundingFrame (output), length - 1);
        EXPECT_LE (largestDifference (output, reference), tolerance);
    }
}

// JUCE's LV2 host, and others, restore a plug-in's state after preparing it and start processing
// at once. A state or preset that changes the Freeze response has it built before it returns; one
// whose Freeze values are the current ones (the plug-in's own state re-applied) asks for no
// rebuild. Either way the first block after it carries the response for the applied values.
TEST (FreezeRebuildOnPrepareTest, AStateOrPresetAppliedAfterPreparingIsHeardFromTheFirstBlock)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr float tolerance = 1.0e-6f;

    struct Case
    {
        float size;  // "Freeze Size" of the state or preset
        bool preset; // a preset file rather than a host state
        int rebuilds;
    };

    for (const auto c : { Case{ sizeValue, false, 0 }, Case{ 0.35f, false, 1 }, Case{ sizeValue, true, 0 },
                          Case{ 0.35f, true, 1 } })
    {
        SCOPED_TRACE (testing::Message() << (c.preset ? "preset" : "state") << " of size " << c.size);
        TemporaryHome home;

        const auto source = makeProcessor (c.size);
        juce::MemoryBlock state;
        source->getStateInformation (state);
        const auto presetFile = home.getPresetsFolder().getChildFile ("Applied.tqp");
        ASSERT_TRUE (source->savePresetToFile (presetFile).wasOk());

        const auto processor = makeProcessor();
        FreezeStage::prepare (*processor, sampleRate, blockSize);
        playSilence (*processor, blockSize, 4);
        const auto rebuildsBefore = processor->getImpulseRebuildCount();

        if (c.preset)
            processor->loadPresetFromFile (presetFile.getFullPathName());
        else
            processor->setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (processor->getImpulseRebuildCount() - rebuildsBefore, c.rebuilds);
        EXPECT_FALSE (processor->isImpulseRebuildPending());

        const auto length = expectedLength (sampleRate, c.size) + 2 * blockSize;
        const auto output = impulseResponse (*processor, blockSize, length);

        EXPECT_TRUE (
            std::any_of (output.begin(), output.begin() + blockSize, [] (float x) { return x != 0.0f; }))
            << "the first block has no Freeze";
        EXPECT_LE (largestDifference (output, referenceResponse (sampleRate, blockSize, c.size, length)),
                   tolerance);
    }
}
