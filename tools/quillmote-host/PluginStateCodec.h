#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Reads and writes a hosted plug-in's own state bytes.

    JUCE's hosting classes hand out each format's own container: a VST 2.4 bank with the chunk
    inside, a VST3 XML document holding the component's stream (to which JUCE's VST3 wrapper
    appends a private trailer) and an LV2 state in Turtle holding the bytes in base 64. This class
    takes the plug-in's bytes out of these containers and puts new ones in, so that one format's
    state can be compared with and loaded into another's. */
class PluginStateCodec
{
public:
    /** The plug-in's own state bytes; empty when the container could not be read. */
    static juce::MemoryBlock getState (juce::AudioPluginInstance& instance);

    /** Hands the plug-in state bytes, in its format's container; false when that container could
        not be made. */
    static bool setState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);
};
