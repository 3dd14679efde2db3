#pragma once

#include "PluginLoader.h"

/** Waits until the plug-in has built the Freeze response that its latest settings asked for.

    The plug-in builds that response on its own message thread, from a 6 ms timer that fires a few
    ticks after the last change of a Freeze parameter. Hosted without an editor, each of JUCE 7's
    Linux wrappers (VST3, LV2 and VST 2.4) runs that message thread itself: one "JUCE Plugin Message
    Thread" per loaded binary, shared by all its instances, which dispatches the timer callbacks of
    the binary's one timer thread in order. Nothing of that reaches the host directly, so the wait
    observes it through audio: a probe instance of the same binary is set so that its output is the
    Freeze stage alone (silent until its response is ready), and it is made to rebuild twice after
    the rendering instance's last change. Its timer then ticks after the rendering instance's on the
    shared thread, so once the probe's second response is audible, the rendering instance's rebuild
    has run to its end. */
class FreezeReadiness
{
public:
    /** Blocks until the Freeze responses asked for by every instance of the loader's binary so far are
        built. True at once for a plug-in without the Freeze parameters; false with the reason in
        error when the probe stays silent for too long. Call on the message thread. */
    static bool waitForPendingBuilds (PluginLoader& loader, juce::String& error);
};
