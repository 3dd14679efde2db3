/*
 * Tests how QuillmoteAudioProcessor writes and reads its host state, which is a settings element
 * with parameter, Preset and lock attributes that makeStateBytes wraps in a header. The fixture
 * owns a processor inside a TemporaryHome. getState and setState go through getStateInformation
 * and setStateInformation, and setSettings wraps element text before applying it. The tests cover
 * the exact default bytes, round trips and the reading rules for each attribute: position,
 * booleans, limits, negative zero and NaN. Many malformed inputs must each leave the written state
 * byte for byte as it was with processing resumed, and HostListener and SuspensionProbe check what
 * the host is told and when.
 */
#include "processor/QuillmoteAudioProcessor.h"
#include "processor/SettingsDocumentCheck.h"
#include "processor/SettingsElement.h"

#include "BrokenDocuments.h"
#include "HostListener.h"
#include "StateBytes.h"
#include "SuspensionProbe.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Attributes in the order they are written. Values are the stored floats printed with 20
// significant digits, as 0.64999997615814208984 for FreezeSize.
const std::string defaultParameterAttributes =
    "RingModFrequency=\"0.5\" RingModAmount=\"0.5\" RingModLowPass=\"1\" RingModBypass=\"0\" "
    "FeedbackAmount=\"0\""
    " FeedbackDelay=\"0.5\" FeedbackLFORate=\"0.5\" FeedbackLFODepth=\"0.5\" FeedbackBypass=\"0\""
    " FreezeSize=\"0.64999997615814208984\" FreezeAmount=\"0.5\" FreezeFadeOut=\"1\" FreezeHighPass=\"0\""
    " FreezeBypass=\"0\" EffectCombination=\"0\" Limiter=\"0\" Wet=\"0.70999997854232788086\""
    " Dry=\"0.70999997854232788086\" DSPBypass=\"0\"";

// Eighteen lock attributes, lock0 to lock17, all false by default.
const std::string defaultLockAttributes =
    "lock0=\"0\" lock1=\"0\" lock2=\"0\" lock3=\"0\" lock4=\"0\" lock5=\"0\" lock6=\"0\" lock7=\"0\" "
    "lock8=\"0\""
    " lock9=\"0\" lock10=\"0\" lock11=\"0\" lock12=\"0\" lock13=\"0\" lock14=\"0\" lock15=\"0\" lock16=\"0\""
    " lock17=\"0\"";

/** The 19 parameter attributes with every value replaced by the same text. */
std::string allParametersAt (const std::string& value)
{
    std::string text;

    // Each row's name with its spaces removed, in table order, each with a leading space so the
    // text can follow the tag name directly. AttributesApplyOnlyAtTheirOwnPosition relies on this
    // order.
    for (const auto& row : parameterTable)
        text += " " + juce::String (row.name).removeCharacters (" ").toStdString() + "=\"" + value + "\"";

    return text;
}

class HostStateTest : public ::testing::Test
{
protected:
    juce::MemoryBlock getState (QuillmoteAudioProcessor& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        return state;
    }

    void setState (const juce::MemoryBlock& state)
    {
        // The host interface takes the size as an int.
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    void setSettings (const std::string& element) { setState (makeStateBytes (element)); }

    std::vector<float> getValues()
    {
        // Values follow getParameters order, which the tests index as attribute order; values[0]
        // is RingModFrequency.
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    /** Leaves every parameter, the preset name and the lock flags away from their defaults. */
    void moveAwayFromDefaults()
    {
        // 0.123 is a value no test writes, so any parameter a state changes shows up.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (0.123f);

        processor.currentPresetName = "Before";
        processor.randomLocks.fill (true);
    }

    /** Applies each state and expects it to change nothing at all and to leave processing running. */
    void expectEachChangesNothing (const std::vector<std::pair<std::string, juce::MemoryBlock>>& cases)
    {
        moveAwayFromDefaults();
        // The baseline is taken once and the cases run in sequence without a reset. A case that
        // changes anything therefore also makes every later comparison fail.
        const auto before = getState (processor);

        for (const auto& [name, bytes] : cases)
        {
            setState (bytes);
            EXPECT_EQ (getState (processor), before) << name;
            // setStateInformation must resume processing even when it rejects the state.
            EXPECT_FALSE (processor.isSuspended()) << name;
        }
    }

    TemporaryHome home;
    QuillmoteAudioProcessor processor;
};
} // namespace

TEST_F (HostStateTest, DefaultStateHasTheExpectedBytes)
{
    const auto text = "<Quillmote_SETTINGS " + defaultParameterAttributes + " Preset=\"01 - Default\" " +
                      defaultLockAttributes + "/>";

    const auto state = getState (processor);

    // The written state must match the wrapped default element exactly, including the "01 -
    // Default" preset and the attribute order.
    EXPECT_EQ (state, makeStateBytes (text)) << state.toString();
    ASSERT_GT (state.getSize(), 9u);
    // The first byte must be 0x56 and the last byte must be zero.
    EXPECT_EQ (state[0], 0x56);
    EXPECT_EQ (state[state.getSize() - 1], 0);
}

TEST_F (HostStateTest, RoundTripRestoresEveryParameterNameAndLock)
{
    const auto& parameters = processor.getParameters();

    // Distinct values from 0.013 up to 0.013 + 0.0517 × 18 = 0.9436. All lie inside 0–1, so none
    // is clamped, and a mix-up between parameters shows.
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (0.013f + 0.0517f * static_cast<float> (i));

    // Non-ASCII letters, XML special characters, a newline and path-like text must all survive
    // writing and reading.
    processor.currentPresetName = juce::CharPointer_UTF8 ("Ünïcode & <\"quotes\">\n/../x");

    for (size_t i = 0; i < processor.randomLocks.size(); ++i)
        processor.randomLocks[i] = (i % 3) == 1;

    const auto state = getState (processor);

    QuillmoteAudioProcessor restored;
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (restored.getParameters()[i]->getValue(), parameters[i]->getValue()) << i;

    EXPECT_EQ (restored.currentPresetName, processor.currentPresetName);
    EXPECT_EQ (restored.randomLocks, processor.randomLocks);
    // Writing the restored processor must give the very same bytes.
    EXPECT_EQ (getState (restored), state);
}

TEST_F (HostStateTest, GetSetGetGivesIdenticalBytes)
{
    processor.randomLocks[4] = true;
    processor.wetParam->setValueNotifyingHost (0.3f);

    const auto first = getState (processor);
    setState (first);

    EXPECT_EQ (getState (processor), first);
}

TEST_F (HostStateTest, TagIsComparedWithoutRegardToCase)
{
    // The tag name differs in case from the written one and is still accepted.
    setSettings ("<QUILLMOTE_settings" + allParametersAt ("0.25") + " Preset=\"Loud\" lock3=\"1\"/>");

    for (auto value : getValues())
        EXPECT_EQ (value, 0.25f);

    EXPECT_EQ (processor.currentPresetName, "Loud");
    EXPECT_TRUE (processor.randomLocks[3]);
}

TEST_F (HostStateTest, AttributesApplyOnlyAtTheirOwnPosition)
{
    // The first two attributes swapped: neither applies, all the others do.
    const auto swapped = "<Quillmote_SETTINGS RingModAmount=\"0.25\" RingModFrequency=\"0.25\"" +
                         allParametersAt ("0.25").substr (allParametersAt ("0.25").find (" RingModLowPass")) +
                         "/>";
    // The tail starts at " RingModLowPass", so attributes three onward are kept. The first two
    // stay at their default 0.5 because each attribute is read only at its own position.
    setSettings (swapped);

    const auto values = getValues();
    EXPECT_EQ (values[0], 0.5f);
    EXPECT_EQ (values[1], 0.5f);

    for (size_t i = 2; i < values.size(); ++i)
        EXPECT_EQ (values[i], 0.25f) << i;
}

TEST_F (HostStateTest, MissingAttributesLeaveParametersAndEmptyTheNameAndLocks)
{
    moveAwayFromDefaults();

    // Absent parameters keep their values, but an absent Preset empties the name and absent locks
    // clear.
    setSettings ("<Quillmote_SETTINGS RingModFrequency=\"0.75\"/>");

    const auto values = getValues();
    EXPECT_EQ (values[0], 0.75f);

    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_EQ (values[i], 0.123f) << i;

    EXPECT_EQ (processor.currentPresetName, "");

    for (auto locked : processor.randomLocks)
        EXPECT_FALSE (locked);
}

TEST_F (HostStateTest, LockValuesReadAsBooleans)
{
    // The cases show a lock reads true when its text, after leading spaces, starts with 1, t or y
    // in either case. Any other text, including "2" and empty text, reads false.
    const std::vector<std::pair<const char*, bool>> cases{
        { "1", true },   { "true", true }, { "yes", true },    { "  T", true },
        { "Y", true },   { "0", false },   { "false", false }, { "", false },
        { "no", false }, { "2", false },   { " x1", false },
    };

    for (const auto& [text, locked] : cases)
    {
        // Each lock starts opposite to the expected result, so the state must set it.
        processor.randomLocks.fill (!locked);
        setSettings (std::string ("<Quillmote_SETTINGS lock0=\"") + text + "\" lock17=\"" + text + "\"/>");

        EXPECT_EQ (processor.randomLocks[0], locked) << '"' << text << '"';
        EXPECT_EQ (processor.randomLocks[17], locked) << '"' << text << '"';
        EXPECT_FALSE (processor.randomLocks[1]) << "missing lock attributes unlock";
    }
}

TEST_F (HostStateTest, ValuesAreHeldWithinLimits)
{
    // Unreadable text gives 0. Values are held to 0–1, including infinities and exponents too
    // large to hold. Text after a number is ignored and leading spaces are skipped, as in
    // "5e-0000000000000000001", which reads as 0.5.
    const std::vector<std::pair<std::string, float>> cases{
        { "0.25", 0.25f },
        { "abc", 0.0f },
        { "", 0.0f },
        { "1.5", 1.0f },
        { "-3", 0.0f },
        { "inf", 1.0f },
        { "-inf", 0.0f },
        { "1e999", 1.0f },
        { " 0.5x", 0.5f },
        { "1e99999999999", 1.0f },
        { "5e-0000000000000000001", 0.5f },
        { "-2E+4294967296", 0.0f },
        { "0.5" + std::string (62, '0'), 0.5f },
        { std::string (1000, ' ') + "0.25", 0.25f },
    };

    for (const auto& [text, expected] : cases)
    {
        setSettings ("<Quillmote_SETTINGS" + allParametersAt (text) + "/>");

        for (auto value : getValues())
            EXPECT_EQ (value, expected) << '"' << text << '"';
    }
}

TEST_F (HostStateTest, NegativeZerosAreStoredAsZeroSoAReloadKeepsTheBytes)
{
    // Each text reads as negative zero or underflows to it. It must be stored as plain 0, so the
    // written text never contains "-0" and a reload gives the same bytes.
    for (const auto* text : { "-0.0", "-0", "-1e-400", "-1e-324", "-0e99999999999", "-1e-99999999999" })
    {
        setSettings ("<Quillmote_SETTINGS" + allParametersAt (text) + "/>");
        const auto state = getState (processor);

        for (auto value : getValues())
            EXPECT_FALSE (std::signbit (value)) << '"' << text << '"';

        EXPECT_EQ (state.toString().indexOf ("\"-0\""), -1) << '"' << text << "\": " << state.toString();
        setState (state);
        EXPECT_EQ (getState (processor), state) << '"' << text << '"';
    }

    // A host sets a parameter the same way.
    processor.wetParam->setValue (-0.0f);
    EXPECT_FALSE (std::signbit (processor.wetParam->getValue()));
}

TEST_F (HostStateTest, AValueThatIsNotANumberLeavesTheParameterAndIsNeverToldToTheHost)
{
    moveAwayFromDefaults();
    // The listener is attached after moving away from the defaults, so it records only what the
    // states below tell.
    const HostListener host (processor);

    for (const auto* text : { "nan", "-nan", "NaN", " NAN(1)", "+nan then text" })
    {
        // Each NaN spelling must leave every parameter at 0.123.
        setSettings ("<Quillmote_SETTINGS" + allParametersAt (text) + "/>");

        for (auto value : getValues())
            EXPECT_EQ (value, 0.123f) << '"' << text << "\": the parameter keeps its value";
    }

    for (auto value : host.getValuesTold())
        EXPECT_FALSE (std::isnan (value)) << "the host is told only numbers";

    // The host does hear the values that are numbers.
    setSettings ("<Quillmote_SETTINGS" + allParametersAt ("0.25") + "/>");
    // Exactly 19 entries means the NaN states told the host nothing and the valid state told one
    // value per parameter.
    EXPECT_EQ (host.getValuesTold(), std::vector<float> (19, 0.25f));
}

TEST_F (HostStateTest, MalformedStateChangesNothingAndResumesProcessing)
{
    const std::string valid =
        "<Quillmote_SETTINGS" + allParametersAt ("0.25") + " Preset=\"New\" lock0=\"1\"/>";
    auto wrongMagic = makeStateBytes (valid);
    // Changes one header byte, which this case calls the magic number.
    wrongMagic[3] = 0;
    auto headerOnly = makeStateBytes ("");
    // The header alone, with no element text after it.
    headerOnly.setSize (8);

    const std::vector<std::pair<std::string, juce::MemoryBlock>> cases{
        { "empty", {} },
        { "header only", headerOnly },
        { "wrong magic number", wrongMagic },
        { "L = 0", makeStateBytes (valid, 0u) },
        { "L cuts the element", makeStateBytes (valid, 40u) },
        { "invalid UTF-8", makeStateBytes ("<Quillmote_SETTINGS RingModFrequency=\"\xc3\x28\"/>") },
        { "not XML", makeStateBytes ("Quillmote_SETTINGS RingModFrequency=0.25") },
        { "another tag",
          makeStateBytes ("<Other_SETTINGS" + allParametersAt ("0.25") + " Preset=\"New\"/>") },
        { "tag with a prefix", makeStateBytes ("<xQuillmote_SETTINGS" + allParametersAt ("0.25") + "/>") },
    };

    expectEachChangesNothing (cases);

    const auto before = getState (processor);
    // A null pointer with size zero is also rejected and processing resumes.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (getState (processor), before);
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (HostStateTest, ProcessingIsSuspendedWhileStateIsApplied)
{
    SuspensionProbe probe (processor);

    setSettings ("<Quillmote_SETTINGS" + allParametersAt ("0.25") + "/>");

    // One change per parameter, and every one of them made while suspended.
    EXPECT_EQ (probe.getNumChanges(), 19);
    EXPECT_TRUE (probe.wasAlwaysSuspended());
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (HostStateTest, StateWithABrokenReferenceChangesNothing)
{
    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;

    for (const auto& reference : brokenReferences)
    {
        const auto parameters = "<Quillmote_SETTINGS" + allParametersAt ("0.25");
        cases.push_back (
            { "in the name: " + reference, makeStateBytes (parameters + " Preset=\"" + reference + "\"/>") });
        cases.push_back (
            { "ending the text: " + reference, makeStateBytes (parameters + " Preset=\"" + reference) });
        // Each broken reference is tried in the attribute value, at the end of the text and as
        // content after an unclosed tag.
        cases.push_back ({ "in the element: " + reference, makeStateBytes (parameters + ">" + reference) });
    }

    expectEachChangesNothing (cases);
}

TEST_F (HostStateTest, StateThatIsNotStrictUtf8ChangesNothing)
{
    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;

    for (const auto& [name, bytes] : malformedUtf8)
        cases.push_back ({ name, makeStateBytes ("<Quillmote_SETTINGS" + allParametersAt ("0.25") +
                                                 " Preset=\"" + bytes + "\"/>") });

    expectEachChangesNothing (cases);
}

TEST_F (HostStateTest, EveryCutOfAStateChangesNothing)
{
    std::string locks;

    for (int i = 0; i < QuillmoteAudioProcessor::numRandomLocks; ++i)
        locks += " lock" + std::to_string (i) + "=\"1\"";

    const auto text =
        "<Quillmote_SETTINGS" + allParametersAt ("0.25") + " Preset=\"New &amp; loud\"" + locks + "/>";
    const auto fullLength = static_cast<juce::uint32> (text.size());
    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;

    // Every prefix length from 1 to one short of the full text.
    for (size_t length = 1; length < text.size(); ++length)
    {
        // Cut with the length adjusted, and cut behind a header that still announces the whole text.
        cases.push_back ({ "cut at " + std::to_string (length), makeStateBytes (text.substr (0, length)) });
        // The header still announces the full length while fewer bytes follow.
        cases.push_back ({ "cut at " + std::to_string (length) + " of " + std::to_string (fullLength),
                           makeStateBytes (text.substr (0, length), fullLength) });
    }

    expectEachChangesNothing (cases);

    // The uncut text applies and &amp; reads back as &. This shows the cases above failed only
    // because they were cut.
    setSettings (text);
    EXPECT_EQ (getValues(), std::vector<float> (19, 0.25f));
    EXPECT_EQ (processor.currentPresetName, "New & loud");
}

TEST_F (HostStateTest, AValueOfAMillionDigitsReadsAsJucesReaderReadsIt)
{
    const auto wet = std::string (" Wet=\"0.25\"");
    const auto longValue = "0." + std::string (1000000, '7');
    auto text = "<Quillmote_SETTINGS" + allParametersAt ("0.25") + "/>";
    // Only the Wet value is replaced with a million-digit number.
    text.replace (text.find (wet), wet.size(), " Wet=\"" + longValue + "\"");

    setSettings (text);

    const auto values = getValues();

    // The expected Wet is JUCE's double reading of the same text, narrowed to float.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (values[i],
                   i == FloatParameter::wet ? (float) juce::String (longValue).getDoubleValue() : 0.25f)
            << i;
}

TEST_F (HostStateTest, AStateUpToTheSizeLimitIsTakenAndALargerOneChangesNothing)
{
    // The preset name fills the text to the size wanted.
    const auto start = "<Quillmote_SETTINGS" + allParametersAt ("0.25") + " Preset=\"";
    const auto end = std::string ("\"/>");
    // The name length makes the whole element text exactly `size` bytes long.
    const auto nameLength = [&] (size_t size) { return size - start.size() - end.size(); };
    const auto withSize = [&] (size_t size) { return start + std::string (nameLength (size), 'a') + end; };

    expectEachChangesNothing ({
        { "one byte too large", makeStateBytes (withSize (SettingsElement::maxDocumentSize + 1)) },
        { "four times too large", makeStateBytes (withSize (4 * SettingsElement::maxDocumentSize)) },
    });

    // The name is kept as long as a file name can be.
    setSettings (withSize (SettingsElement::maxDocumentSize));
    EXPECT_EQ (getValues(), std::vector<float> (19, 0.25f));
    EXPECT_EQ (processor.currentPresetName, juce::String::repeatedString ("a", 255));
}

TEST_F (HostStateTest, WhateverNameAStateGivesTheStateWrittenThenReadsBackToTheSameBytes)
{
    // Names of about 1 MiB of the characters whose written forms are longest, each as the writer
    // writes it, and every value at the float whose text is longest (1.4e-45): the name is cut to
    // 255 characters where it is applied, so the state written, the largest there can be, is
    // applied whole by another processor and written again byte for byte.
    const struct
    {
        const char* written;
        juce::juce_wchar character;
    } cases[] = {
        { "&#1114111;", 0x10ffff }, { "&quot;", '"' }, { "^", '^' }, { "&#94;", '^' }, { "&#1;", 1 },
        { "\xc3\xa9", 0xe9 },       { "&#13;", '\r' },
    };

    for (const auto& [written, character] : cases)
    {
        SCOPED_TRACE (written);
        std::string name;

        // The name grows until it is within 4096 bytes of the size limit, which leaves room for
        // the other attributes.
        while (name.size() + std::strlen (written) < SettingsElement::maxDocumentSize - 4096)
            name += written;

        // 1e-45 reads as the smallest denormal float, whose text is the longest a value can have.
        setSettings ("<Quillmote_SETTINGS" + allParametersAt ("1e-45") + " Preset=\"" + name +
                     "\" lock0=\"1\" lock17=\"1\"/>");
        const auto kept = juce::String::repeatedString (juce::String::charToString (character), 255);
        EXPECT_EQ (processor.currentPresetName, kept);
        ASSERT_EQ (getValues(), std::vector<float> (19, std::numeric_limits<float>::denorm_min()));

        const auto state = getState (processor);
        // The name is cut to 255 characters, so the state written stays small; 255 copies of
        // "&#1114111;" take 2550 bytes.
        EXPECT_LT (state.getSize(), 4096u);

        QuillmoteAudioProcessor restored;
        restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (restored.currentPresetName, kept);
        EXPECT_TRUE (restored.randomLocks[17]);
        EXPECT_EQ (getState (restored), state);
    }
}

TEST_F (HostStateTest, AttributeFloodsAndRepeatedNamesChangeNothing)
{
    std::string flood, upToTheLimit;

    for (size_t i = 0; i < SettingsDocumentCheck::maxAttributes; ++i)
        flood += " x" + std::to_string (i) + "=''";

    // The attributes the processor reads itself: one per parameterTable row, Preset and each lock.
    const auto numOwn = parameterTable.size() + 1 + QuillmoteAudioProcessor::numRandomLocks;

    // Fills the element to exactly maxAttributes attributes, which must still be taken at the end
    // of the test.
    for (size_t i = 0; i < SettingsDocumentCheck::maxAttributes - numOwn; ++i)
        upToTheLimit += " x" + std::to_string (i) + "=''";

    const auto parameters = "<Quillmote_SETTINGS" + allParametersAt ("0.25");
    std::string locks;

    for (int i = 0; i < QuillmoteAudioProcessor::numRandomLocks; ++i)
        locks += " lock" + std::to_string (i) + "=\"1\"";

    expectEachChangesNothing ({
        { "a flood of attributes", makeStateBytes (parameters + " Preset=\"New\"" + flood + "/>") },
        { "the name given twice", makeStateBytes (parameters + " Preset=\"New\" Preset=\"Newer\"/>") },
        { "a lock given twice", makeStateBytes (parameters + " lock3=\"1\" lock3=\"0\"/>") },
        { "a parameter given twice", makeStateBytes (parameters + allParametersAt ("0.5") + "/>") },
    });

    setSettings (parameters + " Preset=\"New\"" + locks + upToTheLimit + "/>");
    EXPECT_EQ (getValues(), std::vector<float> (19, 0.25f));
    EXPECT_EQ (processor.currentPresetName, "New");
    EXPECT_TRUE (processor.randomLocks[17]);
}

TEST_F (HostStateTest, CommentsAndWhiteSpaceBetweenTheTagsAreTaken)
{
    // A closing tag with a comment and CRLF white space between the tags is still accepted.
    setSettings ("<Quillmote_SETTINGS" + allParametersAt ("0.25") +
                 " Preset=\"Edited\">\r\n  <!-- louder than before -->\r\n</Quillmote_SETTINGS>");

    EXPECT_EQ (getValues(), std::vector<float> (19, 0.25f));
    EXPECT_EQ (processor.currentPresetName, "Edited");
}
