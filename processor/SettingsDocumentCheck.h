#pragma once

#include <cstddef>

/** Checks outside bytes before any XML parser sees them: only text of the plain form that settings
    documents take passes, so that the parser is never handed input it could misread.

    A settings document is strict UTF-8 without zero bytes: white space, comments and processing
    instructions (the XML declaration among them), then one element, then again only white space,
    comments and processing instructions. The element's name and its attributes' names start with an
    ASCII letter, '_' or ':', followed by those, digits, '-' and '.'; each attribute, after white space, is a
   name, '=' and a value in double or single quotes that holds no '<' and no '&' but those of the five
    predefined entities (&amp; &lt; &gt; &quot; &apos;) and of complete character references
    (&#65; or &#x41;) to characters other than U+0000 and the surrogates. The element ends with
    "/>", or with ">", white space at most and its own end tag.

    Both checks read only the bytes they are given, each byte a bounded number of times.
*/
struct SettingsDocumentCheck
{
    /** True when the bytes are well-formed UTF-8: no overlong form, no encoded surrogate, nothing
        above U+10FFFF, no cut sequence. */
    static bool isStrictUtf8 (const char* data, size_t numBytes);

    /** True when the bytes are strict UTF-8 text of the plain form described above. */
    static bool isPlainDocument (const char* data, size_t numBytes);
};
