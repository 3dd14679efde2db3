/*
 * Tests SettingsElement's conversions between juce::XmlElement and bytes: the host-state frame
 * that makeStateBytes builds (magic number, length, text, zero byte), preset text with its
 * declaration and line wrapping, and parseDocument for UTF-8 or UTF-16 preset files. Reading goes
 * through readStateBytes or parseDocument, and each case these tests refuse (framing, encoding,
 * size or structure) must give nullptr. Accepted documents must match, attribute for attribute and
 * in written form, what juce::XmlDocument builds. The utf16 helper produces either byte order and
 * can insert single code units that no UTF-8 text encodes.
 */
#include "processor/SettingsElement.h"

#include "StateBytes.h"

#include "processor/SettingsDocumentCheck.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace
{
std::unique_ptr<juce::XmlElement> readState (const juce::MemoryBlock& bytes)
{
    // readStateBytes takes an int size, so the block's size is narrowed here.
    return SettingsElement::readStateBytes (bytes.getData(), static_cast<int> (bytes.getSize()));
}

std::unique_ptr<juce::XmlElement> parse (const std::string& bytes)
{
    return SettingsElement::parseDocument (bytes.data(), bytes.size());
}

/** UTF-16 bytes in the byte order given: the byte-order mark, then the units of each text (UTF-8
    text, or single code units given as numbers). */
std::string utf16 (bool bigEndian, std::initializer_list<std::variant<std::string, int>> parts)
{
    std::string bytes;
    // Writes one 16-bit unit in the chosen order: 0xd83c gives d8 3c big-endian and 3c d8
    // little-endian.
    const auto addUnit = [&bytes, bigEndian] (int unit)
    {
        const auto high = static_cast<char> (unit >> 8), low = static_cast<char> (unit & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };

    // The byte-order mark comes first, so parseDocument can tell which order the units are in.
    addUnit (0xfeff);

    for (const auto& part : parts)
    {
        // An int part is written as a raw unit, so tests can place a lone surrogate or a U+0000
        // that a well-formed UTF-8 string would not give.
        if (std::holds_alternative<int> (part))
        {
            addUnit (std::get<int> (part));
            continue;
        }

        const auto& utf8 = std::get<std::string> (part);
        const auto text = juce::String::fromUTF8 (utf8.data(), (int) utf8.size());

        // p steps one character at a time; the inner loop copies the one unit, or the two units of
        // a surrogate pair, that lie between p and p + 1.
        for (auto p = text.toUTF16(); !p.isEmpty(); ++p)
            for (auto unit = p.getAddress(); unit != (p + 1).getAddress(); ++unit)
                addUnit (*unit);
    }

    return bytes;
}

std::string repeat (const std::string& text, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += text;

    return result;
}
} // namespace

TEST (SettingsElementTest, TagIsTheSpacelessNameWithSuffix)
{
    EXPECT_EQ (SettingsElement::getTag ("Quillmote"), "Quillmote_SETTINGS");
    EXPECT_EQ (SettingsElement::getTag ("Two Words "), "TwoWords_SETTINGS");
}

TEST (SettingsElementTest, ValuesAreWrittenWithTwentySignificantDigits)
{
    // The float nearest each decimal, printed to twenty significant digits with trailing zeros
    // dropped: 0.71f prints as 0.70999997854232788086, while 0.5f, 1 and 0 print short; small
    // magnitudes such as 0.0001f switch to exponent form.
    const std::vector<std::pair<float, const char*>> cases{
        { 0.5f, "0.5" },
        { 1.0f, "1" },
        { 0.0f, "0" },
        { 0.71f, "0.70999997854232788086" },
        { 0.65f, "0.64999997615814208984" },
        { 0.3f, "0.30000001192092895508" },
        { 0.001f, "0.0010000000474974513054" },
        { 0.0001f, "9.9999997473787516356e-05" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (SettingsElement::formatValue (static_cast<double> (value)), text) << text;
}

TEST (SettingsElementTest, StateBytesFrameTheElementOnOneLine)
{
    juce::XmlElement element ("Tag_SETTINGS");
    element.setAttribute ("a", SettingsElement::formatValue (0.71f));
    element.setAttribute ("Preset", juce::CharPointer_UTF8 ("x&\"<>\n\xc3\xa9"));

    juce::MemoryBlock block;
    // Stale bytes must be replaced, not appended to, since the whole block is compared with the
    // expected frame.
    block.append ("stale", 5);
    SettingsElement::writeStateBytes (element, block);

    // The newline is written as &#10; and é as &#233;, so the element stays on one line.
    const std::string text =
        "<Tag_SETTINGS a=\"0.70999997854232788086\" Preset=\"x&amp;&quot;&lt;&gt;&#10;&#233;\"/>";
    EXPECT_EQ (block, makeStateBytes (text));

    const auto readBack =
        SettingsElement::readStateBytes (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (readBack, nullptr);
    // false makes attribute order count in the comparison.
    EXPECT_TRUE (readBack->isEquivalentTo (&element, false));
}

TEST (SettingsElementTest, MalformedStateBytesGiveNoElement)
{
    const std::string valid = "<Tag_SETTINGS a=\"1\"/>";
    auto wrongMagic = makeStateBytes (valid);
    wrongMagic[0] = 0x57;
    auto headerOnly = makeStateBytes ("");
    // Eight bytes keep only the magic number and the length, with no text and no zero byte.
    headerOnly.setSize (8);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases{
        { "empty", {} },
        { "header only", headerOnly },
        { "wrong magic number", wrongMagic },
        { "L = 0", makeStateBytes (valid, 0u) },
        { "invalid UTF-8", makeStateBytes ("<Tag_SETTINGS a=\"\xff\xfe\"/>") },
        { "truncated UTF-8 sequence", makeStateBytes ("<Tag_SETTINGS a=\"1\"/>\xe2\x82") },
        { "not XML", makeStateBytes ("Tag_SETTINGS a=1") },
        { "document type declaration", makeStateBytes ("<!DOCTYPE x [<!ENTITY e \"&e;\">]><x a=\"&e;\"/>") },
        { "deep nesting", makeStateBytes (repeat ("<a>", 100000) + repeat ("</a>", 100000)) },
        { "instruction before text inside the element",
          makeStateBytes ("<Tag_SETTINGS a=\"1\"> <?x?>text</Tag_SETTINGS>") },
        { "instruction inside a child", makeStateBytes ("<Tag_SETTINGS><b><?x?>t</b></Tag_SETTINGS>") },
    };

    for (const auto& [name, bytes] : cases)
        EXPECT_EQ (readState (bytes), nullptr) << name;
}

TEST (SettingsElementTest, CutTextOrAZeroByteGivesNoElement)
{
    const std::string valid = "<Tag_SETTINGS a=\"1\"/>";

    // The text is 21 bytes; each length announces fewer, so even 20, which drops only the closing
    // '>', must be refused.
    for (const auto length : { 1u, 10u, 19u, 20u })
        EXPECT_EQ (readState (makeStateBytes (valid, length)), nullptr) << length;

    // 22 bytes with a zero byte inside the tag name.
    EXPECT_EQ (readState (makeStateBytes (std::string ("<Tag_SET\0TINGS a=\"1\"/>", 22))), nullptr);
    EXPECT_EQ (readState (makeStateBytes (valid + std::string (1, '\0'))), nullptr);
}

TEST (SettingsElementTest, LengthBeyondTheDataMeansTheStateWasCut)
{
    const std::string valid = "<Tag_SETTINGS a=\"1\"/>";

    // The zero byte that ends the state is there, but the text is not all there.
    for (const auto length :
         { static_cast<juce::uint32> (valid.size() + 1), 1000u, 0x7fffffffu, 0x80000000u, 0xffffffffu })
        EXPECT_EQ (readState (makeStateBytes (valid, length)), nullptr) << length;

    // Bytes beyond the announced text are not part of it.
    const auto element =
        readState (makeStateBytes (valid + "trailing bytes", static_cast<juce::uint32> (valid.size())));
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("a"), "1");
}

TEST (SettingsElementTest, PresetTextWrapsOnceALineHoldsMoreThanSixtyCharacters)
{
    juce::XmlElement element ("Tag");
    element.setAttribute ("first", repeat ("1", 52)); // 61 characters with space, name, = and quotes
    element.setAttribute ("b", "2");
    element.setAttribute ("c", repeat ("3", 49)); // 6 + 54 = 60 characters: no break before "d"
    element.setAttribute ("d", "4");

    // Continuation lines: the tag's length plus one in spaces, then the attribute's own space.
    const auto expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Tag first=\"" +
                          repeat ("1", 52) + "\"\r\n     b=\"2\" c=\"" + repeat ("3", 49) +
                          "\" d=\"4\"/>\r\n";

    // " first=\"…\"" brings the first line past sixty characters, so the break falls before b, and
    // c's line stays at sixty, so d follows on it.
    EXPECT_EQ (SettingsElement::toPresetText (element).toStdString(), expected);
}

TEST (SettingsElementTest, PresetDocumentsParseWithOrWithoutMarks)
{
    const std::vector<std::pair<const char*, std::string>> cases{
        { "declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<X a=\"1\"/>\r\n" },
        { "no declaration", "<X a=\"1\"/>" },
        { "UTF-8 byte-order mark", "\xef\xbb\xbf<X a=\"1\"/>" },
        { "instruction and comment before the element",
          "<?xml version=\"1.0\"?><!-- c --><?p?><X a=\"1\"/>" },
        { "UTF-16 little-endian", std::string ("\xff\xfe<\0X\0 \0a\0=\0\"\0001\0\"\0/\0>\0", 22) },
        { "UTF-16 big-endian", std::string ("\xfe\xff\0<\0X\0 \0a\0=\0\"\0001\0\"\0/\0>", 22) },
    };

    for (const auto& [name, text] : cases)
    {
        const auto element = parse (text);
        ASSERT_NE (element, nullptr) << name;
        EXPECT_EQ (element->getTagName(), "X") << name;
        EXPECT_EQ (element->getStringAttribute ("a"), "1") << name;
    }

    // The empty input, a lone byte-order mark, an invalid byte, no element, an attribute with no
    // value and a document type declaration must each give nullptr.
    for (const auto* broken : { "", "\xef\xbb\xbf", "<X a=\"\xc0\"/>", "text", "<X a/>",
                                "<!DOCTYPE X SYSTEM \"/etc/hostname\"><X a=\"1\"/>" })
        EXPECT_EQ (parse (broken), nullptr) << broken;
}

TEST (SettingsElementTest, Utf16DocumentsReadAsTheirUtf8TwinsInEveryByteOrder)
{
    // Characters beyond U+FFFF come as surrogate pairs; every unit after the mark counts, so what
    // would refuse the UTF-8 twin (a zero byte) refuses the UTF-16 document too, as does what has
    // no UTF-8 twin (a surrogate outside a pair, an odd byte).
    const std::string piano = "\xf0\x9f\x8e\xb9";
    // The four-byte character appears in a comment, raw in a value and as a numeric reference, so
    // all three paths meet surrogate pairs in UTF-16.
    const std::string document = "<!-- " + piano + " --><X a=\"" + piano + "\xc3\xa9\" b='&#x1F3B9;'/>";

    for (const auto bigEndian : { false, true })
    {
        SCOPED_TRACE (bigEndian ? "big-endian" : "little-endian");
        const auto element = parse (utf16 (bigEndian, { document }));
        const auto twin = parse (document);
        ASSERT_NE (element, nullptr);
        ASSERT_NE (twin, nullptr);
        EXPECT_TRUE (element->isEquivalentTo (twin.get(), false));
        EXPECT_EQ (element->getStringAttribute ("a").toStdString(), piano + "\xc3\xa9");
        // A U+0000 unit after the element must refuse the document, even with nothing else
        // following it.
        EXPECT_EQ (parse (utf16 (bigEndian, { "<X a=\"1\"/>", 0 })), nullptr) << "U+0000 at the end";

        const std::pair<const char*, std::string> refused[] = {
            { "U+0000 and text after the element", utf16 (bigEndian, { "<X a=\"1\"/>", 0, "garbage <<<" }) },
            { "U+0000 in a value", utf16 (bigEndian, { "<X a=\"1", 0, "\"/>" }) },
            { "an odd byte at the end", utf16 (bigEndian, { "<X a=\"1\"/>" }) + ' ' },
            { "a high surrogate alone", utf16 (bigEndian, { "<X a=\"", 0xd83c, "\"/>" }) },
            { "a high surrogate at the end", utf16 (bigEndian, { "<X a=\"1\"/>", 0xd83c }) },
            { "a low surrogate alone", utf16 (bigEndian, { "<X a=\"", 0xdfb9, "\"/>" }) },
            { "two high surrogates", utf16 (bigEndian, { "<X a=\"", 0xd83c, 0xd83c, "\"/>" }) },
            { "a pair in the wrong order", utf16 (bigEndian, { "<X a=\"", 0xdfb9, 0xd83c, "\"/>" }) },
        };

        for (const auto& [name, bytes] : refused)
            EXPECT_EQ (parse (bytes), nullptr) << name;

        // The same two surrogates in the right order are accepted, so the refusals above come from
        // the order or the missing partner.
        EXPECT_NE (parse (utf16 (bigEndian, { "<X a=\"", 0xd83c, 0xdfb9, "\"/>" })), nullptr)
            << "the pair itself";
    }

    // The UTF-8 document with a zero byte and text after the element is refused too.
    EXPECT_EQ (parse (std::string ("<X a=\"1\"/>\0garbage <<<", 21)), nullptr) << "the UTF-8 twin";
}

TEST (SettingsElementTest, ElementsAreThoseJucesParserBuilds)
{
    // Exactly maxAttributes attributes, the most an element may hold, each with its own value.
    std::string manyAttributes = "<X";

    for (size_t i = 0; i < SettingsDocumentCheck::maxAttributes; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"" + std::to_string (i * 7) + "\"";

    const std::string documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Quillmote_SETTINGS RingModFrequency=\"0.5\"\r\n"
        "                    Wet=\"0.70999997854232788086\"/>\r\n",
        "<Quillmote_SETTINGS Preset=\"x&amp;&quot;&lt;&gt;&#10;&#233;\xc3\xa9\xf0\x9f\x8e\xb9&#x1F3B9;\" "
        "lock0=\"1\"/>",
        "<X a='\"&apos;' b=\"line\r\nbreak\ttab\" c=\"\" d=\"&#x41;&#0000065;\"/>",
        "<!-- c --><?p?><X a=\"1\">\r\n  <!-- a hand edit -->\r\n  <?p?>\r\n</X>\r\n<!-- after -->",
        "<my-ns:X.1 _a=\"\xc3\xa9>'\" A=\"2\" a=\"3\"></my-ns:X.1 >",
        manyAttributes + "/>",
    };

    for (const auto& text : documents)
    {
        const auto element = parse (text);
        const auto juces = juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));

        ASSERT_NE (element, nullptr) << text.substr (0, 100);
        ASSERT_NE (juces, nullptr) << text.substr (0, 100);
        EXPECT_TRUE (element->isEquivalentTo (juces.get(), false)) << text.substr (0, 100);
        // toString is compared too, so the written form, attribute order included, must match.
        EXPECT_EQ (element->toString(), juces->toString()) << text.substr (0, 100);
    }
}

TEST (SettingsElementTest, DocumentsAboveTheSizeLimitGiveNoElement)
{
    const std::string start = "<Tag_SETTINGS a=\"1\"";
    // Pads with spaces before "/>" to reach exactly size bytes; the 19-byte start plus "/>" needs
    // size of at least 21.
    const auto ofSize = [&start] (size_t size)
    { return start + std::string (size - start.size() - 2, ' ') + "/>"; };

    const auto atLimit = ofSize (SettingsElement::maxDocumentSize);
    const auto aboveLimit = ofSize (SettingsElement::maxDocumentSize + 1);

    EXPECT_NE (readState (makeStateBytes (atLimit)), nullptr);
    EXPECT_NE (parse (atLimit), nullptr);
    EXPECT_EQ (readState (makeStateBytes (aboveLimit)), nullptr);
    EXPECT_EQ (parse (aboveLimit), nullptr);

    // A UTF-16 document is measured in its own bytes: a byte-order mark and two bytes a character.
    const auto utf16 = juce::String (atLimit.substr (0, SettingsElement::maxDocumentSize / 2 - 3));
    juce::MemoryOutputStream utf16Bytes;
    // writeShort writes little-endian, so the mark gives ff fe and the units follow in that order.
    utf16Bytes.writeShort ((short) 0xfeff);

    for (auto p = utf16.getCharPointer(); !p.isEmpty();)
        utf16Bytes.writeShort ((short) p.getAndAdvance());

    utf16Bytes.writeShort ('/');
    utf16Bytes.writeShort ('>');
    EXPECT_NE (SettingsElement::parseDocument (utf16Bytes.getData(), utf16Bytes.getDataSize()), nullptr);
    // One more character adds two bytes and puts the document above the limit.
    utf16Bytes.writeShort (' ');
    EXPECT_EQ (SettingsElement::parseDocument (utf16Bytes.getData(), utf16Bytes.getDataSize()), nullptr);
}

TEST (SettingsElementTest, PresetFilesAreWrittenAndReadBack)
{
    const auto file = juce::File::createTempFile (".tqp");
    juce::XmlElement element ("Tag");
    element.setAttribute ("a", "0.5");

    ASSERT_TRUE (SettingsElement::writePresetFile (element, file));
    EXPECT_EQ (file.loadFileAsString(), SettingsElement::toPresetText (element));

    const auto readBack = SettingsElement::readPresetFile (file);
    ASSERT_NE (readBack, nullptr);
    EXPECT_TRUE (readBack->isEquivalentTo (&element, false));

    // Once the file is deleted, reading it must give nullptr, and a path below the deleted file
    // must fail to write.
    EXPECT_TRUE (file.deleteFile());
    EXPECT_EQ (SettingsElement::readPresetFile (file), nullptr);
    EXPECT_FALSE (SettingsElement::writePresetFile (element, file.getChildFile ("below/a/file.tqp")));
}
