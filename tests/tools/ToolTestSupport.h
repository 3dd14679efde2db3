#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

/** What a command run to its end gave back, as bytes. */
struct ByteCommandResult
{
    int exitCode = -1;  // -1 when the command could not be started
    std::string output; // standard output and standard error together
};

/** Runs a command (the program, then its arguments) with the arguments' bytes as they are (JUCE's
    own process class takes them as text), its output to the log file, and waits for it to end. */
/** A command's words as posix_spawn takes them: their bytes as they are, the list ended by a null. */
class SpawnArguments
{
public:
    explicit SpawnArguments (std::vector<std::string> command)
        : words (std::move (command))
    {
        for (auto& word : words)
            pointers.push_back (word.data());

        pointers.push_back (nullptr);
    }

    explicit SpawnArguments (const juce::StringArray& command)
        : SpawnArguments (toWords (command))
    {
    }

    SpawnArguments (const SpawnArguments&) = delete;
    SpawnArguments& operator= (const SpawnArguments&) = delete;

    const char* program() const { return pointers.front(); }
    char* const* get() const { return pointers.data(); }

private:
    static std::vector<std::string> toWords (const juce::StringArray& command)
    {
        std::vector<std::string> words;

        for (const auto& word : command)
            words.push_back (word.toStdString());

        return words;
    }

    std::vector<std::string> words;
    std::vector<char*> pointers;
};

inline ByteCommandResult runCommandWithBytes (std::vector<std::string> command, const std::string& log)
{
    const SpawnArguments argv (std::move (command));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    pid_t process = -1;
    ByteCommandResult result;

    if (posix_spawn (&process, argv.program(), &actions, nullptr, argv.get(), environ) == 0)
    {
        int status = 0;
        waitpid (process, &status, 0);
        result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

    posix_spawn_file_actions_destroy (&actions);
    std::ifstream logFile (log, std::ios::binary);
    result.output.assign (std::istreambuf_iterator<char> (logFile), {});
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
        removeTree (folder);
        removeTree (devices);
    }

    /** Empties the folder again, as for the next case of a table. */
    void emptyFolder()
    {
        removeTree (folder);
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

    /** Everything under the folder, links not followed: each path (from the folder) with what is
        there: "link to " and its text, "folder", or a file's content. */
    std::map<std::string, std::string> folderTree() const
    {
        std::map<std::string, std::string> tree;
        addToTree (folder.getFullPathName().toStdString(), "", tree);
        return tree;
    }

    /** Makes links named first, first + 1, ... first + count - 1, each to the next; the last to the
        target. */
    void makeLinkChain (const std::string& first, int count, const std::string& target) const
    {
        for (int i = 0; i < count; ++i)
        {
            const auto name = folder.getFullPathName().toStdString() + "/" + first + std::to_string (i);
            const auto next = i + 1 < count ? first + std::to_string (i + 1) : target;
            EXPECT_EQ (symlink (next.c_str(), name.c_str()), 0) << name;
        }
    }

private:
    /** Removes the folder and everything in it, links not followed. It is done by the names' bytes:
        JUCE's own listing takes them as text and overruns the storage of names that are not UTF-8. */
    static void removeTree (const juce::File& root)
    {
        // Whatever cannot be removed does not hold up the rest.
        const auto removeEntry = [] (const char* path, const struct stat*, int, FTW*)
        {
            std::remove (path);
            return 0;
        };
        nftw (root.getFullPathName().toRawUTF8(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    static void addToTree (const std::string& root, const std::string& relative,
                           std::map<std::string, std::string>& tree)
    {
        auto* directory = opendir ((root + relative).c_str());

        while (auto* entry = directory != nullptr ? readdir (directory) : nullptr)
        {
            const std::string name (entry->d_name);

            if (name == "." || name == "..")
                continue;

            const auto path = relative + "/" + name;
            struct stat status;
            lstat ((root + path).c_str(), &status);

            if (S_ISLNK (status.st_mode))
            {
                char target[PATH_MAX];
                const auto length = readlink ((root + path).c_str(), target, sizeof (target));
                tree[path] = "link to " + std::string (target, (size_t) std::max ((ssize_t) 0, length));
            }
            else if (S_ISDIR (status.st_mode))
            {
                tree[path] = "folder";
                addToTree (root, path, tree);
            }
            else
            {
                // Read by its bytes: a name that is not UTF-8 cannot go into a juce::File as text.
                std::ifstream file (root + path, std::ios::binary);
                tree[path].assign (std::istreambuf_iterator<char> (file), {});
            }
        }

        if (directory != nullptr)
            closedir (directory);
    }
};
