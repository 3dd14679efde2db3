// quillmote-host's command line: its outputs, its errors and repeatable renders.
#include "PluginFormats.h"
#include "WavFiles.h"

namespace
{
struct CommandResult
{
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

CommandResult runHost (const juce::StringArray& arguments)
{
    juce::StringArray command{ QUILLMOTE_HOST_PATH };
    command.addArray (arguments);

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

class HostCommandLineTest : public testing::Test
{
protected:
    juce::File folder = juce::File::createTempFile ("quillmote-host-test");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::String pathOf (const char* name) const { return folder.getChildFile (name).getFullPathName(); }
};

TEST_F (HostCommandLineTest, InfoListsTheFormatAndEveryParameter)
{
    const auto result = runHost ({ "info", QUILLMOTE_VST3_PATH });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    for (const auto* line :
         { "format\tVST3\n", "name\tQuillmote\n", "maker\tTessaro\n", "version\t1.5.1\n",
           "channels\t1-1 1-2 2-2\n", "latency\t0\n", "tail\t1.6617\n", "0\tRingMod Frequency\t0.5\t6.32Hz\n",
           "9\tFreeze Size\t0.65\t1.62sec\n", "18\tDSP Bypass\t0\toff\n" })
        EXPECT_TRUE (result.output.contains (line)) << line << "in:\n" << result.output;
}

TEST_F (HostCommandLineTest, RejectsBadArgumentsWithAClearMessage)
{
    juce::File (pathOf ("noise.wav")).replaceWithText ("this is not audio");

    const struct
    {
        juce::StringArray arguments;
        const char* message;
    } cases[] = {
        { { "info", pathOf ("missing.vst3") }, "no such file" },
        { { "info", pathOf ("noise.wav") }, "not a plug-in" },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--set", "Loudness=0.5" },
          "unknown parameter" },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--set", "Wet=1.5" }, "from 0 to 1" },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--set", "Wet=loud" }, "from 0 to 1" },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "-i", pathOf ("noise.wav") },
          "cannot read audio" },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "-i", pathOf ("missing.wav") },
          "no such file" },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--preset", pathOf ("noise.wav") },
          "cannot read a preset" },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--layout", "2-1" }, "--layout" },
        { { "render", QUILLMOTE_VST3_PATH }, "-o is required" },
        { { "play", QUILLMOTE_VST3_PATH }, "unknown command" },
    };

    for (const auto& testCase : cases)
    {
        const auto result = runHost (testCase.arguments);
        EXPECT_NE (result.exitCode, 0) << testCase.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (testCase.message)) << result.output;
        EXPECT_FALSE (juce::File (pathOf ("out.wav")).exists());
    }
}

TEST_F (HostCommandLineTest, RendersTheSameFileTwiceAndSummarises)
{
    const juce::StringArray arguments{ "render",    QUILLMOTE_VST3_PATH,
                                       "--seconds", "1.5",
                                       "--block",   "300",
                                       "--set",     "FeedbackAmount=0.5",
                                       "--set",     "Effect Combination=0.5" };
    auto first = arguments, second = arguments;
    first.addArray ({ "-o", pathOf ("first.wav"), "--state-out", pathOf ("state.bin") });
    second.addArray ({ "-o", pathOf ("second.wav") });

    const auto firstResult = runHost (first);
    ASSERT_EQ (firstResult.exitCode, 0) << firstResult.output;
    ASSERT_EQ (runHost (second).exitCode, 0);

    EXPECT_TRUE (firstResult.output.contains ("rendered 1.50 s to ")) << firstResult.output;
    EXPECT_TRUE (firstResult.output.contains ("x real time")) << firstResult.output;

    juce::MemoryBlock firstBytes, secondBytes;
    ASSERT_TRUE (juce::File (pathOf ("first.wav")).loadFileAsData (firstBytes));
    ASSERT_TRUE (juce::File (pathOf ("second.wav")).loadFileAsData (secondBytes));
    EXPECT_TRUE (firstBytes == secondBytes);

    juce::String error;
    const auto audio = WavFiles::read (juce::File (pathOf ("first.wav")), error);
    ASSERT_TRUE (audio.has_value()) << error;
    EXPECT_EQ (audio->audio.getNumChannels(), 2);
    EXPECT_EQ (audio->audio.getNumSamples(), 66150);

    // The state written after the render carries the settings and loads through another format.
    ASSERT_EQ (runHost ({ "state", QUILLMOTE_VST_PATH, "--state-in", pathOf ("state.bin"), "-o",
                          pathOf ("vst.bin") })
                   .exitCode,
               0);
    juce::MemoryBlock written, loaded;
    ASSERT_TRUE (juce::File (pathOf ("state.bin")).loadFileAsData (written));
    ASSERT_TRUE (juce::File (pathOf ("vst.bin")).loadFileAsData (loaded));
    EXPECT_TRUE (loaded == written);
}

TEST_F (HostCommandLineTest, StateCommandWritesThePluginsBytes)
{
    const auto result =
        runHost ({ "state", QUILLMOTE_VST3_PATH, "--set", "Dry=0.25", "-o", pathOf ("state.bin") });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (pathOf ("state.bin")).loadFileAsData (bytes));
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    EXPECT_NE (text.find ("<Quillmote_SETTINGS "), std::string::npos) << text;
    EXPECT_NE (text.find (" Dry=\"0.25\""), std::string::npos) << text;
}
} // namespace
