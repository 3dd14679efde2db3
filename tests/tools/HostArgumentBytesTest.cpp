// quillmote-host given bytes that are not UTF-8, in file names, parameter names and options: a file
// is the file of those bytes, anything else is refused with a well-formed message.
#include "SettingsDocuments.h"
#include "ToolTestSupport.h"
#include "WavFixtures.h"

#include <fstream>
#include <sys/stat.h>

namespace
{
/** Runs the host with the arguments' bytes as they are, its output to the log file. */
ByteCommandResult runHostWithBytes (const std::vector<std::string>& arguments, const std::string& log)
{
    std::vector<std::string> command{ QUILLMOTE_HOST_PATH };
    command.insert (command.end(), arguments.begin(), arguments.end());
    return runCommandWithBytes (command, log);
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
    static void expectCleanOutput (const ByteCommandResult& result, const std::string& message)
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
        // A plug-in is reached through a link of any name; a bundle whose own path is not UTF-8 is
        // refused, as JUCE's plug-in formats take paths as text.
        const auto plugin = name ("plug-in", ".vst3");
        ASSERT_EQ (symlink (QUILLMOTE_VST3_PATH, plugin.c_str()), 0);
        ASSERT_EQ (mkdir (name ("bundle", ".vst3").c_str(), 0700), 0);

        // The state command reads the preset and writes its state; a render takes that state in and
        // writes everything under the names given.
        const auto state = runHostWithBytes (
            { "state", plugin, "-o", name ("state", ""), "--preset", name ("p", ".tqp") }, log);
        ASSERT_EQ (state.exitCode, 0) << state.output;
        expectCleanOutput (state, "");

        const auto render = runHostWithBytes (
            { "render", plugin, "-i", name ("in", ".wav"), "-o", name ("out", ".wav"), "--state-in",
              name ("state", ""), "--state-out", name ("state out", ""), "--preset", name ("p", ".tqp") },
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
        // in, p, plug-in, bundle, state, state out, out: no other name
        EXPECT_EQ (folderTree().size(), (size_t) 7);

        // What names no file, no plug-in, a parameter or an option is refused, its bytes shown as text.
        const struct
        {
            std::vector<std::string> arguments;
            int exitCode;
            std::string message;
        } refusals[] = {
            { { "info", name ("none", ".vst3") }, 1, "no such file: " + root + replacement },
            { { "info", name ("bundle", ".vst3") }, 1, "cannot read " + root + replacement },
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

        EXPECT_EQ (folderTree().size(), (size_t) 7);
    }
}
} // namespace
