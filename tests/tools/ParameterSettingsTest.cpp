// Presets given to the host: in every format it applies what the plug-in's own loading of the
// preset applies, under the name the plug-in gives the file, or it refuses with the reason.
#include "ParameterSettings.h"
#include "OutsideBytes.h"
#include "PluginFormats.h"
#include "PluginStateCodec.h"
#include "SettingsDocuments.h"
#include "ToolTestSupport.h"

namespace
{
class ParameterSettingsTest : public ScratchFolderTest, public testing::WithParamInterface<PluginFormat>
{
protected:
    /** The settings element of a prepared instance given the preset file, or null. */
    std::unique_ptr<juce::XmlElement> stateAfterPreset (PluginLoader& loader, const juce::File& preset)
    {
        RenderSettings settings;
        juce::String error;
        EXPECT_TRUE (settings.parameters.setPresetFile (preset, error)) << error;
        const auto instance = OfflineRenderer::createPreparedInstance (loader, settings, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance != nullptr ? SettingsDocuments::readState (PluginStateCodec::getState (*instance))
                                   : nullptr;
    }
};

using StubbornPluginTest = ScratchFolderTest;

std::string extraAttributes (int count)
{
    std::string attributes;

    for (int i = 0; i < count; ++i)
        attributes += " x" + std::to_string (i) + "=\"0\"";

    return attributes;
}

TEST_P (ParameterSettingsTest, PresetsApplyWhatThePluginsOwnLoadingApplies)
{
    // Each attribute in its parameter's position sets the value the plug-in reads from it; nothing
    // else of the preset counts, however many attributes it holds (up to the reader's 1024) or
    // however long its values are.
    const struct
    {
        const char* name;
        std::string attributes;
        double frequency, amount;
    } cases[] = {
        { "1024 attributes", " RingModFrequency=\"0.25\" RingModAmount=\"0.125\"" + extraAttributes (1022),
          0.25, 0.125 },
        { "a long value", " RingModFrequency=\"0.25\" RingModAmount=\"" + std::string (250000, '^') + "\"",
          0.25, 0 },
        { "values beyond the range", " RingModFrequency=\"-0.0\" RingModAmount=\"7e99999999999\"", 0, 1 },
        { "a value that is no number", " RingModFrequency=\"nan\" RingModAmount=\"0.125\"", 0.5, 0.125 },
        { "attributes out of place", " RingModAmount=\"0.125\" RingModFrequency=\"0.25\"", 0.5, 0.5 },
        { "a name and locks of its own", " Preset=\"other\" lock0=\"1\" RingModFrequency=\"0.25\"", 0.5,
          0.5 },
    };

    auto loader = loadFormat (GetParam());

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const auto preset = folder.getChildFile (juce::String (testCase.name) + ".tqp");
        ASSERT_TRUE (preset.replaceWithText ("<Quillmote_SETTINGS" + testCase.attributes + "/>\n"));

        const auto state = stateAfterPreset (*loader, preset);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getDoubleAttribute ("RingModFrequency"), testCase.frequency);
        EXPECT_EQ (state->getDoubleAttribute ("RingModAmount"), testCase.amount);
        EXPECT_EQ (state->getStringAttribute ("Preset"), juce::String (testCase.name));
        EXPECT_EQ (state->getStringAttribute ("lock0"), "0");
        EXPECT_EQ (state->getNumAttributes(), 38);
    }
}

TEST_P (ParameterSettingsTest, APresetIsNamedAsThePluginNamesItsFile)
{
    // A file name that is not UTF-8 gives a well-formed name; a name as long as a file name can be
    // is kept whole.
    const std::pair<std::string, std::string> cases[] = {
        { "p\xe9.tqp", "p\xef\xbf\xbd" },
        { std::string (251, '^') + ".tqp", std::string (251, '^') },
    };

    auto loader = loadFormat (GetParam());

    for (const auto& [fileName, expected] : cases)
    {
        SCOPED_TRACE (expected);
        const auto path = folder.getFullPathName().toStdString() + "/" + fileName;
        const auto preset = OutsideBytes::toFile (path);
        // Written in place: a temporary file beside it would need a longer name than the longest.
        ASSERT_TRUE (preset.appendText ("<Quillmote_SETTINGS RingModFrequency=\"0.25\"/>"));

        const auto state = stateAfterPreset (*loader, preset);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getStringAttribute ("Preset").toStdString(), expected);
        EXPECT_EQ (state->getDoubleAttribute ("RingModFrequency"), 0.25);
    }
}

/** A plug-in that reports one state whatever state it is given. */
class StubbornInstance : public juce::AudioPluginInstance
{
public:
    StubbornInstance()
    {
        addHostedParameter (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID ("RingModFrequency", 1), "RingMod Frequency", 0.0f, 1.0f, 0.5f));
    }

    void getStateInformation (juce::MemoryBlock& destData) override
    {
        const juce::String text ("<Quillmote_SETTINGS RingModFrequency=\"0.5\" Preset=\"Kept\"/>");
        destData.reset();
        juce::MemoryOutputStream out (destData, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
    }

    void setStateInformation (const void*, int) override {}
    void fillInPluginDescription (juce::PluginDescription& description) const override
    {
        description.pluginFormatName = "Stub";
    }
    const juce::String getName() const override { return "Stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
};

TEST_F (StubbornPluginTest, APluginThatDoesNotTakeTheSettingsIsAnErrorWithItsReason)
{
    const auto preset = folder.getChildFile ("p.tqp");
    ASSERT_TRUE (preset.replaceWithText ("<Quillmote_SETTINGS RingModFrequency=\"0.25\"/>"));

    for (const auto withPreset : { true, false })
    {
        ParameterSettings settings;
        juce::String error;

        if (withPreset)
            ASSERT_TRUE (settings.setPresetFile (preset, error)) << error;
        else
            ASSERT_TRUE (settings.addAssignment ("RingModFrequency=0.25", error)) << error;

        StubbornInstance instance;
        EXPECT_FALSE (settings.applyTo (instance, error));
        EXPECT_EQ (error, "the plug-in did not apply the settings given: the state it reports differs");
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ParameterSettingsTest, testing::ValuesIn (pluginFormats), formatTestName);
} // namespace
