// State files as the host reads them: up to the largest state the plug-in reads.
#include "SettingsDocuments.h"
#include "ToolTestSupport.h"

namespace
{
using SettingsDocumentsTest = ScratchFolderTest;

/** A state file around a settings text of the given size. */
juce::File writeStateWithTextOf (const juce::File& file, size_t textSize)
{
    const std::string start = "<Quillmote_SETTINGS Preset=\"", end = "\"/>";
    const auto text = start + std::string (textSize - start.size() - end.size(), 'a') + end;

    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    EXPECT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
    return file;
}

TEST_F (SettingsDocumentsTest, StateFilesAreReadUpToATextOfOneMebibyteAsThePluginReadsThem)
{
    juce::MemoryBlock state;
    ASSERT_TRUE (SettingsDocuments::readStateFile (
        writeStateWithTextOf (folder.getChildFile ("1 MiB"), 1 << 20), state));
    EXPECT_EQ (state.getSize(), (size_t) (1 << 20) + 9);
    EXPECT_NE (SettingsDocuments::readState (state), nullptr);

    EXPECT_FALSE (SettingsDocuments::readStateFile (
        writeStateWithTextOf (folder.getChildFile ("1 MiB and 1 byte"), (1 << 20) + 1), state));
}
} // namespace
