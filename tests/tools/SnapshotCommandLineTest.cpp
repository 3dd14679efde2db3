// quillmote-snapshot's command line: its values follow the host's rules.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
TEST (SnapshotCommandLineTest, SetTakesOnlyNumbersFromZeroToOne)
{
    const auto output = juce::File::createTempFile (".png");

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
        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (-1);
        EXPECT_EQ (process.getExitCode(), 2u) << testCase.assignment;
        EXPECT_TRUE (text.contains ("quillmote-snapshot: " + juce::String (testCase.message))) << text;
        EXPECT_FALSE (output.exists());
    }
}
} // namespace
