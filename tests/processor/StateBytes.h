#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

/** Host-state bytes around a text: the magic number, the length L (the text's length unless one is
    given), the text and a zero byte. */
inline juce::MemoryBlock makeStateBytes (const std::string& text,
                                         std::optional<juce::uint32> length = std::nullopt)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (length.value_or (static_cast<juce::uint32> (text.size()))));
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return block;
}
