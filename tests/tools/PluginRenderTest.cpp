// Offline renders through the binaries: independent of the block size and the same in every format.
#include "DemoSignal.h"
#include "PluginFormats.h"

namespace
{
constexpr double renderRate = 44100.0;
constexpr double renderSeconds = 1.5;
constexpr float blockSizeTolerance = 1.0e-4f; // FFT partitions of other sizes round differently
constexpr float formatTolerance = 1.0e-6f;

/** Every stage audible: the comb fed back, Freeze at its default mix. */
RenderSettings audibleSettings (int blockSize, float combination)
{
    RenderSettings settings;
    settings.sampleRate = renderRate;
    settings.blockSize = blockSize;
    juce::String error;
    EXPECT_TRUE (settings.parameters.addAssignment ("Feedback Amount=0.6", error));
    EXPECT_TRUE (
        settings.parameters.addAssignment ("Effect Combination=" + juce::String (combination), error));
    return settings;
}

juce::AudioBuffer<float> renderThrough (const PluginFormat& format, const RenderSettings& settings)
{
    auto loader = loadFormat (format);
    juce::String error;
    const auto input = DemoSignal::generate (renderRate, renderSeconds, 2);
    auto result = OfflineRenderer::render (*loader, input, settings, error);
    EXPECT_TRUE (result.has_value()) << error;
    return result.has_value() ? result->audio : juce::AudioBuffer<float>();
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    EXPECT_EQ (a.getNumChannels(), b.getNumChannels());
    EXPECT_EQ (a.getNumSamples(), b.getNumSamples());
    float largest = 0.0f;

    for (int channel = 0; channel < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++channel)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return largest;
}

class PluginRenderTest : public testing::TestWithParam<PluginFormat>
{
};

TEST_P (PluginRenderTest, RenderDoesNotDependOnTheBlockSize)
{
    for (const auto combination : { 0.0f, 0.7f }) // orders A and E
    {
        SCOPED_TRACE (combination);
        const auto reference = renderThrough (GetParam(), audibleSettings (512, combination));
        ASSERT_GT (reference.getMagnitude (0, reference.getNumSamples()), 0.01f);

        for (const auto blockSize : { 64, 250, 1000 })
            EXPECT_LT (largestDifference (
                           renderThrough (GetParam(), audibleSettings (blockSize, combination)), reference),
                       blockSizeTolerance)
                << "block size " << blockSize;
    }
}

TEST_P (PluginRenderTest, SameRenderTwiceGivesTheSameSamples)
{
    const auto settings = audibleSettings (256, 0.3f);
    EXPECT_EQ (largestDifference (renderThrough (GetParam(), settings), renderThrough (GetParam(), settings)),
               0.0f);
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginRenderTest, testing::ValuesIn (pluginFormats), formatTestName);

TEST (PluginBypassTest, TheWrappersBypassPassesTheInputThrough)
{
    // VST3 and LV2 have a bypass switch of their own (LV2's is the plug-in's "enabled" port, which
    // JUCE's host shows as a parameter named "Bypass"); VST 2.4 has none.
    const auto input = DemoSignal::generate (renderRate, renderSeconds, 2);

    for (const auto& format : { pluginFormats[0], pluginFormats[1] })
    {
        SCOPED_TRACE (format.name);
        auto settings = audibleSettings (512, 0.3f);
        juce::String error;
        ASSERT_TRUE (settings.parameters.addAssignment ("Bypass=1", error)) << error;
        EXPECT_EQ (largestDifference (renderThrough (format, settings), input), 0.0f);
    }
}

// At the defaults, and with a Freeze response other than the default one: JUCE's LV2 host sets the
// state after preparing, and the plug-in then builds that response before the state is set, so
// the render has it from its first block there too, with no wait in the host.
TEST (PluginFormatAgreementTest, TheThreeFormatsRenderAlike)
{
    for (const auto freezeShaped : { false, true })
    {
        SCOPED_TRACE (freezeShaped ? "Freeze shaped" : "defaults");
        auto settings = audibleSettings (512, 0.9f);
        juce::String error;

        if (freezeShaped)
            for (const auto* assignment : { "Freeze Size=0.3", "Freeze Fade Out=0.5", "Freeze HighPass=0.4" })
                ASSERT_TRUE (settings.parameters.addAssignment (assignment, error)) << error;

        const auto reference = renderThrough (pluginFormats[0], settings);

        for (const auto& format : { pluginFormats[1], pluginFormats[2] })
            EXPECT_LT (largestDifference (renderThrough (format, settings), reference), formatTolerance)
                << format.name;
    }
}
} // namespace
