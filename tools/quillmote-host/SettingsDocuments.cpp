#include "SettingsDocuments.h"

#include "processor/BoundedFileReader.h"
#include "processor/SettingsElement.h"

namespace
{
/** States are far smaller than this; a file of more bytes (or a device without end) is none. */
constexpr size_t maximumStateFileSize = 1 << 20;
} // namespace

std::unique_ptr<juce::XmlElement> SettingsDocuments::readPreset (const juce::File& file)
{
    return SettingsElement::readPresetFile (file);
}

bool SettingsDocuments::readStateFile (const juce::File& file, juce::MemoryBlock& state)
{
    return BoundedFileReader::read (file, maximumStateFileSize, state);
}

std::unique_ptr<juce::XmlElement> SettingsDocuments::readState (const juce::MemoryBlock& state)
{
    if (state.getSize() > (size_t) std::numeric_limits<int>::max())
        return {};

    return SettingsElement::readStateBytes (state.getData(), (int) state.getSize());
}
