// quillmote-host's command line: its outputs, its errors and repeatable renders.
#include "FifoReader.h"
#include "FloatWavWriter.h"
#include "PluginFormats.h"
#include "SettingsDocuments.h"
#include "TestDevices.h"
#include "ToolTestSupport.h"
#include "WavFiles.h"
#include "WavFixtures.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

// Runs the built host program as a child process and checks from the outside what it prints, its
// exit status, which files it creates, replaces or leaves alone, and how it ends when signalled.
// Small helpers build the command lines. hostCommand puts the program's path in front of the
// arguments, and the other helpers wrap it in a shell to set a file-size limit or close
// descriptors, spawn it in the background with chosen signal actions, or give it a
// pseudo-terminal. Every test works inside the fixture's scratch folder, reached through pathOf or
// nameIn. Many tests compare the folder's names or contents before and after a run to show that
// nothing else was touched.
extern char** environ;

namespace
{
// Each command starts with the host program's path, so runCommand and posix_spawn get an argument
// list whose first entry is the program to run.
juce::StringArray hostCommand (const juce::StringArray& arguments)
{
    juce::StringArray command{ QUILLMOTE_HOST_PATH };
    command.addArray (arguments);
    return command;
}

// Runs the host in the foreground and waits for it. The tests search the result's output for
// messages, and the render summary on standard error is found there too.
CommandResult runHost (const juce::StringArray& arguments)
{
    return runCommand (hostCommand (arguments));
}

/** The host's command run with a file-size limit of 0: no ordinary file can grow at all. */
juce::StringArray withoutRoomForFiles (const juce::StringArray& arguments)
{
    // The shell takes "sh" as $0, so "$@" is exactly the host command that follows. exec replaces
    // the shell, so the limit and the exit status belong to the host itself, and a write that
    // would grow a file fails with "File too large".
    juce::StringArray command{ "/bin/sh", "-c", "ulimit -f 0; exec \"$@\"", "sh" };
    command.addArray (hostCommand (arguments));
    return command;
}

/** The lines of the output that are warnings. */
juce::StringArray warningsIn (const juce::String& output)
{
    // Only lines with the exact warning prefix count, so errors and the render summary are left
    // out. The tests expect zero or one of them per run.
    juce::StringArray warnings;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("quillmote-host: warning: "))
            warnings.add (line);

    return warnings;
}

/** The settings element of a state file, or null. */
std::unique_ptr<juce::XmlElement> readStateFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A file that cannot be loaded gives null without parsing. Otherwise
    // SettingsDocuments::readState decides from the bytes, and the tests treat its null as an
    // unreadable state.
    return file.loadFileAsData (bytes) ? SettingsDocuments::readState (bytes) : nullptr;
}

/** A host command running in the background, with the default action for the signals it is sent
    (a shell or test runner that ignores some would otherwise pass that on), its output to a log or
    its standard output to a descriptor given. */
class BackgroundHost
{
public:
    // Spawns at once. When posix_spawn fails, the process ID stays -1, which isRunning and the
    // destructor treat as no process.
    BackgroundHost (const juce::StringArray& arguments, const juce::File& log, int standardOutput = -1)
    {
        const SpawnArguments argv (hostCommand (arguments));

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Descriptor 1 opens the log, truncated so each spawn starts an empty log, and is then
        // duplicated onto 2 so that standard output and standard error share it.
        posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);

        // This comes after the log's dup2, because file actions run in the order they were added.
        // A given descriptor therefore replaces standard output only, while standard error keeps
        // the log.
        if (standardOutput >= 0)
            posix_spawn_file_actions_adddup2 (&actions, standardOutput, 1);

        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t defaults, none;
        sigemptyset (&defaults);
        sigemptyset (&none);

        // These are the four signals the host is tested on. Resetting them to their default action
        // and clearing the mask means a parent that ignores or blocks any of them cannot make the
        // child survive the signal or hold it back.
        for (const auto signal : { SIGINT, SIGTERM, SIGHUP, SIGPIPE })
            sigaddset (&defaults, signal);

        posix_spawnattr_setsigdefault (&attributes, &defaults);
        posix_spawnattr_setsigmask (&attributes, &none);
        // Without these flags, posix_spawn ignores the default set and the mask given above.
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        // environ passes the test's own environment on to the host.
        if (posix_spawn (&process, argv.program(), &actions, &attributes, argv.get(), environ) != 0)
            process = -1;

        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
    }

    ~BackgroundHost()
    {
        // A host still running when the test ends, for example after a failed assertion, is killed
        // and reaped, so it does not outlive the test or keep writing into the scratch folder.
        if (process > 0)
            endWith (SIGKILL);
    }

    /** The command's process ID. */
    pid_t getId() const noexcept { return process; }

    /** True while the command has not ended. */
    bool isRunning() const { return process > 0 && waitpid (process, nullptr, WNOHANG) == 0; }

    /** Sends the signal and waits for the command to end; its wait status. */
    int endWith (int signal)
    {
        // The status that waitForEnd returns lets a test check with WIFSIGNALED and WTERMSIG that
        // the host ended by this very signal.
        kill (process, signal);
        return waitForEnd();
    }

    /** Waits for the command to end; its wait status. */
    int waitForEnd()
    {
        int status = 0;
        waitpid (process, &status, 0);
        // Marks the child as reaped, so the destructor does not signal a process ID that may have
        // been reused.
        process = -1;
        return status;
    }

private:
    // -1 when the spawn failed or the child has been waited for; otherwise the child's positive
    // ID.
    pid_t process = -1;
};

/** Runs a command with a terminal as its standard error (standard output goes nowhere); what it
    wrote to the terminal, or nothing when it could not be started. */
juce::String runOnATerminal (const juce::StringArray& command)
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
    // O_CLOEXEC keeps the master side out of the child.
    const auto terminal = posix_openpt (O_RDWR | O_NOCTTY | O_CLOEXEC);

    // grantpt and unlockpt must succeed before the slave side named by ptsname can be opened. Any
    // failure gives the empty string, which does not contain the progress line a caller looks for.
    if (terminal < 0 || grantpt (terminal) != 0 || unlockpt (terminal) != 0)
        return {};

    const SpawnArguments argv (command);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Standard output is discarded, so only standard error reaches the terminal. The child opens
    // the slave side itself, so the parent never holds it.
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, ptsname (terminal), O_RDWR | O_NOCTTY, 0);
    pid_t process = -1;
    const auto started = posix_spawn (&process, argv.program(), &actions, nullptr, argv.get(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);

    // The terminal reports an error once the command has ended and nothing holds its other side.
    juce::MemoryOutputStream written;
    char buffer[4096];

    // Reads until read returns 0 or an error. The loop is skipped when the spawn failed.
    for (ssize_t count; started && (count = ::read (terminal, buffer, sizeof (buffer))) > 0;)
        written.write (buffer, (size_t) count);

    // The child is reaped only after its output is drained. Otherwise a child blocked on a full
    // terminal buffer and a parent waiting for it to end would wait on each other.
    if (started)
        waitpid (process, nullptr, 0);

    ::close (terminal);
    // The text keeps the carriage returns the command wrote, which the progress test looks for.
    return written.toString();
}

/** The signals that each thread of the process blocks, as its status lists them. */
std::vector<sigset_t> blockedSignalsOfThreads (pid_t process)
{
    // Each entry under /proc/PID/task is one thread of the process, and its status file holds one
    // SigBlk line, so the result holds one set per thread.
    std::vector<sigset_t> threads;

    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/" + juce::String (process) + "/task"), false, "*",
                                        juce::File::findDirectories))
    {
        for (const auto& line :
             juce::StringArray::fromLines (entry.getFile().getChildFile ("status").loadFileAsString()))
        {
            if (!line.startsWith ("SigBlk:"))
                continue;

            // SigBlk is a hexadecimal mask in which bit n-1 stands for signal n. For example, a
            // mask of 4002 has bits 1 and 14 set, which on Linux are signals 2 and 15, SIGINT and
            // SIGTERM.
            const auto mask = std::strtoull (
                line.fromFirstOccurrenceOf (":", false, false).trim().toRawUTF8(), nullptr, 16);
            sigset_t blocked;
            sigemptyset (&blocked);

            // Signals 1 to 64 cover every bit of the 64-bit mask, real-time signals included.
            for (int signal = 1; signal <= 64; ++signal)
                if ((mask >> (signal - 1)) & 1)
                    sigaddset (&blocked, signal);

            threads.push_back (blocked);
        }
    }

    return threads;
}

// Adds helpers for naming files in the fixture's scratch folder and for watching that folder while
// the host runs; folder, devices, namesInFolder, emptyFolder and folderTree come from
// ScratchFolderTest.
class HostCommandLineTest : public ScratchFolderTest
{
protected:
    /** The path of the name in the folder, read as text: "x/.." and a final "/" are dropped. */
    juce::String pathOf (const char* name) const { return folder.getChildFile (name).getFullPathName(); }
    // Both overloads give the same text, so an argument built here names the file after
    // juce::File's rewrites. For example, pathOf ("sub/../x") ends in "/x", so tests that need the
    // kernel to resolve ".." through a link use nameIn instead.
    juce::String pathOf (const juce::String& name) const
    {
        return folder.getChildFile (name).getFullPathName();
    }

    /** The name in the folder as it is written, for the system to resolve. */
    juce::String nameIn (const char* name) const { return folder.getFullPathName() + "/" + name; }

    /** Waits until a hidden file in the folder holds more than the bytes, or the host has ended. */
    bool waitForHiddenFile (const BackgroundHost& host, juce::int64 numBytes) const
    {
        // Polls every 10 ms while the host lives, taking a hidden file that grows past numBytes as
        // a sign the render has begun writing samples. If the host dies first, the result is
        // false, which callers turn into a failed assertion that shows the log.
        while (host.isRunning())
        {
            for (const auto& entry :
                 juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles))
                if (entry.getFileSize() > numBytes)
                    return true;

            juce::Thread::sleep (10);
        }

        return false;
    }

    /** Every file of the folder with its content. */
    std::map<juce::String, juce::String> folderContents() const
    {
        // The keys are the names namesInFolder gives and the values are the files' text, so
        // comparing two maps shows whether any file was added, removed or changed.
        std::map<juce::String, juce::String> contents;

        for (const auto& name : namesInFolder())
            contents[name] = folder.getChildFile (name).loadFileAsString();

        return contents;
    }
};

TEST_F (HostCommandLineTest, InfoListsTheFormatAndEveryParameter)
{
    // The output is tab-separated lines. For a parameter, a line holds its index, its name, its
    // default value and that value as text.
    const auto result = runHost ({ "info", QUILLMOTE_VST3_PATH });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // Each expected line ends in a newline, so a value cannot match as the prefix of a longer one.
    for (const auto* line :
         { "format\tVST3\n", "name\tQuillmote\n", "maker\tTessaro\n", "version\t1.5.1\n",
           "channels\t1-1 1-2 2-2\n", "latency\t0\n", "tail\t1.6617\n", "0\tRingMod Frequency\t0.5\t6.32Hz\n",
           "9\tFreeze Size\t0.65\t1.62sec\n", "18\tDSP Bypass\t0\toff\n" })
        EXPECT_TRUE (result.output.contains (line)) << line << "in:\n" << result.output;
}

TEST_F (HostCommandLineTest, RejectsBadArgumentsWithAClearMessage)
{
    // noise.wav and garbage.bin hold plain text, so they fail as audio, as a plug-in, as a preset
    // and as a state.
    juce::File (pathOf ("noise.wav")).replaceWithText ("this is not audio");
    juce::File (pathOf ("garbage.bin")).replaceWithText ("this is not a state");
    juce::MemoryBlock otherState;
    // other.bin is a well-framed binary state whose root element is not the plug-in's, so it fails
    // only on the element's name.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Other_SETTINGS"), otherState);
    juce::File (pathOf ("other.bin")).replaceWithData (otherState.getData(), otherState.getSize());
    // From the later fixtures, writeWavFixture's second argument is the channel count and its
    // third the bits per sample. These two files have 2881 and 1441 channels, and both must be
    // refused as unreadable audio.
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("wide.wav")), 2881, 16, 4, 4));
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("wide-float.wav")), 1441, 32, 4, 4));

    // An input's own rate meets the bounds of --rate.
    for (const auto rate : { 1, 999, 48000, 768001 })
        ASSERT_TRUE (writeWavFixture (juce::File (pathOf (juce::String (rate) + "hz.wav")), 2, 16, 100, 100,
                                      nullptr, false, (juce::uint32) rate));
    // A processing instruction inside the settings element must make the whole preset unreadable,
    // not just be skipped.
    juce::File (pathOf ("instruction.tqp"))
        .replaceWithText (
            "<?xml version=\"1.0\"?>\n<Quillmote_SETTINGS Wet=\"0.5\">a<?pi b?>c</Quillmote_SETTINGS>\n");
    // 100000 nested elements, each one level deeper than the last; the host must refuse this
    // preset with the same message as the others.
    juce::File (pathOf ("nested.tqp"))
        .replaceWithText (juce::String::repeatedString ("<a>", 100000) +
                          juce::String::repeatedString ("</a>", 100000));
    // A document type that declares an entity, which is then used in an attribute, must make the
    // preset unreadable.
    juce::File (pathOf ("doctype.tqp"))
        .replaceWithText ("<!DOCTYPE a [<!ENTITY e \"x\">]>\n<Quillmote_SETTINGS Wet=\"&e;\"/>\n");
    // States are read from regular files no larger than the largest state (a text of a mebibyte in
    // its 9 bytes of frame), never from a device, which could be endless: such a file is not read at
    // all (rather than read and found to hold no settings).
    const auto stateDevice = testDevice (devices, TestDevice::null).getFullPathName();
    ASSERT_TRUE (juce::File (pathOf ("large.bin")).create());
    // truncate makes the file (1 << 20) + 9 + 1 = 1048586 bytes, one byte over the largest state,
    // without writing any content.
    ASSERT_EQ (truncate (pathOf ("large.bin").toRawUTF8(), (1 << 20) + 9 + 1), 0);
    // Builds a render with a valid plug-in, output and length, so the options a case adds are the
    // only thing wrong.
    const auto render = [this] (const juce::StringArray& options)
    {
        juce::StringArray arguments{ "render",           QUILLMOTE_VST3_PATH, "-o",
                                     pathOf ("out.wav"), "--seconds",         "0.1" };
        arguments.addArray (options);
        return arguments;
    };

    // A case passes when the exit status matches and its message appears anywhere in the output.
    const struct
    {
        juce::StringArray arguments;
        juce::String message;
        int exitCode; // 2 for wrong arguments, 1 for a command that failed
    } cases[] = {
        { { "info", pathOf ("missing.vst3") }, "no such file", 1 },
        { { "info", pathOf ("noise.wav") }, "not a plug-in", 1 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--set", "Loudness=0.5" },
          "unknown parameter",
          2 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--set", "Wet=1.5" }, "from 0 to 1", 2 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--set", "Wet=loud" },
          "from 0 to 1",
          2 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "-i", pathOf ("noise.wav") },
          "cannot read audio",
          1 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "-i", pathOf ("missing.wav") },
          "no such file",
          1 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--preset", pathOf ("noise.wav") },
          "cannot read a preset",
          1 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--layout", "2-1" }, "--layout", 2 },
        { { "render", QUILLMOTE_VST3_PATH }, "-o is required", 2 },
        { { "play", QUILLMOTE_VST3_PATH }, "unknown command", 2 },
        { render ({ "--block", "1.5" }), "option --block must be a whole number from 1 to 65536, got: 1.5",
          2 },
        { render ({ "--block", "0x40" }), "option --block must be a whole number", 2 },
        { render ({ "--block", "64 k" }), "option --block must be a whole number", 2 },
        { render ({ "--block", "0" }), "option --block must be a whole number", 2 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--seconds", "1..2" },
          "option --seconds must be a number from 0.001 to 3600, got: 1..2",
          2 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--seconds", "2s" },
          "option --seconds",
          2 },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--seconds", "nan" },
          "option --seconds",
          2 },
        { render ({ "--rate", "44100.5" }), "option --rate must be a whole number", 2 },
        { render ({ "--rate", "48k" }), "option --rate must be a whole number", 2 },
        { render ({ "--set", "Wet=0.5.1" }), "from 0 to 1", 2 },
        { render ({ "--set", "Wet=-0.1" }), "from 0 to 1", 2 },
        { render ({ "--set", "Limiter=on" }), "from 0 to 1", 2 },
        { { "state", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--set", "Loudness=0.5" },
          "unknown parameter: Loudness",
          2 },
        { { "info", QUILLMOTE_VST3_PATH, "extra" }, "unknown option: extra", 2 },
        { { "state" }, "state needs a plug-in path", 2 },
        { render ({ "-i", pathOf ("48000hz.wav"), "--rate", "44100" }), "the input is at 48000 Hz", 2 },
        { render ({ "-i", pathOf ("missing-folder/in.wav") }), "cannot read", 1 },
        { render ({ "--state-in", pathOf ("garbage.bin") }), "holds no plug-in settings", 1 },
        { render ({ "--state-in", pathOf ("other.bin") }), "the state given is not one of this plug-in's",
          1 },
        { render ({ "--state-in", stateDevice }), "cannot read state from " + stateDevice + "\n", 1 },
        { render ({ "--state-in", pathOf ("large.bin") }),
          "cannot read state from " + pathOf ("large.bin") + "\n", 1 },
        { { "state", QUILLMOTE_VST3_PATH, "-o", pathOf ("out.wav"), "--state-in", pathOf ("noise.wav") },
          "holds no plug-in settings",
          1 },
        { render ({ "-i", pathOf ("wide.wav") }), "cannot read audio", 1 },
        { render ({ "-i", pathOf ("wide-float.wav") }), "cannot read audio", 1 },
        { render ({ "-i", pathOf ("1hz.wav") }),
          "cannot render at the input's rate of 1 Hz: renders run at "
          "a whole number of Hz from 1000 to 768000 Hz",
          1 },
        { render ({ "-i", pathOf ("999hz.wav") }), "cannot render at the input's rate of 999 Hz", 1 },
        { render ({ "-i", pathOf ("768001hz.wav"), "--rate", "768000" }),
          "cannot render at the input's rate of 768001 Hz", 1 },
        { render ({ "--preset", pathOf ("instruction.tqp") }), "cannot read a preset", 1 },
        { render ({ "--preset", pathOf ("nested.tqp") }), "cannot read a preset", 1 },
        { render ({ "--preset", pathOf ("doctype.tqp") }), "cannot read a preset", 1 },
    };

    for (const auto& testCase : cases)
    {
        const auto result = runHost (testCase.arguments);
        EXPECT_EQ (result.exitCode, testCase.exitCode) << testCase.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (testCase.message)) << result.output;
        // No setup step creates out.wav, so a case that wrote it, or left it behind after failing,
        // fails here.
        EXPECT_FALSE (juce::File (pathOf ("out.wav")).exists());
    }
}

TEST_F (HostCommandLineTest, EachCommandsHelpPrintsItsUsageWithEveryOptionAndDefault)
{
    // The general help must name each command followed by a space, the version option and the
    // section on exit status.
    const juce::StringArray general{ "info ", "render ", "state ", "editor ", "--version", "Exit status" };
    const juce::StringArray settings{ "--set NAME=VALUE", "--preset FILE", "--state-in FILE", "-h, --help" };
    // render and state share the settings options. render adds its own options with their
    // defaults, and state adds only -o.
    auto render = settings, state = settings;
    render.addArray ({ "-o FILE", "-i FILE", "(default: a built-in phrase", "--seconds S",
                       "(default: the input's length, or 8)", "--rate HZ", "rate, or 44100)", "--block N",
                       "(default: 512)", "--layout L", "(default: 2-2)", "--state-out FILE" });
    state.add ("-o FILE");

    const struct
    {
        juce::StringArray arguments;
        const char* firstLine;
        juce::StringArray contents;
    } cases[] = {
        { { "--help" }, "usage: quillmote-host COMMAND PLUGIN [OPTIONS]", general },
        { { "-h" }, "usage: quillmote-host COMMAND PLUGIN [OPTIONS]", general },
        { { "render", "--help" }, "usage: quillmote-host render PLUGIN -o OUT.wav [OPTIONS]", render },
        { { "render", QUILLMOTE_VST3_PATH, "-o", pathOf ("x"), "-h" },
          "usage: quillmote-host render PLUGIN -o OUT.wav [OPTIONS]",
          render },
        { { "state", "--help" }, "usage: quillmote-host state PLUGIN -o FILE [OPTIONS]", state },
        { { "state", QUILLMOTE_VST3_PATH, "--help" },
          "usage: quillmote-host state PLUGIN -o FILE [OPTIONS]",
          state },
        { { "info", "--help" }, "usage: quillmote-host info PLUGIN", { "index, name, default value" } },
        { { "info", QUILLMOTE_VST3_PATH, "-h" }, "usage: quillmote-host info PLUGIN", {} },
        { { "editor", "--help" }, "usage: quillmote-host editor PLUGIN [--times N]", { "(default 2)" } },
        { { "--version" }, "quillmote-host 1.5.1", {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.arguments.joinIntoString (" "));
        const auto result = runHost (testCase.arguments);
        EXPECT_EQ (result.exitCode, 0);
        // The first line must match exactly, newline included, so a usage line with extra words
        // fails.
        EXPECT_TRUE (result.output.startsWith (juce::String (testCase.firstLine) + "\n")) << result.output;

        for (const auto& text : testCase.contents)
            EXPECT_TRUE (result.output.contains (text)) << text << " in:\n" << result.output;
    }

    // Help is printed before any output is opened, even in the render case that names -o x, so the
    // folder stays empty.
    EXPECT_TRUE (namesInFolder().isEmpty());
}

TEST_F (HostCommandLineTest, AnInputCutShortOrWiderThanStereoGivesOneWarning)
{
    // The header announces 100000000 frames but only 1000 are written, so the render covers the
    // 1000 present: 1000 / 44100 = 0.0227 s, shown as 0.02.
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("cut.wav")), 2, 16, 1000, 100'000'000));
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("six.wav")), 6, 16, 4410, 4410));
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("stereo.wav")), 2, 16, 4410, 4410));
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("mono.wav")), 1, 16, 4410, 4410));
    // slow.wav holds 100 frames at 1000 Hz, so it also lasts 0.10 s.
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("slow.wav")), 2, 16, 100, 100, nullptr, false, 1000));

    const struct
    {
        const char* input;
        const char* warning; // nullptr: none
        const char* seconds; // the length rendered
    } cases[] = {
        { "cut.wav", "cut.wav holds 1000 of the 100000000 frames its header announces", "0.02" },
        { "six.wav", "six.wav has 6 channels; only the first two are rendered", "0.10" },
        { "stereo.wav", nullptr, "0.10" },
        { "mono.wav", nullptr, "0.10" },
        { "slow.wav", nullptr, "0.10" }, // the lowest rate rendered
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.input);
        const auto result = runHost (
            { "render", QUILLMOTE_VST3_PATH, "-i", pathOf (testCase.input), "-o", pathOf ("out.wav") });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.contains ("rendered " + juce::String (testCase.seconds) + " s"))
            << result.output;

        const auto warnings = warningsIn (result.output);
        // The count is checked before warnings[0] is read, so a missing warning fails this
        // assertion rather than the next one.
        ASSERT_EQ (warnings.size(), testCase.warning != nullptr ? 1 : 0) << result.output;

        if (testCase.warning != nullptr)
            EXPECT_TRUE (warnings[0].contains (testCase.warning)) << warnings[0];
    }
}

TEST_F (HostCommandLineTest, NonFiniteOutputSamplesAreAnError)
{
    // Bypassed, the plug-in passes its input through: NaN in, NaN out.
    const std::vector<float> samples (2 * 441, std::numeric_limits<float>::quiet_NaN());
    // 2 channels times 441 frames gives 882 samples, all NaN, written as 32-bit float.
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("nan.wav")), 2, 32, 441, 441, samples.data(), true));

    // With the plug-in bypassed, every one of the 882 output samples stays NaN, so the count in
    // the message is exact.
    const auto result = runHost ({ "render", QUILLMOTE_VST3_PATH, "-i", pathOf ("nan.wav"), "-o",
                                   pathOf ("out.wav"), "--set", "DSP Bypass=1" });
    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_TRUE (
        result.output.contains ("quillmote-host: 882 output samples are not finite (NaN or infinite)"))
        << result.output;
}

/** The three options that name a file for the host to write, each as a complete command. */
struct OutputOption
{
    // SCOPED_TRACE shows this name, which tells the loops over the three options apart.
    const char* name;
    /** The command writing to path; a render's other output goes to nullDevice. */
    std::function<juce::StringArray (const juce::String& path, const juce::String& nullDevice)> command;
};

// render --state-out sends its audio to the null device, so path receives only the state. The
// other two entries write their single output to path.
const OutputOption outputOptions[] = {
    { "render -o", [] (const juce::String& path, const juce::String&)
      { return juce::StringArray{ "render", QUILLMOTE_VST3_PATH, "--seconds", "0.1", "-o", path }; } },
    { "render --state-out",
      [] (const juce::String& path, const juce::String& nullDevice)
      {
          return juce::StringArray{ "render", QUILLMOTE_VST3_PATH, "--seconds",   "0.1",
                                    "-o",     nullDevice,          "--state-out", path };
      } },
    { "state -o",
      [] (const juce::String& path, const juce::String&) {
          return juce::StringArray{ "state", QUILLMOTE_VST3_PATH, "-o", path };
      } },
};

TEST_F (HostCommandLineTest, OutputsReplaceOnlyOrdinaryFilesAndFollowLinks)
{
    // The null device from the fixture serves as the device output in every case.
    const auto nullDevice = testDevice (devices, TestDevice::null).getFullPathName();
    ASSERT_TRUE (juce::File (nullDevice).exists()) << "no device to write to";

    for (const auto& option : outputOptions)
    {
        SCOPED_TRACE (option.name);
        // Each option starts from an empty folder, so names left by the previous option do not
        // count.
        emptyFolder();
        const auto target = juce::File (pathOf ("target"));
        target.replaceWithText ("old content");

        // An ordinary file and a link to it: the file is replaced, the link stays a link.
        for (const auto* name : { "target", "link" })
        {
            // The link is created only on the second pass, after the first pass has replaced
            // target through its own name.
            if (juce::String (name) == "link")
                target.createSymbolicLink (juce::File (pathOf ("link")), true);

            // Both passes reset target's content, so a size over 100 bytes shows that this very
            // run wrote it, whether through the name or through the link.
            target.replaceWithText ("old content");
            const auto result = runHost (option.command (pathOf (name), nullDevice));
            ASSERT_EQ (result.exitCode, 0) << result.output;
            EXPECT_GT (target.getSize(), (juce::int64) 100);
            const auto expectedNames = juce::String (name) == "link" ? juce::StringArray{ "link", "target" }
                                                                     : juce::StringArray{ "target" };
            // Afterwards the folder may hold only these names: no temporary file is left, and the
            // link has not been replaced by a regular file.
            EXPECT_EQ (namesInFolder(), expectedNames);
        }

        EXPECT_TRUE (juce::File (pathOf ("link")).isSymbolicLink());

        // A device is written into and stays a device.
        ASSERT_EQ (runHost (option.command (nullDevice, nullDevice)).exitCode, 0);
        struct stat status;
        ASSERT_EQ (lstat (nullDevice.toRawUTF8(), &status), 0);
        EXPECT_TRUE (S_ISCHR (status.st_mode));

        // A FIFO passes on what is written and stays a FIFO.
        const auto fifo = juce::File (pathOf ("fifo"));
        ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        // The reader is constructed before the host runs, and readAvailable is called only after
        // runHost has returned.
        FifoReader reader (fifo);
        const auto result = runHost (option.command (fifo.getFullPathName(), nullDevice));
        const auto received = reader.readAvailable();
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_GT (received.getSize(), (size_t) 100);
        ASSERT_EQ (lstat (fifo.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_TRUE (S_ISFIFO (status.st_mode));
    }
}

TEST_F (HostCommandLineTest, OutputsGoToStandardOutputWhenItIsAPipe)
{
    // The command's standard output is a pipe here, which /dev/stdout leads to.
    const auto nullDevice = testDevice (devices, TestDevice::null).getFullPathName();
    ASSERT_TRUE (juce::File (nullDevice).exists()) << "no device to write to";

    for (const auto& option : outputOptions)
    {
        SCOPED_TRACE (option.name);
        // runHost gives the host a pipe as standard output, so /dev/stdout names no file the host
        // could replace. A success with no "cannot write" message shows that the output went into
        // the pipe.
        const auto result = runHost (option.command ("/dev/stdout", nullDevice));
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_FALSE (result.output.contains ("cannot write")) << result.output;
    }
}

TEST_F (HostCommandLineTest, AFailedWriteIsAnErrorAndLeavesNoFileBehind)
{
    const auto nullDevice = testDevice (devices, TestDevice::null).getFullPathName();
    const auto fullDevice = testDevice (devices, TestDevice::full).getFullPathName();
    ASSERT_TRUE (juce::File (nullDevice).exists() && juce::File (fullDevice).exists())
        << "no devices to write to";

    for (const auto& option : outputOptions)
    {
        SCOPED_TRACE (option.name);
        emptyFolder();
        // existing stands for a file an output could have replaced. After every case it must keep
        // its text and be the folder's only name, so no partial or temporary file is left behind.
        const auto existing = juce::File (pathOf ("existing"));
        existing.replaceWithText ("old content");

        const struct
        {
            juce::StringArray command;
            juce::String message;
        } cases[] = {
            { hostCommand (option.command (fullDevice, nullDevice)),
              "cannot write " + fullDevice + ": No space left on device" },
            { hostCommand (option.command (folder.getFullPathName(), nullDevice)), "it is a folder" },
            { withoutRoomForFiles (option.command (existing.getFullPathName(), nullDevice)),
              "File too large" },
            { withoutRoomForFiles (option.command (pathOf ("new"), nullDevice)), "File too large" },
        };

        for (const auto& testCase : cases)
        {
            const auto result = runCommand (testCase.command);
            // Every case exits with status 1, because the arguments are valid and the command
            // fails while writing.
            EXPECT_EQ (result.exitCode, 1) << testCase.command.joinIntoString (" ");
            EXPECT_TRUE (result.output.contains (testCase.message)) << result.output;
            EXPECT_EQ (existing.loadFileAsString(), "old content");
            EXPECT_EQ (namesInFolder(), juce::StringArray{ "existing" });
        }
    }
}

TEST_F (HostCommandLineTest, RendersTheSameFileTwiceAndSummarises)
{
    // --block 300 does not divide the 66150 frames of 1.5 s at 44100 Hz: that is 220 full blocks
    // and one of 150, so the render ends on a short block.
    const juce::StringArray arguments{ "render",    QUILLMOTE_VST3_PATH,
                                       "--seconds", "1.5",
                                       "--block",   "300",
                                       "--set",     "FeedbackAmount=0.5",
                                       "--set",     "Effect Combination=0.5" };
    // Only the first run also writes a state, so the byte comparison also shows that the audio
    // does not depend on writing one.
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
    // The two WAV files must be equal byte for byte, so nothing in the output varies between runs.
    EXPECT_TRUE (firstBytes == secondBytes);

    juce::String error;
    const auto audio = WavFiles::read (juce::File (pathOf ("first.wav")), error);
    ASSERT_TRUE (audio.has_value()) << error;
    EXPECT_EQ (audio->audio.getNumChannels(), 2);
    // 1.5 s at 44100 Hz is 66150 frames.
    EXPECT_EQ (audio->audio.getNumSamples(), 66150);

    // The state written after the render carries the settings and loads through another format.
    ASSERT_EQ (runHost ({ "state", QUILLMOTE_VST_PATH, "--state-in", pathOf ("state.bin"), "-o",
                          pathOf ("vst.bin") })
                   .exitCode,
               0);
    // The other build reads the state and writes its own, so equal bytes show that both builds
    // read and write the state the same way.
    juce::MemoryBlock written, loaded;
    ASSERT_TRUE (juce::File (pathOf ("state.bin")).loadFileAsData (written));
    ASSERT_TRUE (juce::File (pathOf ("vst.bin")).loadFileAsData (loaded));
    EXPECT_TRUE (loaded == written);
}

TEST_F (HostCommandLineTest, StateCommandWritesThePluginsBytes)
{
    // Dry is set to 0.25 so that the written state can be searched for that attribute's text.
    const auto result =
        runHost ({ "state", QUILLMOTE_VST3_PATH, "--set", "Dry=0.25", "-o", pathOf ("state.bin") });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (pathOf ("state.bin")).loadFileAsData (bytes));
    // Built with an explicit size, so a zero byte in the state does not cut the text short.
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    EXPECT_NE (text.find ("<Quillmote_SETTINGS "), std::string::npos) << text;
    EXPECT_NE (text.find (" Dry=\"0.25\""), std::string::npos) << text;
}
TEST_F (HostCommandLineTest, OutputsThroughAnOpenDescriptorKeepWhatItsFileHolds)
{
    // An output named /dev/stdout and the like goes into the command's own descriptor, as with any
    // other command: a shell's grouped output and appending to a log keep everything.
    const auto state = juce::File (pathOf ("state.bin"));
    // The state is first written to a plain file, so its exact bytes are known for the expected
    // content below.
    ASSERT_EQ (runHost ({ "state", QUILLMOTE_VST3_PATH, "-o", state.getFullPathName() }).exitCode, 0);
    juce::MemoryBlock stateBytes;
    ASSERT_TRUE (state.loadFileAsData (stateBytes));
    const auto file = juce::File (pathOf ("file"));

    // The shell writes a header through the descriptor first, or nothing: then a descriptor opened
    // to append still stands at the start of the file, and only its appending keeps what is there.
    const struct
    {
        const char* name;
        const char* descriptor;
        const char* redirection;
        bool header;
    } cases[] = {
        { "/dev/stdout", "1", ">", true },      { "/dev/stdout", "1", ">>", true },
        { "/dev/stderr", "2", ">>", true },     { "/dev/fd/3", "3", ">>", true },
        { "/proc/self/fd/1", "1", ">>", true }, { "/dev/fd/3", "3", ">>", false },
        { "/dev/stdout", "1", ">>", false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testing::Message() << testCase.name << " " << testCase.redirection
                                         << (testCase.header ? " after a header" : ""));
        // Each case starts from a one-line file. The shell's ">" truncates it on opening and ">>"
        // keeps it.
        file.replaceWithText ("EARLIER\n", false, false, "\n");
        const juce::String descriptor (testCase.descriptor);
        // The shell writes the header through the same descriptor before the host runs, which
        // moves the shared offset past it.
        const auto header = testCase.header ? "echo HEADER >&" + descriptor + "; " : juce::String();
        // The shell opens the file on the case's descriptor, and the host writes to the name that
        // stands for that descriptor. The shell then writes FOOTER and exits with the host's
        // status. For example, /dev/stdout with ">>" and a header must leave "EARLIER\nHEADER\n",
        // then the state bytes, then "FOOTER\n".
        const auto script = "exec " + descriptor + testCase.redirection + "\"$0\"; " + header + "\"$@\" -o " +
                            testCase.name + "; status=$?; echo FOOTER >&" + descriptor + "; exit $status";
        // The file's path becomes $0, and the host command becomes "$@".
        auto command = juce::StringArray{ "/bin/sh", "-c", script, file.getFullPathName() };
        command.addArray (hostCommand ({ "state", QUILLMOTE_VST3_PATH }));

        const auto result = runCommand (command);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        juce::MemoryOutputStream expected;
        expected << (juce::String (testCase.redirection) == ">>" ? "EARLIER\n" : "")
                 << (testCase.header ? "HEADER\n" : "") << stateBytes << "FOOTER\n";
        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        EXPECT_TRUE (written == expected.getMemoryBlock()) << written.toString();
        // No temporary file may remain beside the two files.
        EXPECT_EQ (namesInFolder(), (juce::StringArray{ "file", "state.bin" }));
    }

    // A render to standard output leaves the WAV alone there; its summary goes to standard error.
    auto command = juce::StringArray{ "/bin/sh", "-c", "\"$@\" >\"$0\"", file.getFullPathName() };
    // The shell sends the host's standard output into the file, while standard error stays with
    // runCommand, so the summary is read from result.output.
    command.addArray (
        hostCommand ({ "render", QUILLMOTE_VST3_PATH, "--seconds", "0.1", "-o", "/dev/stdout" }));
    const auto result = runCommand (command);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("rendered 0.10 s to /dev/stdout")) << result.output;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The file holds exactly one float WAV: the header for 2 channels, 44100 Hz and 4410 frames,
    // plus 4410 × 2 × 4 = 35280 bytes of samples, so no summary text is mixed into it.
    EXPECT_EQ (bytes.getSize(),
               FloatWavWriter::makeHeader (2, 44100, 4410).getSize() + 4410 * 2 * sizeof (float));
}

TEST_F (HostCommandLineTest, OutputsSharingAFileOrNamingAnInputAreRefusedBeforeAnythingIsWritten)
{
    // x, a symbolic link to it, a hard link to it and the folder sub together give several ways to
    // name one file.
    juce::File (pathOf ("x")).replaceWithText ("old x");
    ASSERT_TRUE (juce::File (pathOf ("x")).createSymbolicLink (juce::File (pathOf ("x-link")), false));
    // The hard link is a different name for the same file, so only comparing the files themselves
    // can find it.
    ASSERT_EQ (link (pathOf ("x").toRawUTF8(), pathOf ("x-hard").toRawUTF8()), 0);
    ASSERT_TRUE (juce::File (pathOf ("sub")).createDirectory());
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("in.wav")), 2, 16, 441, 441));
    ASSERT_EQ (runHost ({ "state", QUILLMOTE_VST3_PATH, "-o", pathOf ("state.bin") }).exitCode, 0);
    juce::File (pathOf ("preset.tqp")).replaceWithText ("<Quillmote_SETTINGS RingModFrequency=\"0.25\"/>");
    // Every refused case must leave the folder exactly as recorded here, contents included.
    const auto before = folderContents();

    const auto render = [this] (const juce::StringArray& options)
    {
        juce::StringArray arguments{ "render", QUILLMOTE_VST3_PATH, "--seconds", "0.1" };
        arguments.addArray (options);
        return arguments;
    };

    // pathOf drops "sub/..", so some pairs below are the same text. The "new" pair names a file
    // that does not exist yet and must be refused all the same.
    const struct
    {
        juce::StringArray arguments;
        const char* message;
    } cases[] = {
        { render ({ "-o", pathOf ("x"), "--state-out", pathOf ("x") }), "options -o and --state-out" },
        { render ({ "-o", pathOf ("x"), "--state-out", pathOf ("x-link") }), "options -o and --state-out" },
        { render ({ "-o", pathOf ("x-hard"), "--state-out", pathOf ("x") }), "options -o and --state-out" },
        { render ({ "-o", pathOf ("x"), "--state-out", pathOf ("sub/../x") }), "options -o and --state-out" },
        { render ({ "-o", pathOf ("new"), "--state-out", pathOf ("sub/../new") }),
          "options -o and --state-out" },
        { render ({ "-i", pathOf ("in.wav"), "-o", pathOf ("out.wav"), "--state-out", pathOf ("in.wav") }),
          "options --state-out and -i" },
        { render ({ "-o", pathOf ("state.bin"), "--state-in", pathOf ("state.bin") }),
          "options -o and --state-in" },
        { render ({ "-o", pathOf ("out.wav"), "--state-out", pathOf ("preset.tqp"), "--preset",
                    pathOf ("preset.tqp") }),
          "options --state-out and --preset" },
        { { "state", QUILLMOTE_VST3_PATH, "-o", pathOf ("preset.tqp"), "--preset", pathOf ("preset.tqp") },
          "options -o and --preset" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.arguments.joinIntoString (" "));
        const auto result = runHost (testCase.arguments);
        EXPECT_EQ (result.exitCode, 2) << result.output;
        // The message must open the output, so the refusal is the first thing printed.
        EXPECT_TRUE (result.output.startsWith ("quillmote-host: " + juce::String (testCase.message) +
                                               " name the same file\n"))
            << result.output;
        // Exit status 2 with the contents unchanged shows that these checks run before any output
        // is opened.
        EXPECT_EQ (folderContents(), before);
    }

    // An output may replace the input of its own kind, which is read before it is replaced.
    const auto inPlace =
        runHost ({ "render", QUILLMOTE_VST3_PATH, "-i", pathOf ("in.wav"), "-o", pathOf ("in.wav") });
    // An output may replace the input it was read from: in.wav now holds a float WAV of its 441
    // frames, the header plus 441 × 2 × 4 = 3528 bytes.
    EXPECT_EQ (inPlace.exitCode, 0) << inPlace.output;
    EXPECT_EQ (juce::File (pathOf ("in.wav")).getSize(),
               (juce::int64) FloatWavWriter::makeHeader (2, 44100, 441).getSize() + 441 * 2 * 4);

    // The same holds for --state-in and -o naming one state file: it is read, Dry is changed, and
    // the result replaces it.
    const auto updated = runHost ({ "state", QUILLMOTE_VST3_PATH, "--state-in", pathOf ("state.bin"), "--set",
                                    "Dry=0.25", "-o", pathOf ("state.bin") });
    EXPECT_EQ (updated.exitCode, 0) << updated.output;
    const auto state = readStateFile (juce::File (pathOf ("state.bin")));
    ASSERT_NE (state, nullptr);
    // The Dry attribute of the replaced state shows that it holds the update.
    EXPECT_EQ (state->getDoubleAttribute ("Dry"), 0.25);
}

TEST_F (HostCommandLineTest, ASignalDuringARenderRemovesTheTemporaryFileAndEndsTheHostAsItWould)
{
    // One log serves every signal. Each spawn truncates it, so after a failure it shows only the
    // last run.
    const juce::TemporaryFile log;

    for (const auto signal : { SIGINT, SIGTERM, SIGHUP, SIGPIPE })
    {
        SCOPED_TRACE (strsignal (signal));
        emptyFolder();
        const auto target = juce::File (pathOf ("out.wav"));
        // The target holds old text so the test can see that the signal left it untouched.
        target.replaceWithText ("old content");

        // 3600 s is the longest render the options accept, so the host is still rendering when the
        // signal arrives.
        BackgroundHost host (
            { "render", QUILLMOTE_VST3_PATH, "--seconds", "3600", "-o", target.getFullPathName() },
            log.getFile());

        // Past the header and the first block of samples: the render is under way.
        const auto underWay = (juce::int64) FloatWavWriter::framesPerWrite * 2 * sizeof (float);
        // A false result means the host ended before writing samples, and the log shows why.
        ASSERT_TRUE (waitForHiddenFile (host, underWay)) << log.getFile().loadFileAsString();
        const auto status = host.endWith (signal);

        // The host must end by the signal itself, so its parent sees the usual wait status for
        // that signal.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signal) << "wait status " << status;
        // The hidden temporary file is gone, and out.wav still holds its old text.
        EXPECT_EQ (namesInFolder(), juce::StringArray{ "out.wav" });
        EXPECT_EQ (target.loadFileAsString(), "old content");
    }
}

TEST_F (HostCommandLineTest, AReaderThatGoesEndsTheHostAsSIGPIPEWouldAndRemovesItsOutputs)
{
    // The render's audio goes to a pipe whose reader leaves after 100 bytes: the next write fails,
    // and the host removes the state it was writing and ends as SIGPIPE would, saying nothing.
    const juce::TemporaryFile log;
    int ends[2];
    // O_CLOEXEC keeps the test's own pipe ends out of the child. The child gets the write end only
    // as its standard output, because dup2 clears that flag on the new descriptor.
    ASSERT_EQ (pipe2 (ends, O_CLOEXEC), 0);
    BackgroundHost host ({ "render", QUILLMOTE_VST3_PATH, "--seconds", "5", "-o", "/dev/stdout",
                           "--state-out", pathOf ("out.state") },
                         log.getFile(), ends[1]);
    ::close (ends[1]);

    // The parent closed its write end right after the spawn, so the host is the only writer.
    // Reading stops after 100 bytes or at end of file.
    char received[100];
    size_t numReceived = 0;

    // read may return fewer bytes than asked, so counts are added up until 100 bytes are in.
    for (ssize_t count;
         numReceived < sizeof (received) &&
         (count = ::read (ends[0], received + numReceived, sizeof (received) - numReceived)) > 0;)
        numReceived += (size_t) count;

    ::close (ends[0]);
    // With the read end closed, the host's next write to the pipe fails, and waiting gives the way
    // it ended.
    const auto status = host.waitForEnd();

    EXPECT_EQ (numReceived, sizeof (received));
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGPIPE) << "wait status " << status;
    // Nothing was written to standard error, which went to the log.
    EXPECT_EQ (log.getFile().loadFileAsString(), "");
    // The state that was being written to out.state has been removed as well, so the folder is
    // empty.
    EXPECT_EQ (namesInFolder(), juce::StringArray());
}

TEST_F (HostCommandLineTest, EveryThreadOfTheHostBlocksTheCleanupSignals)
{
    // The plug-in's threads (its message thread, its workers, JUCE's timer thread) inherit the block:
    // none of them takes a signal while the main thread creates, watches or releases a file. One
    // thread alone waits for the signals, and while it waits the kernel shows them unblocked there.
    const juce::TemporaryFile log;
    // out.wav does not exist beforehand, so an empty folder at the end shows that the temporary
    // file was removed.
    const auto target = juce::File (pathOf ("out.wav"));
    BackgroundHost host (
        { "render", QUILLMOTE_VST3_PATH, "--seconds", "3600", "-o", target.getFullPathName() },
        log.getFile());
    const auto underWay = (juce::int64) FloatWavWriter::framesPerWrite * 2 * sizeof (float);
    ASSERT_TRUE (waitForHiddenFile (host, underWay)) << log.getFile().loadFileAsString();

    // The threads are read while the render is under way.
    const auto threads = blockedSignalsOfThreads (host.getId());
    // More than three threads, so the check covers threads besides the main one.
    EXPECT_GT (threads.size(), (size_t) 3);

    // For each signal, exactly one thread may have it unblocked.
    for (const auto signal : { SIGINT, SIGTERM, SIGHUP, SIGPIPE })
        EXPECT_EQ (std::count_if (threads.begin(), threads.end(),
                                  [signal] (const sigset_t& blocked)
                                  { return sigismember (&blocked, signal) == 0; }),
                   1)
            << strsignal (signal);

    // SIGTERM still ends the host as its default action would.
    const auto status = host.endWith (SIGTERM);
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM) << "wait status " << status;
    EXPECT_EQ (namesInFolder(), juce::StringArray());
}

TEST_F (HostCommandLineTest, DescriptorNamesAreRefusedForDescriptorsTheCommandWasNotStartedWith)
{
    // Under sudo or cron descriptors from 3 up are closed when the command starts, and the host's own
    // (JUCE's sockets) take those numbers; standard output may be closed too. Such a name is a wrong
    // argument: nothing is read, nothing written.
    const auto nullDevice = testDevice (devices, TestDevice::null).getFullPathName();
    ASSERT_TRUE (juce::File (nullDevice).exists()) << "no device to write to";
    // The link leads to descriptor 3 of whichever process follows it, because /proc/self resolves
    // in that process.
    ASSERT_EQ (symlink ("/proc/self/fd/3", pathOf ("link").toRawUTF8()), 0);
    const auto render = [] (const juce::StringArray& options)
    {
        juce::StringArray arguments{ "render", QUILLMOTE_VST3_PATH, "--seconds", "0.1" };
        arguments.addArray (options);
        return arguments;
    };

    const struct
    {
        const char* closing; // the shell's redirection that closes the descriptor
        juce::StringArray arguments;
        const char* message;
    } cases[] = {
        { "3>&-", { "state", QUILLMOTE_VST3_PATH, "-o", "/dev/fd/3" }, "option -o names descriptor 3" },
        { "3>&-", { "state", QUILLMOTE_VST3_PATH, "-o", pathOf ("link") }, "option -o names descriptor 3" },
        { "3>&-", render ({ "-o", "/dev/fd/3" }), "option -o names descriptor 3" },
        { "4>&-", render ({ "-o", nullDevice, "--state-out", "/proc/self/fd/4" }),
          "option --state-out names descriptor 4" },
        { "3<&-", render ({ "-i", "/dev/fd/3", "-o", nullDevice }), "option -i names descriptor 3" },
        { "3<&-",
          { "state", QUILLMOTE_VST3_PATH, "--state-in", "/dev/fd/3", "-o", nullDevice },
          "option --state-in names descriptor 3" },
        { ">&-", { "state", QUILLMOTE_VST3_PATH, "-o", "/dev/stdout" }, "option -o names descriptor 1" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.arguments.joinIntoString (" "));
        // exec hands the shell's descriptors to the host with the one named in the case closed.
        // "sh" becomes $0, so "$@" is the host command.
        auto command =
            juce::StringArray{ "/bin/sh", "-c", juce::String ("exec \"$@\" ") + testCase.closing, "sh" };
        command.addArray (hostCommand (testCase.arguments));

        const auto result = runCommand (command);
        EXPECT_EQ (result.exitCode, 2) << result.output;
        EXPECT_TRUE (result.output.startsWith (juce::String ("quillmote-host: ") + testCase.message +
                                               ", which the command was not started with\n"))
            << result.output;
        // Only the link remains, so no case created an output.
        EXPECT_EQ (namesInFolder(), juce::StringArray{ "link" });
    }
}

TEST_F (HostCommandLineTest, NamesAreResolvedAsTheKernelResolvesThem)
{
    // "lnk/.." is the folder above the link's target, for inputs and outputs alike; too many links
    // or a loop fails as in the kernel, a name ending in "/" is a wrong argument. Only the file named
    // changes, and nothing when the command fails.
    ASSERT_TRUE (juce::File (pathOf ("real/sub")).createDirectory());
    // lnk points to real/sub by a relative name, so the kernel reads lnk/.. as real, while a
    // reading by text alone would take it as the folder itself.
    ASSERT_EQ (symlink ("real/sub", pathOf ("lnk").toRawUTF8()), 0);
    juce::File (pathOf ("x.state")).replaceWithText ("old x");
    // The folder holds a text file named in.wav, and real holds a WAV of that name, so reading the
    // wrong one makes the render case fail.
    juce::File (pathOf ("in.wav")).replaceWithText ("not audio");
    ASSERT_TRUE (writeWavFixture (juce::File (pathOf ("real/in.wav")), 2, 16, 441, 441));
    juce::File (pathOf ("target")).replaceWithText ("old target");
    // A chain of 45 links, starting from the name l0 and ending at target, for the "too many
    // levels" cases; a and b point at each other.
    makeLinkChain ("l", 45, "target");
    ASSERT_EQ (symlink ("b", pathOf ("a").toRawUTF8()), 0);
    ASSERT_EQ (symlink ("a", pathOf ("b").toRawUTF8()), 0);
    ASSERT_TRUE (juce::File (pathOf ("plugins/sub")).createDirectory());
    // plugins-link leads to plugins/sub, so plugins-link/.. is plugins, where the link to the
    // plug-in lies.
    ASSERT_EQ (symlink (QUILLMOTE_VST3_PATH, pathOf ("plugins/Quillmote.vst3").toRawUTF8()), 0);
    ASSERT_EQ (symlink ("plugins/sub", pathOf ("plugins-link").toRawUTF8()), 0);

    // The render case reads real/in.wav, whose 441 frames last 0.01 s at 44100 Hz, and its summary
    // names the resolved path.
    const struct
    {
        juce::StringArray arguments;
        int exitCode;
        juce::String message;
        const char* created; // the file made, from the folder
    } cases[] = {
        { { "info", nameIn ("plugins-link/../Quillmote.vst3/") }, 0, "format\tVST3\n", nullptr },
        { { "state", QUILLMOTE_VST3_PATH, "-o", nameIn ("lnk/../x.state") }, 0, {}, "/real/x.state" },
        { { "render", QUILLMOTE_VST3_PATH, "-i", nameIn ("lnk/../in.wav"), "-o", nameIn ("lnk/../out.wav") },
          0,
          "rendered 0.01 s to " + pathOf ("real/out.wav"),
          "/real/out.wav" },
        { { "state", QUILLMOTE_VST3_PATH, "-o", nameIn ("l0") },
          1,
          "quillmote-host: cannot write " + nameIn ("l0") + ": Too many levels of symbolic links\n",
          nullptr },
        { { "state", QUILLMOTE_VST3_PATH, "-o", nameIn ("a") },
          1,
          ": Too many levels of symbolic links\n",
          nullptr },
        { { "render", QUILLMOTE_VST3_PATH, "-i", nameIn ("a"), "-o", nameIn ("out.wav") },
          1,
          "quillmote-host: cannot read " + nameIn ("a") + ": Too many levels of symbolic links\n",
          nullptr },
        { { "state", QUILLMOTE_VST3_PATH, "--state-in", nameIn ("l0/x"), "-o", nameIn ("out.state") },
          1,
          "quillmote-host: cannot read " + nameIn ("l0/x") + ": Too many levels of symbolic links\n",
          nullptr },
        { { "state", QUILLMOTE_VST3_PATH, "-o", nameIn ("newdir/") },
          2,
          "quillmote-host: option -o names a folder, not a file: ",
          nullptr },
        { { "state", QUILLMOTE_VST3_PATH, "-o", nameIn ("x.state/") },
          2,
          "option -o names a folder",
          nullptr },
        { { "render", QUILLMOTE_VST3_PATH, "-i", nameIn ("in.wav/"), "-o", nameIn ("out.wav") },
          2,
          "option -i names a folder",
          nullptr },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.arguments.joinIntoString (" "));
        // folderTree is taken before and after each run, so every file other than the one expected
        // to be made must stay as it was.
        const auto before = folderTree();
        const auto result = runHost (testCase.arguments);
        EXPECT_EQ (result.exitCode, testCase.exitCode) << result.output;
        EXPECT_TRUE (result.output.contains (testCase.message)) << result.output;

        auto after = folderTree();

        if (testCase.created != nullptr)
        {
            // The created file must hold more than 100 bytes, and it is then left out of the
            // comparison.
            EXPECT_GT (after[testCase.created].size(), (size_t) 100);
            after.erase (testCase.created);
        }

        EXPECT_EQ (after, before);
        // Both files a case may create are deleted, so the next case starts from the same tree.
        juce::File (pathOf ("real/x.state")).deleteFile();
        juce::File (pathOf ("real/out.wav")).deleteFile();
    }
}

TEST_F (HostCommandLineTest, EveryOutputIsWrittenOrNone)
{
    // The state of a render is written after its audio; when it cannot be written, the audio's
    // target keeps what it held too. A file-size limit between the two outputs' sizes stands for a
    // full disk under the state's folder.
    const auto fullDevice = testDevice (devices, TestDevice::full).getFullPathName();
    ASSERT_TRUE (juce::File (fullDevice).exists()) << "no device to write to";
    constexpr int limitBlocks = 1; // of 512 bytes, as the shell's ulimit -f counts them
    // The render of 0.001 s takes 44 frames at 44100 Hz, so the WAV is its header plus 44 × 2 × 4
    // = 352 bytes of samples.
    const auto wavBytes = FloatWavWriter::makeHeader (2, 44100, 44).getSize() + 44 * 2 * sizeof (float);
    // A default state is written first only to learn its size.
    ASSERT_EQ (runHost ({ "state", QUILLMOTE_VST3_PATH, "-o", pathOf ("state") }).exitCode, 0);
    // These two asserts put the limit of 512 bytes between the two sizes, so under the limit the
    // audio can be written but the state cannot.
    ASSERT_LT (wavBytes, (size_t) limitBlocks * 512);
    ASSERT_GT (juce::File (pathOf ("state")).getSize(), (juce::int64) limitBlocks * 512);
    juce::File (pathOf ("out.wav")).replaceWithText ("old audio");
    juce::File (pathOf ("out.state")).replaceWithText ("old state");
    // The "state" file written above is part of the tree and must stay as well.
    const auto before = folderTree();

    const juce::StringArray render{ "render", QUILLMOTE_VST3_PATH, "--seconds",  "0.001",
                                    "-o",     pathOf ("out.wav"),  "--state-out" };
    // Both commands end with --state-out. toDevice gets the full device, and overTheLimit gets
    // out.state under the limit.
    auto toDevice = hostCommand (render), overTheLimit = juce::StringArray{
        "/bin/sh", "-c", "ulimit -f " + juce::String (limitBlocks) + "; exec \"$@\"", "sh"
    };
    toDevice.add (fullDevice);
    overTheLimit.addArray (hostCommand (render));
    overTheLimit.add (pathOf ("out.state"));

    for (const auto& command : { toDevice, overTheLimit })
    {
        SCOPED_TRACE (command.joinIntoString (" "));
        const auto result = runCommand (command);
        EXPECT_EQ (result.exitCode, 1) << result.output;
        EXPECT_TRUE (result.output.startsWith ("quillmote-host: cannot write ")) << result.output;
        // An unchanged tree means out.wav and out.state both keep their old text.
        EXPECT_EQ (folderTree(), before);
    }
}

TEST_F (HostCommandLineTest, TheProgressBarShowsOnATerminalOnly)
{
    const auto nullDevice = testDevice (devices, TestDevice::null).getFullPathName();
    // The audio goes to the null device, so what appears on the terminal comes from standard
    // error.
    const auto render = hostCommand ({ "render", QUILLMOTE_VST3_PATH, "--seconds", "1.5", "-o", nullDevice });

    const auto onATerminal = runOnATerminal (render);
    // Half of the 50 marks are filled at 50%, drawn after a carriage return so each update
    // overwrites the same line.
    EXPECT_TRUE (onATerminal.contains ("\r[#########################.........................] 50%"))
        << onATerminal;

    const auto inAPipe = runCommand (render);
    EXPECT_EQ (inAPipe.exitCode, 0) << inAPipe.output;
    // Through a pipe, no carriage return and no percentage appear, only the summary.
    EXPECT_FALSE (inAPipe.output.contains ("\r")) << inAPipe.output;
    EXPECT_FALSE (inAPipe.output.contains ("%")) << inAPipe.output;
}

TEST_F (HostCommandLineTest, PresetsApplyEveryAttributeInItsPlaceUpToTheReadersLimits)
{
    // As the plug-in's editor loads a preset: each attribute goes to the parameter in its position
    // when it bears that parameter's name. A preset the plug-in's reader takes is applied, up to the
    // reader's 1024 attributes and whatever its values hold; one the reader refuses (more attributes
    // than it takes, or a name given twice) is refused by the host as well, with its reason, and
    // writes nothing.
    const auto extraAttributes = [] (int count)
    {
        // Writes count attributes x0, x1 and so on, each with the value 0 and none of them a
        // parameter's name. For example, 2 gives " x0=\"0\" x1=\"0\"".
        juce::MemoryOutputStream attributes;

        for (int i = 0; i < count; ++i)
            attributes << " x" << i << "=\"0\"";

        return attributes.toString();
    };

    // applied says whether the host must accept the preset. frequency and amount are the values
    // the written state must then hold. "limit" has 2 + 1022 = 1024 attributes, and the
    // caret-filled value reads as 0.
    const struct
    {
        const char* name;
        juce::String attributes;
        bool applied;
        double frequency, amount;
    } cases[] = {
        { "hundreds", " RingModFrequency=\"0.25\" RingModAmount=\"0.125\"" + extraAttributes (900), true,
          0.25, 0.125 },
        { "limit", " RingModFrequency=\"0.25\" RingModAmount=\"0.125\"" + extraAttributes (1022), true, 0.25,
          0.125 },
        { "caret",
          " RingModFrequency=\"0.25\" RingModAmount=\"" + juce::String::repeatedString ("^", 250000) + "\"",
          true, 0.25, 0 },
        { "many", " RingModFrequency=\"0.25\" RingModAmount=\"0.125\"" + extraAttributes (60000), false, 0,
          0 },
        { "doubled", " RingModFrequency=\"0.25\" RingModFrequency=\"0.75\" RingModAmount=\"0.125\"", false, 0,
          0 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const auto preset = juce::File (pathOf (juce::String (testCase.name) + ".tqp"));
        preset.replaceWithText ("<Quillmote_SETTINGS" + testCase.attributes + "/>\n");
        // Every preset stays under a mebibyte, so a refusal comes from its attributes and not its
        // size. The "many" case, with 60002 attributes, is about 650000 bytes.
        ASSERT_LT (preset.getSize(), (juce::int64) 1 << 20);
        const auto output = juce::File (pathOf (juce::String (testCase.name) + ".bin"));

        const auto result = runHost ({ "state", QUILLMOTE_VST3_PATH, "--preset", preset.getFullPathName(),
                                       "-o", output.getFullPathName() });

        if (!testCase.applied)
        {
            // A refused preset gives exit status 1 and leaves no state file.
            EXPECT_EQ (result.exitCode, 1) << result.output;
            EXPECT_TRUE (result.output.contains ("cannot read a preset")) << result.output;
            EXPECT_FALSE (output.exists());
            continue;
        }

        ASSERT_EQ (result.exitCode, 0) << result.output;
        const auto state = readStateFile (output);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getDoubleAttribute ("RingModFrequency"), testCase.frequency);
        EXPECT_EQ (state->getDoubleAttribute ("RingModAmount"), testCase.amount);
        // The state records the preset by its file name without the extension, which here is the
        // case's name.
        EXPECT_EQ (state->getStringAttribute ("Preset"), testCase.name);
    }
}
} // namespace
