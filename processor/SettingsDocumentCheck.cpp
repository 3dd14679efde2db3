#include "processor/SettingsDocumentCheck.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace
{
/** The well-formed UTF-8 sequences that start with a byte of [leadLow, leadHigh]: their length and
    the range of their second byte; any further byte lies in 80..BF. */
struct Utf8Sequence
{
    unsigned char leadLow, leadHigh;
    size_t length;
    unsigned char secondLow, secondHigh;
};

constexpr Utf8Sequence utf8Sequences[] = {
    { 0xc2, 0xdf, 2, 0x80, 0xbf }, { 0xe0, 0xe0, 3, 0xa0, 0xbf }, // below A0 would be an overlong form
    { 0xe1, 0xec, 3, 0x80, 0xbf }, { 0xed, 0xed, 3, 0x80, 0x9f }, // above 9F would be a surrogate
    { 0xee, 0xef, 3, 0x80, 0xbf }, { 0xf0, 0xf0, 4, 0x90, 0xbf }, // below 90 would be an overlong form
    { 0xf1, 0xf3, 4, 0x80, 0xbf }, { 0xf4, 0xf4, 4, 0x80, 0x8f }, // above 8F would lie beyond U+10FFFF
};

constexpr unsigned char continuationLow = 0x80;
constexpr unsigned char continuationHigh = 0xbf;

constexpr unsigned long largestCodePoint = 0x10ffff;
constexpr unsigned long firstSurrogate = 0xd800;
constexpr unsigned long lastHighSurrogate = 0xdbff;
constexpr unsigned long lastSurrogate = 0xdfff;
constexpr unsigned long replacementCharacter = 0xfffd;

/** JUCE's parser gives up on a character reference with more digits than these. */
constexpr int maxHexDigits = 8;
constexpr int maxDecimalDigits = 12;

/** The five predefined entities, each without its ampersand, and the character it stands for. */
constexpr std::pair<std::string_view, char> predefinedEntities[] = {
    { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' },
};

bool isWithin (unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

/** The length of the well-formed UTF-8 sequence at the start of [p, end), or 0 when there is none. */
size_t getSequenceLength (const unsigned char* p, const unsigned char* end)
{
    if (*p < continuationLow)
        return 1;

    for (const auto& sequence : utf8Sequences)
    {
        if (!isWithin (*p, sequence.leadLow, sequence.leadHigh))
            continue;

        if (static_cast<size_t> (end - p) < sequence.length ||
            !isWithin (p[1], sequence.secondLow, sequence.secondHigh))
            return 0;

        for (size_t i = 2; i < sequence.length; ++i)
            if (!isWithin (p[i], continuationLow, continuationHigh))
                return 0;

        return sequence.length;
    }

    return 0;
}

bool isWhiteSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameStartCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameCharacter (char c)
{
    return isNameStartCharacter (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

/** The value of c as a digit of the base (10 or 16), or -1. */
int getDigitValue (char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

bool isReferableCharacter (unsigned long codePoint)
{
    return codePoint != 0 && codePoint <= largestCodePoint &&
           (codePoint < firstSurrogate || codePoint > lastSurrogate);
}

/** A cursor over the document's bytes that never moves past their end. */
class Scanner
{
public:
    Scanner (const char* data, size_t numBytes)
        : position (data)
        , end (data + numBytes)
    {
    }

    bool isAtEnd() const { return position == end; }

    /** The byte at the cursor; a zero byte at the end (the document holds none of its own). */
    char peek() const { return isAtEnd() ? '\0' : *position; }

    /** The byte at the cursor, moving past it; only when not at the end. */
    char next() { return *position++; }

    /** Moves past token when the bytes at the cursor are token. */
    bool skip (std::string_view token)
    {
        if (static_cast<size_t> (end - position) < token.size() ||
            std::memcmp (position, token.data(), token.size()) != 0)
            return false;

        position += token.size();
        return true;
    }

    /** Moves just past the first token at or after the cursor; false when there is none. */
    bool skipPast (std::string_view token)
    {
        const auto found = std::search (position, end, token.begin(), token.end());

        if (found == end)
            return false;

        position = found + token.size();
        return true;
    }

    /** Moves past white space; true when there was any. */
    bool skipWhiteSpace()
    {
        const auto start = position;

        while (!isAtEnd() && isWhiteSpace (*position))
            ++position;

        return position != start;
    }

    /** Moves past a name and returns it; empty when no name stands at the cursor. */
    std::string_view readName()
    {
        const auto start = position;

        if (isAtEnd() || !isNameStartCharacter (*position))
            return {};

        while (!isAtEnd() && isNameCharacter (*position))
            ++position;

        return { start, static_cast<size_t> (position - start) };
    }

private:
    const char* position;
    const char* end;
};

/** White space, comments and processing instructions, the only things allowed around the element
    and between its tags. */
bool skipMiscellany (Scanner& scanner)
{
    for (;;)
    {
        scanner.skipWhiteSpace();

        if (scanner.skip ("<!--"))
        {
            if (!scanner.skipPast ("-->"))
                return false;
        }
        else if (scanner.skip ("<?"))
        {
            if (!scanner.skipPast ("?>"))
                return false;
        }
        else
        {
            return true;
        }
    }
}

/** Appends the UTF-8 form of a character (U+0000 to U+10FFFF, no surrogate). */
void appendUtf8 (std::string& text, unsigned long codePoint)
{
    const auto byte = [] (unsigned long bits) { return static_cast<char> (bits); };

    if (codePoint < 0x80)
    {
        text += byte (codePoint);
    }
    else if (codePoint < 0x800)
    {
        text += byte (0xc0 | (codePoint >> 6));
        text += byte (0x80 | (codePoint & 0x3f));
    }
    else if (codePoint < 0x10000)
    {
        text += byte (0xe0 | (codePoint >> 12));
        text += byte (0x80 | ((codePoint >> 6) & 0x3f));
        text += byte (0x80 | (codePoint & 0x3f));
    }
    else
    {
        text += byte (0xf0 | (codePoint >> 18));
        text += byte (0x80 | ((codePoint >> 12) & 0x3f));
        text += byte (0x80 | ((codePoint >> 6) & 0x3f));
        text += byte (0x80 | (codePoint & 0x3f));
    }
}

/** A predefined entity or a complete character reference, just after its ampersand: appends the
    character it stands for to value. */
bool readReference (Scanner& scanner, std::string& value)
{
    for (const auto& [entity, character] : predefinedEntities)
    {
        if (scanner.skip (entity))
        {
            value += character;
            return true;
        }
    }

    if (!scanner.skip ("#"))
        return false;

    const auto base = scanner.skip ("x") ? 16 : 10;
    const auto maxDigits = base == 16 ? maxHexDigits : maxDecimalDigits;
    unsigned long codePoint = 0;
    int numDigits = 0;

    for (int digit; (digit = getDigitValue (scanner.peek(), base)) >= 0; scanner.next())
    {
        if (++numDigits > maxDigits)
            return false;

        codePoint =
            std::min (codePoint * static_cast<unsigned long> (base) + static_cast<unsigned long> (digit),
                      largestCodePoint + 1);
    }

    if (numDigits == 0 || !scanner.skip (";") || !isReferableCharacter (codePoint))
        return false;

    appendUtf8 (value, codePoint);
    return true;
}

/** A quoted value: its text, references replaced, goes to value. */
bool readAttributeValue (Scanner& scanner, std::string& value)
{
    const auto quote = scanner.peek();

    if (quote != '"' && quote != '\'')
        return false;

    scanner.next();

    while (!scanner.isAtEnd())
    {
        const auto c = scanner.next();

        if (c == quote)
            return true;

        if (c == '<' || (c == '&' && !readReference (scanner, value)))
            return false;

        if (c != '&')
            value += c; // a reference has added its character
    }

    return false;
}

/** True when two of the attributes bear the same name. */
bool hasRepeatedName (const std::vector<SettingsDocumentCheck::Attribute>& attributes)
{
    std::vector<std::string_view> names;
    names.reserve (attributes.size());

    for (const auto& attribute : attributes)
        names.emplace_back (attribute.name);

    std::sort (names.begin(), names.end());
    return std::adjacent_find (names.begin(), names.end()) != names.end();
}

/** The element with its attributes and, unless it closes itself, white space, comments and
    processing instructions and its end tag. */
bool readSettingsElement (Scanner& scanner, SettingsDocumentCheck::Element& element)
{
    if (!scanner.skip ("<"))
        return false;

    const auto tag = scanner.readName();

    if (tag.empty())
        return false;

    element.tag = tag;

    for (;;)
    {
        const auto separated = scanner.skipWhiteSpace();

        if (scanner.skip ("/>"))
            return true;

        if (scanner.skip (">"))
            break;

        const auto name = separated ? scanner.readName() : std::string_view();

        if (name.empty() || element.attributes.size() == SettingsDocumentCheck::maxAttributes)
            return false;

        scanner.skipWhiteSpace();

        if (!scanner.skip ("="))
            return false;

        scanner.skipWhiteSpace();
        auto& attribute = element.attributes.emplace_back();
        attribute.name = name;

        if (!readAttributeValue (scanner, attribute.value))
            return false;
    }

    if (!skipMiscellany (scanner) || !scanner.skip ("</") || scanner.readName() != tag)
        return false;

    scanner.skipWhiteSpace();
    return scanner.skip (">");
}
} // namespace

bool SettingsDocumentCheck::isStrictUtf8 (const char* data, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (data);
    const auto* end = p + numBytes;

    while (p != end)
    {
        const auto length = getSequenceLength (p, end);

        if (length == 0)
            return false;

        p += length;
    }

    return true;
}

std::string SettingsDocumentCheck::toWellFormedUtf8 (const char* data, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (data);
    const auto* end = p + numBytes;
    std::string text;
    text.reserve (numBytes);

    while (p != end)
    {
        const auto length = getSequenceLength (p, end);

        if (length == 0)
        {
            appendUtf8 (text, replacementCharacter);
            ++p;
            continue;
        }

        text.append (reinterpret_cast<const char*> (p), length);
        p += length;
    }

    return text;
}

std::optional<std::string> SettingsDocumentCheck::decodeUtf16 (const char* data, size_t numBytes,
                                                               bool bigEndian)
{
    if (numBytes % 2 != 0)
        return {};

    const auto* p = reinterpret_cast<const unsigned char*> (data);
    const auto* end = p + numBytes;
    const auto nextUnit = [&p, bigEndian]
    {
        const auto unit = bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
        p += 2;
        return static_cast<unsigned long> (unit);
    };

    std::string text;
    text.reserve (numBytes);

    while (p != end)
    {
        auto codePoint = nextUnit();

        if (codePoint >= firstSurrogate && codePoint <= lastSurrogate)
        {
            if (codePoint > lastHighSurrogate || p == end)
                return {};

            const auto low = nextUnit();

            if (low <= lastHighSurrogate || low > lastSurrogate)
                return {};

            codePoint = 0x10000 + ((codePoint - firstSurrogate) << 10) + (low - lastHighSurrogate - 1);
        }

        appendUtf8 (text, codePoint);
    }

    return text;
}

bool SettingsDocumentCheck::isPlainDocument (const char* data, size_t numBytes)
{
    return readElement (data, numBytes).has_value();
}

std::optional<SettingsDocumentCheck::Element> SettingsDocumentCheck::readElement (const char* data,
                                                                                  size_t numBytes)
{
    if (data == nullptr || std::find (data, data + numBytes, '\0') != data + numBytes ||
        !isStrictUtf8 (data, numBytes))
        return {};

    Scanner scanner (data, numBytes);
    Element element;

    if (!skipMiscellany (scanner) || !readSettingsElement (scanner, element) || !skipMiscellany (scanner) ||
        !scanner.isAtEnd() || hasRepeatedName (element.attributes))
        return {};

    return element;
}
