// quillmote-snapshot: a picture of the editor for given parameter values.
//
//   quillmote-snapshot [--combination A-F] [--set NAME=VALUE]... -o OUT.png
//
// Builds the processor and its editor from the plug-in's shared code, applies the values, lets the
// editor take in the change messages, and writes Component::createComponentSnapshot as a PNG. The
// presets folder is looked for under a temporary home folder, so the picture never depends on the
// user's presets and the run leaves nothing behind. Needs an X display: run it under xvfb-run -a.

#include "CommandLineValues.h"
#include "OutputFile.h"
#include "OutsideBytes.h"
#include "ResolvedPath.h"
#include "SignalCleanup.h"
#include "editor/QuillmoteAudioProcessorEditor.h"
#include "processor/QuillmoteAudioProcessor.h"

#include <cstdlib>
#include <iostream>
#include <optional>

namespace
{
struct Options
{
    std::vector<std::pair<juce::String, float>> values;
    std::string output; ///< the picture's name, its bytes as given
};

void printUsage()
{
    std::cerr << "usage: quillmote-snapshot [--combination A-F] [--set NAME=VALUE]... -o OUT.png\n"
                 "  --combination X   the effect combination A to F, as its button sets it\n"
                 "  --set NAME=VALUE  a parameter by name (spaces optional) and a normalised value 0..1\n"
                 "  -o OUT.png        the picture to write\n"
                 "Needs an X display; run it under xvfb-run -a.\n";
}

/** The options from the arguments' bytes, or nullopt with the reason in error (empty when only
    the usage is due). */
std::optional<Options> parseArguments (const std::vector<std::string>& argumentBytes, juce::String& error)
{
    const auto args = OutsideBytes::toText (argumentBytes);
    Options options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();

        if (arg == "--combination" && hasValue)
        {
            const auto letter = args[++i].toUpperCase();
            const int index = juce::String ("ABCDEF").indexOf (letter);

            if (letter.length() != 1 || index < 0)
                return std::nullopt;

            options.values.emplace_back ("EffectCombination", static_cast<float> (index) * 0.2f);
        }
        else if (arg == "--set" && hasValue)
        {
            const auto assignment = CommandLineValues::parseAssignment (args[++i], error);

            if (!assignment.has_value())
                return std::nullopt;

            options.values.emplace_back (assignment->name, assignment->value);
        }
        else if (arg == "-o" && hasValue)
        {
            options.output = argumentBytes[(size_t) ++i];
        }
        else
        {
            return std::nullopt;
        }
    }

    if (options.output.empty())
        return std::nullopt;

    return options;
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    const auto wanted = name.removeCharacters (" ");

    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100).removeCharacters (" ").equalsIgnoreCase (wanted))
            return parameter;

    return nullptr;
}

/** Delivers every message posted so far (change messages, async updates) on this thread. */
void deliverPendingMessages()
{
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });

    while (!delivered)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

bool writePng (const juce::Image& image, const std::string& name, juce::String& error)
{
    const auto output = OutputFile::open (name, error);
    juce::PNGImageFormat png;

    if (output == nullptr)
        return false;

    if (!png.writeImageToStream (image, *output))
    {
        error = "cannot write " + output->getTargetName() + ": " +
                (output->getFailure().isNotEmpty() ? output->getFailure()
                                                   : juce::String ("the picture cannot be encoded"));
        return false;
    }

    return output->commit (error);
}

int takeSnapshot (const Options& options)
{
    QuillmoteAudioProcessor processor;

    for (const auto& [name, value] : options.values)
    {
        auto* parameter = findParameter (processor, name);

        if (parameter == nullptr)
        {
            std::cerr << "quillmote-snapshot: no parameter named \"" << name << "\"\n";
            return 1;
        }

        parameter->setValueNotifyingHost (value);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    deliverPendingMessages();

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    editor.reset();

    juce::String error;

    if (!writePng (image, options.output, error))
    {
        std::cerr << "quillmote-snapshot: " << error << "\n";
        return 1;
    }

    std::cout << "quillmote-snapshot: wrote " << ResolvedPath::resolve (options.output).getText() << " ("
              << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Before any thread starts: a signal removes the picture's unfinished temporary file.
    SignalCleanup::start();

    juce::String error;
    const auto options = parseArguments (std::vector<std::string> (argv + 1, argv + argc), error);

    if (!options.has_value())
    {
        if (error.isNotEmpty())
            std::cerr << "quillmote-snapshot: " << error << "\n";

        printUsage();
        return 2;
    }

    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::cerr << "quillmote-snapshot: no X display; run it under xvfb-run -a\n";
        return 1;
    }

    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);

    // JUCE's window code expects an application on a bare X server (no window manager).
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const juce::ScopedJuceInitialiser_GUI gui;

    const int result = takeSnapshot (*options);
    home.getFile().deleteRecursively();
    return result;
}
