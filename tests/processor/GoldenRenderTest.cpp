/*
 * Renders each of the six "Effect Combination" settings and compares the 200 frames per channel
 * that follow 6000 frames of warm-up against a text reference file for that setting's letter.
 * testInput feeds render, which sets fixed stage parameters, prepares a harness, processes and
 * drops the warm-up. The trimmed output then either replaces the reference file, when
 * QUILLMOTE_UPDATE_GOLDEN is "1", or is compared sample by sample with the file as parsed by
 * fromText. Each test parameter pairs a letter with a normalised combination value, and the test
 * first checks that the processor maps that value to the letter's index.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

/*  A short render of each "Effect Combination" against stored reference samples, so that a change
    to the engine's output cannot pass unnoticed. Every stage runs (Freeze with the response that
    preparing builds). The render starts after a warm-up and compares a window of both channels
    within a tolerance.

    After an intended change, QUILLMOTE_UPDATE_GOLDEN=1 rewrites the reference files in the source
    tree (tests/processor/golden); review and commit them with the change.
*/
namespace
{
// Frames rendered and then dropped before the compared window; failure messages add it back so
// they report the absolute frame.
constexpr int warmUpFrames = 6000;
constexpr int windowFrames = 200;
// The largest absolute difference allowed per sample. The files store nine significant digits,
// which is finer than this.
constexpr float tolerance = 1.0e-5f;

using Signal = ProcessorHarness::Signal;

/** Different material in each channel: two sines and a burst of noise. */
std::vector<Signal> testInput()
{
    // Each channel holds warm-up plus window frames, so the trimmed output can match the
    // windowFrames lines of a reference file.
    std::vector<Signal> channels (2, Signal (warmUpFrames + windowFrames));
    // A fixed seed makes the noise, and so the render, the same on every run.
    juce::Random random (1234);

    for (size_t i = 0; i < channels[0].size(); ++i)
    {
        const auto t = (double) i / 44100.0;
        // Noise sounds in the first 300 frames of every 3000, so 0–299, 3000–3299 and 6000–6299.
        // The whole compared window (6000–6199) therefore lies inside a burst. The burst is added
        // to the left channel and subtracted from the right.
        const auto burst = (i % 3000) < 300 ? 0.3f * (2.0f * random.nextFloat() - 1.0f) : 0.0f;
        channels[0][i] = 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * t) + burst;
        channels[1][i] = 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 1330.0 * t) - burst;
    }

    return channels;
}

std::vector<Signal> render (float combination)
{
    ProcessorHarness h;
    h.set (FloatParameter::effectCombination, combination);
    h.set (FloatParameter::ringModAmount, 0.7f);
    h.set (FloatParameter::ringModLowPass, 0.8f);
    h.set (FloatParameter::feedbackAmount, 0.6f);
    h.set (FloatParameter::feedbackDelay, 0.3f);
    h.set (FloatParameter::feedbackLfoRate, 0.6f);
    h.set (FloatParameter::freezeAmount, 0.3f);
    h.set (FloatParameter::dry, 0.5f);
    // The parameters are set before prepare, so the Freeze response that preparing builds already
    // uses them.
    h.prepare (44100.0, 500);

    const auto input = testInput();
    auto output = h.process (input[0], input[1]);

    // After this erase, index 0 of each channel is frame warmUpFrames of the render.
    for (auto& channel : output)
        channel.erase (channel.begin(), channel.begin() + warmUpFrames);

    return output;
}

juce::File referenceFile (char letter)
{
    return juce::File (QUILLMOTE_GOLDEN_DIR).getChildFile (juce::String ("combination-") + letter + ".txt");
}

juce::String toText (const std::vector<Signal>& channels)
{
    juce::String text;

    // Writes one line per frame, left then right, with nine significant digits.
    for (size_t i = 0; i < channels[0].size(); ++i)
        text << juce::String::formatted ("%.9g %.9g\n", (double) channels[0][i], (double) channels[1][i]);

    return text;
}

std::vector<Signal> fromText (const juce::String& text)
{
    std::vector<Signal> channels (2);

    // trim drops the final newline. Any line without exactly two tokens is skipped, so a damaged
    // file fails the size checks instead of being read out of bounds.
    for (const auto& line : juce::StringArray::fromLines (text.trim()))
    {
        const auto values = juce::StringArray::fromTokens (line, false);

        if (values.size() == 2)
        {
            channels[0].push_back (values[0].getFloatValue());
            channels[1].push_back (values[1].getFloatValue());
        }
    }

    return channels;
}

bool updating()
{
    const auto* mode = std::getenv ("QUILLMOTE_UPDATE_GOLDEN");
    // Only the exact text "1" switches to rewriting; any other value, or none, compares.
    return mode != nullptr && juce::String (mode) == "1";
}
} // namespace

class GoldenRenderTest : public ::testing::TestWithParam<std::pair<char, float>>
{
};

TEST_P (GoldenRenderTest, MatchesTheStoredRender)
{
    const auto [letter, combination] = GetParam();
    // The letter's offset from 'A' must equal the index the processor derives. For example, 0.4
    // for 'C' must give 2.
    ASSERT_EQ (QuillmoteAudioProcessor::getEffectCombination (combination), letter - 'A');

    const auto output = render (combination);
    const auto file = referenceFile (letter);

    if (updating())
    {
        ASSERT_TRUE (file.replaceWithText (toText (output)));
        // After writing, the test is reported as skipped rather than passed.
        GTEST_SKIP() << "wrote " << file.getFullPathName();
    }

    ASSERT_TRUE (file.existsAsFile())
        << file.getFullPathName() << " is missing; run with QUILLMOTE_UPDATE_GOLDEN=1";
    const auto reference = fromText (file.loadFileAsString());
    // The reference must hold exactly windowFrames values per channel before the loop below
    // indexes it.
    ASSERT_EQ (reference[0].size(), (size_t) windowFrames);
    ASSERT_EQ (reference[1].size(), (size_t) windowFrames);

    for (int channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < (size_t) windowFrames; ++i)
            ASSERT_NEAR (output[(size_t) channel][i], reference[(size_t) channel][i], tolerance)
                << "combination " << letter << ", channel " << channel << ", frame "
                << warmUpFrames + (int) i;
}

INSTANTIATE_TEST_SUITE_P (Combinations, GoldenRenderTest,
                          ::testing::Values (std::pair{ 'A', 0.05f }, std::pair{ 'B', 0.25f },
                                             std::pair{ 'C', 0.4f }, std::pair{ 'D', 0.55f },
                                             std::pair{ 'E', 0.75f }, std::pair{ 'F', 0.95f }),
                          [] (const auto& info) { return std::string (1, info.param.first); });
