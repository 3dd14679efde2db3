// The licence of the fonts the editor embeds travels with each built plug-in, where its format keeps
// such files: in the VST3 bundle's Contents/Resources, in the LV2 bundle, beside the VST 2.4 binary.
#include "PluginFormats.h"

namespace
{
const juce::String licenceFileName ("LiberationSans-OFL.txt");

/** Where each format's build keeps the licence, from its built binary. */
juce::File getLicenceFile (const PluginFormat& format)
{
    const juce::File binary (format.path);
    const juce::String name (format.name);

    if (name == "VST3")
        return binary.getChildFile ("Contents/Resources").getChildFile (licenceFileName);

    if (name == "LV2")
        return binary.getChildFile (licenceFileName);

    return binary.getSiblingFile (licenceFileName);
}

TEST (FontLicenceTest, EachBuiltPluginCarriesTheFontLicence)
{
    for (const auto& format : pluginFormats)
    {
        const auto licence = getLicenceFile (format).loadFileAsString();

        EXPECT_TRUE (licence.startsWith ("Liberation Sans 2")) << format.name;
        EXPECT_TRUE (
            licence.contains ("Copyright (c) 2012 Red Hat, Inc. with Reserved Font Name Liberation."))
            << format.name;
        EXPECT_TRUE (licence.contains ("SIL OPEN FONT LICENSE Version 1.1")) << format.name;
        EXPECT_TRUE (licence.trimEnd().endsWith ("DEALINGS IN THE FONT SOFTWARE.")) << format.name;
    }
}
} // namespace
