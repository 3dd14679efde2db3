/*
 * Tests saving and loading presets with QuillmoteAudioProcessor inside a TemporaryHome. It covers
 * the exact saved bytes, round trips, partial presets and presets with another root tag. It also
 * feeds texts and files that must change nothing: broken XML, cut-off files, FIFOs, links,
 * oversized files, unsafe names and unusable home folders. The fixture builds attribute texts from
 * parameterTable and compares all 19 normalised values as one vector. Many tests also check that
 * processing is not left suspended and that no Freeze response rebuild is left pending.
 */
#include "processor/QuillmoteAudioProcessor.h"
#include "processor/SettingsDocumentCheck.h"

#include "BrokenDocuments.h"
#include "HostListener.h"
#include "SuspensionProbe.h"
#include "TemporaryHome.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
/** The preset file of a processor at its defaults, byte for byte. */
const std::string defaultPresetFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<Quillmote_SETTINGS RingModFrequency=\"0.5\" RingModAmount=\"0.5\" RingModLowPass=\"1\"\r\n"
    "                    RingModBypass=\"0\" FeedbackAmount=\"0\" FeedbackDelay=\"0.5\" "
    "FeedbackLFORate=\"0.5\"\r\n"
    "                    FeedbackLFODepth=\"0.5\" FeedbackBypass=\"0\" "
    "FreezeSize=\"0.64999997615814208984\"\r\n"
    "                    FreezeAmount=\"0.5\" FreezeFadeOut=\"1\" FreezeHighPass=\"0\" FreezeBypass=\"0\"\r\n"
    "                    EffectCombination=\"0\" Limiter=\"0\" Wet=\"0.70999997854232788086\"\r\n"
    "                    Dry=\"0.70999997854232788086\" DSPBypass=\"0\"/>\r\n";

/** The 19 parameter attributes from first to last (indexes), every value the same text. */
std::string parametersAt (const std::string& value, size_t first = 0, size_t last = parameterTable.size() - 1)
{
    std::string text;

    // Attribute names are the table's names with spaces removed; first and last are inclusive
    // indexes and cover the whole table by default.
    for (auto i = first; i <= last; ++i)
        text += " " + juce::String (parameterTable[i].name).removeCharacters (" ").toStdString() + "=\"" +
                value + "\"";

    return text;
}

/** The preset file size above which a file is not read. */
constexpr size_t maxPresetFileSize = 1 << 20;

/** The 19 parameter attributes at 0.25, except "Wet", whose value is a million digits. */
std::string withAMillionDigitWet()
{
    const std::string wet = " Wet=\"0.25\"";
    auto text = "<Quillmote_SETTINGS" + parametersAt ("0.25") + "/>";
    // The leading space in the searched text anchors it to the attribute named exactly Wet. The
    // result stays under maxPresetFileSize, as the test that uses it asserts.
    text.replace (text.find (wet), wet.size(), " Wet=\"0." + std::string (1000000, '7') + "\"");
    return text;
}

bool makeFifo (const juce::File& file)
{
    // mkfifo returns 0 on success; mode 0600 gives the owner read and write.
    return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

class PresetFileTest : public ::testing::Test
{
protected:
    std::vector<float> getValues()
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    void setAll (float value)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (value);
    }

    juce::File presetFile (const juce::String& name) const
    {
        // Presets live as .tqp files in the temporary home's presets folder.
        return home.getPresetsFolder().getChildFile (name + ".tqp");
    }

    /** Writes a preset file with the given text and loads it. */
    void load (const std::string& text, const juce::String& name = "Test")
    {
        // An ASSERT failure here returns from load only, so the load is skipped while the calling
        // test goes on.
        ASSERT_TRUE (presetFile (name).replaceWithData (text.data(), text.size()));
        processor.loadPresetFromFile (presetFile (name).getFullPathName());
    }

    /** Builds the Freeze response for the current settings: preparing builds a pending one. */
    void buildImpulse() { processor.prepareToPlay (44100.0, 512); }

    /** Loads each text as a preset and expects it to change no parameter, to leave processing
        running and to schedule no impulse rebuild. */
    void expectEachChangesNothing (const std::vector<std::string>& texts)
    {
        setAll (0.125f);
        // Preparing after the values are set leaves no rebuild pending, so any pending one seen
        // below can only come from a load.
        buildImpulse();
        const auto before = getValues();

        for (const auto& text : texts)
        {
            load (text);
            // Texts can be a million characters long, so only their first 200 go into a failure
            // message.
            EXPECT_EQ (getValues(), before) << text.substr (0, 200);
            EXPECT_FALSE (processor.isSuspended()) << text.substr (0, 200);
            EXPECT_FALSE (processor.isImpulseRebuildPending()) << text.substr (0, 200);
        }
    }

    // Declared before the processor, so the temporary home exists while the processor is
    // constructed (which reads the default preset) and outlives it.
    TemporaryHome home;
    QuillmoteAudioProcessor processor;
};
} // namespace

TEST_F (PresetFileTest, SavedPresetHasTheExpectedBytes)
{
    // Saves under the default preset's name; the bytes must match defaultPresetFile exactly, CRLF
    // line ends included.
    const auto file = presetFile ("01 - Default");

    ASSERT_TRUE (processor.savePresetToFile (file).wasOk());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString().toStdString(), defaultPresetFile);
    EXPECT_EQ (bytes.getSize(), defaultPresetFile.size());
}

TEST_F (PresetFileTest, LoadingASavedPresetRestoresEveryParameter)
{
    const auto& parameters = processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (0.011f + 0.0523f * static_cast<float> (i));

    const auto saved = getValues();
    ASSERT_TRUE (processor.savePresetToFile (presetFile ("Mine")).wasOk());
    // Saving again over the same file must also succeed.
    ASSERT_TRUE (processor.savePresetToFile (presetFile ("Mine")).wasOk()) << "overwriting";

    setAll (0.5f);
    buildImpulse();
    const auto rebuildsBefore = processor.getImpulseRebuildCount();
    // Neither the preset name nor the locks are in the file, so these values show that loading
    // leaves them alone.
    processor.currentPresetName = "Kept";
    processor.randomLocks[2] = true;
    processor.loadPresetFromFile (presetFile ("Mine").getFullPathName());

    EXPECT_EQ (getValues(), saved);
    EXPECT_EQ (processor.currentPresetName, "Kept");
    EXPECT_TRUE (processor.randomLocks[2]);
    EXPECT_FALSE (processor.isSuspended());
    // Exactly one rebuild for the whole load.
    EXPECT_EQ (processor.getImpulseRebuildCount(), rebuildsBefore + 1);
    EXPECT_FALSE (processor.isImpulseRebuildPending())
        << "the prepared processor builds the Freeze response for the new settings as it loads them";
}

TEST_F (PresetFileTest, PartialPresetSetsItsParametersAndKeepsAResponseItDoesNotChange)
{
    setAll (0.125f);
    buildImpulse();
    const auto rebuildsBefore = processor.getImpulseRebuildCount();

    // Indexes 0 to 8 inclusive: nine of the 19 attributes.
    load ("<Quillmote_SETTINGS" + parametersAt ("0.75", 0, 8) + "/>");

    const auto values = getValues();

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (values[i], i <= 8 ? 0.75f : 0.125f) << i;

    // The first nine parameters do not alter the Freeze response, so the built one is kept and
    // none is rebuilt.
    EXPECT_EQ (processor.getImpulseRebuildCount(), rebuildsBefore);
    EXPECT_FALSE (processor.isImpulseRebuildPending());
}

TEST_F (PresetFileTest, PresetWithAnotherRootTagIsStillApplied)
{
    // A root tag other than Quillmote_SETTINGS is still read, but its Preset and lock0 attributes
    // set neither the preset name nor a lock.
    load ("\xef\xbb\xbf<AnythingElse" + parametersAt ("0.25") + " Preset=\"ignored\" lock0=\"1\"/>");

    for (auto value : getValues())
        EXPECT_EQ (value, 0.25f);

    EXPECT_EQ (processor.currentPresetName, "01 - Default");
    EXPECT_FALSE (processor.randomLocks[0]);
}

TEST_F (PresetFileTest, AValueThatIsNotANumberLeavesTheParameterAndIsNeverToldToTheHost)
{
    setAll (0.125f);
    // Built after setAll, so it records only what the loads tell the host.
    const HostListener host (processor);

    // NaN spellings with a sign, capitals, a parenthesised payload and leading space.
    for (const auto* text : { "nan", "-nan", "NaN", " NAN(1)" })
    {
        load ("<Quillmote_SETTINGS" + parametersAt (text) + "/>");
        EXPECT_EQ (getValues(), std::vector<float> (19, 0.125f)) << text;
    }

    for (auto value : host.getValuesTold())
        EXPECT_FALSE (std::isnan (value)) << "the host is told only numbers";

    load ("<Quillmote_SETTINGS" + parametersAt ("0.25") + "/>");
    // The NaN loads told the host nothing, so the values told are exactly the 19 from this load.
    EXPECT_EQ (host.getValuesTold(), std::vector<float> (19, 0.25f)) << "the host hears the numbers";
}

TEST_F (PresetFileTest, BrokenPresetChangesNothing)
{
    setAll (0.125f);
    buildImpulse();
    const auto before = getValues();

    // Empty text, text that is not XML, an attribute whose value is a single escaped byte, and an
    // entity defined in terms of itself.
    for (const auto* text : { "", "not xml", "<Quillmote_SETTINGS RingModFrequency=\"\xff\"/>",
                              "<!DOCTYPE x [<!ENTITY e \"&e;\">]><x RingModFrequency=\"&e;\"/>" })
    {
        load (text);
        EXPECT_EQ (getValues(), before) << text;
        EXPECT_FALSE (processor.isSuspended()) << text;
        EXPECT_FALSE (processor.isImpulseRebuildPending()) << text;
    }

    // A path with no file and a path that is a folder are both ignored.
    processor.loadPresetFromFile (presetFile ("Missing").getFullPathName());
    ASSERT_TRUE (presetFile ("Folder").createDirectory());
    processor.loadPresetFromFile (presetFile ("Folder").getFullPathName());

    EXPECT_EQ (getValues(), before);
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (PresetFileTest, UnsafeNamesNeverReachTheFileSystem)
{
    const auto folder = home.getPresetsFolder().getFullPathName();
    // A valid preset outside the presets folder, which no name below may reach or overwrite.
    const auto outside = home.getFolder().getChildFile ("Music/Audio Music Apps/x.tqp");
    ASSERT_TRUE (outside.replaceWithText ("<Quillmote_SETTINGS" + parametersAt ("0.25") + "/>"));
    const auto before = getValues();

    for (const auto* name : { "../../x", "a/b", "..", ".", "", "\x01", "a\\b" })
    {
        // The name is joined as raw text, so its separators and dot parts reach the processor
        // unchanged.
        const auto path = folder + "/" + juce::String (name) + ".tqp";

        const auto result = processor.savePresetToFile (juce::File (path));
        EXPECT_EQ (result.getErrorMessage(), "The preset name is not valid.") << name;

        processor.loadPresetFromFile (path);
        EXPECT_EQ (getValues(), before) << name;
    }

    // A path outside the presets folder and a relative path are both refused.
    processor.loadPresetFromFile (outside.getFullPathName());
    processor.loadPresetFromFile ("relative/x.tqp");
    EXPECT_EQ (getValues(), before);

    EXPECT_EQ (outside.loadFileAsString().toStdString(),
               "<Quillmote_SETTINGS" + parametersAt ("0.25") + "/>");
    // No refused save created anything in the presets folder.
    EXPECT_EQ (juce::File (folder).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetFileTest, APresetsFolderThatCannotBeMadeFailsSavingAndLoadsNothing)
{
    const auto file = presetFile ("Mine");
    ASSERT_TRUE (processor.savePresetToFile (file).wasOk());

    // A file replaces the Music folder, after which the presets folder cannot be created.
    ASSERT_TRUE (home.getFolder().getChildFile ("Music").deleteRecursively());
    ASSERT_TRUE (home.getFolder().getChildFile ("Music").replaceWithText ("a file where a folder must be"));

    const auto result = processor.savePresetToFile (file);
    EXPECT_EQ (result.getErrorMessage(), "The presets folder could not be created.");

    setAll (0.125f);
    processor.loadPresetFromFile (file.getFullPathName());
    EXPECT_EQ (getValues(), std::vector<float> (19, 0.125f));

    QuillmoteAudioProcessor constructedWithoutFolder;
    // A processor built without a presets folder still starts at its defaults; Wet's default reads
    // back as 0.71.
    EXPECT_EQ (constructedWithoutFolder.wetParam->getValue(), 0.71f);
}

TEST_F (PresetFileTest, AFileThatCannotBeWrittenFailsSaving)
{
    // A folder (not empty, so it cannot simply be replaced) stands where the file must go.
    ASSERT_TRUE (presetFile ("Blocked").getChildFile ("content").create());

    const auto result = processor.savePresetToFile (presetFile ("Blocked"));

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("could not be written")) << result.getErrorMessage();
    // Saving fails without removing the folder that stands in its way.
    EXPECT_TRUE (presetFile ("Blocked").isDirectory());
}

TEST_F (PresetFileTest, DefaultPresetIsLoadedAtConstruction)
{
    // Written before a second processor is constructed, which reads this default preset at once;
    // the fixture's processor was built earlier and is not affected.
    ASSERT_TRUE (
        presetFile ("01 - Default").replaceWithText ("<Quillmote_SETTINGS" + parametersAt ("0.25") + "/>"));

    QuillmoteAudioProcessor withDefaultPreset;

    for (auto* parameter : withDefaultPreset.getParameters())
        EXPECT_EQ (parameter->getValue(), 0.25f);

    EXPECT_FALSE (withDefaultPreset.isSuspended());
}

TEST_F (PresetFileTest, ProcessingIsSuspendedWhileAPresetIsApplied)
{
    SuspensionProbe probe (processor);

    load ("<Quillmote_SETTINGS" + parametersAt ("0.25") + "/>");

    // One change for each of the 19 attributes, all while suspended, and processing resumes
    // afterwards.
    EXPECT_EQ (probe.getNumChanges(), 19);
    EXPECT_TRUE (probe.wasAlwaysSuspended());
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (PresetFileTest, PresetWithABrokenReferenceChangesNothing)
{
    std::vector<std::string> texts;

    for (const auto& reference : brokenReferences)
    {
        // Each broken reference goes into a closed attribute, into an unclosed attribute, and into
        // element content after the start tag.
        const auto parameters = "<Quillmote_SETTINGS" + parametersAt ("0.25");
        texts.push_back (parameters + " Comment=\"" + reference + "\"/>");
        texts.push_back (parameters + " Comment=\"" + reference);
        texts.push_back (parameters + ">" + reference);
    }

    for (const auto& [name, bytes] : malformedUtf8)
        texts.push_back ("<Quillmote_SETTINGS" + parametersAt ("0.25") + " Comment=\"" + bytes + "\"/>");

    expectEachChangesNothing (texts);
}

TEST_F (PresetFileTest, EveryCutOfAPresetChangesNothing)
{
    setAll (0.25f);
    ASSERT_TRUE (processor.savePresetToFile (presetFile ("Whole")).wasOk());
    const auto text = presetFile ("Whole").loadFileAsString().toStdString();
    // Index just past the last "/>"; every shorter prefix, the empty one included, is a cut that
    // must be refused.
    const auto elementEnd = text.rfind ("/>") + 2;

    std::vector<std::string> cuts;

    for (size_t length = 0; length < elementEnd; ++length)
        cuts.push_back (text.substr (0, length));

    expectEachChangesNothing (cuts);

    // The whole element without its trailing line end still loads.
    load (text.substr (0, elementEnd));
    EXPECT_EQ (getValues(), std::vector<float> (19, 0.25f));
}

TEST_F (PresetFileTest, OnlyRegularFilesAreReadAndNoneIsWaitedFor)
{
    const auto elsewhere = home.getFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto fifoElsewhere = elsewhere.getChildFile ("fifo");
    ASSERT_TRUE (makeFifo (fifoElsewhere));

    // Three paths that are not regular files: a FIFO, whose opening for reading blocks until a
    // writer appears; a link to a FIFO; and a link to /dev/zero, which never ends.
    const std::vector<std::pair<const char*, std::function<bool (const juce::File&)>>> kinds{
        { "a FIFO", makeFifo },
        { "a link to a FIFO",
          [&] (const juce::File& file) { return fifoElsewhere.createSymbolicLink (file, true); } },
        { "a link to /dev/zero",
          [] (const juce::File& file) { return juce::File ("/dev/zero").createSymbolicLink (file, true); } },
    };

    const auto defaultPreset = presetFile ("01 - Default");
    setAll (0.125f);
    const auto before = getValues();

    for (const auto& [kind, make] : kinds)
    {
        SCOPED_TRACE (kind);
        // Each kind is placed at the default preset's path, which is read both when a processor is
        // constructed and on an explicit load.
        ASSERT_TRUE (make (defaultPreset));

        runWatched (kind,
                    [&]
                    {
                        const QuillmoteAudioProcessor constructed;

                        for (auto* parameter : constructed.getParameters())
                            EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue());

                        EXPECT_FALSE (constructed.isSuspended());

                        processor.loadPresetFromFile (defaultPreset.getFullPathName());
                    });

        EXPECT_EQ (getValues(), before);
        EXPECT_FALSE (processor.isSuspended());
        // Removed so the next kind can be made at the same path.
        ASSERT_TRUE (defaultPreset.deleteFile());
    }
}

TEST_F (PresetFileTest, LinksAreFollowedAndFilesAboveOneMebibyteRefused)
{
    const auto text = "<Quillmote_SETTINGS" + parametersAt ("0.25") + "/>";
    const auto target = home.getFolder().getChildFile ("target.tqp");
    ASSERT_TRUE (target.replaceWithText (text));
    // A link inside the presets folder to a file outside it is followed, unlike a direct outside
    // path.
    ASSERT_TRUE (target.createSymbolicLink (presetFile ("Linked"), true));

    setAll (0.125f);
    processor.loadPresetFromFile (presetFile ("Linked").getFullPathName());
    EXPECT_EQ (getValues(), std::vector<float> (19, 0.25f));

    setAll (0.125f);
    // Padding to maxPresetFileSize + 1 = 1048577 bytes is refused; exactly 1048576 bytes, below,
    // is read.
    load (text + std::string (maxPresetFileSize + 1 - text.size(), ' '));
    EXPECT_EQ (getValues(), std::vector<float> (19, 0.125f)) << "one byte too large";

    load (text + std::string (maxPresetFileSize - text.size(), ' '));
    EXPECT_EQ (getValues(), std::vector<float> (19, 0.25f)) << "just within the limit";
}

TEST_F (PresetFileTest, ADefaultPresetWithAMillionDigitValueIsReadAsJucesReaderReadsIt)
{
    const auto text = withAMillionDigitWet();
    ASSERT_LT (text.size(), maxPresetFileSize);
    ASSERT_TRUE (presetFile ("01 - Default").replaceWithData (text.data(), text.size()));

    const QuillmoteAudioProcessor constructed;

    const auto& parameters = constructed.getParameters();
    // The expected Wet is the reference reader's double narrowed to float, since parameters hold
    // floats.
    const auto wet = (float) juce::String ("0." + std::string (1000000, '7')).getDoubleValue();

    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getValue(), i == FloatParameter::wet ? wet : 0.25f) << i;
}

TEST_F (PresetFileTest, AHandEditedCommentBetweenTheTagsIsTaken)
{
    setAll (0.25f);
    ASSERT_TRUE (processor.savePresetToFile (presetFile ("Edited")).wasOk());
    auto text = presetFile ("Edited").loadFileAsString().toStdString();
    // Turns the empty element into a start tag and an end tag with line ends and a comment between
    // them.
    text.replace (text.rfind ("/>"), 2, ">\r\n  <!-- my favourite -->\r\n</Quillmote_SETTINGS>");

    setAll (0.125f);
    load (text, "Edited");

    EXPECT_EQ (getValues(), std::vector<float> (19, 0.25f));
}

TEST_F (PresetFileTest, AttributeFloodsAndRepeatedNamesChangeNothing)
{
    std::string flood;

    // maxAttributes extra empty attributes on top of the 19, or a second Wet after the first:
    // either one makes the whole preset refused, even though its 19 values are valid.
    for (size_t i = 0; i < SettingsDocumentCheck::maxAttributes; ++i)
        flood += " x" + std::to_string (i) + "=''";

    expectEachChangesNothing ({
        "<Quillmote_SETTINGS" + parametersAt ("0.25") + flood + "/>",
        "<Quillmote_SETTINGS" + parametersAt ("0.25") + " Wet=\"0.5\"/>",
    });
}

TEST_F (PresetFileTest, AHomeThatIsNotAnAbsolutePathGivesNoPresetsFolderAnywhere)
{
    const auto workingFolder = home.getFolder().getChildFile ("working");
    ASSERT_TRUE (workingFolder.createDirectory());
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    // The working folder lies inside the temporary home, so anything made relative to it shows up
    // in listHome.
    ASSERT_TRUE (workingFolder.setAsCurrentWorkingDirectory());

    const auto listHome = [this]
    {
        juce::StringArray names;

        for (const auto& entry :
             juce::RangedDirectoryIterator (home.getFolder(), true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (home.getFolder()));

        // Sorted so both listings compare in the same order.
        names.sort (false);
        return names;
    };

    const auto before = listHome();

    for (const auto* homeText : { "", "relative/home", "./home", "../home", "Music", "~", "~/home" })
    {
        // Empty, relative and tilde-prefixed homes are none of them absolute paths.
        setenv ("HOME", homeText, 1);

        {
            // Scoped so the processor is destroyed before the home is listed again.
            QuillmoteAudioProcessor constructed;
            // Saving fails with the folder message even into the existing working folder.
            EXPECT_EQ (constructed.savePresetToFile (workingFolder.getChildFile ("x.tqp")).getErrorMessage(),
                       "The presets folder could not be created.")
                << homeText;
        }

        EXPECT_EQ (listHome(), before) << homeText;
    }

    // Restores HOME and the working folder for the tests that follow.
    setenv ("HOME", home.getFolder().getFullPathName().toRawUTF8(), 1);
    EXPECT_TRUE (previousWorkingFolder.setAsCurrentWorkingDirectory());
}
