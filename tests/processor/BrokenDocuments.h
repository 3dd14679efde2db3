#pragma once

#include <string>
#include <utility>
#include <vector>

/** Entity and character references that are cut, malformed or name no allowed character. Some
    made JUCE's XML parser read past the end of its text; each must make a document unreadable. */
inline const std::vector<std::string> brokenReferences = {
    "&#x",
    "&#x41",
    "&&&&#x",
    "&#x41&#x",
    "&#",
    "&#65",
    "&am",
    "&amp",
    "&",
    "& ;",
    "&#;",
    "&#x;",
    "&#xZZ;",
    "&#X41;",
    "&#6a;",
    "&#0;",
    "&#x0;",
    "&#xD800;",
    "&#xDFFF;",
    "&#x110000;",
    "&#1114112;",
    "&#0000000000065;", // more digits than any reader takes
    "&#x000000041;",
    "&AMP;",
    "&nbsp;",
    "&e;",
};

/** Byte sequences that are not well-formed UTF-8. */
inline const std::vector<std::pair<const char*, std::string>> malformedUtf8 = {
    { "overlong slash C0 AF", "\xc0\xaf" },
    { "overlong C1 BF", "\xc1\xbf" },
    { "overlong slash E0 80 AF", "\xe0\x80\xaf" },
    { "overlong E0 9F BF", "\xe0\x9f\xbf" },
    { "overlong slash F0 80 80 AF", "\xf0\x80\x80\xaf" },
    { "overlong F0 8F BF BF", "\xf0\x8f\xbf\xbf" },
    { "high surrogate ED A0 80", "\xed\xa0\x80" },
    { "low surrogate ED BF BF", "\xed\xbf\xbf" },
    { "surrogate pair as two sequences", "\xed\xa0\xbd\xed\xb8\x80" },
    { "above U+10FFFF F4 90 80 80", "\xf4\x90\x80\x80" },
    { "lead byte F5", "\xf5\x80\x80\x80" },
    { "byte FF", "\xff" },
    { "lone continuation byte", "\x80" },
    { "cut two-byte sequence", "\xc3" },
    { "cut three-byte sequence", "\xe2\x82" },
    { "cut four-byte sequence", "\xf0\x9f\x98" },
    { "ASCII where a continuation belongs", "\xc3\x28" },
};

/** Texts that JUCE's parser would read in some way but that are no plain settings document. */
inline const std::vector<std::pair<const char*, std::string>> documentsThatAreNotPlain = {
    { "empty", "" },
    { "white space only", " \r\n" },
    { "comment only", "<!-- x -->" },
    { "text", "text" },
    { "zero byte after the element", std::string ("<X a=\"1\"/>\0", 11) },
    { "zero byte in a value", std::string ("<X a=\"0\0\"/>", 11) },
    { "zero byte before the element", std::string ("\0<X/>", 5) },
    { "UTF-8 byte-order mark", "\xef\xbb\xbf<X/>" },
    { "open element", "<X a=\"1\">" },
    { "unclosed start tag", "<X a=\"1\"" },
    { "unclosed value", "<X a=\"1/>" },
    { "end tag of another element", "<X></Y>" },
    { "text in the element", "<X>text</X>" },
    { "reference in the element", "<X>&amp;</X>" },
    { "child element", "<X><Y/></X>" },
    { "text after a comment in the element", "<X><!-- c -->text</X>" },
    { "unclosed comment in the element", "<X><!-- </X>" },
    { "instruction in the element", "<X><?p?>text</X>" },
    { "CDATA section", "<X><![CDATA[x]]></X>" },
    { "document type", "<!DOCTYPE X [<!ENTITY e \"1\">]><X a=\"&e;\"/>" },
    { "other declaration", "<!ELEMENT X ANY><X/>" },
    { "unclosed comment", "<!-- <X/>" },
    { "unclosed instruction", "<?xml <X/>" },
    { "two elements", "<X/><Y/>" },
    { "text after the element", "<X/>text" },
    { "space after the opening bracket", "< X/>" },
    { "no name", "</>" },
    { "name with a non-ASCII letter", "<\xc3\xa9/>" },
    { "name starting with a digit", "<1X/>" },
    { "name starting with a hyphen", "<-X/>" },
    { "attribute name starting with a dot", "<X .a=\"1\"/>" },
    { "attribute without value", "<X a/>" },
    { "attribute without quotes", "<X a=1/>" },
    { "attribute without space before it", "<X a=\"1\"b=\"2\"/>" },
    { "attribute without name", "<X =\"1\"/>" },
    { "mismatched quotes", "<X a=\"1'/>" },
    { "less-than in a value", "<X a=\"<\"/>" },
    { "comment between attributes", "<X <!-- c --> a=\"1\"/>" },
    { "attribute named twice", "<X a=\"1\" a=\"1\"/>" },
    { "attribute named twice in an element with an end tag", "<X a=\"1\" b=\"2\" a=\"3\"></X>" },
    { "vertical tab as white space", "<X\va=\"1\"/>" },
    { "no-break space as white space", "<X\xc2\xa0"
                                       "a=\"1\"/>" },
};
