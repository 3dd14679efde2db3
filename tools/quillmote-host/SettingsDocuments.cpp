#include "SettingsDocuments.h"

#include "processor/SettingsElement.h"

std::unique_ptr<juce::XmlElement> SettingsDocuments::readPreset (const juce::File& file)
{
    return SettingsElement::readPresetFile (file);
}

std::unique_ptr<juce::XmlElement> SettingsDocuments::readState (const juce::MemoryBlock& state)
{
    if (state.getSize() > (size_t) std::numeric_limits<int>::max())
        return {};

    return SettingsElement::readStateBytes (state.getData(), (int) state.getSize());
}
