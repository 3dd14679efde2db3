#include "CallerDescriptors.h"
#include "EditorCheck.h"
#include "HostCommands.h"
#include "OutsideBytes.h"
#include "SignalCleanup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <iostream>

int main (int argc, char* argv[])
{
    // Before anything opens a descriptor or starts a thread: which descriptors the caller gave, and
    // the cleanup signals blocked in every thread to come.
    CallerDescriptors::record();
    SignalCleanup::start();

    // Beyond a file-size limit a write fails, and the command with it, rather than the signal
    // ending the host with a temporary file left behind.
    std::signal (SIGXFSZ, SIG_IGN);

    // The host's own message thread: JUCE's hosting classes create and configure plug-ins on it.
    const juce::ScopedJuceInitialiser_GUI juce;

    const std::vector<std::string> arguments (argv + 1, argv + argc);
    const auto exitCode = !arguments.empty() && arguments[0] == "editor"
                              ? EditorCheck::run (OutsideBytes::toText (arguments))
                              : HostCommands::run (arguments);

    // A write whose reader had gone (the results to a closed pipe) ends the host as its SIGPIPE would.
    std::cout.flush();
    SignalCleanup::endForPendingSignal();
    return exitCode;
}
