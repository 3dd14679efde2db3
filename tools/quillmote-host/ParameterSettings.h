#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Parameter values that a command applies to a hosted plug-in: those of a preset file, then those
    given one by one as NAME=VALUE (later ones win). Names are the parameters' names as the host
    sees them, compared without spaces and without regard to case. */
class ParameterSettings
{
public:
    /** Adds one "NAME=VALUE" assignment; false with the reason in error when VALUE is not a number
        in 0..1. */
    bool addAssignment (const juce::String& assignment, juce::String& error);

    /** True when NAME=VALUE assignments were added. */
    bool hasAssignments() const noexcept { return !assignments.empty(); }

    /** The first assignment's name that is none of the instance's parameters, or empty. */
    juce::String findUnknownName (juce::AudioPluginInstance& instance) const;

    /** Sets the preset file to apply (the plug-in's settings element, as its editor saves it), named
        as the plug-in names a preset file (PresetPaths::getPresetName). False with the reason in
        error when the plug-in's reader refuses the file. */
    bool setPresetFile (const juce::File& presetFile, juce::String& error);

    /** Gives the instance the values, through its state; false with the reason in error when a name
        is not one of its parameters, the state cannot be read or set, or the plug-in then reports
        another state than the one it was given. */
    bool applyTo (juce::AudioPluginInstance& instance, juce::String& error) const;

    /** Sets again the values of parameters that the format's wrapper adds (such as bypass), which
        the plug-in's state does not carry. JUCE's LV2 host hands such a value to the plug-in only
        with the next processed block, and preparing rebuilds the plug-in from its ports before
        that: call this after preparing. */
    void applyWrapperParameters (juce::AudioPluginInstance& instance) const;

    /** The instance's parameter whose name matches, or nullptr. */
    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance,
                                                         const juce::String& name);

private:
    /** Sets in the plug-in's state what the plug-in's own loading of the preset would set. */
    void applyPreset (juce::AudioPluginInstance& instance, juce::XmlElement& state) const;

    /** The state attribute of a parameter: its name without spaces. */
    static juce::String getAttributeName (const juce::AudioProcessorParameter& parameter);

    /** True when name is the state attribute of one of the instance's parameters. */
    static bool isParameterAttribute (juce::AudioPluginInstance& instance, const juce::String& name);

    struct Assignment
    {
        juce::String name;
        float value;
    };

    std::shared_ptr<const juce::XmlElement> preset;
    juce::String presetName;
    std::vector<Assignment> assignments;
};
