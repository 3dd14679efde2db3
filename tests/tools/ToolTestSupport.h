#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

/** What a command run to its end gave back. */
struct CommandResult
{
    int exitCode = -1;   // -1 when the command could not be started
    juce::String output; // standard output and standard error together
};

/** Runs a command (the program, then its arguments) and waits for it to end. */
inline CommandResult runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    CommandResult result;

    if (process.start (command))
    {
        result.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (-1);
        result.exitCode = (int) process.getExitCode();
    }

    return result;
}

/** A test with a folder of its own for the files it writes and another for device nodes (see
    testDevice()); both exist and are empty when the test starts and are removed after it. */
class ScratchFolderTest : public testing::Test
{
protected:
    juce::File folder = juce::File::createTempFile ("quillmote-test");
    juce::File devices = juce::File::createTempFile ("quillmote-test-devices");

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (devices.createDirectory());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        devices.deleteRecursively();
    }

    /** Empties the folder again, as for the next case of a table. */
    void emptyFolder()
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }

    /** The names in the folder, hidden ones too: a temporary file left behind shows here. */
    juce::StringArray namesInFolder() const
    {
        juce::StringArray names;

        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        names.sort (false);
        return names;
    }
};
