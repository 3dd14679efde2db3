#include "SettingsDocuments.h"

#include "processor/BoundedFileReader.h"
#include "processor/SettingsElement.h"

std::unique_ptr<juce::XmlElement> SettingsDocuments::readPreset (const juce::File& file)
{
    return SettingsElement::readPresetFile (file);
}

bool SettingsDocuments::readStateFile (const juce::File& file, juce::MemoryBlock& state)
{
    // The plug-in takes a state text up to its limit: so does the host, with the text's frame.
    return BoundedFileReader::read (file, SettingsElement::maxStateSize, state);
}

std::unique_ptr<juce::XmlElement> SettingsDocuments::readState (const juce::MemoryBlock& state)
{
    if (state.getSize() > (size_t) std::numeric_limits<int>::max())
        return {};

    return SettingsElement::readStateBytes (state.getData(), (int) state.getSize());
}
