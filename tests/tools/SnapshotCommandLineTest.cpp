// quillmote-snapshot's command line: its values follow the host's rules.
#include "ToolTestSupport.h"

namespace
{
// Each case runs the tool itself and expects exit code 2 with the tool's own prefixed message. The
// output file must still not exist afterwards, so a refused value writes no picture.
TEST (SnapshotCommandLineTest, SetTakesOnlyNumbersFromZeroToOne)
{
    const auto output = juce::File::createTempFile (".png");

    // The cases cover a non-number, values above 1 and below 0, a number with two points, and an
    // assignment with no "=". The last one gets a different message from the other four.
    const struct
    {
        const char* assignment;
        const char* message;
    } cases[] = {
        { "Wet=abc", "the value of Wet must be a number from 0 to 1, got: abc" },
        { "Wet=7", "the value of Wet must be a number from 0 to 1, got: 7" },
        { "Wet=-0.5", "the value of Wet must be a number from 0 to 1, got: -0.5" },
        { "Wet=0.5.1", "the value of Wet must be a number from 0 to 1, got: 0.5.1" },
        { "Wet", "expected NAME=VALUE, got: Wet" },
    };

    for (const auto& testCase : cases)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (juce::StringArray{ QUILLMOTE_SNAPSHOT_PATH, "--set", testCase.assignment,
                                                       "-o", output.getFullPathName() }));
        // The output is read to its end before waiting for the process, so the text is fully
        // collected when the exit code is checked.
        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (-1);
        EXPECT_EQ (process.getExitCode(), 2u) << testCase.assignment;
        EXPECT_TRUE (text.contains ("quillmote-snapshot: " + juce::String (testCase.message))) << text;
        EXPECT_FALSE (output.exists());
    }
}

TEST (SnapshotCommandLineTest, ArgumentsThatAreNotUtf8AreTakenAsWellFormedText)
{
    // The bytes stand with enough text after them to pass what JUCE's string storage holds in
    // reserve; the picture's name keeps its bytes, and nothing is written for a refused command.
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto root = folder.getFile().getFullPathName().toStdString() + "/";
    // The bytes are used as they stand. Where the tool echoes a name built from them, the expected
    // message has the replacement bytes in their place.
    const std::string bytes = "\x80", replacement = "\xef\xbf\xbd";
    const auto picture = root + bytes + " a picture named by bytes " + bytes + ".png";

    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--set", bytes + "Wet" + bytes + "=abc" },
          "the value of " + replacement + "Wet" + replacement + " must be a number from 0 to 1, got: abc" },
        { { "--combination", bytes + "A" }, "usage: quillmote-snapshot" },
    };

    for (const auto& testCase : cases)
    {
        // The picture path, itself made of these bytes, comes before each case's own arguments.
        std::vector<std::string> command{ QUILLMOTE_SNAPSHOT_PATH, "-o", picture };
        command.insert (command.end(), testCase.arguments.begin(), testCase.arguments.end());
        // The arguments go through posix_spawn with their bytes untouched, and the output goes to
        // a log file, because JUCE's process class would take the arguments as text.
        const auto result = runCommandWithBytes (command, root + "log.txt");
        EXPECT_EQ (result.exitCode, 2) << result.output;
        EXPECT_NE (result.output.find (testCase.message), std::string::npos) << result.output;
        // Even though the arguments were not UTF-8, everything the tool prints must be valid
        // UTF-8.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (result.output.data(), (int) result.output.size()))
            << result.output;
        // The path is checked by its bytes, because a name that is not UTF-8 cannot go into a
        // juce::File as text.
        EXPECT_EQ (access (picture.c_str(), F_OK), -1);
    }

    std::remove ((root + "log.txt").c_str());
}
} // namespace
