#pragma once

#include "OfflineRenderer.h"
#include "PluginLoader.h"

#include <gtest/gtest.h>

/** One of the three built plug-in binaries. */
struct PluginFormat
{
    const char* name; ///< JUCE's name of the format
    const char* path; ///< the built binary
};

/** The three binaries, in the order VST3, LV2, VST 2.4. */
inline const PluginFormat pluginFormats[] = {
    { "VST3", QUILLMOTE_VST3_PATH },
    { "LV2", QUILLMOTE_LV2_PATH },
    { "VST", QUILLMOTE_VST_PATH },
};

/** Shows a format by its name in test output. */
inline void PrintTo (const PluginFormat& format, std::ostream* stream)
{
    *stream << format.name;
}

inline std::string formatTestName (const testing::TestParamInfo<PluginFormat>& info)
{
    return info.param.name;
}

/** A loader for the binary, checked to have found the plug-in. */
inline std::unique_ptr<PluginLoader> loadFormat (const PluginFormat& format)
{
    auto loader = std::make_unique<PluginLoader> (juce::File (format.path));
    EXPECT_EQ (loader->getError(), juce::String()) << format.path;
    EXPECT_EQ (loader->getFormatName(), juce::String (format.name));
    return loader;
}

/** A new instance, failing the test when it cannot be made. */
inline std::unique_ptr<juce::AudioPluginInstance> createInstance (PluginLoader& loader, double rate = 44100.0,
                                                                  int block = 512)
{
    juce::String error;
    auto instance = loader.createInstance (rate, block, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}
