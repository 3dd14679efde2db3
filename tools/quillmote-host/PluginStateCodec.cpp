/*
 * Dispatches on the format name in the instance's description: getState asks the instance for its
 * container and unwraps the plug-in's bytes from it, while setState wraps new bytes and hands them
 * back. For VST 2.4 and LV2, setState first reads the plug-in's current container and keeps all of
 * it except the bytes. For VST3 it builds a fresh XML document holding only the component stream.
 * Any other format's container passes through unchanged both ways, and an empty block marks every
 * failure of the helpers.
 */
#include "PluginStateCodec.h"

namespace
{
//==============================================================================
// VST 2.4: a chunk bank ("CcnK" ... "FBCh"), a 156-byte header, the chunk's size as a big-endian
// 32-bit integer and then the chunk.
constexpr size_t vst2SizeOffset = 156;
constexpr size_t vst2ChunkOffset = 160;

juce::MemoryBlock unwrapVst2 (const juce::MemoryBlock& bank)
{
    // Refuses a block too short to reach the chunk, or whose four bytes at offset 8 are not
    // "FBCh".
    if (bank.getSize() < vst2ChunkOffset ||
        juce::String (static_cast<const char*> (bank.getData()) + 8, 4) != "FBCh")
        return {};

    const auto size =
        (size_t) juce::ByteOrder::bigEndianInt (static_cast<const char*> (bank.getData()) + vst2SizeOffset);

    // Compared as a subtraction so that a huge announced size cannot overflow; a 200-byte bank may
    // hold a chunk of at most 40 bytes.
    if (size > bank.getSize() - vst2ChunkOffset)
        return {};

    return { static_cast<const char*> (bank.getData()) + vst2ChunkOffset, size };
}

juce::MemoryBlock wrapVst2 (const juce::MemoryBlock& currentBank, const juce::MemoryBlock& state)
{
    // The header is copied from the instance's own bank rather than built, so that bank must be
    // readable first.
    if (unwrapVst2 (currentBank).isEmpty())
        return {};

    juce::MemoryOutputStream out;
    out.write (currentBank.getData(), vst2SizeOffset);
    // Big-endian, as unwrapVst2 reads it back at offset 156.
    out.writeIntBigEndian ((int) state.getSize());
    out << state;
    return out.getMemoryBlock();
}

//==============================================================================
// VST3: JUCE's host keeps the component's and the edit controller's streams in base 64 inside an
// XML element; JUCE's wrapper ends the component's stream with a private trailer: eight zero bytes,
// its private data, the data's size as a 64-bit integer and the text "JUCEPrivateData".
const juce::String juceTrailerMagic = "JUCEPrivateData";

juce::MemoryBlock withoutJuceTrailer (const juce::MemoryBlock& stream)
{
    const auto magicSize = (size_t) juceTrailerMagic.length();
    const auto* bytes = static_cast<const char*> (stream.getData());
    auto size = stream.getSize();

    // Without the magic at the very end the stream is returned whole; the 16 covers the 64-bit
    // size and the eight zero bytes.
    if (size < magicSize + 16 || juce::String (bytes + size - magicSize, magicSize) != juceTrailerMagic)
        return stream;

    const auto privateSize = (size_t) juce::ByteOrder::littleEndianInt64 (bytes + size - magicSize - 8);

    // Ensures the announced private size fits before the size field and the zero bytes, so the
    // subtraction below cannot wrap.
    if (privateSize > size - magicSize - 16)
        return stream;

    // Example: a 100-byte stream with 10 private bytes loses 15 + 8 + 10 + 8 = 41 bytes, leaving
    // the plug-in's own 59.
    size -= magicSize + 8 + privateSize + 8;
    return { bytes, size };
}

juce::MemoryBlock unwrapVst3 (const juce::MemoryBlock& container)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (container.getData(), (int) container.getSize());
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock stream;

    // Fails when the container is not JUCE's binary XML, has no IComponent child or its text is
    // not base 64.
    if (component == nullptr || !stream.fromBase64Encoding (component->getAllSubText()))
        return {};

    return withoutJuceTrailer (stream);
}

juce::MemoryBlock wrapVst3 (const juce::MemoryBlock& state)
{
    // Only the component stream is written: no edit controller stream and no trailer.
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());

    juce::MemoryBlock container;
    juce::AudioProcessor::copyXmlToBinary (xml, container);
    return container;
}

//==============================================================================
// LV2: the state in Turtle, JUCE's wrapper keeping the bytes in base 64 as a string property whose
// URI ends in "#StateString".
struct Lv2Literal
{
    int start = -1, end = -1;
};

Lv2Literal findLv2StateLiteral (const juce::String& turtle)
{
    // Matches the end of the property's URI together with its closing angle bracket.
    const auto property = turtle.indexOf ("StateString>");

    if (property < 0)
        return {};

    const auto quote = turtle.indexOfChar (property, '"');
    const auto tripleQuoted = turtle.substring (quote, quote + 3) == "\"\"\"";
    // A long literal opens with three quotes and a short one with one; base 64 text holds no
    // quote, so the next quote ends it either way.
    const auto start = quote + (tripleQuoted ? 3 : 1);
    const auto end = turtle.indexOfChar (start, '"');

    if (quote < 0 || end < 0)
        return {};

    return { start, end };
}

juce::MemoryBlock unwrapLv2 (const juce::MemoryBlock& container)
{
    const auto turtle = container.toString();
    const auto literal = findLv2StateLiteral (turtle);
    juce::MemoryBlock state;

    if (literal.start < 0 || !state.fromBase64Encoding (turtle.substring (literal.start, literal.end)))
        return {};

    return state;
}

juce::MemoryBlock wrapLv2 (const juce::MemoryBlock& currentContainer, const juce::MemoryBlock& state)
{
    const auto turtle = currentContainer.toString();
    const auto literal = findLv2StateLiteral (turtle);

    if (literal.start < 0)
        return {};

    // Only the literal's characters change; the rest of the Turtle is kept, stored as UTF-8 bytes
    // without a terminator.
    const auto replaced =
        turtle.replaceSection (literal.start, literal.end - literal.start, state.toBase64Encoding());
    return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() };
}

juce::MemoryBlock getContainer (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock container;
    instance.getStateInformation (container);
    return container;
}
} // namespace

juce::MemoryBlock PluginStateCodec::getState (juce::AudioPluginInstance& instance)
{
    const auto format = instance.getPluginDescription().pluginFormatName;
    const auto container = getContainer (instance);

    if (format == "VST")
        return unwrapVst2 (container);

    if (format == "VST3")
        return unwrapVst3 (container);

    if (format == "LV2")
        return unwrapLv2 (container);

    return container;
}

bool PluginStateCodec::setState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    const auto format = instance.getPluginDescription().pluginFormatName;
    juce::MemoryBlock container;

    if (format == "VST")
        container = wrapVst2 (getContainer (instance), state);
    else if (format == "VST3")
        container = wrapVst3 (state);
    else if (format == "LV2")
        container = wrapLv2 (getContainer (instance), state);
    else
        container = state;

    // This also refuses an empty state given for an unknown format, since the container is then
    // that state.
    if (container.isEmpty())
        return false;

    instance.setStateInformation (container.getData(), (int) container.getSize());
    return true;
}
