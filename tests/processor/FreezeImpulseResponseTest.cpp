#include "FreezeStage.h"
#include "TemporaryHome.h"
#include "dsp/Utilities.h"
#include "processor/FreezeImpulseShaper.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float freezeLevel = 0.06f;
constexpr float sizeValue = 0.3f; // about 0.11 s of the recording
constexpr int blockSize = 512;

/** The embedded recording, decoded as the processor decodes it. */
std::vector<float> decodeRecording()
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (BinaryData::impulseRecording,
                                                          (size_t) BinaryData::impulseRecordingSize, false),
                             true));

    juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** The crop that "Freeze Size" at value v keeps, computed as the parameter computes its share. */
std::vector<float> crop (const std::vector<float>& recording, float v)
{
    const auto length = FreezeImpulseShaper::cropLength ((int) recording.size(), FreezeStage::sizeShare (v));
    return { recording.begin(), recording.begin() + length };
}

/** The crop resampled to the given rate. */
std::vector<float> resample (const std::vector<float>& cropped, double sampleRate)
{
    const auto ratio = FreezeImpulseShaper::speedRatio (sampleRate);
    std::vector<float> out ((size_t) FreezeImpulseShaper::resampledLength ((int) cropped.size(), ratio));
    juce::LagrangeInterpolator interpolator;
    FreezeImpulseShaper::resample (interpolator, ratio, cropped.data(), (int) cropped.size(), out.data(),
                                   (int) out.size());
    return out;
}

class FreezeImpulseResponseTest : public ::testing::Test
{
protected:
    FreezeImpulseResponseTest()
    {
        FreezeStage::routeAlone (processor);
        processor.freezeSizeParam->setValue (sizeValue);
        processor.freezeFadeOutParam->setValue (0.0f);
        processor.freezeHighPassParam->setValue (0.0f); // its filter now holds 1 Hz, which must not act

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        block.clear();
        processor.processBlock (block, midi); // the first block after construction passes untouched
    }

    /** Changes a Freeze parameter; the next rebuild follows the change. */
    void change (FloatParameter* parameter, float value)
    {
        rebuildsBeforeLastChange = processor.getImpulseRebuildCount();
        parameter->setValue (value);
    }

    /** Prepares at the given rate and runs the message loop until the rebuild that follows the
        last change has ended. */
    void rebuildAt (double sampleRate)
    {
        FreezeStage::prepare (processor, sampleRate, blockSize);
        ASSERT_TRUE (FreezeStage::waitForRebuild (processor, rebuildsBeforeLastChange));
    }

    /** The first `length` output frames for a unit impulse, checking that both channels agree. */
    std::vector<float> impulseResponse (int length)
    {
        const auto output = FreezeStage::impulseResponse (processor, blockSize, length);

        for (int i = 0; i < output.getNumSamples(); ++i)
            EXPECT_EQ (output.getSample (0, i), output.getSample (1, i)) << "frame " << i;

        return { output.getReadPointer (0), output.getReadPointer (0) + length };
    }

    /** Expects the output to be the Freeze level times the response, then silence. */
    static void expectScaledResponse (const std::vector<float>& output, const std::vector<float>& response)
    {
        ASSERT_GT (output.size(), response.size());

        for (size_t i = 0; i < output.size(); ++i)
        {
            const auto expected = i < response.size() ? freezeLevel * response[i] : 0.0f;
            ASSERT_NEAR (output[i], expected, 2.0e-6f) << "frame " << i << " of " << response.size();
        }
    }

    TemporaryHome home;
    QuillmoteAudioProcessor processor;
    const std::vector<float> recording = decodeRecording();
    int rebuildsBeforeLastChange = 0;
};
} // namespace

TEST_F (FreezeImpulseResponseTest, AnImpulseGivesTheResampledResponseAtTheFreezeLevel)
{
    const auto expected = resample (crop (recording, sizeValue), 48000.0);
    rebuildAt (48000.0);

    expectScaledResponse (impulseResponse ((int) expected.size() + 2 * blockSize), expected);
}

TEST_F (FreezeImpulseResponseTest, AtTheRecordingsOwnRateTheResponseIsTheCropItself)
{
    const auto expected = crop (recording, sizeValue);
    rebuildAt (44100.0);

    expectScaledResponse (impulseResponse ((int) expected.size() + 2 * blockSize), expected);
}

TEST_F (FreezeImpulseResponseTest, SizeOneKeepsTheWholeRecordingWithoutReadingPastIt)
{
    ASSERT_EQ (recording.size(), 1102507u);
    change (processor.freezeSizeParam, 1.0f);
    rebuildAt (44100.0);

    const auto head = impulseResponse (4 * blockSize);

    for (size_t i = 0; i < head.size(); ++i)
        ASSERT_NEAR (head[i], freezeLevel * recording[i], 2.0e-6f) << "frame " << i;
}

TEST_F (FreezeImpulseResponseTest, FadeOutShapesTheResponse)
{
    auto expected = crop (recording, sizeValue);
    FreezeImpulseShaper::fadeOut (expected.data(), (int) expected.size(), 0.5f);
    change (processor.freezeFadeOutParam, 0.5f);
    rebuildAt (44100.0);

    expectScaledResponse (impulseResponse ((int) expected.size() + 2 * blockSize), expected);
}

TEST_F (FreezeImpulseResponseTest, HighPassAboveZeroFiltersTheResponseAtItsCutOff)
{
    auto expected = crop (recording, sizeValue);
    const Utilities utilities;
    Biquad highPass;
    highPass.setBiquad (highpass, utilities.fromNormalisedLog (0.6f, 1.0f, 3500.0f) / 44100.0f, 0.707, 0.0);

    for (auto& sample : expected)
        sample = highPass.process (sample);

    change (processor.freezeHighPassParam, 0.6f);
    rebuildAt (44100.0);

    expectScaledResponse (impulseResponse ((int) expected.size() + 2 * blockSize), expected);
}

// The same sound at any host rate gives the Freeze stage the same level: four tones well inside
// every rate's band, measured once the response has filled.
TEST_F (FreezeImpulseResponseTest, TheFreezeLevelDoesNotDependOnTheSampleRate)
{
    const auto toneLevel = [this] (double sampleRate)
    {
        rebuildsBeforeLastChange = processor.getImpulseRebuildCount();
        rebuildAt (sampleRate);

        const auto seconds = [sampleRate] (double s) { return (int) (s * sampleRate); };
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        double sumOfSquares = 0.0;
        int measured = 0;

        for (int start = 0; start < seconds (0.5); start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = (start + i) / sampleRate;
                auto x = 0.0;

                for (const auto hz : { 110.0, 440.0, 1500.0, 3000.0 })
                    x += 0.2 * std::sin (juce::MathConstants<double>::twoPi * hz * t);

                block.setSample (0, i, (float) x);
                block.setSample (1, i, (float) x);
            }

            processor.processBlock (block, midi);

            if (start >= seconds (0.25)) // the response lasts about 0.11 s
                for (int i = 0; i < blockSize; ++i, ++measured)
                    sumOfSquares += juce::square ((double) block.getSample (0, i));
        }

        return juce::Decibels::gainToDecibels (std::sqrt (sumOfSquares / measured));
    };

    const auto levelAtTheRecordingsRate = toneLevel (44100.0);
    EXPECT_GT (levelAtTheRecordingsRate, -60.0) << "the Freeze stage is heard";

    for (const auto sampleRate : { 48000.0, 96000.0, 192000.0 })
        EXPECT_NEAR (toneLevel (sampleRate), levelAtTheRecordingsRate, 0.5) << sampleRate << " Hz";
}
