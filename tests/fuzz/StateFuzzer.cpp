// Host state from anywhere: whatever the bytes, setStateInformation must not crash, must leave
// every parameter within 0..1 and processing running, and the state it then reports must be
// applied whole when it is given back, and read back to the same bytes. Any element the settings
// reader takes from the bytes must be the one that JUCE's XML parser builds from the same text.

#include "FuzzedProcessor.h"

#include "processor/SettingsElement.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace
{
/** Aborts when the reader takes an element that JUCE's parser would build otherwise. */
void checkReadAsJuceParses (const std::uint8_t* data, std::size_t size)
{
    const auto element = SettingsElement::readStateBytes (data, static_cast<int> (size));

    if (element == nullptr)
        return;

    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (data + 4));
    const auto juces = juce::XmlDocument::parse (
        juce::String::fromUTF8 (reinterpret_cast<const char*> (data) + 8, textLength));

    if (juces == nullptr || !element->isEquivalentTo (juces.get(), false))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    checkReadAsJuceParses (data, size);

    auto& processor = FuzzedProcessor::get();
    processor.setStateInformation (data, static_cast<int> (size));
    FuzzedProcessor::checkInvariants (processor);
    FuzzedProcessor::checkStateReadsBack (processor);
    return 0;
}
