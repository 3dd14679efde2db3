#include "HostCommands.h"
#include "DemoSignal.h"
#include "OfflineRenderer.h"
#include "PluginStateCodec.h"
#include "WavFiles.h"

#include <iostream>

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
    "PLUGIN is a .vst3 bundle, an .lv2 bundle folder or a VST 2.4 .so library.\n";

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

    double getNumber (const juce::String& name, double defaultValue, double minimum, double maximum) const
    {
        if (!has (name))
            return defaultValue;

        const auto text = get (name).trim();
        const auto value = text.getDoubleValue();

        if (!text.containsOnly ("0123456789.") || text.isEmpty() || value < minimum || value > maximum)
            fail ("option " + name + " must be a number from " + juce::String (minimum) + " to " +
                      juce::String (maximum) + ", got: " + text,
                  exitUsage);

        return value;
    }

    juce::StringArray assignments;

private:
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

        if (!file.existsAsFile() || !file.loadFileAsData (state))
            fail ("cannot read state from " + file.getFullPathName());

        settings.stateIn = state;
    }

    if (options.has ("--preset") &&
        !settings.parameters.setPresetFile (fileArgument (options.get ("--preset")), error))
        fail (error);

    for (const auto& assignment : options.assignments)
        if (!settings.parameters.addAssignment (assignment, error))
            fail (error);
}

void writeFile (const juce::File& file, const juce::MemoryBlock& data)
{
    file.getParentDirectory().createDirectory();

    if (!file.replaceWithData (data.getData(), data.getSize()))
        fail ("cannot write " + file.getFullPathName());
}

juce::String decibels (float gain)
{
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain, -1000.0f), 1)
                       : juce::String ("-inf");
}

float rmsOf (const juce::AudioBuffer<float>& audio)
{
    double sum = 0.0;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += juce::square ((double) audio.getSample (channel, i));

    const auto count = (double) audio.getNumChannels() * audio.getNumSamples();
    return count > 0.0 ? (float) std::sqrt (sum / count) : 0.0f;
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
    const auto output = fileArgument (options.require ("-o"));
    auto loader = loadPlugin (arguments[1]);

    RenderSettings settings;
    readPluginSettings (options, settings);

    juce::String error;
    auto instance = OfflineRenderer::createPreparedInstance (*loader, settings, error);

    if (instance == nullptr)
        fail (error);

    instance->releaseResources();
    writeFile (output, PluginStateCodec::getState (*instance));
    return exitOk;
}

int runRender (const juce::StringArray& arguments)
{
    if (arguments.size() < 2)
        fail ("render needs a plug-in path", exitUsage);

    const Options options (arguments, 2,
                           { "-o", "-i", "--rate", "--block", "--layout", "--set", "--preset", "--state-in",
                             "--state-out", "--seconds" });
    const auto output = fileArgument (options.require ("-o"));

    RenderSettings settings;
    settings.blockSize = (int) options.getNumber ("--block", 512, 1, 65536);

    if (std::floor (options.getNumber ("--block", 512, 1, 65536)) != settings.blockSize)
        fail ("option --block must be a whole number", exitUsage);

    if (const auto layout =
            ChannelLayout::parse (options.has ("--layout") ? options.get ("--layout") : "2-2"))
        settings.layout = *layout;
    else
        fail ("option --layout must be 1-1, 1-2 or 2-2, got: " + options.get ("--layout"), exitUsage);

    const auto seconds = options.getNumber ("--seconds", 0.0, 0.001, 3600.0);
    juce::AudioBuffer<float> input;

    if (options.has ("-i"))
    {
        juce::String error;
        auto contents = WavFiles::read (fileArgument (options.get ("-i")), error);

        if (!contents.has_value())
            fail (error);

        settings.sampleRate = options.getNumber ("--rate", contents->sampleRate, 1000.0, 768000.0);

        if (settings.sampleRate != contents->sampleRate)
            fail ("the input is at " + juce::String (contents->sampleRate) + " Hz; render it at that rate");

        input = std::move (contents->audio);

        if (options.has ("--seconds"))
            input.setSize (input.getNumChannels(), (int) std::round (seconds * settings.sampleRate), true,
                           true);
    }
    else
    {
        settings.sampleRate = options.getNumber ("--rate", 44100.0, 1000.0, 768000.0);
        input = DemoSignal::generate (settings.sampleRate,
                                      options.has ("--seconds") ? seconds : DemoSignal::defaultSeconds,
                                      settings.layout.inputs);
    }

    readPluginSettings (options, settings);
    auto loader = loadPlugin (arguments[1]);

    ProgressBar progressBar;
    const auto renderSeconds = input.getNumSamples() / settings.sampleRate;

    if (renderSeconds > 1.0)
        settings.progress = [&progressBar] (double share) { progressBar.show (share); };

    juce::String error;
    const auto result = OfflineRenderer::render (*loader, input, settings, error);

    if (!result.has_value())
        fail (error);

    if (!WavFiles::writeFloat (output, result->audio, settings.sampleRate, error))
        fail (error);

    if (options.has ("--state-out"))
        writeFile (fileArgument (options.get ("--state-out")), result->stateOut);

    std::cout << "rendered " << juce::String (renderSeconds, 2) << " s to " << output.getFullPathName()
              << ": peak " << decibels (result->audio.getMagnitude (0, result->audio.getNumSamples()))
              << " dBFS, RMS " << decibels (rmsOf (result->audio)) << " dBFS, "
              << juce::String (result->realTimeFactor, 1) << "x real time" << std::endl;
    return exitOk;
}
} // namespace

int HostCommands::run (const juce::StringArray& arguments)
{
    try
    {
        const auto command = arguments[0];

        if (command == "info")
            return runInfo (arguments);

        if (command == "render")
            return runRender (arguments);

        if (command == "state")
            return runState (arguments);

        fail (command.isEmpty() ? juce::String ("no command given") : "unknown command: " + command,
              exitUsage);
    }
    catch (const CommandError& error)
    {
        std::cerr << "quillmote-host: " << error.message << "\n";

        if (error.exitCode == exitUsage)
            std::cerr << usage;

        return error.exitCode;
    }
}
