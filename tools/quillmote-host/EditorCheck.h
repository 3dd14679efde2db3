#pragma once

#include <juce_core/juce_core.h>

/** quillmote-host's "editor" command: opens the plug-in's editor in a window of the host's, lets it
    run for a moment and closes it again, as often as asked, the way a workstation does when the user
    opens and closes the plug-in window. Meant for any X display, including one without a window
    manager, where the host's own windows still work and an X error of the plug-in's ends the host
    as Xlib's default handler would. */
class EditorCheck
{
public:
    /** Runs "editor PLUGIN [--times N]" (arguments[0] is "editor"), or prints the usage when
        --help or -h is among the arguments; returns 0 when every opening and closing worked (or
        the usage was asked for), 1 when one failed and 2 when the arguments are wrong. */
    static int run (const juce::StringArray& arguments);
};
