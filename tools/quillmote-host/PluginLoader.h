#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

/** Finds the plug-in in a VST3 bundle, an LV2 bundle folder or a VST 2.4 shared library and creates
    instances of it through JUCE's hosting classes, as a workstation would. */
class PluginLoader
{
public:
    /** Looks up the plug-in at pluginPath; getError() tells whether that worked. */
    explicit PluginLoader (const juce::File& pluginPath);

    /** Looks up the plug-in by its name as a command was given it (its bytes), resolved whole by
        the kernel (every link, "..", a final "/"); getError() tells whether that worked. */
    static std::unique_ptr<PluginLoader> forName (const std::string& name);

    /** Why the plug-in could not be found; empty when it was. */
    const juce::String& getError() const noexcept { return error; }

    /** The plug-in's description as its format reports it. */
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    /** The format's name as JUCE gives it: "VST3", "LV2" or "VST". */
    juce::String getFormatName() const { return description.pluginFormatName; }

    /** The plug-in's name as it reports it. (JUCE's VST 2.4 host names a plug-in after its file on
        Linux; this asks the plug-in.) */
    static juce::String getPluginName (juce::AudioPluginInstance& instance);

    /** A new instance set up for the given rate and block size, or nullptr with the reason in
        errorMessage. Must be called on the message thread. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize,
                                                               juce::String& errorMessage);

private:
    PluginLoader() = default;

    juce::String findDescription (const juce::File& pluginPath);
    juce::String findLv2Description (const juce::File& bundle);

    juce::AudioPluginFormatManager formatManager;
    juce::PluginDescription description;
    juce::String error;
};
