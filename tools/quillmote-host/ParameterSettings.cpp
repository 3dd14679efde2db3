#include "ParameterSettings.h"
#include "CommandLineValues.h"
#include "PluginStateCodec.h"
#include "SettingsDocuments.h"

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
        error = "no such file: " + presetFile.getFullPathName();
        return false;
    }

    preset = SettingsDocuments::readPreset (presetFile);
    presetName = presetFile.getFileNameWithoutExtension();

    if (preset == nullptr)
    {
        error = "cannot read a preset from " + presetFile.getFullPathName();
        return false;
    }

    return true;
}

// The values reach the plug-in as its own state, in one step and before it is prepared, whichever
// format carries it (an LV2 plug-in would take single parameter changes over only with its next
// block). A preset becomes the state's parameter attributes, all of them in the file's order (the
// plug-in matches each to the parameter in the same position, as when its editor loads a preset) with
// the preset's name; the lock flags and the settings tag stay those of the current state. A NAME=VALUE then
// sets the attribute named like its parameter without spaces; a parameter of the format's wrapper (such as
// VST3's bypass) is set directly.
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
        state = withPreset (*state);

    for (const auto& assignment : assignments)
    {
        auto* parameter = findParameter (instance, assignment.name);

        if (parameter == nullptr)
        {
            error = "unknown parameter: " + assignment.name;
            return false;
        }

        const auto attribute = parameter->getName (1024).removeCharacters (" ");

        if (state->hasAttribute (attribute))
            state->setAttribute (attribute, (double) assignment.value);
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

    return true;
}

void ParameterSettings::applyWrapperParameters (juce::AudioPluginInstance& instance) const
{
    const auto state = SettingsDocuments::readState (PluginStateCodec::getState (instance));

    for (const auto& assignment : assignments)
        if (auto* parameter = findParameter (instance, assignment.name))
            if (state == nullptr || !state->hasAttribute (parameter->getName (1024).removeCharacters (" ")))
                parameter->setValueNotifyingHost (assignment.value);
}

std::unique_ptr<juce::XmlElement> ParameterSettings::withPreset (const juce::XmlElement& currentState) const
{
    // The preset's attributes are copied as one list, in one pass, as they stand (setting them one
    // by one would search the list for each); only the few that follow are looked up.
    auto state = std::make_unique<juce::XmlElement> (*preset);
    state->setTagName (currentState.getTagName());
    state->deleteAllChildElements();
    state->setAttribute ("Preset", presetName);

    for (int i = 0; i < currentState.getNumAttributes(); ++i)
        if (currentState.getAttributeName (i).startsWith ("lock"))
            state->setAttribute (currentState.getAttributeName (i), currentState.getAttributeValue (i));

    return state;
}

juce::AudioProcessorParameter* ParameterSettings::findParameter (juce::AudioPluginInstance& instance,
                                                                 const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (comparableName (parameter->getName (1024)) == comparableName (name))
            return parameter;

    return nullptr;
}
