// The plug-in's state through each format's container: round trips and loading across formats.
#include "ParameterSettings.h"
#include "PluginFormats.h"
#include "PluginStateCodec.h"
#include "SettingsDocuments.h"

namespace
{
/** A prepared instance with a few parameters away from their defaults. */
std::unique_ptr<juce::AudioPluginInstance> createChangedInstance (PluginLoader& loader)
{
    RenderSettings settings;
    juce::String error;

    for (const auto* assignment : { "RingMod Frequency=0.25", "Feedback Amount=0.6", "Freeze Size=0.3",
                                    "Effect Combination=0.7", "Dry=0.2" })
        EXPECT_TRUE (settings.parameters.addAssignment (assignment, error)) << error;

    auto instance = OfflineRenderer::createPreparedInstance (loader, settings, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

class PluginStateTest : public testing::TestWithParam<PluginFormat>
{
};

TEST_P (PluginStateTest, StateSetIntoAFreshInstanceComesBackIdentical)
{
    auto loader = loadFormat (GetParam());
    auto source = createChangedInstance (*loader);
    ASSERT_NE (source, nullptr);

    const auto state = PluginStateCodec::getState (*source);
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String::toHexString (state.getData(), 4), "56 43 32 21");
    EXPECT_NE (std::string (static_cast<const char*> (state.getData()), state.getSize())
                   .find ("<Quillmote_SETTINGS "),
               std::string::npos);

    auto fresh = createInstance (*loader);
    ASSERT_NE (fresh, nullptr);
    EXPECT_NE (PluginStateCodec::getState (*fresh), state);

    ASSERT_TRUE (PluginStateCodec::setState (*fresh, state));
    EXPECT_EQ (PluginStateCodec::getState (*fresh), state);
}

TEST_P (PluginStateTest, StateFromEveryOtherFormatLoads)
{
    auto loader = loadFormat (GetParam());

    for (const auto& sourceFormat : pluginFormats)
    {
        SCOPED_TRACE (sourceFormat.name);
        auto sourceLoader = loadFormat (sourceFormat);
        auto source = createChangedInstance (*sourceLoader);
        ASSERT_NE (source, nullptr);
        const auto state = PluginStateCodec::getState (*source);

        auto target = createInstance (*loader);
        ASSERT_NE (target, nullptr);
        ASSERT_TRUE (PluginStateCodec::setState (*target, state));
        EXPECT_EQ (PluginStateCodec::getState (*target), state);
    }
}

TEST_P (PluginStateTest, AStateWithANameOfAnyLengthKeepsItsSettingsThroughPreparing)
{
    // JUCE's LV2 host takes the plug-in's state and gives it back as it prepares: what the plug-in
    // writes after applying a state must be a state it applies again. A name that JUCE's writer
    // escapes five-fold is kept to 255 characters, so the state written stays small.
    const std::string text =
        "<Quillmote_SETTINGS RingModFrequency=\"0.25\" Preset=\"" + std::string (210000, '^') + "\"/>";
    juce::MemoryOutputStream bytes;
    bytes.writeInt (0x21324356);
    bytes.writeInt ((int) text.size());
    bytes.write (text.data(), text.size());
    bytes.writeByte (0);

    auto loader = loadFormat (GetParam());
    RenderSettings settings;
    settings.stateIn = bytes.getMemoryBlock();
    juce::String error;
    const auto instance = OfflineRenderer::createPreparedInstance (*loader, settings, error);
    ASSERT_NE (instance, nullptr) << error;

    const auto state = SettingsDocuments::readState (PluginStateCodec::getState (*instance));
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getDoubleAttribute ("RingModFrequency"), 0.25);
    EXPECT_EQ (state->getStringAttribute ("Preset"), juce::String::repeatedString ("^", 255));
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginStateTest, testing::ValuesIn (pluginFormats), formatTestName);
} // namespace
