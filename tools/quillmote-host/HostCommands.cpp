#include "HostCommands.h"
#include "CommandLineValues.h"
#include "DemoSignal.h"
#include "FloatWavWriter.h"
#include "OfflineRenderer.h"
#include "OutputFile.h"
#include "OutputLevels.h"
#include "PluginStateCodec.h"
#include "SettingsDocuments.h"
#include "WavFiles.h"

#include <iostream>
#include <unistd.h>

namespace
{
constexpr int exitOk = 0, exitFailed = 1, exitUsage = 2;

const char* const usage =
    "usage:\n"
    "  quillmote-host info PLUGIN\n"
    "  quillmote-host render PLUGIN -o OUT.wav [-i IN.wav] [--rate HZ] [--block N] [--layout 1-1|1-2|2-2]\n"
    "                        [--set NAME=VALUE]... [--preset FILE.tqp] [--state-in FILE] [--state-out FILE]\n"
    "                        [--seconds S]\n"
    "  quillmote-host state PLUGIN [--set NAME=VALUE]... [--preset FILE.tqp] [--state-in FILE] -o FILE\n"
    "  quillmote-host editor PLUGIN [--times N]\n"
    "  quillmote-host --help\n"
    "PLUGIN is a .vst3 bundle, an .lv2 bundle folder or a VST 2.4 .so library.\n";

const juce::StringArray helpOptions{ "--help", "-h" };

/** Asks for the usage, wherever it appears among the arguments. */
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
/** The options after the plug-in's path; every option but --set takes one value and may appear once. */
class Options
{
public:
    Options (const juce::StringArray& arguments, int first, const juce::StringArray& allowed)
    {
        for (int i = first; i < arguments.size(); ++i)
        {
            const auto& name = arguments[i];

            if (helpOptions.contains (name))
                throw HelpRequest{};

            if (!allowed.contains (name))
                fail ("unknown option: " + name, exitUsage);

            if (i + 1 >= arguments.size())
                fail ("option " + name + " needs a value", exitUsage);

            if (name != "--set" && values.containsKey (name))
                fail ("option " + name + " given twice", exitUsage);

            if (name == "--set")
                assignments.add (arguments[++i]);
            else
                values.set (name, arguments[++i]);
        }
    }

    bool has (const juce::String& name) const { return values.containsKey (name); }
    juce::String get (const juce::String& name) const { return values[name]; }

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
};

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

std::unique_ptr<PluginLoader> loadPlugin (const juce::String& path)
{
    auto loader = std::make_unique<PluginLoader> (fileArgument (path));

    if (loader->getError().isNotEmpty())
        fail (loader->getError());

    return loader;
}

/** State, preset and --set values from the options, in that order of application. */
void readPluginSettings (const Options& options, RenderSettings& settings)
{
    juce::String error;

    if (options.has ("--state-in"))
    {
        const auto file = fileArgument (options.get ("--state-in"));
        juce::MemoryBlock state;

        if (!SettingsDocuments::readStateFile (file, state))
            fail ("cannot read state from " + file.getFullPathName());

        if (SettingsDocuments::readState (state) == nullptr)
            fail ("cannot read state from " + file.getFullPathName() + ": it holds no plug-in settings");

        settings.stateIn = state;
    }

    if (options.has ("--preset") &&
        !settings.parameters.setPresetFile (fileArgument (options.get ("--preset")), error))
        fail (error);

    for (const auto& assignment : options.assignments)
        if (!settings.parameters.addAssignment (assignment, error))
            fail (error);
}

/** An output option and the input option whose file it may replace. */
struct OutputOption
{
    const char* name;
    const char* replaceableInput;
};

const char* const inputOptions[] = { "-i", "--state-in", "--preset" };

/** Ends the command, before anything is written, when two outputs name one ordinary file, or an
    output names an input. Only an output of the input's own kind (a render of its -i, a state of its
    --state-in) may replace it, through a temporary file: the input is read before it is replaced. */
void refuseSharedFiles (const Options& options, const std::vector<OutputOption>& outputOptions)
{
    std::vector<std::pair<OutputOption, OutputFile::Destination>> outputs;

    for (const auto& option : outputOptions)
        if (options.has (option.name))
            outputs.push_back ({ option, OutputFile::locate (fileArgument (options.get (option.name))) });

    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const auto& [option, destination] = outputs[i];

        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (destination.identity.isOrdinaryFile() && destination.identity == outputs[j].second.identity)
                fail (juce::String ("options ") + option.name + " and " + outputs[j].first.name +
                          " name the same file",
                      exitUsage);

        for (const auto* input : inputOptions)
            if (options.has (input) &&
                FileIdentity::ofPath (fileArgument (options.get (input))) == destination.identity &&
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

    for (const auto* name : { "-o", "--state-out" })
        if (options.has (name))
            if (const auto destination = OutputFile::locate (fileArgument (options.get (name)));
                destination.descriptor >= 0 && destination.identity == identity)
                return true;

    return false;
}

/** The output file at the path, open for writing; ends the command when it cannot be written. */
std::unique_ptr<OutputFile> openOutput (const juce::String& path)
{
    juce::String error;
    auto output = OutputFile::open (fileArgument (path), error);

    if (output == nullptr)
        fail (error);

    return output;
}

/** Finishes an output file; ends the command when anything written to it failed. */
void commit (OutputFile& output)
{
    juce::String error;

    if (!output.commit (error))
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
int runInfo (const juce::StringArray& arguments)
{
    if (helpOptions.contains (arguments[1]))
        throw HelpRequest{};

    if (arguments.size() != 2)
        fail ("info takes exactly one plug-in path", exitUsage);

    auto loader = loadPlugin (arguments[1]);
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

int runState (const juce::StringArray& arguments)
{
    if (arguments.size() < 2)
        fail ("state needs a plug-in path", exitUsage);

    const Options options (arguments, 2, { "-o", "--set", "--preset", "--state-in" });
    const auto outputPath = options.require ("-o");
    refuseSharedFiles (options, { { "-o", "--state-in" } });
    auto loader = loadPlugin (arguments[1]);

    RenderSettings settings;
    readPluginSettings (options, settings);
    const auto output = openOutput (outputPath);

    juce::String error;
    auto instance = OfflineRenderer::createPreparedInstance (*loader, settings, error);

    if (instance == nullptr)
        fail (error);

    instance->releaseResources();
    const auto state = PluginStateCodec::getState (*instance);
    output->write (state.getData(), state.getSize());
    commit (*output);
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

RenderSource openInputFile (const juce::String& filePath, std::optional<double> seconds, int blockSize)
{
    juce::String error;
    const auto path = fileArgument (filePath);
    std::shared_ptr<WavFiles> file (WavFiles::open (path, error));

    if (file == nullptr)
        fail (error);

    const auto name = path.getFileName();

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

int runRender (const juce::StringArray& arguments)
{
    if (arguments.size() < 2)
        fail ("render needs a plug-in path", exitUsage);

    const Options options (arguments, 2,
                           { "-o", "-i", "--rate", "--block", "--layout", "--set", "--preset", "--state-in",
                             "--state-out", "--seconds" });
    const auto outputPath = options.require ("-o");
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
    RenderSource source;

    if (options.has ("-i"))
    {
        source = openInputFile (options.get ("-i"), seconds, settings.blockSize);

        // The input's own rate meets the bounds of --rate.
        if (source.sampleRate != std::round (source.sampleRate) || source.sampleRate < lowestRate ||
            source.sampleRate > highestRate)
            fail ("cannot render at the input's rate of " + juce::String (source.sampleRate) +
                  " Hz: renders run at a whole number of Hz from " + juce::String (lowestRate) + " to " +
                  juce::String (highestRate) + " Hz");

        if (options.has ("--rate") && givenRate != source.sampleRate)
            fail ("the input is at " + juce::String (source.sampleRate) + " Hz; render it at that rate");
    }
    else
    {
        source =
            makeDemoSignal (seconds.value_or (DemoSignal::defaultSeconds), givenRate, settings.layout.inputs);
    }

    settings.sampleRate = source.sampleRate;
    readPluginSettings (options, settings);
    auto loader = loadPlugin (arguments[1]);

    // The outputs are opened first, so that a path that cannot be written ends the command before
    // the render; they replace their targets only once everything is written.
    const auto output = openOutput (outputPath);
    const auto stateOutput = options.has ("--state-out") ? openOutput (options.get ("--state-out")) : nullptr;

    FloatWavWriter wav (*output, settings.layout.outputs, (juce::uint32) settings.sampleRate,
                        source.numFrames);
    OutputLevels levels;
    ProgressBar progressBar;
    const auto renderSeconds = (double) source.numFrames / settings.sampleRate;

    // Nothing but the output goes into a file that an output is written into.
    if (renderSeconds > 1.0 && !anOutputGoesTo (options, STDERR_FILENO))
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
        warn (fileArgument (options.get ("-i")).getFileName() + " was cut short to " +
              juce::String (source.file->getNumFrames()) +
              " frames while it was rendered; the rest of the render is silent");

    if (stateOutput != nullptr)
        stateOutput->write (result->stateOut.getData(), result->stateOut.getSize());

    commit (*output);

    if (stateOutput != nullptr)
        commit (*stateOutput);

    auto& summary = anOutputGoesTo (options, STDOUT_FILENO) ? std::cerr : std::cout;
    summary << "rendered " << juce::String (renderSeconds, 2) << " s to "
            << fileArgument (outputPath).getFullPathName() << ": peak " << decibels (levels.getPeak())
            << " dBFS, RMS " << decibels (levels.getRms()) << " dBFS, "
            << juce::String (result->realTimeFactor, 1) << "x real time" << std::endl;

    if (levels.getNumNonFinite() > 0)
        fail (juce::String (levels.getNumNonFinite()) + " output samples are not finite (NaN or infinite)");

    return exitOk;
}
} // namespace

int HostCommands::run (const juce::StringArray& arguments)
{
    try
    {
        const auto command = arguments[0];

        if (helpOptions.contains (command))
            throw HelpRequest{};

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
        std::cout << usage;
        return exitOk;
    }
    catch (const CommandError& error)
    {
        std::cerr << "quillmote-host: " << error.message << "\n";

        if (error.exitCode == exitUsage)
            std::cerr << usage;

        return error.exitCode;
    }
}
