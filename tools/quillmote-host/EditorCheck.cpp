// The X headers and JUCE's X window system class, to tell the host's own X connection from a
// plug-in's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorCheck.h"
#include "CommandLineValues.h"
#include "PluginLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
constexpr int exitOk = 0, exitFailed = 1, exitUsage = 2;
constexpr int defaultTimes = 2, maximumTimes = 100;
constexpr int openMilliseconds = 300; // long enough for the editor's first paints and timer ticks

const char* const usage =
    "usage: quillmote-host editor PLUGIN [--times N]\n"
    "Opens and closes the plug-in's editor N times (default 2) on the X display in DISPLAY.\n";

::Display* hostDisplay = nullptr;

/** The host's X error handler. Errors on the host's own connection come from JUCE's hosting
    windows, which ask a display without a window manager for atoms it does not have; a host built
    on a desktop toolkit would not make them, so they are ignored. An error on any other connection
    is the plug-in's: reported and fatal, exactly as with Xlib's default handler. */
int handleXError (::Display* display, XErrorEvent* event)
{
    if (display == hostDisplay)
        return 0;

    char text[256] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::cerr << "quillmote-host: X error in the plug-in: " << text << " (request "
              << (int) event->request_code << ")" << std::endl;
    std::_Exit (exitFailed);
}

/** Opens the host's X connection and installs the error handler; false without a display. */
bool connectToDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (windowSystem == nullptr || !windowSystem->isX11Available() || windowSystem->getDisplay() == nullptr)
        return false;

    hostDisplay = windowSystem->getDisplay();
    XSetErrorHandler (handleXError);
    return true;
}

/** The host's window around a plug-in editor. */
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("quillmote-host", juce::Colours::black, juce::DocumentWindow::closeButton,
                                true)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setVisible (true);
    }

    ~HostWindow() override { clearContentComponent(); }

    void closeButtonPressed() override {}
};

/** Opens the editor, lets it run and closes it; the error, or empty when that worked. */
juce::String openAndClose (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
        return "the plug-in opened no editor";

    const auto size = juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight());
    {
        HostWindow window (*editor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (openMilliseconds);
    }
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (openMilliseconds);
    std::cout << "opened and closed the editor (" << size << ")" << std::endl;
    return {};
}
} // namespace

int EditorCheck::run (const juce::StringArray& arguments)
{
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        std::cout << usage;
        return exitOk;
    }

    const bool timesGiven = arguments.size() == 4 && arguments[2] == "--times";
    const auto times = timesGiven ? CommandLineValues::parseWholeNumber (arguments[3])
                                  : std::optional<juce::int64> (defaultTimes);

    if ((arguments.size() != 2 && !timesGiven) || !times || *times < 1 || *times > maximumTimes)
    {
        std::cerr << usage;
        return exitUsage;
    }

    if (!connectToDisplay())
    {
        std::cerr
            << "quillmote-host: no X display to open the editor on (DISPLAY is not set or not reachable)\n";
        return exitFailed;
    }

    const auto loader = PluginLoader::forName (arguments[1].toStdString());

    if (loader->getError().isNotEmpty())
    {
        std::cerr << "quillmote-host: " << loader->getError() << "\n";
        return exitFailed;
    }

    juce::String error;
    auto instance = loader->createInstance (44100.0, 512, error);

    for (juce::int64 i = 0; i < *times && instance != nullptr && error.isEmpty(); ++i)
        error = openAndClose (*instance);

    if (instance == nullptr || error.isNotEmpty())
    {
        std::cerr << "quillmote-host: " << error << "\n";
        return exitFailed;
    }

    return exitOk;
}
