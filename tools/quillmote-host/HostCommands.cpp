#include "HostCommands.h"
#include "CallerDescriptors.h"
#include "CommandLineValues.h"
#include "DemoSignal.h"
#include "FloatWavWriter.h"
#include "OfflineRenderer.h"
#include "OutputFile.h"
#include "OutputLevels.h"
#include "OutsideBytes.h"
#include "PluginStateCodec.h"
#include "ResolvedPath.h"
#include "SettingsDocuments.h"
#include "SignalCleanup.h"
#include "WavFiles.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int exitOk = 0, exitFailed = 1, exitUsage = 2;

const std::string usage =
    "usage: quillmote-host COMMAND PLUGIN [OPTIONS]\n"
    "Hosts the plug-in, a .vst3 bundle, an .lv2 bundle folder or a VST 2.4 .so library, as a\n"
    "workstation would. COMMAND is one of:\n"
    "  info     prints the plug-in's details and parameters\n"
    "  render   renders audio through the plug-in into a WAV file\n"
    "  state    writes the plug-in's state\n"
    "  editor   opens and closes the plug-in's editor\n"
    "quillmote-host COMMAND --help prints the command's options, quillmote-host --version the version.\n"
    "Exit status: 0 when the command succeeded, 1 when it failed, 2 when the arguments are wrong.\n";

const std::string infoUsage =
    "usage: quillmote-host info PLUGIN\n"
    "Prints the plug-in's format, name, maker, version, channel layouts, latency and tail, then one\n"
    "line per parameter: index, name, default value and the default's text, separated by tabs.\n"
    "  -h, --help          prints this and exits\n";

/** The options that render and state share. */
const std::string settingsOptions =
    "  --set NAME=VALUE    sets a parameter, named with or without spaces, to a value from 0 to 1;\n"
    "                      may be given again for other parameters\n"
    "  --preset FILE       applies a preset file (.tqp), after --state-in and before the --set values\n"
    "  --state-in FILE     starts from a state that the state command or --state-out wrote\n"
    "  -h, --help          prints this and exits\n"
    "A FILE may be /dev/stdout, /dev/stderr or /dev/fd/N for a descriptor the command was started with.\n"
    "Outputs replace their files only once all of them are complete.\n";

const std::string renderUsage =
    "usage: quillmote-host render PLUGIN -o OUT.wav [OPTIONS]\n"
    "Renders audio through the plug-in into a 32-bit float WAV file and prints a summary line.\n"
    "  -o FILE             the WAV file written (required); naming the -i file renders it in place\n"
    "  -i FILE             the WAV or AIFF file rendered (default: a built-in phrase of plucked and\n"
    "                      percussive notes)\n"
    "  --seconds S         the length rendered, from 0.001 to 3600 (default: the input's length, or 8)\n"
    "  --rate HZ           the sample rate, a whole number from 1000 to 768000 (default: the input's\n"
    "                      rate, or 44100)\n"
    "  --block N           the block size, from 1 to 65536 (default: 512)\n"
    "  --layout L          the channels in and out: 1-1, 1-2 or 2-2 (default: 2-2)\n"
    "  --state-out FILE    writes the plug-in's state after the render\n" +
    settingsOptions;

const std::string stateUsage =
    "usage: quillmote-host state PLUGIN -o FILE [OPTIONS]\n"
    "Writes the plug-in's state bytes, the same in every format, with the settings given.\n"
    "  -o FILE             the state file written (required); naming the --state-in file updates it\n" +
    settingsOptions;

/** The usage of the command, or the general one. */
const std::string& usageOf (const juce::String& command)
{
    return command == "info"     ? infoUsage
           : command == "render" ? renderUsage
           : command == "state"  ? stateUsage
                                 : usage;
}

const juce::StringArray helpOptions{ "--help", "-h" };

/** Asks for the command's usage, wherever its option stands for an option's name. */
struct HelpRequest
{
};

/** A failure that ends the command, with its exit code. */
struct CommandError
{
    juce::String message;
    int exitCode = exitFailed;
};

[[noreturn]] void fail (const juce::String& message, int exitCode = exitFailed)
{
    throw CommandError{ message, exitCode };
}

//==============================================================================
/** The command's arguments: their bytes as the caller gave them, for the names of files, and as
    text for everything else. */
struct Arguments
{
    std::vector<std::string> bytes;
    juce::StringArray text;
};

/** The options after the plug-in's path; every option but --set takes one value and may appear once. */
class Options
{
public:
    Options (const Arguments& arguments, int first, const juce::StringArray& allowed)
    {
        for (int i = first; i < arguments.text.size(); ++i)
        {
            const auto& name = arguments.text[i];

            if (helpOptions.contains (name))
                throw HelpRequest{};

            if (!allowed.contains (name))
                fail ("unknown option: " + name, exitUsage);

            if (i + 1 >= arguments.text.size())
                fail ("option " + name + " needs a value", exitUsage);

            if (name != "--set" && values.containsKey (name))
                fail ("option " + name + " given twice", exitUsage);

            if (name == "--set")
            {
                assignments.add (arguments.text[++i]);
            }
            else
            {
                values.set (name, arguments.text[++i]);
                valueBytes[name] = arguments.bytes[(size_t) i];
            }
        }
    }

    bool has (const juce::String& name) const { return values.containsKey (name); }

    /** The option's value as text. */
    juce::String get (const juce::String& name) const { return values[name]; }

    /** The bytes of the option's value as the caller gave them: the name of a file. */
    std::string getBytes (const juce::String& name) const
    {
        const auto found = valueBytes.find (name);
        return found != valueBytes.end() ? found->second : std::string();
    }

    juce::String require (const juce::String& name) const
    {
        if (!has (name))
            fail ("option " + name + " is required", exitUsage);

        return get (name);
    }

    /** The option's number, default when it is not given; a number outside minimum..maximum, or a
        text that is not one, is a usage error. */
    double getNumber (const juce::String& name, double defaultValue, double minimum, double maximum) const
    {
        if (!has (name))
            return defaultValue;

        const auto value = CommandLineValues::parseNumber (get (name));

        if (!value.has_value() || *value < minimum || *value > maximum)
            failRange (name, "a number", minimum, maximum);

        return *value;
    }

    /** Like getNumber, for a whole number. */
    juce::int64 getWholeNumber (const juce::String& name, juce::int64 defaultValue, juce::int64 minimum,
                                juce::int64 maximum) const
    {
        if (!has (name))
            return defaultValue;

        const auto value = CommandLineValues::parseWholeNumber (get (name));

        if (!value.has_value() || *value < minimum || *value > maximum)
            failRange (name, "a whole number", (double) minimum, (double) maximum);

        return *value;
    }

    juce::StringArray assignments;

private:
    [[noreturn]] void failRange (const juce::String& name, const juce::String& kind, double minimum,
                                 double maximum) const
    {
        fail ("option " + name + " must be " + kind + " from " + juce::String (minimum) + " to " +
                  juce::String (maximum) + ", got: " + get (name),
              exitUsage);
    }

    juce::StringPairArray values;
    std::map<juce::String, std::string> valueBytes;
};

/** The options that name files a command reads, and those that name files it writes. */
const char* const inputOptions[] = { "-i", "--state-in", "--preset" };
const char* const outputOptions[] = { "-o", "--state-out" };

/** Every option that names a file. */
const char* const fileOptions[] = { "-i", "--state-in", "--preset", "-o", "--state-out" };

/** Ends the command, before anything is opened, when a file option names a folder (a name ending
    in "/", "." or "..") or a descriptor that the command was not started with: the number may
    belong by now to a descriptor of the host's own, such as one of JUCE's sockets. */
void refuseUnusableNames (const Options& options)
{
    for (const auto* option : fileOptions)
    {
        if (!options.has (option))
            continue;

        const auto name = options.getBytes (option);

        if (!ResolvedPath::resolve (name).endsInAName())
            fail (juce::String ("option ") + option + " names a folder, not a file: " + options.get (option),
                  exitUsage);

        if (const auto descriptor = OutputFile::locate (name).descriptor;
            descriptor >= 0 && !CallerDescriptors::wasOpen (descriptor))
            fail (juce::String ("option ") + option + " names descriptor " + juce::String (descriptor) +
                      ", which the command was not started with",
                  exitUsage);
    }
}

/** The file that an input option names, resolved as the kernel resolves it; ends the command when
    the kernel cannot reach it (too many links, a folder that is missing or no folder). A file that
    does not exist is left to its reader, which says so. */
juce::File inputFile (const Options& options, const char* option)
{
    const auto path = ResolvedPath::resolve (options.getBytes (option));
    const auto refuse = [&] (int error)
    { fail ("cannot read " + options.get (option) + ": " + juce::String (std::strerror (error))); };

    if (!path.hasFolder())
        refuse (path.getFolderError());

    if (struct stat status; stat (path.getPath().c_str(), &status) != 0 && errno != ENOENT)
        refuse (errno);

    return path.getFile();
}

std::unique_ptr<PluginLoader> loadPlugin (const std::string& name)
{
    auto loader = PluginLoader::forName (name);

    if (loader->getError().isNotEmpty())
        fail (loader->getError());

    return loader;
}

/** The --set values: a name and a value from 0 to 1 each. */
void readAssignments (const Options& options, RenderSettings& settings)
{
    juce::String error;

    for (const auto& assignment : options.assignments)
        if (!settings.parameters.addAssignment (assignment, error))
            fail (error, exitUsage);
}

/** Ends the command when a --set value names no parameter of the plug-in. */
void refuseUnknownParameters (PluginLoader& loader, const RenderSettings& settings)
{
    if (!settings.parameters.hasAssignments())
        return;

    juce::String error;
    const auto instance = loader.createInstance (44100.0, 512, error);

    if (instance == nullptr)
        fail ("cannot create the plug-in: " + error);

    if (const auto unknown = settings.parameters.findUnknownName (*instance); unknown.isNotEmpty())
        fail ("unknown parameter: " + unknown, exitUsage);
}

/** State and preset from the options, in that order of application, before the --set values. */
void readPluginSettings (const Options& options, RenderSettings& settings)
{
    juce::String error;

    if (options.has ("--state-in"))
    {
        const auto file = inputFile (options, "--state-in");
        juce::MemoryBlock state;

        if (!SettingsDocuments::readStateFile (file, state))
            fail ("cannot read state from " + OutsideBytes::getText (file));

        if (SettingsDocuments::readState (state) == nullptr)
            fail ("cannot read state from " + OutsideBytes::getText (file) +
                  ": it holds no plug-in settings");

        settings.stateIn = state;
    }

    if (options.has ("--preset") &&
        !settings.parameters.setPresetFile (inputFile (options, "--preset"), error))
        fail (error);
}

/** An output option and the input option whose file it may replace. */
struct OutputOption
{
    const char* name;
    const char* replaceableInput;
};

/** Ends the command, before anything is written, when two outputs name one ordinary file, or an
    output names an input. Only an output of the input's own kind (a render of its -i, a state of its
    --state-in) may replace it, through a temporary file: the input is read before it is replaced. */
void refuseSharedFiles (const Options& options, const std::vector<OutputOption>& outputs)
{
    std::vector<std::pair<OutputOption, OutputFile::Destination>> located;

    for (const auto& option : outputs)
        if (options.has (option.name))
            located.push_back ({ option, OutputFile::locate (options.getBytes (option.name)) });

    for (size_t i = 0; i < located.size(); ++i)
    {
        const auto& [option, destination] = located[i];

        for (size_t j = i + 1; j < located.size(); ++j)
            if (destination.identity.isOrdinaryFile() && destination.identity == located[j].second.identity)
                fail (juce::String ("options ") + option.name + " and " + located[j].first.name +
                          " name the same file",
                      exitUsage);

        for (const auto* input : inputOptions)
            if (options.has (input) &&
                FileIdentity::ofPath (ResolvedPath::resolve (options.getBytes (input))) ==
                    destination.identity &&
                !(juce::String (input) == option.replaceableInput && destination.replaced))
                fail (juce::String ("options ") + option.name + " and " + input + " name the same file",
                      exitUsage);
    }
}

/** True when an output of the options is written, through a descriptor it names (/dev/stdout,
    /dev/fd/N), into the file that this descriptor leads to. */
bool anOutputGoesTo (const Options& options, int descriptor)
{
    const auto identity = FileIdentity::ofDescriptor (descriptor);

    for (const auto* name : outputOptions)
        if (options.has (name))
            if (const auto destination = OutputFile::locate (options.getBytes (name));
                destination.descriptor >= 0 && destination.identity == identity)
                return true;

    return false;
}

/** The output file that the option names, open for writing; ends the command when it cannot be
    written. */
std::unique_ptr<OutputFile> openOutput (const Options& options, const char* option)
{
    juce::String error;
    auto output = OutputFile::open (options.getBytes (option), error);

    if (output == nullptr)
        fail (error);

    return output;
}

/** Puts every output in place, or none; ends the command when any of them failed. */
void commitAll (const std::vector<OutputFile*>& outputs)
{
    juce::String error;

    if (!OutputFile::commitAll (outputs, error))
        fail (error);
}

void warn (const juce::String& message)
{
    std::cerr << "quillmote-host: warning: " << message << std::endl;
}

juce::String decibels (float gain)
{
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain, -1000.0f), 1)
                       : juce::String ("-inf");
}

//==============================================================================
/** A bar on standard error that moves in steps of 2 %. */
class ProgressBar
{
public:
    void show (double share)
    {
        const auto percent = juce::jlimit (0, 100, (int) (share * 100.0));

        if (percent / 2 == shown / 2)
            return;

        shown = percent;
        const auto filled = percent / 2;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (50 - filled), '.')
                  << "] " << percent << "%" << std::flush;

        if (percent == 100)
            std::cerr << std::endl;
    }

private:
    int shown = -1;
};

//==============================================================================
/** The plug-in's path (its bytes), the first argument after the command; a help option there asks
    for the command's usage. */
std::string pluginArgument (const Arguments& arguments)
{
    if (helpOptions.contains (arguments.text[1]))
        throw HelpRequest{};

    if (arguments.text.size() < 2)
        fail (arguments.text[0] + " needs a plug-in path", exitUsage);

    return arguments.bytes[1];
}

int runInfo (const Arguments& arguments)
{
    const auto pluginPath = pluginArgument (arguments);
    const Options noOptions (arguments, 2, {}); // only --help
    auto loader = loadPlugin (pluginPath);
    juce::String error;
    auto instance = loader->createInstance (44100.0, 512, error);

    if (instance == nullptr)
        fail ("cannot create the plug-in: " + error);

    const auto& description = loader->getDescription();
    juce::StringArray layouts;

    for (const ChannelLayout layout : { ChannelLayout{ 1, 1 }, ChannelLayout{ 1, 2 }, ChannelLayout{ 2, 2 } })
        if (instance->checkBusesLayoutSupported (layout.toBusesLayout()))
            layouts.add (layout.toString());

    std::cout << "format\t" << loader->getFormatName() << "\n"
              << "name\t" << PluginLoader::getPluginName (*instance) << "\n"
              << "maker\t" << description.manufacturerName << "\n"
              << "version\t" << description.version << "\n"
              << "channels\t" << layouts.joinIntoString (" ") << "\n"
              << "latency\t" << instance->getLatencySamples() << "\n"
              << "tail\t" << instance->getTailLengthSeconds() << "\n";

    // VST 2.4 knows no default values and JUCE's host can show only the current value's text: there
    // the value of the newly created instance is the default. JUCE's LV2 host formats values itself.
    const auto isVst2 = loader->getFormatName() == "VST";

    for (auto* parameter : instance->getParameters())
    {
        const auto defaultValue = isVst2 ? parameter->getValue() : parameter->getDefaultValue();
        const auto text =
            isVst2 ? parameter->getCurrentValueAsText() : parameter->getText (defaultValue, 1024);
        std::cout << parameter->getParameterIndex() << "\t" << parameter->getName (1024) << "\t"
                  << juce::String (defaultValue) << "\t" << text << "\n";
    }

    return exitOk;
}

int runState (const Arguments& arguments)
{
    const auto pluginPath = pluginArgument (arguments);
    const Options options (arguments, 2, { "-o", "--set", "--preset", "--state-in" });
    options.require ("-o");
    refuseUnusableNames (options);
    refuseSharedFiles (options, { { "-o", "--state-in" } });

    RenderSettings settings;
    readAssignments (options, settings);
    auto loader = loadPlugin (pluginPath);
    refuseUnknownParameters (*loader, settings);
    readPluginSettings (options, settings);
    const auto output = openOutput (options, "-o");

    juce::String error;
    auto instance = OfflineRenderer::createPreparedInstance (*loader, settings, error);

    if (instance == nullptr)
        fail (error);

    instance->releaseResources();
    const auto state = PluginStateCodec::getState (*instance);
    output->write (state.getData(), state.getSize());
    commitAll ({ output.get() });
    return exitOk;
}

/** The input of a render: a file or the demonstration signal, with the rate it runs at. */
struct RenderSource
{
    RenderInput read;
    juce::int64 numFrames = 0;
    double sampleRate = 0.0;
    std::shared_ptr<WavFiles> file; ///< kept open while the render reads it
};

RenderSource openInputFile (const juce::File& path, std::optional<double> seconds, int blockSize)
{
    juce::String error;
    std::shared_ptr<WavFiles> file (WavFiles::open (path, error));

    if (file == nullptr)
        fail (error);

    const auto name = OutsideBytes::getFileName (path);

    if (file->getNumFrames() < file->getAnnouncedFrames())
        warn (name + " holds " + juce::String (file->getNumFrames()) + " of the " +
              juce::String (file->getAnnouncedFrames()) +
              " frames its header announces; the render ends there");

    if (file->getNumChannels() > 2)
        warn (name + " has " + juce::String (file->getNumChannels()) +
              " channels; only the first two are rendered");

    RenderSource source;
    source.file = file;
    source.sampleRate = file->getSampleRate();
    source.numFrames =
        seconds.has_value() ? (juce::int64) std::round (*seconds * source.sampleRate) : file->getNumFrames();

    // Two channels at most are read, a block at a time; they are fitted to the plug-in's inputs.
    auto scratch =
        std::make_shared<juce::AudioBuffer<float>> (juce::jmin (2, file->getNumChannels()), blockSize);
    source.read =
        [file, scratch] (juce::AudioBuffer<float>& block, int numChannels, juce::int64 position, int count)
    {
        if (!file->read (*scratch, position, count))
            return false;

        OfflineRenderer::fitChannels (*scratch, 0, block, numChannels, count);
        return true;
    };

    return source;
}

RenderSource makeDemoSignal (double seconds, double sampleRate, int numChannels)
{
    // The signal is silent after its default length: only that much is held, silence follows.
    auto demo = std::make_shared<juce::AudioBuffer<float>> (
        DemoSignal::generate (sampleRate, juce::jmin (seconds, DemoSignal::defaultSeconds), numChannels));

    RenderSource source;
    source.sampleRate = sampleRate;
    source.numFrames = (juce::int64) std::ceil (seconds * sampleRate);
    source.read = [demo] (juce::AudioBuffer<float>& block, int channels, juce::int64 position, int count)
    {
        const auto held =
            (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, demo->getNumSamples() - position);

        if (held > 0)
            OfflineRenderer::fitChannels (*demo, (int) position, block, channels, held);

        return true;
    };

    return source;
}

int runRender (const Arguments& arguments)
{
    const auto pluginPath = pluginArgument (arguments);
    const Options options (arguments, 2,
                           { "-o", "-i", "--rate", "--block", "--layout", "--set", "--preset", "--state-in",
                             "--state-out", "--seconds" });
    options.require ("-o");
    refuseUnusableNames (options);
    refuseSharedFiles (options, { { "-o", "-i" }, { "--state-out", "--state-in" } });

    RenderSettings settings;
    settings.blockSize = (int) options.getWholeNumber ("--block", 512, 1, 65536);

    if (const auto layout =
            ChannelLayout::parse (options.has ("--layout") ? options.get ("--layout") : "2-2"))
        settings.layout = *layout;
    else
        fail ("option --layout must be 1-1, 1-2 or 2-2, got: " + options.get ("--layout"), exitUsage);

    const auto seconds = options.has ("--seconds")
                             ? std::optional<double> (options.getNumber ("--seconds", 0.0, 0.001, 3600.0))
                             : std::nullopt;
    constexpr juce::int64 lowestRate = 1000, highestRate = 768000, defaultRate = 44100;
    const auto givenRate = (double) options.getWholeNumber ("--rate", defaultRate, lowestRate, highestRate);
    readAssignments (options, settings);
    RenderSource source;

    if (options.has ("-i"))
    {
        source = openInputFile (inputFile (options, "-i"), seconds, settings.blockSize);

        // The input's own rate meets the bounds of --rate.
        if (source.sampleRate != std::round (source.sampleRate) || source.sampleRate < lowestRate ||
            source.sampleRate > highestRate)
            fail ("cannot render at the input's rate of " + juce::String (source.sampleRate) +
                  " Hz: renders run at a whole number of Hz from " + juce::String (lowestRate) + " to " +
                  juce::String (highestRate) + " Hz");

        if (options.has ("--rate") && givenRate != source.sampleRate)
            fail ("the input is at " + juce::String (source.sampleRate) + " Hz; render it at that rate",
                  exitUsage);
    }
    else
    {
        source =
            makeDemoSignal (seconds.value_or (DemoSignal::defaultSeconds), givenRate, settings.layout.inputs);
    }

    settings.sampleRate = source.sampleRate;
    auto loader = loadPlugin (pluginPath);
    refuseUnknownParameters (*loader, settings);
    readPluginSettings (options, settings);

    // The outputs are opened first, so that a path that cannot be written ends the command before
    // the render; they replace their targets only once everything is written.
    const auto output = openOutput (options, "-o");
    const auto stateOutput = options.has ("--state-out") ? openOutput (options, "--state-out") : nullptr;

    FloatWavWriter wav (*output, settings.layout.outputs, (juce::uint32) settings.sampleRate,
                        source.numFrames);
    OutputLevels levels;
    ProgressBar progressBar;
    const auto renderSeconds = (double) source.numFrames / settings.sampleRate;

    // The bar is for a person watching a terminal; nothing but the output goes into a file that an
    // output is written into.
    if (renderSeconds > 1.0 && isatty (STDERR_FILENO) == 1 && !anOutputGoesTo (options, STDERR_FILENO))
        settings.progress = [&progressBar] (double share) { progressBar.show (share); };

    juce::String error;
    const auto result = OfflineRenderer::render (
        *loader, source.numFrames, source.read,
        [&wav, &levels] (const juce::AudioBuffer<float>& block, int count)
        {
            levels.add (block, count);
            return wav.write (block, count);
        },
        settings, error);

    if (!result.has_value() || !wav.finish())
        fail (output->getFailure().isNotEmpty() ? output->getFailure() : error);

    if (source.file != nullptr && source.file->wasCutShort())
        warn (OutsideBytes::getFileName (inputFile (options, "-i")) + " was cut short to " +
              juce::String (source.file->getNumFrames()) +
              " frames while it was rendered; the rest of the render is silent");

    if (stateOutput != nullptr)
        stateOutput->write (result->stateOut.getData(), result->stateOut.getSize());

    commitAll (stateOutput != nullptr ? std::vector<OutputFile*>{ output.get(), stateOutput.get() }
                                      : std::vector<OutputFile*>{ output.get() });

    auto& summary = anOutputGoesTo (options, STDOUT_FILENO) ? std::cerr : std::cout;
    summary << "rendered " << juce::String (renderSeconds, 2) << " s to "
            << ResolvedPath::resolve (options.getBytes ("-o")).getText() << ": peak "
            << decibels (levels.getPeak()) << " dBFS, RMS " << decibels (levels.getRms()) << " dBFS, "
            << juce::String (result->realTimeFactor, 1) << "x real time" << std::endl;

    if (levels.getNumNonFinite() > 0)
        fail (juce::String (levels.getNumNonFinite()) + " output samples are not finite (NaN or infinite)");

    return exitOk;
}
} // namespace

int HostCommands::run (const std::vector<std::string>& argumentBytes)
{
    const Arguments arguments{ argumentBytes, OutsideBytes::toText (argumentBytes) };
    const auto command = arguments.text[0];

    try
    {
        if (helpOptions.contains (command))
            throw HelpRequest{};

        if (command == "--version")
        {
            std::cout << "quillmote-host " << QUILLMOTE_VERSION << "\n";
            return exitOk;
        }

        if (command == "info")
            return runInfo (arguments);

        if (command == "render")
            return runRender (arguments);

        if (command == "state")
            return runState (arguments);

        fail (command.isEmpty() ? juce::String ("no command given") : "unknown command: " + command,
              exitUsage);
    }
    catch (const HelpRequest&)
    {
        std::cout << usageOf (command);
        return exitOk;
    }
    catch (const CommandError& error)
    {
        // The outputs are removed by now: a write that found its reader gone ends the host as its
        // SIGPIPE would, quietly, as for any other command in a pipeline.
        SignalCleanup::endForPendingSignal();
        std::cerr << "quillmote-host: " << error.message << "\n";

        if (error.exitCode == exitUsage)
            std::cerr << usageOf (command);

        return error.exitCode;
    }
}
