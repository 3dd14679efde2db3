#include "EditorCheck.h"
#include "HostCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>

int main (int argc, char* argv[])
{
    // Beyond a file-size limit a write fails, and the command with it, rather than the signal
    // ending the host with a temporary file left behind.
    std::signal (SIGXFSZ, SIG_IGN);

    // The host's own message thread: JUCE's hosting classes create and configure plug-ins on it.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return arguments[0] == "editor" ? EditorCheck::run (arguments) : HostCommands::run (arguments);
}
