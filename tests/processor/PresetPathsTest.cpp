/*
 * Tests PresetPaths against a throwaway home set up by TemporaryHome, whose folder the tests
 * expect PresetPaths to report as home. They cover the extension and home it reports, how it
 * builds the presets folder below home, and the names it accepts. The folder is built by creating
 * missing levels, following symbolic links, and giving an empty path when a plain file blocks a
 * level or home is unusable. Names are also read back from raw file-name bytes. Each test makes
 * its TemporaryHome before its PresetPaths, and TemporaryHome's getPresetsFolder gives the folder
 * the tests expect.
 */
#include "processor/PresetPaths.h"

#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
// The presets folder relative to home, kept in a String that outlives every test so its toRawUTF8
// pointer can sit in an initializer list beside plain literals.
const juce::String presetsBelowHome ("Music/Audio Music Apps/Tessaro/Presets/Quillmote");
}

TEST (PresetPathsTest, KnowsItsExtensionAndHome)
{
    TemporaryHome home;
    PresetPaths paths;

    EXPECT_EQ (paths.getPresetExtension(), ".tqp");
    EXPECT_EQ (paths.getUserHomePath(), home.getFolder().getFullPathName());
}

TEST (PresetPathsTest, CreatesEveryMissingLevelOnEachCall)
{
    // Each case removes one level of the presets path, from the top (which takes every level below
    // with it) down to the presets folder itself, so the second call must rebuild from that level
    // down: creation happens on each call, not only the first.
    for (const auto* removed :
         { "Music", "Music/Audio Music Apps", "Music/Audio Music Apps/Tessaro",
           "Music/Audio Music Apps/Tessaro/Presets", "Music/Audio Music Apps/Tessaro/Presets/Quillmote" })
    {
        SCOPED_TRACE (removed);
        TemporaryHome home;
        PresetPaths paths;

        // The first call makes the whole path, which deleteRecursively then needs in order to
        // succeed.
        EXPECT_EQ (paths.getPresetsFolderPath(), home.getPresetsFolder().getFullPathName());
        ASSERT_TRUE (home.getFolder().getChildFile (removed).deleteRecursively());

        EXPECT_EQ (paths.getPresetsFolderPath(), home.getPresetsFolder().getFullPathName());
        EXPECT_TRUE (home.getPresetsFolder().isDirectory());
    }
}

TEST (PresetPathsTest, FollowsAMusicFolderThatIsASymbolicLink)
{
    TemporaryHome home;
    const auto elsewhere = home.getFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    // createSymbolicLink is called on the target, making home's top level a link to elsewhere;
    // false keeps it from replacing an existing file.
    ASSERT_TRUE (elsewhere.createSymbolicLink (home.getFolder().getChildFile ("Music"), false));

    const auto path = PresetPaths().getPresetsFolderPath();

    // The expected path lies below elsewhere rather than below the link, so PresetPaths must
    // report the resolved folder and create the levels there.
    const auto expected = elsewhere.getChildFile ("Audio Music Apps/Tessaro/Presets/Quillmote");
    EXPECT_EQ (path, expected.getFullPathName());
    EXPECT_TRUE (expected.isDirectory());
}

TEST (PresetPathsTest, FollowsARelativeSymbolicLink)
{
    TemporaryHome home;
    ASSERT_TRUE (home.getFolder().getChildFile ("elsewhere").createDirectory());
    // Made with POSIX symlink so the link holds the relative target "elsewhere", which must be
    // resolved against the link's own folder, home.
    ASSERT_TRUE (
        symlink ("elsewhere", home.getFolder().getChildFile ("Music").getFullPathName().toRawUTF8()) == 0);

    EXPECT_EQ (PresetPaths().getPresetsFolderPath(),
               home.getFolder()
                   .getChildFile ("elsewhere/Audio Music Apps/Tessaro/Presets/Quillmote")
                   .getFullPathName());
}

TEST (PresetPathsTest, AFileWhereAFolderMustBeGivesAnEmptyPath)
{
    // Blocked levels: the top folder, a middle one and the presets folder itself, each replaced by
    // a plain file.
    for (const auto* blocked : { "Music", "Music/Audio Music Apps/Tessaro", presetsBelowHome.toRawUTF8() })
    {
        SCOPED_TRACE (blocked);
        TemporaryHome home;
        const auto file = home.getFolder().getChildFile (blocked);
        // Creating the parent first lets replaceWithText write a file where a folder is expected.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("not a folder"));

        PresetPaths paths;
        EXPECT_EQ (paths.getPresetsFolderPath(), "");
        // With no folder, getPresetFile gives the default File and checkPresetFile reports the
        // folder error rather than a name error, even for a well-formed name.
        EXPECT_EQ (paths.getPresetFile ("01 - Default"), juce::File());
        EXPECT_EQ (paths.checkPresetFile (home.getPresetsFolder().getChildFile ("01 - Default.tqp"))
                       .getErrorMessage(),
                   "The presets folder could not be created.");
    }
}

TEST (PresetPathsTest, AnEmptyRelativeOrNonUtf8HomeGivesAnEmptyPath)
{
    TemporaryHome home;

    // Only the home path is asked for here: the processor's tests show, from a folder of their
    // own, that no folder is then made anywhere.
    for (const auto* relativeHome : { "relative/home", "./home", "../home", "~", "~/home" })
    {
        // The third argument overwrites any HOME already set; each value is relative or begins
        // with a tilde, and every one must be refused.
        setenv ("HOME", relativeHome, 1);
        EXPECT_EQ (PresetPaths().getUserHomePath(), "") << relativeHome;
    }

    // Bytes that are no UTF-8, with enough after them to pass what JUCE's string storage holds in
    // reserve.
    for (const std::string bytes : { "\x80", "\xc0\x41", "\xe2\x82" })
    {
        // The bad bytes sit inside an absolute path below the real temporary folder, so only their
        // encoding can cause the refusal.
        const auto absoluteHome =
            home.getFolder().getFullPathName().toStdString() + "/" + bytes + " a home folder " + bytes;
        setenv ("HOME", absoluteHome.c_str(), 1);
        EXPECT_EQ (PresetPaths().getUserHomePath(), "") << absoluteHome;
    }

    setenv ("HOME", "", 1);
    EXPECT_EQ (PresetPaths().getUserHomePath(), "");
    // Unlike the other cases the folder path is checked too: an empty home yields no presets
    // folder either.
    EXPECT_EQ (PresetPaths().getPresetsFolderPath(), "");
}

TEST (PresetPathsTest, OnlyPlainFileNamesAreValid)
{
    // Accepted names include dots other than exactly "." or "..", a leading dot, spaces, brackets
    // and non-ASCII letters; reading the literals as UTF-8 keeps those letters intact.
    for (const auto* name : { "01 - Default", "My Preset", "a.b", "...", ".hidden", "Größe", "x y (2)" })
        EXPECT_TRUE (PresetPaths::isValidPresetName (juce::CharPointer_UTF8 (name))) << name;

    // Refused: empty, the two dot names, anything holding a forward or back slash, and names
    // holding control bytes such as tab, newline or 0x01.
    for (const auto* name : { "", ".", "..", "../../x", "a/b", "/etc/passwd", "a\\b", "..\\x", "\x01", "a\tb",
                              "line\nbreak", "\x7f", "\xc2\x85" })
        EXPECT_FALSE (PresetPaths::isValidPresetName (juce::CharPointer_UTF8 (name))) << name;
}

TEST (PresetPathsTest, GivesPresetFilesOnlyForValidNames)
{
    TemporaryHome home;
    PresetPaths paths;

    // A valid name maps to itself plus the extension, directly in the presets folder.
    EXPECT_EQ (paths.getPresetFile ("01 - Default"),
               home.getPresetsFolder().getChildFile ("01 - Default.tqp"));

    // Every invalid name, whether it climbs out, nests, is empty or holds a control byte, gives
    // the default File instead of any path.
    for (const auto* name : { "../../x", "a/b", "..", ".", "", "\x01" })
        EXPECT_EQ (paths.getPresetFile (name), juce::File()) << name;
}

TEST (PresetPathsTest, RecognisesOnlyPresetFilesDirectlyInTheFolder)
{
    TemporaryHome home;
    PresetPaths paths;
    // The folder path is taken from paths itself, whose call also creates the folder.
    const auto folder = juce::File (paths.getPresetsFolderPath());

    // The file does not exist: the check looks only at its name and place.
    EXPECT_TRUE (paths.checkPresetFile (folder.getChildFile ("01 - Default.tqp")).wasOk());

    // The File constructor collapses "..", so a name that climbs out lands in another folder.
    const auto outside = juce::File (folder.getFullPathName() + "/../../x.tqp");
    const auto inSubfolder = juce::File (folder.getFullPathName() + "/a/b.tqp");

    // Refused with the same name error: a file outside the folder, one in a subfolder, a wrong
    // extension, the extension after "." or after nothing, a preset in home itself, and the
    // default File.
    for (const auto& file :
         { outside, inSubfolder, folder.getChildFile ("x.txt"), folder.getChildFile ("..tqp"),
           folder.getChildFile (".tqp"), home.getFolder().getChildFile ("x.tqp"), juce::File() })
        EXPECT_EQ (paths.checkPresetFile (file).getErrorMessage(), "The preset name is not valid.")
            << file.getFullPathName();
}

TEST (PresetPathsTest, NamesFromFileNamesAreWellFormedWhereverTheFileIsFound)
{
    // Each byte of a file name that is not part of a UTF-8 character becomes U+FFFD, whether the
    // file is found in the folder (as the presets list finds it) or named on a command line. The
    // files are made from their bytes: JUCE would overrun a name's storage building some of them.
    TemporaryHome home;
    PresetPaths paths;
    // Kept as a std::string so file names can be appended as raw bytes.
    const auto folder = paths.getPresetsFolderPath().toStdString();
    ASSERT_FALSE (folder.empty());

    // Each pair is raw file-name bytes and the UTF-8 name expected back with the extension
    // dropped; an upper-case extension is still taken off, and a file named only the extension
    // gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        { "p\xe9.tqp", "p\xef\xbf\xbd" },
        { "\xff\xfe x.tqp", "\xef\xbf\xbd\xef\xbf\xbd x" },
        { "s \xed\xa0\x80.tqp", "s \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "cut \xe2\x82.TQP", "cut \xef\xbf\xbd\xef\xbf\xbd" },
        { "\x80 a lone continuation byte.tqp", "\xef\xbf\xbd a lone continuation byte" },
        { "caf\xc3\xa9 \xf0\x9f\x8e\xb9.tqp", "caf\xc3\xa9 \xf0\x9f\x8e\xb9" },
        { "01 - Default.tqp", "01 - Default" },
        { "a.b.tqp", "a.b" },
        { ".tqp", "" },
    };

    for (const auto& [fileName, expected] : cases)
    {
        SCOPED_TRACE (fileName);
        const auto path = folder + "/" + fileName;
        // open with O_CREAT makes an empty file straight from the bytes, bypassing JUCE's path
        // handling.
        const auto descriptor = open (path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE (descriptor, 0);
        close (descriptor);

        // The path goes through String::fromUTF8 as a command line would give it, while
        // getPresetNames finds the same file by listing the folder; both routes must give the same
        // name.
        const auto named =
            PresetPaths::getPresetName (juce::File (juce::String::fromUTF8 (path.data(), (int) path.size())));
        EXPECT_EQ (named.toStdString(), expected);
        // A length of -1 reads to the terminator, so the whole returned name must be well-formed
        // UTF-8.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (named.toRawUTF8(), -1));
        EXPECT_EQ (paths.getPresetNames(), juce::StringArray (named));
        // Each file is removed before the next case so the listing holds exactly one preset.
        ASSERT_EQ (unlink (path.c_str()), 0);
    }

    // Folders and files of other extensions are not presets.
    ASSERT_EQ (mkdir ((folder + "/folder.tqp").c_str(), 0755), 0);
    ASSERT_EQ (close (open ((folder + "/notes.txt").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    // A folder carrying the extension and a file with another extension leave the list empty.
    EXPECT_EQ (paths.getPresetNames(), juce::StringArray());
    // A file with no extension keeps its whole name.
    EXPECT_EQ (PresetPaths::getPresetName (juce::File ("/a/plain")), "plain");
}
