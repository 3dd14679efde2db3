#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/** Checks outside bytes and reads the element of those that pass, so that no XML parser ever sees
    them: only text of the plain form that settings documents take passes.

    A settings document is strict UTF-8 without zero bytes: white space, comments and processing
    instructions (the XML declaration among them), then one element, then again only white space,
    comments and processing instructions. The element's name and its attributes' names start with an
    ASCII letter, '_' or ':', followed by those, digits, '-' and '.'; each attribute, after white space, is a
    name, '=' and a value in double or single quotes that holds no '<' and no '&' but those of the five
    predefined entities (&amp; &lt; &gt; &quot; &apos;) and of complete character references
    (&#65; or &#x41;) to characters other than U+0000 and the surrogates. No name stands twice among
    the attributes (XML allows none to), and there are at most maxAttributes of them. The element
    ends with "/>", or with ">", white space, comments and processing instructions at most and its
    own end tag.

    Reading takes time linear in the number of bytes, whatever they hold: each byte is looked at a
    bounded number of times, and the attribute names are compared once, sorted.
*/
struct SettingsDocumentCheck
{
    /** Far more attributes than a settings document holds (the host state holds 38): a document
        with more is none. */
    static constexpr size_t maxAttributes = 1024;

    /** An attribute as read: its name and its value with every reference replaced by the character
        it stands for, both UTF-8. */
    struct Attribute
    {
        std::string name;
        std::string value;
    };

    /** The element of a plain document: its tag and its attributes in document order. */
    struct Element
    {
        std::string tag;
        std::vector<Attribute> attributes;
    };

    /** True when the bytes are well-formed UTF-8: no overlong form, no encoded surrogate, nothing
        above U+10FFFF, no cut sequence. */
    static bool isStrictUtf8 (const char* data, size_t numBytes);

    /** The bytes with each byte that is not part of a well-formed UTF-8 sequence (see isStrictUtf8)
        replaced by U+FFFD: well-formed text for names from outside, such as file names. */
    static std::string toWellFormedUtf8 (const char* data, size_t numBytes);

    /** The UTF-8 form of UTF-16 text (byte-order mark already removed), two bytes a unit in the
        byte order given; nothing when the bytes are odd in number or hold a surrogate outside a
        pair. U+0000 becomes a zero byte, which no plain document holds. */
    static std::optional<std::string> decodeUtf16 (const char* data, size_t numBytes, bool bigEndian);

    /** True when the bytes are strict UTF-8 text of the plain form described above. */
    static bool isPlainDocument (const char* data, size_t numBytes);

    /** The element of the bytes when they are a plain document as described above; nothing for any
        other bytes. */
    static std::optional<Element> readElement (const char* data, size_t numBytes);
};
