/*
 * Tests the byte-level checks of SettingsDocumentCheck: strict UTF-8 validation, the test for a
 * plain document of one element, and readElement, which yields the tag and the attributes in order
 * with references replaced. The local wrappers hand a std::string's data and size to the static
 * checks, so a zero byte inside a case is checked rather than ending it. Shared tables of broken
 * inputs from BrokenDocuments.h are run against each check, sometimes placed inside an attribute
 * value or left unclosed, and toHex makes each failure show the exact bytes.
 */
#include "processor/SettingsDocumentCheck.h"

#include "BrokenDocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
bool isStrictUtf8 (const std::string& bytes)
{
    return SettingsDocumentCheck::isStrictUtf8 (bytes.data(), bytes.size());
}

bool isPlainDocument (const std::string& bytes)
{
    return SettingsDocumentCheck::isPlainDocument (bytes.data(), bytes.size());
}

/** Shows the bytes of a case in hexadecimal, for the failure message. */
std::string toHex (const std::string& bytes)
{
    std::ostringstream text;
    text << std::hex << std::setfill ('0');

    // Cast through unsigned char first, so bytes above 0x7f print as two digits instead of a
    // negative int: '\xc3' becomes 195 and prints as "c3".
    for (const auto byte : bytes)
        text << std::setw (2) << static_cast<int> (static_cast<unsigned char> (byte)) << ' ';

    return text.str();
}
} // namespace

TEST (SettingsDocumentCheckTest, Utf8IsAcceptedOnlyInItsShortestFormAndWithoutSurrogates)
{
    // Boundary code points on both sides of each change in sequence length and of the surrogate
    // gap: an off-by-one in any range check flips one of these cases.
    const char* wellFormed[] = {
        "",
        "plain ASCII",
        "\x7f",
        "\xc2\x80",         // U+0080, the first two-byte character
        "\xdf\xbf",         // U+07FF
        "\xe0\xa0\x80",     // U+0800, the first three-byte character
        "\xed\x9f\xbf",     // U+D7FF, just below the surrogates
        "\xee\x80\x80",     // U+E000, just above them
        "\xef\xbf\xbf",     // U+FFFF
        "\xf0\x90\x80\x80", // U+10000, the first four-byte character
        "\xf4\x8f\xbf\xbf", // U+10FFFF, the last character
    };

    for (const auto* bytes : wellFormed)
        EXPECT_TRUE (isStrictUtf8 (bytes)) << toHex (bytes);

    for (const auto& [name, bytes] : malformedUtf8)
        EXPECT_FALSE (isStrictUtf8 (bytes)) << name << ": " << toHex (bytes);
}

TEST (SettingsDocumentCheckTest, OnlyThePlainFormOfOneElementPasses)
{
    // Variants that must still count as plain: both quote styles, whitespace around '=', before
    // '>' and in the end tag, a declaration, comments and instructions outside and inside the
    // element, names with prefix, hyphen, dot and underscore, every predefined entity, and numeric
    // references with leading zeros up to U+10FFFF.
    const char* plain[] = {
        "<X/>",
        "<X></X>",
        "<X a=\"1\"/>",
        "<X a='1' b=\"2\"/>",
        "<X\r\n   a = \"1\"\tb='\"'  ></X  >",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Quillmote_SETTINGS a=\"1\"/>\r\n",
        "<!-- before --><?p x?>\n<X a=\"1\"/><!-- after -->\n<?q?>\n",
        "<my-ns:X.1 _a=\"\xc3\xa9>'\"/>",
        "<X a=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x41;&#xa;&#x10FFFF;&#1114111;&#000000000065;&#x00000041;\"/>",
        "<X><!-- c --></X>",
        "<X a=\"1\">\r\n  <!-- a hand edit -->\r\n  <?p x?><!----></X>",
        "<X a=\"1\" A=\"2\" a.b=\"3\"/>",
    };

    for (const auto* text : plain)
        EXPECT_TRUE (isPlainDocument (text)) << text;

    for (const auto& [name, text] : documentsThatAreNotPlain)
        EXPECT_FALSE (isPlainDocument (text)) << name << ": " << toHex (text);

    // Each broken reference is tried inside a closed value and at the very end of the input, so
    // both the bad reference and input that stops inside it must be refused.
    for (const auto& reference : brokenReferences)
    {
        EXPECT_FALSE (isPlainDocument ("<X a=\"" + reference + "\"/>")) << reference;
        EXPECT_FALSE (isPlainDocument ("<X a=\"" + reference)) << reference;
    }

    // Malformed UTF-8 must be refused even inside an attribute value.
    for (const auto& [name, bytes] : malformedUtf8)
        EXPECT_FALSE (isPlainDocument ("<X a=\"" + bytes + "\"/>")) << name;
}

TEST (SettingsDocumentCheckTest, ReadsTheElementWithItsReferencesReplaced)
{
    // Expected below: &amp; gives '&', &#65; gives 'A', &#x10FFFF; gives its four-byte UTF-8 form,
    // and the CR LF in the value stays as two bytes; the single-quoted value holds a double quote
    // and c stays empty.
    const std::string document =
        "<?xml version=\"1.0\"?><my:X a=\"&amp;&lt;&gt;&#65;&#x10FFFF;\xc3\xa9\r\n\" "
        "b='\"&apos;'\tc=\"\"><!-- c --></my:X>";
    const auto element = SettingsDocumentCheck::readElement (document.data(), document.size());

    ASSERT_TRUE (element.has_value());
    EXPECT_EQ (element->tag, "my:X");

    const std::vector<std::pair<std::string, std::string>> expected{
        { "a", "&<>A\xf4\x8f\xbf\xbf\xc3\xa9\r\n" },
        { "b", "\"'" },
        { "c", "" },
    };

    // Attributes must come back in document order, so they are compared by index.
    ASSERT_EQ (element->attributes.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (element->attributes[i].name, expected[i].first) << i;
        EXPECT_EQ (element->attributes[i].value, expected[i].second) << i;
    }
}

TEST (SettingsDocumentCheckTest, AnElementHoldsAtMostTheLimitOfAttributes)
{
    // Builds "<X a0='' a1='' …" with distinct names, so only the count, not a duplicate name, can
    // cause a refusal.
    const auto withAttributes = [] (size_t count, const std::string& end)
    {
        std::string text = "<X";

        for (size_t i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=''";

        return text + end;
    };

    // The limit is pinned here by its number, not by the constant it is read from.
    for (const auto* end : { "/>", "></X>" })
    {
        EXPECT_TRUE (isPlainDocument (withAttributes (1024, end))) << end;
        EXPECT_FALSE (isPlainDocument (withAttributes (1025, end))) << end;
    }
}

TEST (SettingsDocumentCheckTest, EveryCutOfAPlainDocumentIsRefused)
{
    const std::string document = "<X a=\"1&amp;\" b='&#x41;'><!-- c --></X>";

    // Every proper prefix, the empty one included, must be refused; the full document is then
    // accepted, so the refusals come from the cut alone.
    for (size_t length = 0; length < document.size(); ++length)
        EXPECT_FALSE (isPlainDocument (document.substr (0, length))) << document.substr (0, length);

    EXPECT_TRUE (isPlainDocument (document));
}

TEST (SettingsDocumentCheckTest, NeverReadsPastTheBytesGiven)
{
    // Each text is copied into a buffer of exactly its size: AddressSanitizer reports any read past it.
    for (const auto& reference : brokenReferences)
    {
        // The broken reference is tried in an attribute value, in element content and inside an
        // unclosed comment after the element.
        for (const auto& text : { "<X a=\"" + reference, "<X>" + reference, "<X a=\"1\"/><!--" + reference })
        {
            // A heap buffer of exactly text.size() bytes with no terminator, so a check that reads
            // until a zero byte overruns it.
            const std::unique_ptr<char[]> exact (new char[text.size()]);
            std::copy (text.begin(), text.end(), exact.get());
            EXPECT_FALSE (SettingsDocumentCheck::isPlainDocument (exact.get(), text.size())) << text;
        }
    }
}
