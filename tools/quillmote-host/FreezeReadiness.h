#pragma once

#include "PluginLoader.h"

/** Waits until the plug-in has built the Freeze response that its latest settings asked for.

    The plug-in builds that response while it prepares, when its state was set before. JUCE's LV2
    host does it the other way round: its prepareToPlay makes a new plug-in instance, which prepares
    as it is made, and restores the state into it afterwards. The response for that state then comes
    from the plug-in's debounce timer, which ticks every 6 ms from an instance's construction on and
    rebuilds at the third tick after a change. Hosted without an editor, each of JUCE 7's Linux
    wrappers runs the plug-in's message thread itself: one "JUCE Plugin Message Thread" per loaded
    binary, shared by all its instances, which runs the timers of all of them. Nothing of that
    reaches the host directly, so the wait observes it through audio: a probe instance of the same
    binary is set so that its output is the Freeze stage alone (silent until its response is ready),
    and it is made to rebuild twice from its timer after the rendering instance's last change. Its
    timer has then ticked at least six times, and the rendering instance's as often within a tick,
    so that instance's rebuild has run to its end. */
class FreezeReadiness
{
public:
    /** Blocks until the Freeze responses asked for by every instance of the loader's binary so far are
        built. True at once for a format whose host sets the state before preparing (VST3, VST 2.4)
        and for a plug-in without the Freeze parameters; false with the reason in error when the
        probe stays silent for too long. Call on the message thread. */
    static bool waitForPendingBuilds (PluginLoader& loader, juce::String& error);
};
