/*
 * Reads and writes the settings element in its two byte forms. The host state is an 8-byte header
 * (magic number, text length) followed by the single-line text and a zero byte; preset files are
 * wrapped XML documents. Every outside read goes through readStateBytes or parseDocument into
 * parseUtf8. parseUtf8 builds the juce::XmlElement from SettingsDocumentCheck::readElement, so
 * text from outside never reaches JUCE's XML parser. Parameters are written in list order and
 * applied back by position and name; lock flags are written and read by index.
 */
#include "processor/SettingsElement.h"

#include "processor/BoundedFileReader.h"
#include "processor/FloatParameter.h"
#include "processor/NumberText.h"
#include "processor/SettingsDocumentCheck.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace
{
const juce::String tagSuffix ("_SETTINGS");
const juce::String lockPrefix ("lock");
// Seventeen significant digits already round-trip any double, so a float widened to double and
// written with 20 reads back as the same float.
constexpr int significantDigits = 20;

// writeInt writes little-endian, which is the order readStateBytes reads the magic number and
// length back in with littleEndianInt.
constexpr juce::uint32 stateMagicNumber = 0x21324356;
constexpr size_t stateHeaderSize = 8;

constexpr int presetLineLength = 60;
const juce::String presetEncoding ("UTF-8");

juce::XmlElement::TextFormat getPresetFormat()
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = presetEncoding;
    format.lineWrapLength = presetLineLength;
    return format;
}

juce::String getAttributeName (const juce::AudioProcessorParameter& parameter)
{
    // The largest length keeps the name whole; only spaces are removed, so "Dry Wet" becomes the
    // attribute "DryWet".
    return parameter.getName (std::numeric_limits<int>::max()).removeCharacters (" ");
}

juce::String getLockAttributeName (int index)
{
    return lockPrefix + juce::String (index);
}

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

/** The element of UTF-8 text of exactly numBytes bytes when it is a plain settings document: the
    element that JUCE's parser would build from it, but read by the check, in linear time, so that no
    XML parser ever sees outside text. */
std::unique_ptr<juce::XmlElement> parseUtf8 (const char* text, size_t numBytes)
{
    const auto read = SettingsDocumentCheck::readElement (text, numBytes);

    if (!read.has_value())
        return {};

    // The tag and attribute names come from the check already limited to ASCII name characters;
    // values have their references replaced by characters.
    auto element = std::make_unique<juce::XmlElement> (fromUtf8 (read->tag));

    // The names are distinct and few (the check allows no more), so each goes to the end in turn.
    for (const auto& attribute : read->attributes)
        element->setAttribute (fromUtf8 (attribute.name), fromUtf8 (attribute.value));

    return element;
}
} // namespace

juce::String SettingsElement::getTag (const juce::String& processorName)
{
    return processorName.removeCharacters (" ") + tagSuffix;
}

juce::String SettingsElement::limitPresetName (const juce::String& name)
{
    return name.substring (0, maxPresetNameLength);
}

juce::String SettingsElement::formatValue (double value)
{
    std::ostringstream text;
    // The classic locale keeps '.' as the decimal point and drops digit grouping, whatever the
    // global locale is.
    text.imbue (std::locale::classic());
    text << std::setprecision (significantDigits) << value;
    return text.str();
}

std::optional<float> SettingsElement::readValue (const juce::String& text)
{
    const auto value = NumberText::read (text);

    if (std::isnan (value))
        return {};

    // NaN is gone by here, so the comparison is ordered. Negatives and -0.0 fail "> 0.0" and give
    // an unsigned 0.0f; "1.5" is capped to 1.0.
    return value > 0.0 ? static_cast<float> (std::min (value, 1.0)) : 0.0f;
}

void SettingsElement::addParameters (juce::XmlElement& element,
                                     const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* parameter : parameters)
        if (auto* floatParameter = dynamic_cast<FloatParameter*> (parameter))
            element.setAttribute (getAttributeName (*floatParameter),
                                  formatValue (static_cast<double> (floatParameter->getValue())));
}

juce::Array<juce::AudioProcessorParameter*>
SettingsElement::applyParameters (const juce::XmlElement& element,
                                  const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    juce::Array<juce::AudioProcessorParameter*> applied;
    // Attribute i is compared only with parameter i. A shorter element leaves the later parameters
    // untouched, and attributes past the parameter count are never looked at.
    const auto numPositions = juce::jmin (parameters.size(), element.getNumAttributes());

    for (int position = 0; position < numPositions; ++position)
    {
        auto* parameter = dynamic_cast<FloatParameter*> (parameters[position]);

        // A name mismatch skips only this position; later positions are still tried.
        if (parameter == nullptr || element.getAttributeName (position) != getAttributeName (*parameter))
            continue;

        // "nan" leaves the parameter as it was, and anything else is held within 0..1 before it
        // reaches the parameter and the host.
        const auto value = readValue (element.getAttributeValue (position));

        if (!value.has_value())
            continue;

        // The gesture brackets each set, so the host sees one complete change per parameter.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (*value);
        parameter->endChangeGesture();
        applied.add (parameter);
    }

    return applied;
}

void SettingsElement::addLocks (juce::XmlElement& element, const bool* locks, int numLocks)
{
    // The int overload writes exactly "1" or "0", which getBoolAttribute in readLocks reads back
    // as true and false.
    for (int i = 0; i < numLocks; ++i)
        element.setAttribute (getLockAttributeName (i), locks[i] ? 1 : 0);
}

void SettingsElement::readLocks (const juce::XmlElement& element, bool* locks, int numLocks)
{
    for (int i = 0; i < numLocks; ++i)
        locks[i] = element.getBoolAttribute (getLockAttributeName (i), false);
}

void SettingsElement::writeStateBytes (const juce::XmlElement& element, juce::MemoryBlock& destData)
{
    const auto text = element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto textLength = text.getNumBytesAsUTF8();

    // The stream appends, so destData is emptied first so that it holds only the new state.
    destData.reset();
    juce::MemoryOutputStream out (destData, false);
    out.writeInt (static_cast<int> (stateMagicNumber));
    // The length counts UTF-8 bytes, not characters, and leaves out the final zero byte, so the
    // reader takes exactly the text.
    out.writeInt (static_cast<int> (textLength));
    out.write (text.toRawUTF8(), textLength);
    out.writeByte (0);
}

std::unique_ptr<juce::XmlElement> SettingsElement::readStateBytes (const void* data, int sizeInBytes)
{
    // At least one byte of text must follow the 8-byte header; this also makes the subtraction for
    // available non-negative.
    if (data == nullptr || sizeInBytes <= static_cast<int> (stateHeaderSize))
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagicNumber)
        return {};

    const auto textLength = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    const auto available = static_cast<size_t> (sizeInBytes) - stateHeaderSize;

    // A length beyond the bytes present means the state was cut short.
    if (textLength > available || textLength > maxDocumentSize)
        return {};

    // Only textLength bytes are parsed; the final zero byte and anything after it are ignored.
    return parseUtf8 (bytes + stateHeaderSize, textLength);
}

juce::String SettingsElement::toPresetText (const juce::XmlElement& element)
{
    return element.toString (getPresetFormat());
}

bool SettingsElement::writePresetFile (const juce::XmlElement& element, const juce::File& file)
{
    return element.writeTo (file, getPresetFormat());
}

std::unique_ptr<juce::XmlElement> SettingsElement::readPresetFile (const juce::File& file)
{
    juce::MemoryBlock data;

    if (!BoundedFileReader::read (file, maxDocumentSize, data))
        return {};

    return parseDocument (data.getData(), data.getSize());
}

std::unique_ptr<juce::XmlElement> SettingsElement::parseDocument (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    // The limit applies to the raw bytes before any mark is removed or UTF-16 is decoded.
    if (bytes == nullptr || numBytes > maxDocumentSize)
        return {};

    // FE FF marks big-endian and FF FE little-endian; the two mark bytes are skipped before
    // decoding.
    if (numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) ||
                          juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
    {
        // Every byte after the mark counts: an odd one, a broken surrogate pair or a U+0000 followed
        // by anything refuses the document, as it does in UTF-8.
        const auto text = SettingsDocumentCheck::decodeUtf16 (
            bytes + 2, numBytes - 2, juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes));
        return text.has_value() ? parseUtf8 (text->data(), text->size()) : nullptr;
    }

    // EF BB BF is dropped; bytes without any mark are taken as UTF-8 as they stand.
    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        return parseUtf8 (bytes + 3, numBytes - 3);

    return parseUtf8 (bytes, numBytes);
}
