// Opening and closing the editor through each built binary, in quillmote-host's editor command, on
// an X server of its own that runs no window manager: as on a render server or a CI machine.
#include "PluginFormats.h"
#include "ToolTestSupport.h"

#include <algorithm>
#include <csignal>

namespace
{
/** A fresh Xvfb on a free display number, with no window manager and no client but ours. */
class BareXServer
{
public:
    BareXServer()
    {
        // The shell prints the server's process id; -displayfd makes the server pick a free display
        // and print its number once it accepts clients.
        if (!server.start (
                juce::StringArray{ "sh", "-c",
                                   "echo $$; exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp" },
                juce::ChildProcess::wantStdOut))
            return;

        juce::String printed;
        char buffer[64];

        while (juce::StringArray::fromLines (printed.trim()).size() < 2)
        {
            const auto length = server.readProcessOutput (buffer, (int) sizeof (buffer));

            if (length <= 0)
                return;

            printed += juce::String (juce::CharPointer_UTF8 (buffer), (size_t) length);
        }

        const auto lines = juce::StringArray::fromLines (printed.trim());
        processId = lines[0].getIntValue();
        display = ":" + lines[1].trim();
    }

    ~BareXServer()
    {
        // Stopped as a user would stop it, the server removes its lock file and socket itself.
        if (processId > 0)
            ::kill (processId, SIGTERM);

        server.waitForProcessToFinish (10000);
        server.kill();
    }

    /** The display's name (":N"), or ":" when the server did not start. */
    const juce::String& getDisplay() const noexcept { return display; }

private:
    juce::ChildProcess server;
    int processId = 0;
    juce::String display = ":";
};

/** Runs quillmote-host with the arguments and DISPLAY set to the given display. */
CommandResult runHostOnDisplay (const juce::String& display, const juce::StringArray& arguments)
{
    juce::StringArray command{ "env", "DISPLAY=" + display, QUILLMOTE_HOST_PATH };
    command.addArray (arguments);
    return runCommand (command);
}

const juce::String editorLine = "opened and closed the editor (800 x 396)";

class EditorOpeningTest : public testing::TestWithParam<PluginFormat>
{
};

TEST_P (EditorOpeningTest, OpensAndClosesTwiceWithoutAWindowManager)
{
    const BareXServer server;
    ASSERT_GT (server.getDisplay().length(), 1) << "Xvfb did not start";

    const auto run = runHostOnDisplay (server.getDisplay(), { "editor", GetParam().path });
    const auto lines = juce::StringArray::fromLines (run.output);

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (std::count (lines.begin(), lines.end(), editorLine), 2) << run.output;
    EXPECT_FALSE (run.output.contains ("X error")) << run.output;
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorOpeningTest, testing::ValuesIn (pluginFormats), formatTestName);

TEST (EditorCommandTest, RejectsBadArgumentsAndAMissingDisplay)
{
    const BareXServer server;
    ASSERT_GT (server.getDisplay().length(), 1) << "Xvfb did not start";

    const struct
    {
        juce::StringArray arguments;
        bool onServer; // else on a display that does not exist
        int exitCode;
        const char* message;
    } cases[] = {
        { { "editor" }, true, 2, "usage: quillmote-host editor" },
        { { "editor", QUILLMOTE_VST3_PATH, "--times", "0" }, true, 2, "usage: quillmote-host editor" },
        { { "editor", QUILLMOTE_VST3_PATH, "--times", "2x" }, true, 2, "usage: quillmote-host editor" },
        { { "editor", QUILLMOTE_VST3_PATH, "--seconds", "1" }, true, 2, "usage: quillmote-host editor" },
        { { "editor", "/nonexistent/Quillmote.vst3" }, true, 1, "no such file" },
        { { "editor", QUILLMOTE_VST3_PATH }, false, 1, "no X display" },
    };

    for (const auto& testCase : cases)
    {
        const auto run =
            runHostOnDisplay (testCase.onServer ? server.getDisplay() : ":65000", testCase.arguments);
        EXPECT_EQ (run.exitCode, testCase.exitCode) << testCase.arguments.joinIntoString (" ") << "\n"
                                                    << run.output;
        EXPECT_TRUE (run.output.contains (testCase.message))
            << testCase.arguments.joinIntoString (" ") << "\n"
            << run.output;
        EXPECT_FALSE (run.output.contains (editorLine)) << run.output;
    }
}
TEST (EditorCommandTest, HelpPrintsTheUsageWithoutNeedingADisplay)
{
    for (const auto& arguments :
         { juce::StringArray{ "editor", "--help" }, juce::StringArray{ "editor", "-h" },
           juce::StringArray{ "editor", QUILLMOTE_VST3_PATH, "--help" } })
    {
        const auto run = runHostOnDisplay (":65000", arguments);
        EXPECT_EQ (run.exitCode, 0) << arguments.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (run.output.startsWith ("usage: quillmote-host editor PLUGIN")) << run.output;
    }
}
} // namespace
