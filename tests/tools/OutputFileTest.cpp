// The files that quillmote-host writes: ordinary files replaced whole or not at all, devices, FIFOs
// and open descriptors written into, links followed, any name the file system takes.
#include "OutputFile.h"
#include "FifoReader.h"
#include "TestDevices.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** The name of the file as its bytes. */
std::string nameOf (const juce::File& file)
{
    // OutputFile::open takes the path as a std::string, so each test passes its juce::File through
    // here first.
    return file.getFullPathName().toStdString();
}

// Builds on ScratchFolderTest, whose folder, emptyFolder(), namesInFolder() and folderTree() the
// tests use to reset the scratch folder and inspect it after each case.
class OutputFileTest : public ScratchFolderTest
{
protected:
    /** Writes the text and commits it; a failed write shows in the commit. */
    static bool writeText (const juce::File& target, const juce::String& text, juce::String& error)
    {
        // A refused name gives nullptr with the reason in error, and the helper then returns false
        // without writing anything.
        auto output = OutputFile::open (nameOf (target), error);

        if (output == nullptr)
            return false;

        // getNumBytesAsUTF8 gives the byte count rather than the character count, so text with
        // multi-byte characters is written whole.
        output->write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // The output is destroyed when the helper returns, so after a failed commit the caller
        // sees the folder as the dropped output leaves it.
        return output->commit (error);
    }

    /** The names in the folder as the system spells them, byte for byte, hidden ones too. */
    std::vector<std::string> rawNamesInFolder() const
    {
        std::vector<std::string> names;
        // Lists with opendir and readdir so names that are not valid UTF-8 come back unchanged;
        // the order is whatever the directory gives, which the tests only compare for zero or one
        // name.
        auto* directory = opendir (folder.getFullPathName().toRawUTF8());

        // readdir also returns "." and "..", which are not entries the tests created, so the
        // condition skips them.
        while (auto* entry = readdir (directory))
            if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                names.emplace_back (entry->d_name);

        closedir (directory);
        return names;
    }
};

// Each case resets the folder, prepares it, writes "new text" through the requested name, then
// checks where the text landed and that no extra names, such as a temporary file, were left
// behind.
TEST_F (OutputFileTest, OrdinaryFilesAreReplacedWholeAndLinksFollowed)
{
    const struct
    {
        const char* name;
        std::function<void (const juce::File& folder)> prepare;
        const char* requested;      // the path given
        const char* written;        // the file that gets the text
        juce::StringArray expected; // the folder's names afterwards
    } cases[] = {
        { "missing", [] (const juce::File&) {}, "out.txt", "out.txt", { "out.txt" } },
        { "existing",
          [] (const juce::File& f) { f.getChildFile ("out.txt").replaceWithText ("old text"); },
          "out.txt",
          "out.txt",
          { "out.txt" } },
        { "link to a file",
          [] (const juce::File& f)
          {
              f.getChildFile ("target.txt").replaceWithText ("old text");
              // createSymbolicLink makes out.txt a link pointing at target.txt, so the write must
              // go through the link rather than replace it.
              f.getChildFile ("target.txt").createSymbolicLink (f.getChildFile ("out.txt"), true);
          },
          "out.txt",
          "target.txt",
          { "out.txt", "target.txt" } },
        { "link to a missing file",
          [] (const juce::File& f)
          { symlink ("target.txt", f.getChildFile ("out.txt").getFullPathName().toRawUTF8()); },
          "out.txt",
          "target.txt",
          { "out.txt", "target.txt" } },
        { "link to a link",
          [] (const juce::File& f)
          {
              // Two relative links, out.txt to middle.txt to target.txt, which does not exist yet;
              // the write must follow both links and create the final file.
              symlink ("target.txt", f.getChildFile ("middle.txt").getFullPathName().toRawUTF8());
              symlink ("middle.txt", f.getChildFile ("out.txt").getFullPathName().toRawUTF8());
          },
          "out.txt",
          "target.txt",
          { "middle.txt", "out.txt", "target.txt" } },
        { "missing folder", [] (const juce::File&) {}, "sub/out.txt", "sub/out.txt", { "sub" } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        emptyFolder();
        testCase.prepare (folder);
        const auto requested = folder.getChildFile (testCase.requested);

        juce::String error;
        ASSERT_TRUE (writeText (requested, "new text", error)) << error;
        EXPECT_EQ (folder.getChildFile (testCase.written).loadFileAsString(), "new text");
        EXPECT_EQ (namesInFolder(), testCase.expected);

        // The requested name must still be a link exactly when it led elsewhere; for example
        // "existing" requests and writes out.txt, so out.txt must end up an ordinary file.
        EXPECT_EQ (requested.isSymbolicLink(), juce::String (testCase.requested) != testCase.written);
    }
}

TEST_F (OutputFileTest, NamesAreResolvedAsTheKernelResolvesThem)
{
    // "link/.." is the folder above the link's target, for the kernel and every other program; a
    // name ending in "/" names a folder; too many links, or a loop, is refused as open() refuses it.
    // What is refused changes nothing.
    const auto linkToSubfolder = [] (const juce::File& f)
    {
        f.getChildFile ("real/sub").createDirectory();
        f.getChildFile ("x.state").replaceWithText ("old text");
        symlink ("real/sub", f.getChildFile ("lnk").getFullPathName().toRawUTF8());
    };
    // Forty-five links in a row, beyond the 40 that Linux follows, so opening "l0" fails just as
    // open() would.
    const auto tooLong = [this] (const juce::File& f)
    {
        f.getChildFile ("target").replaceWithText ("old text");
        makeLinkChain ("l", 45, "target");
    };
    const auto loop = [] (const juce::File& f)
    {
        symlink ("b", f.getChildFile ("a").getFullPathName().toRawUTF8());
        symlink ("a", f.getChildFile ("b").getFullPathName().toRawUTF8());
    };
    // A plain file named "x", so that "x/" and "x/y" treat a file as a folder.
    const auto file = [] (const juce::File& f) { f.getChildFile ("x").replaceWithText ("old text"); };

    const struct
    {
        const char* name;
        std::function<void (const juce::File& folder)> prepare;
        const char* requested;
        const char* written; // the file that gets the text, or nullptr when the name is refused
        const char* error;   // the end of the refusal's message
    } cases[] = {
        { "a link's parent", linkToSubfolder, "lnk/../x.state", "real/x.state", nullptr },
        { "a new folder in a link's parent", linkToSubfolder, "lnk/../new/x.state", "real/new/x.state",
          nullptr },
        { "40 links", [this] (const juce::File&) { makeLinkChain ("l", 40, "target"); }, "l0", "target",
          nullptr },
        { "45 links", tooLong, "l0", nullptr, ": Too many levels of symbolic links" },
        { "45 links in a folder", tooLong, "l0/x", nullptr, ": Too many levels of symbolic links" },
        { "a loop", loop, "a", nullptr, ": Too many levels of symbolic links" },
        { "a new folder's name", [] (const juce::File&) {}, "newdir/", nullptr, ": it names a folder" },
        { "a file's name and a slash", file, "x/", nullptr, ": it names a folder" },
        { "a file as a folder", file, "x/y", nullptr, ": Not a directory" },
        { "a dot", [] (const juce::File&) {}, "sub/.", nullptr, ": it names a folder" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        emptyFolder();
        testCase.prepare (folder);
        // The tree before opening: refused cases must leave it exactly as it is, and successful
        // ones may add only the written file and the folders it needed.
        auto expected = folderTree();
        // Joined as a plain string, so the "..", "." and trailing "/" in the names reach
        // OutputFile::open exactly as written.
        const auto requested = nameOf (folder) + "/" + testCase.requested;

        juce::String error;
        auto output = OutputFile::open (requested, error);

        if (testCase.written == nullptr)
        {
            // A refused name yields no output, an error ending with the expected reason, and an
            // unchanged tree.
            EXPECT_EQ (output, nullptr);
            EXPECT_TRUE (error.endsWith (testCase.error)) << error;
            EXPECT_EQ (folderTree(), expected);
            continue;
        }

        ASSERT_NE (output, nullptr) << error;
        output->write ("new text", 8);
        ASSERT_TRUE (output->commit (error)) << error;
        // Destroying the output before taking the tree lets it finish its own cleanup, so any
        // temporary file it used is gone when the tree is compared.
        output.reset();

        // Only the file named has changed, and the folders it needed are made.
        auto written = folderTree();
        // folderTree keys are paths below the scratch folder that start with "/", which is how the
        // written path is looked up.
        EXPECT_EQ (written["/" + std::string (testCase.written)], "new text");
        const auto newFolder = std::string ("/") + testCase.written;
        written.erase ("/" + std::string (testCase.written));

        // Walks up the written path's parent folders: "/real/new/x.state" gives "/real/new", then
        // "/real", then "" ends the loop; "/real/new" is added as a new folder, while "/real" was
        // already in the tree and stays as it is.
        for (auto folderName = newFolder.substr (0, newFolder.rfind ('/')); !folderName.empty();
             folderName = folderName.substr (0, folderName.rfind ('/')))
            if (expected.count (folderName) == 0)
                expected[folderName] = "folder";

        EXPECT_EQ (written, expected);
    }
}

// Commits two outputs with commitAll, first with the second one made impossible to put in place,
// then with both able to succeed.
TEST_F (OutputFileTest, OutputsCommittedTogetherAreAllInPlaceOrNone)
{
    // The second target becomes a folder after both outputs are written, so that it cannot be
    // replaced: the first, already in place, goes back to what it was.
    for (const auto firstExisted : { true, false })
    {
        SCOPED_TRACE (firstExisted ? "the first replaces a file" : "the first is new");
        emptyFolder();
        const auto first = folder.getChildFile ("first"), second = folder.getChildFile ("second");

        if (firstExisted)
            first.replaceWithText ("old text");

        juce::String error;
        auto firstOutput = OutputFile::open (nameOf (first), error);
        auto secondOutput = OutputFile::open (nameOf (second), error);
        ASSERT_TRUE (firstOutput != nullptr && secondOutput != nullptr) << error;
        firstOutput->write ("new text", 8);
        secondOutput->write ("new text", 8);
        // Creating "second/inside" turns the second target's name into a non-empty folder after
        // its output was opened, so putting the second file in place fails.
        ASSERT_TRUE (second.getChildFile ("inside").create());

        EXPECT_FALSE (OutputFile::commitAll ({ firstOutput.get(), secondOutput.get() }, error));
        // The failure is reported against the second target, the one that could not be put in
        // place.
        EXPECT_TRUE (error.startsWith ("cannot write " + second.getFullPathName())) << error;
        firstOutput.reset();
        secondOutput.reset();

        // The first file is restored: it exists only if it existed before, with its old text, and
        // its new content does not stay.
        EXPECT_EQ (first.existsAsFile(), firstExisted);
        EXPECT_EQ (first.loadFileAsString(), firstExisted ? "old text" : "");
        // No temporary or backup names remain, only the folder "second" that the test created.
        EXPECT_EQ (namesInFolder(),
                   firstExisted ? (juce::StringArray{ "first", "second" }) : juce::StringArray{ "second" });
    }

    // Both in place, the old content's temporary name is gone.
    emptyFolder();
    const auto first = folder.getChildFile ("first"), second = folder.getChildFile ("second");
    first.replaceWithText ("old text");
    juce::String error;
    auto firstOutput = OutputFile::open (nameOf (first), error);
    auto secondOutput = OutputFile::open (nameOf (second), error);
    ASSERT_TRUE (firstOutput != nullptr && secondOutput != nullptr) << error;
    firstOutput->write ("new first", 9);
    secondOutput->write ("new second", 10);
    // When every output commits, commitAll returns true and each target gets its own content.
    EXPECT_TRUE (OutputFile::commitAll ({ firstOutput.get(), secondOutput.get() }, error)) << error;
    firstOutput.reset();
    secondOutput.reset();
    EXPECT_EQ (first.loadFileAsString(), "new first");
    EXPECT_EQ (second.loadFileAsString(), "new second");
    EXPECT_EQ (namesInFolder(), (juce::StringArray{ "first", "second" }));
}

TEST_F (OutputFileTest, ReplacedFilesKeepTheirPermissions)
{
    const auto target = folder.getChildFile ("out.txt");
    target.replaceWithText ("old text");
    // The mode is set by hand, so the check below shows that the replacement kept it instead of
    // taking the mode a new file would get.
    chmod (target.getFullPathName().toRawUTF8(), 0640);

    juce::String error;
    ASSERT_TRUE (writeText (target, "new text", error)) << error;

    struct stat status;
    ASSERT_EQ (stat (target.getFullPathName().toRawUTF8(), &status), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits that st_mode also holds.
    EXPECT_EQ (status.st_mode & 07777, 0640u);
}

TEST_F (OutputFileTest, AFileNotCommittedOrNotWrittenLeavesTheTargetAsItWas)
{
    const auto target = folder.getChildFile ("out.txt");

    for (const auto existed : { false, true })
    {
        SCOPED_TRACE (existed);
        // Deleting the file first means each pass starts from a known state, whether or not the
        // target should exist.
        target.deleteFile();

        if (existed)
            target.replaceWithText ("old text");

        juce::String error;
        {
            auto output = OutputFile::open (nameOf (target), error);
            ASSERT_NE (output, nullptr) << error;
            // The write itself succeeds; only the missing commit should keep the bytes away from
            // the target.
            EXPECT_TRUE (output->write ("partial", 7));
        } // dropped without a commit

        // After an uncommitted drop the target's existence is unchanged, and no temporary file
        // remains beside it.
        EXPECT_EQ (target.existsAsFile(), existed);
        EXPECT_EQ (namesInFolder(), existed ? juce::StringArray{ "out.txt" } : juce::StringArray());
    }
}

TEST_F (OutputFileTest, DevicesAndFifosAreWrittenIntoAndNeverReplaced)
{
    const auto nullDevice = testDevice (devices, TestDevice::null);
    ASSERT_TRUE (nullDevice.exists()) << "no device to write to";
    juce::String error;
    ASSERT_TRUE (writeText (nullDevice, "new text", error)) << error;

    struct stat status;
    // lstat, not stat, checks the name itself: it must still be a character device and not
    // replaced by an ordinary file.
    ASSERT_EQ (lstat (nullDevice.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISCHR (status.st_mode));

    const auto fifo = folder.getChildFile ("fifo");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // The reader is made before writeText, because a FIFO opened only for writing has nowhere to
    // send its bytes until it also has a reader.
    FifoReader reader (fifo);
    EXPECT_TRUE (writeText (fifo, "through the fifo", error)) << error;
    const auto received = reader.readAvailable().toString();

    EXPECT_EQ (received, "through the fifo");
    ASSERT_EQ (lstat (fifo.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISFIFO (status.st_mode));
    // The FIFO is still the only name in the folder, so it was written into, not replaced, and no
    // temporary file was left.
    EXPECT_EQ (namesInFolder(), juce::StringArray{ "fifo" });
}

TEST_F (OutputFileTest, PipesBehindDescriptorLinksAreWrittenInto)
{
    // /dev/stdout and the like lead through /proc/self/fd to a pipe that has no path of its own.
    const struct
    {
        const char* name;
        std::function<juce::File (const juce::File& folder, int descriptor)> path;
    } cases[] = {
        { "/proc/self/fd", [] (const juce::File&, int descriptor)
          { return juce::File ("/proc/self/fd/" + juce::String (descriptor)); } },
        { "/dev/fd", [] (const juce::File&, int descriptor)
          { return juce::File ("/dev/fd/" + juce::String (descriptor)); } },
        { "a link to /proc/self/fd",
          [] (const juce::File& f, int descriptor)
          {
              const auto link = f.getChildFile ("out.txt");
              symlink (("/proc/self/fd/" + juce::String (descriptor)).toRawUTF8(),
                       link.getFullPathName().toRawUTF8());
              return link;
          } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        emptyFolder();
        int ends[2];
        // The read end is non-blocking, so if nothing was written the read below returns at once
        // instead of waiting.
        ASSERT_EQ (pipe2 (ends, O_NONBLOCK | O_CLOEXEC), 0);

        juce::String error;
        // The path names the pipe's write end by its descriptor number, the only way to reach a
        // pipe that has no path.
        EXPECT_TRUE (writeText (testCase.path (folder, ends[1]), "through the pipe", error)) << error;
        ::close (ends[1]);

        char received[64] = {};
        // At most 63 bytes are read, which leaves room in the buffer for the terminating zero that
        // the initialiser put there.
        const auto numRead = ::read (ends[0], received, sizeof (received) - 1);
        ::close (ends[0]);

        // A failed read returns -1; jmax turns it into a length of zero, so the String is never
        // given a huge size_t.
        EXPECT_EQ (juce::String (received, (size_t) juce::jmax ((ssize_t) 0, numRead)), "through the pipe");
        // Only the case that creates a link adds a name to the scratch folder.
        EXPECT_EQ (namesInFolder().size(), juce::String (testCase.name).startsWith ("a link") ? 1 : 0);
    }
}

TEST_F (OutputFileTest, DescriptorNamesAreWrittenWhereTheDescriptorStands)
{
    // A name of an open descriptor reaches the file it was opened on; writing goes on from where the
    // descriptor stands (at the end for one opened to append), so what the file held stays.
    const auto process = juce::String (getpid());
    const struct
    {
        const char* name;
        std::function<juce::File (const juce::File& folder, int descriptor)> path;
    } names[] = {
        { "/dev/fd/N", [] (const juce::File&, int d) { return juce::File ("/dev/fd/" + juce::String (d)); } },
        { "/proc/self/fd/N",
          [] (const juce::File&, int d) { return juce::File ("/proc/self/fd/" + juce::String (d)); } },
        { "/proc/ID/fd/N", [process] (const juce::File&, int d)
          { return juce::File ("/proc/" + process + "/fd/" + juce::String (d)); } },
        { "/proc/thread-self/fd/N",
          [] (const juce::File&, int d) { return juce::File ("/proc/thread-self/fd/" + juce::String (d)); } },
        { "a link to /dev/fd/N",
          [] (const juce::File& f, int d)
          {
              const auto link = f.getChildFile ("link");
              symlink (("/dev/fd/" + juce::String (d)).toRawUTF8(), link.getFullPathName().toRawUTF8());
              return link;
          } },
    };
    const struct
    {
        const char* name;
        int flags;
    } openings[] = {
        { "written from its end", O_WRONLY },
        { "appended to", O_WRONLY | O_APPEND },
        { "read and written", O_RDWR },
    };

    for (const auto& name : names)
    {
        for (const auto& opening : openings)
        {
            SCOPED_TRACE (testing::Message() << name.name << ", " << opening.name);
            emptyFolder();
            const auto file = folder.getChildFile ("file.txt");
            // Written as plain bytes with no BOM and "\n" line ends, so the file holds exactly
            // "HEADER\n" before the test begins.
            file.replaceWithText ("HEADER\n", false, false, "\n");
            // No O_TRUNC, so the header stays; O_CLOEXEC keeps the descriptor out of any child
            // process.
            const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), opening.flags | O_CLOEXEC);
            ASSERT_GE (descriptor, 0);
            // Places the offset after the header for the opening modes without O_APPEND; with
            // O_APPEND each write goes to the end anyway.
            lseek (descriptor, 0, SEEK_END);
            const auto path = name.path (folder, descriptor);

            juce::String error;
            // Two writes through the same name must follow one another rather than both starting
            // at the file's beginning or replacing the file.
            EXPECT_TRUE (writeText (path, "first\n", error)) << error;
            EXPECT_TRUE (writeText (path, "second\n", error)) << error;
            // FOOTER can follow "second" only if the descriptor's own offset moved past both
            // writes made through its name.
            EXPECT_TRUE (::write (descriptor, "FOOTER\n", 7) == 7);
            ::close (descriptor);

            EXPECT_EQ (file.loadFileAsString(), "HEADER\nfirst\nsecond\nFOOTER\n");
            const auto expectedNames = juce::String (name.name).startsWith ("a link")
                                           ? juce::StringArray{ "file.txt", "link" }
                                           : juce::StringArray{ "file.txt" };
            EXPECT_EQ (namesInFolder(), expectedNames);
        }
    }
}

TEST_F (OutputFileTest, ADescriptorOpenForReadingOnlyIsRefusedAndKeepsItsFile)
{
    const auto file = folder.getChildFile ("file.txt");
    file.replaceWithText ("old text");
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (descriptor, 0);

    juce::String error;
    // A name of a descriptor opened with O_RDONLY must be refused without touching the file the
    // descriptor was opened on.
    EXPECT_EQ (OutputFile::open ("/dev/fd/" + std::to_string (descriptor), error), nullptr);
    ::close (descriptor);

    EXPECT_TRUE (error.endsWith (": it is open for reading only")) << error;
    EXPECT_EQ (file.loadFileAsString(), "old text");
    EXPECT_EQ (namesInFolder(), juce::StringArray{ "file.txt" });
}

TEST_F (OutputFileTest, AnyNameTheFileSystemTakesIsWrittenUnderItsOwnBytes)
{
    // Names are bytes: those that are no UTF-8 at all are written as they are given, and the
    // temporary file beside the longest names still fits the file system's limit of 255 bytes.
    std::string accented;

    // 127 two-byte characters make 254 bytes, and the "d" added below makes 255, the limit for a
    // single name.
    for (int i = 0; i < 127; ++i)
        accented += "\xc3\xa9"; // é

    const std::string names[] = {
        "plain.wav",
        "bad\xff\xfe.wav",
        std::string (40, '\xe9') + ".wav", // Latin-1
        std::string (248, 'a'),
        std::string (250, 'b'),
        std::string (255, 'c'),
        std::string (255, '\xe9'),
        accented + "d",
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (testing::Message() << name.size() << " bytes: " << name);
        emptyFolder();
        // The path is built from raw bytes, and rawNamesInFolder later checks that the name on
        // disk is exactly those bytes.
        const auto target = OutsideBytes::toFile (folder.getFullPathName().toStdString() + "/" + name);

        // The first pass drops the output without committing and must leave nothing; the second
        // commits it.
        for (const auto committed : { false, true })
        {
            juce::String error;
            auto output = OutputFile::open (nameOf (target), error);
            ASSERT_NE (output, nullptr) << error;
            EXPECT_TRUE (output->write ("new text", 8));
            // While the output is open, its temporary file is the folder's only entry, even beside
            // a 255-byte name.
            EXPECT_EQ (rawNamesInFolder().size(), (size_t) 1); // the temporary file alone

            if (committed)
                EXPECT_TRUE (output->commit (error)) << error;

            output.reset();
            // After the output is destroyed, the folder is empty if nothing was committed and
            // holds exactly the given name if it was.
            EXPECT_EQ (rawNamesInFolder(),
                       committed ? std::vector<std::string>{ name } : std::vector<std::string>());
        }

        juce::MemoryBlock content;
        ASSERT_TRUE (target.loadFileAsData (content));
        EXPECT_EQ (content.toString(), "new text");
    }
}

TEST_F (OutputFileTest, FailedWritesAndFoldersAreReported)
{
    // Every write to this device fails for lack of space, so the failure surfaces at commit.
    const auto fullDevice = testDevice (devices, TestDevice::full);
    ASSERT_TRUE (fullDevice.exists()) << "no device to write to";
    juce::String error;
    EXPECT_FALSE (writeText (fullDevice, "new text", error));
    // The message is "cannot write", the path, and the system's text for the error, with nothing
    // added.
    EXPECT_EQ (error, "cannot write " + fullDevice.getFullPathName() + ": No space left on device");

    // Opening a folder's own name is refused, and the folder is left in place.
    EXPECT_EQ (OutputFile::open (nameOf (folder), error), nullptr);
    EXPECT_TRUE (error.endsWith ("it is a folder")) << error;
    EXPECT_TRUE (folder.isDirectory());
}
} // namespace
