// quillmote-host given bytes that are not UTF-8, in file names, parameter names and options: a file
// is the file of those bytes, anything else is refused with a well-formed message.
#include "SettingsDocuments.h"
#include "ToolTestSupport.h"
#include "WavFixtures.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
/** What a host command run to its end gave back. */
struct HostResult
{
    int exitCode = -1;
    std::string output; ///< standard output and standard error together
};

/** Runs the host with the arguments' bytes as they are (JUCE's own process class takes them as
    text), its output to the log file. */
HostResult runHostWithBytes (const std::vector<std::string>& arguments, const std::string& log)
{
    std::vector<std::string> words{ QUILLMOTE_HOST_PATH };
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;

    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    pid_t process = -1;
    HostResult result;

    if (posix_spawn (&process, argv[0], &actions, nullptr, argv.data(), environ) == 0)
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

std::string readBytes (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), {} };
}

bool writeBytes (const std::string& path, const std::string& content)
{
    std::ofstream file (path, std::ios::binary);
    file << content;
    return file.good();
}

class HostArgumentBytesTest : public ScratchFolderTest
{
protected:
    std::string root = folder.getFullPathName().toStdString() + "/";
    std::string log = devices.getFullPathName().toStdString() + "/log.txt";

    /** The run's output is well-formed text, holds the message and nothing that ASan reports. */
    static void expectCleanOutput (const HostResult& result, const std::string& message)
    {
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (result.output.data(), (int) result.output.size()))
            << result.output;
        EXPECT_NE (result.output.find (message), std::string::npos) << result.output;
        EXPECT_EQ (result.output.find ("AddressSanitizer"), std::string::npos) << result.output;
    }
};

TEST_F (HostArgumentBytesTest, FilesNamedByAnyBytesAreThoseFilesAndOtherTextIsRefusedCleanly)
{
    // A lone continuation byte, a lead byte before a character it cannot start, a byte that is in no
    // UTF-8 text, and a three-byte sequence cut short at the end of the name.
    const struct
    {
        const char* label;
        std::string bytes;
    } cases[] = {
        { "continuation", "\x80" },
        { "lead before ASCII", "\xc0\x41" },
        { "never UTF-8", "\xff" },
        { "cut short", "\xe2\x82" },
    };
    const std::string replacement = "\xef\xbf\xbd"; // U+FFFD

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.label);
        emptyFolder();
        // The bytes start each name and end it (before its extension); enough text stands between
        // them to pass the bytes that JUCE's string storage holds in reserve.
        const auto name = [&] (const std::string& stem, const std::string& extension)
        { return root + testCase.bytes + " " + stem + " named by bytes " + testCase.bytes + extension; };

        ASSERT_TRUE (writeWavFixture (juce::File (juce::String (root) + "in.wav"), 2, 16, 441, 441));
        ASSERT_EQ (std::rename ((root + "in.wav").c_str(), name ("in", ".wav").c_str()), 0);
        ASSERT_TRUE (writeBytes (name ("p", ".tqp"), "<Quillmote_SETTINGS RingModFrequency=\"0.25\"/>"));

        // The state command reads the preset and writes its state; a render takes that state in and
        // writes everything under the names given.
        const auto state = runHostWithBytes (
            { "state", QUILLMOTE_VST3_PATH, "-o", name ("state", ""), "--preset", name ("p", ".tqp") }, log);
        ASSERT_EQ (state.exitCode, 0) << state.output;
        expectCleanOutput (state, "");

        const auto render =
            runHostWithBytes ({ "render", QUILLMOTE_VST3_PATH, "-i", name ("in", ".wav"), "-o",
                                name ("out", ".wav"), "--state-in", name ("state", ""), "--state-out",
                                name ("state out", ""), "--preset", name ("p", ".tqp") },
                              log);
        ASSERT_EQ (render.exitCode, 0) << render.output;
        expectCleanOutput (render, "rendered 0.01 s to " + root + replacement);

        const auto stateOut = readBytes (name ("state out", ""));
        const auto settings =
            SettingsDocuments::readState (juce::MemoryBlock (stateOut.data(), stateOut.size()));
        ASSERT_NE (settings, nullptr);
        EXPECT_EQ (settings->getDoubleAttribute ("RingModFrequency"), 0.25);
        // The preset is named by its file's name, as well-formed text.
        const auto presetName = settings->getStringAttribute ("Preset").toStdString();
        EXPECT_EQ (presetName.rfind (replacement, 0), (size_t) 0) << presetName;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (presetName.data(), (int) presetName.size()));
        EXPECT_EQ (readBytes (name ("out", ".wav")).substr (0, 4), "RIFF");
        EXPECT_EQ (folderTree().size(), (size_t) 5); // in, p, state, state out, out: no other name

        // What names no file, a parameter or an option is refused, its bytes shown as text.
        const struct
        {
            std::vector<std::string> arguments;
            int exitCode;
            std::string message;
        } refusals[] = {
            { { "state", QUILLMOTE_VST3_PATH, "-o", name ("x", ""), "--preset", name ("none", ".tqp") },
              1,
              "no such file: " + root + replacement },
            { { "render", QUILLMOTE_VST3_PATH, "-o", name ("x", ".wav"), "-i", name ("none", ".wav") },
              1,
              "no such file: " + root + replacement },
            { { "state", QUILLMOTE_VST3_PATH, "-o", name ("x", ""), "--state-in", name ("none", "") },
              1,
              "cannot read state from " + root + replacement },
            { { "state", QUILLMOTE_VST3_PATH, "-o", name ("x", ""), "--set",
                testCase.bytes + "Wet" + testCase.bytes + "=0.5" },
              2,
              "unknown parameter: " + replacement },
            { { "state", QUILLMOTE_VST3_PATH, "-o", name ("x", ""),
                "--" + testCase.bytes + "x" + testCase.bytes, "1" },
              2,
              "unknown option: --" + replacement },
        };

        for (const auto& refusal : refusals)
        {
            const auto result = runHostWithBytes (refusal.arguments, log);
            EXPECT_EQ (result.exitCode, refusal.exitCode) << result.output;
            expectCleanOutput (result, refusal.message);
        }

        EXPECT_EQ (folderTree().size(), (size_t) 5);
    }
}
} // namespace
