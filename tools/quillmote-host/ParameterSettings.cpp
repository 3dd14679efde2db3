#include "ParameterSettings.h"
#include "CommandLineValues.h"
#include "OutsideBytes.h"
#include "PluginStateCodec.h"
#include "SettingsDocuments.h"

#include "processor/PresetPaths.h"
#include "processor/SettingsElement.h"

namespace
{
juce::String comparableName (const juce::String& name)
{
    return name.removeCharacters (" ").toLowerCase();
}
} // namespace

bool ParameterSettings::addAssignment (const juce::String& assignment, juce::String& error)
{
    const auto parsed = CommandLineValues::parseAssignment (assignment, error);

    if (!parsed.has_value())
        return false;

    assignments.push_back ({ parsed->name, parsed->value });
    return true;
}

juce::String ParameterSettings::findUnknownName (juce::AudioPluginInstance& instance) const
{
    for (const auto& assignment : assignments)
        if (findParameter (instance, assignment.name) == nullptr)
            return assignment.name;

    return {};
}

bool ParameterSettings::setPresetFile (const juce::File& presetFile, juce::String& error)
{
    if (!presetFile.existsAsFile())
    {
        error = "no such file: " + OutsideBytes::getText (presetFile);
        return false;
    }

    preset = SettingsDocuments::readPreset (presetFile);
    presetName = SettingsElement::limitPresetName (PresetPaths::getPresetName (presetFile));

    if (preset == nullptr)
    {
        error = "cannot read a preset from " + OutsideBytes::getText (presetFile);
        return false;
    }

    return true;
}

// The values reach the plug-in as its own state, in one step and before it is prepared, whichever
// format carries it (an LV2 plug-in would take single parameter changes over only with its next
// block). A preset sets what the plug-in's own preset loading sets: each attribute that stands in its
// parameter's position gives that parameter the value the plug-in reads from it; the preset's name
// follows, and the lock flags and the settings tag stay those of the current state. A NAME=VALUE then
// sets the attribute named like its parameter without spaces; a parameter of the format's wrapper
// (such as VST3's bypass) is set directly. Every value goes in as the plug-in writes it, so the state
// the plug-in then reports is the one it was given, or the settings were not applied.
bool ParameterSettings::applyTo (juce::AudioPluginInstance& instance, juce::String& error) const
{
    if (preset == nullptr && assignments.empty())
        return true;

    const auto current = PluginStateCodec::getState (instance);
    auto state = SettingsDocuments::readState (current);

    if (state == nullptr)
    {
        error = "the plug-in's state cannot be read";
        return false;
    }

    if (preset != nullptr)
        applyPreset (instance, *state);

    for (const auto& assignment : assignments)
    {
        auto* parameter = findParameter (instance, assignment.name);

        if (parameter == nullptr)
        {
            error = "unknown parameter: " + assignment.name;
            return false;
        }

        const auto attribute = getAttributeName (*parameter);

        if (state->hasAttribute (attribute))
            state->setAttribute (attribute, SettingsElement::formatValue (assignment.value));
        else
            parameter->setValueNotifyingHost (assignment.value);
    }

    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (*state, bytes);

    if (!PluginStateCodec::setState (instance, bytes))
    {
        error = "the plug-in's state cannot be set";
        return false;
    }

    const auto reported = SettingsDocuments::readState (PluginStateCodec::getState (instance));

    if (reported == nullptr || !reported->isEquivalentTo (state.get(), false))
    {
        error = "the plug-in did not apply the settings given: the state it reports differs";
        return false;
    }

    return true;
}

void ParameterSettings::applyWrapperParameters (juce::AudioPluginInstance& instance) const
{
    const auto state = SettingsDocuments::readState (PluginStateCodec::getState (instance));

    for (const auto& assignment : assignments)
        if (auto* parameter = findParameter (instance, assignment.name))
            if (state == nullptr || !state->hasAttribute (getAttributeName (*parameter)))
                parameter->setValueNotifyingHost (assignment.value);
}

void ParameterSettings::applyPreset (juce::AudioPluginInstance& instance, juce::XmlElement& state) const
{
    // The plug-in's own attributes come first, in its parameters' order: only those positions count.
    const auto numPositions = juce::jmin (preset->getNumAttributes(), state.getNumAttributes());

    for (int position = 0; position < numPositions; ++position)
    {
        const auto name = preset->getAttributeName (position);

        if (name != state.getAttributeName (position) || !isParameterAttribute (instance, name))
            continue;

        if (const auto value = SettingsElement::readValue (preset->getAttributeValue (position)))
            state.setAttribute (name, SettingsElement::formatValue (*value));
    }

    state.setAttribute (SettingsElement::presetAttribute, presetName);
}

juce::String ParameterSettings::getAttributeName (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (1024).removeCharacters (" ");
}

bool ParameterSettings::isParameterAttribute (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (getAttributeName (*parameter) == name)
            return true;

    return false;
}

juce::AudioProcessorParameter* ParameterSettings::findParameter (juce::AudioPluginInstance& instance,
                                                                 const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (comparableName (parameter->getName (1024)) == comparableName (name))
            return parameter;

    return nullptr;
}
