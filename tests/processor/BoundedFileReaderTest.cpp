/*
 * Checks that BoundedFileReader::read accepts a regular file, or a link to one, only when its
 * whole contents fit within the byte limit. On every refusal it must return false with the output
 * block left empty. Each case fills the block with stale bytes first, so a failed read that leaves
 * them in place is caught. Length is judged by what is actually read, not by the size the file
 * system reports. FIFOs, devices, directories and missing paths are refused without blocking.
 */
#include "processor/BoundedFileReader.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <tuple>
#include <vector>

namespace
{
class BoundedFileReaderTest : public ::testing::Test
{
protected:
    // Each test gets a fresh folder, which the destructor removes with everything created in it.
    juce::File folder = createTemporaryFolder ("quillmote-reader");

    ~BoundedFileReaderTest() override { folder.deleteRecursively(); }
};
} // namespace

TEST_F (BoundedFileReaderTest, ReadsRegularFilesUpToTheLimit)
{
    const auto file = folder.getChildFile ("file");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    ASSERT_TRUE (file.createSymbolicLink (folder.getChildFile ("link"), true));

    // Each case is a name, a limit and whether the read succeeds; the limit is inclusive: 10 bytes
    // pass at limit 10 and fail at 9.
    const std::vector<std::tuple<const char*, size_t, bool>> cases{
        { "file", 10, true }, { "file", 100000, true }, { "file", 9, false },
        { "file", 0, false }, { "link", 10, true },
    };

    for (const auto& [name, limit, readable] : cases)
    {
        // Stale bytes that a successful read must replace and a failed read must clear.
        juce::MemoryBlock data ("stale", 5);
        EXPECT_EQ (BoundedFileReader::read (folder.getChildFile (name), limit, data), readable)
            << name << limit;
        EXPECT_EQ (data.toString(), readable ? "0123456789" : "") << name << limit;
    }

    ASSERT_TRUE (folder.getChildFile ("empty").create());
    juce::MemoryBlock data;
    // An empty file fits a limit of 0, so the limit bounds the length read rather than demanding
    // spare room.
    EXPECT_TRUE (BoundedFileReader::read (folder.getChildFile ("empty"), 0, data));
    EXPECT_TRUE (data.isEmpty());
}

TEST_F (BoundedFileReaderTest, DoesNotTrustTheReportedSize)
{
    // Files of /proc report a size of 0 and yet hold text.
    const juce::File status ("/proc/self/status");
    ASSERT_EQ (status.getSize(), 0);

    juce::MemoryBlock data;
    EXPECT_TRUE (BoundedFileReader::read (status, 1 << 20, data));
    EXPECT_TRUE (data.toString().startsWith ("Name:"));

    // The text from the previous successful read must be cleared by this refusal too.
    EXPECT_FALSE (BoundedFileReader::read (status, 16, data));
    EXPECT_TRUE (data.isEmpty());
}

TEST_F (BoundedFileReaderTest, RefusesAllButRegularFilesWithoutWaiting)
{
    // A FIFO without a writer would hold an ordinary reader for ever.
    const auto fifo = folder.getChildFile ("fifo");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (fifo.createSymbolicLink (folder.getChildFile ("link to fifo"), true));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getChildFile ("link to zero"), true));

    // Covers a FIFO, links to a FIFO and a device, the device itself, a directory, a missing path
    // and a default-constructed file.
    for (const auto& file :
         { fifo, folder.getChildFile ("link to fifo"), folder.getChildFile ("link to zero"),
           juce::File ("/dev/zero"), folder, folder.getChildFile ("missing"), juce::File() })
    {
        juce::MemoryBlock data ("stale", 5);
        EXPECT_FALSE (BoundedFileReader::read (file, 1 << 20, data)) << file.getFullPathName();
        EXPECT_TRUE (data.isEmpty()) << file.getFullPathName();
    }
}
