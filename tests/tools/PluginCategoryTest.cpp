// The category each binary gives hosts, which list plug-ins by it: an effect, and for LV2 the class
// that its bundle's description names.
#include "PluginFormats.h"

namespace
{
TEST (PluginCategoryTest, EachFormatNamesAnEffectCategory)
{
    const struct
    {
        const PluginFormat& format;
        const char* category;
    } cases[] = {
        { pluginFormats[0], "Fx" },
        { pluginFormats[1], "Modulator Plugin" },
        { pluginFormats[2], "Effect" },
    };

    for (const auto& testCase : cases)
    {
        const auto loader = loadFormat (testCase.format);
        EXPECT_EQ (loader->getDescription().category, juce::String (testCase.category))
            << testCase.format.name;
        EXPECT_FALSE (loader->getDescription().isInstrument) << testCase.format.name;
    }
}

TEST (PluginCategoryTest, Lv2DescriptionDeclaresTheModulatorClassOnce)
{
    const auto description = juce::File (QUILLMOTE_LV2_PATH).getChildFile ("dsp.ttl").loadFileAsString();

    EXPECT_TRUE (description.contains ("\ta lv2:Plugin, lv2:ModulatorPlugin ;\n"));
    EXPECT_FALSE (description.contains ("\ta lv2:Plugin ;\n"));
    EXPECT_EQ (description.indexOf ("lv2:ModulatorPlugin"), description.lastIndexOf ("lv2:ModulatorPlugin"));
}
} // namespace
