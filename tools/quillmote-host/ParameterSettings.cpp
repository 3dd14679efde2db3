#include "ParameterSettings.h"
#include "PluginStateCodec.h"

namespace
{
juce::String comparableName (const juce::String& name)
{
    return name.removeCharacters (" ").toLowerCase();
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const auto number = std::strtod (start, &end);

    if (trimmed.isEmpty() || end == start || *end != 0 || !std::isfinite (number))
        return std::nullopt;

    return number;
}
} // namespace

bool ParameterSettings::addAssignment (const juce::String& assignment, juce::String& error)
{
    const auto name = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = assignment.fromFirstOccurrenceOf ("=", false, false);

    if (name.isEmpty() || !assignment.containsChar ('='))
    {
        error = "expected NAME=VALUE, got: " + assignment;
        return false;
    }

    const auto value = parseNumber (valueText);

    if (!value.has_value() || *value < 0.0 || *value > 1.0)
    {
        error = "the value of " + name + " must be a number from 0 to 1, got: " + valueText;
        return false;
    }

    assignments.push_back ({ name, (float) *value });
    return true;
}

bool ParameterSettings::setPresetFile (const juce::File& presetFile, juce::String& error)
{
    if (!presetFile.existsAsFile())
    {
        error = "no such file: " + presetFile.getFullPathName();
        return false;
    }

    preset = juce::XmlDocument::parse (presetFile);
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
// block). A preset becomes the state's parameter attributes, in the file's order (the plug-in matches
// each to the parameter in the same position, as when its editor loads a preset) with the preset's
// name; the lock flags and the settings tag stay those of the current state. A NAME=VALUE then sets
// the attribute named like its parameter without spaces; a parameter of the format's wrapper (such
// as VST3's bypass) is set directly.
bool ParameterSettings::applyTo (juce::AudioPluginInstance& instance, juce::String& error) const
{
    if (preset == nullptr && assignments.empty())
        return true;

    const auto current = PluginStateCodec::getState (instance);
    auto state = juce::AudioProcessor::getXmlFromBinary (current.getData(), (int) current.getSize());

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

std::unique_ptr<juce::XmlElement> ParameterSettings::withPreset (const juce::XmlElement& currentState) const
{
    auto state = std::make_unique<juce::XmlElement> (currentState.getTagName());

    for (int i = 0; i < preset->getNumAttributes(); ++i)
        state->setAttribute (preset->getAttributeName (i), preset->getAttributeValue (i));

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
