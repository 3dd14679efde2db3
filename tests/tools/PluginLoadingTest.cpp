// Loading the binaries and what a host sees of their parameters.
#include "ParameterSettings.h"
#include "PluginFormats.h"

namespace
{
struct ParameterFacts
{
    const char* name;
    float defaultValue;
    const char* defaultText;
};

const ParameterFacts parameterFacts[] = {
    { "RingMod Frequency", 0.5f, "6.32Hz" },
    { "RingMod Amount", 0.5f, "50%" },
    { "RingMod LowPass", 1.0f, "20kHz" },
    { "RingMod Bypass", 0.0f, "off" },
    { "Feedback Amount", 0.0f, "0%" },
    { "Feedback Delay", 0.5f, "100" },
    { "Feedback LFO Rate", 0.5f, "0.71Hz" },
    { "Feedback LFO Depth", 0.5f, "50%" },
    { "Feedback Bypass", 0.0f, "off" },
    { "Freeze Size", 0.65f, "1.62sec" },
    { "Freeze Amount", 0.5f, "50%" },
    { "Freeze Fade Out", 1.0f, "100%" },
    { "Freeze HighPass", 0.0f, "0.01Hz" },
    { "Freeze Bypass", 0.0f, "off" },
    { "Effect Combination", 0.0f, "A" },
    { "Limiter", 0.0f, "off" },
    { "Wet", 0.71f, "0.0dB" },
    { "Dry", 0.71f, "0.0dB" },
    { "DSP Bypass", 0.0f, "off" },
};

constexpr int pluginParameterCount = 19;

class PluginLoadingTest : public testing::TestWithParam<PluginFormat>
{
};

TEST_P (PluginLoadingTest, LoadsAndUnloadsTwentyTimes)
{
    auto loader = loadFormat (GetParam());

    for (int i = 0; i < 20; ++i)
    {
        auto instance = createInstance (*loader);
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (instance->getName(), "Quillmote");
    }
}

TEST_P (PluginLoadingTest, DescribesTheEffect)
{
    auto loader = loadFormat (GetParam());
    EXPECT_EQ (loader->getDescription().name, "Quillmote"); // VST 2.4 hosts name it after its file
    EXPECT_EQ (loader->getDescription().manufacturerName, "Tessaro");
    EXPECT_FALSE (loader->getDescription().isInstrument);

    auto instance = createInstance (*loader);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (PluginLoader::getPluginName (*instance), "Quillmote");
    EXPECT_EQ (instance->getLatencySamples(), 0);
    // The default Freeze response rings for 1.66 s; LV2 has no way to report a tail.
    EXPECT_NEAR (instance->getTailLengthSeconds(), juce::String (GetParam().name) == "LV2" ? 0.0 : 1.6617,
                 1.0e-4);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->checkBusesLayoutSupported (ChannelLayout{ 2, 2 }.toBusesLayout()));
}

// The VST3 and LV2 wrappers add a bypass parameter of their own, and JUCE's LV2 host lists the
// parameters by name; VST 2.4 knows no default values, so there the value of a new instance is
// checked. JUCE 7's VST 2.4 wrapper passes names of up to 32 characters, so no name is cut.
TEST_P (PluginLoadingTest, ShowsNineteenParametersWithNamesAndDefaults)
{
    auto loader = loadFormat (GetParam());
    auto instance = createInstance (*loader);
    ASSERT_NE (instance, nullptr);

    const juce::String format (GetParam().name);
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), pluginParameterCount + (format == "VST" ? 0 : 1));

    if (format != "VST")
        EXPECT_EQ (instance->getBypassParameter()->getName (1024), "Bypass");

    for (int index = 0; index < pluginParameterCount; ++index)
    {
        const auto& facts = parameterFacts[index];
        SCOPED_TRACE (facts.name);
        auto* parameter =
            format == "LV2" ? ParameterSettings::findParameter (*instance, facts.name) : parameters[index];
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (1024), facts.name);
        EXPECT_NEAR (parameter->getValue(), facts.defaultValue, 1.0e-6);

        if (format != "VST")
            EXPECT_NEAR (parameter->getDefaultValue(), facts.defaultValue, 1.0e-6);
    }
}

// JUCE's LV2 host has no way to ask a plug-in for a value's text (it formats the number itself),
// so only VST3 and VST 2.4 show the plug-in's own texts.
TEST_P (PluginLoadingTest, ShowsThePluginsDefaultTexts)
{
    if (juce::String (GetParam().name) == "LV2")
        GTEST_SKIP() << "JUCE's LV2 host formats parameter values itself";

    auto loader = loadFormat (GetParam());
    auto instance = createInstance (*loader);
    ASSERT_NE (instance, nullptr);

    for (int index = 0; index < pluginParameterCount; ++index)
        EXPECT_EQ (instance->getParameters()[index]->getCurrentValueAsText(),
                   parameterFacts[index].defaultText)
            << parameterFacts[index].name;
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginLoadingTest, testing::ValuesIn (pluginFormats), formatTestName);
} // namespace
