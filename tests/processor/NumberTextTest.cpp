/*
 * Checks NumberText::read against juce::String::getDoubleValue as the reference reader. The inputs
 * are fixed texts, exponents and texts of extreme length, and 100000 seeded random texts. Where
 * the reference reader goes astray (exponents past any integer range, whole parts over a thousand
 * digits), the expected values are written out instead. Comparisons use ==, so read must match the
 * reference exactly, except that 0 and -0 count as equal.
 */
#include "processor/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

TEST (NumberTextTest, ReadsWhatJucesReaderReadsForOrdinaryTexts)
{
    const char* texts[] = {
        "0.25",  " -1.5e3", "+.5",  "7e",      "5e-1x",  "1e999",           "-inf", "Infinity", "abc", "",
        "1.2.3", "2E+2",    "0x10", "  42 dB", "1e-400", "9e0000000000003", "0e5",  "-0.00e-7"
    };

    for (const auto* text : texts)
        EXPECT_EQ (NumberText::read (text), juce::String (text).getDoubleValue()) << '"' << text << '"';

    // NaN never equals itself, so the nan text is checked with isnan rather than against the
    // reference.
    EXPECT_TRUE (std::isnan (NumberText::read ("nan")));
}

TEST (NumberTextTest, ExponentsOfAnyLengthReadAsInfinityOrZeroAndZeroStaysZero)
{
    const auto inf = std::numeric_limits<double>::infinity();

    // Positive exponents too long for any integer give infinity with the mantissa's sign, and
    // negative ones give zero. A zero mantissa stays zero, and leading zeros only pad:
    // "1e000000000000000000002" is 1e2, 100.
    const std::pair<const char*, double> cases[] = {
        { "1e99999999999", inf },           { "-1e+2147483648", -inf },
        { "1e-99999999999", 0.0 },          { "3.5E4294967296 trailing", inf },
        { "0e99999999999", 0.0 },           { "1e000000000000000000002", 100.0 },
        { "1e10000000000000000000", inf },  { "-2.5e+99999999999999999999999999999", -inf },
        { "1e-10000000000000000000", 0.0 }, { "7e9999999999999999999999999999999999999999", inf },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (NumberText::read (text), expected) << '"' << text << '"';
}

TEST (NumberTextTest, TextsOfAnyLengthReadAsJucesReaderReadsThem)
{
    const auto run = [] (char c, size_t count) { return std::string (count, c); };
    const auto million = size_t (1000000);

    // Texts that JUCE's reader reads correctly, whatever their length.
    const std::string texts[] = {
        "0.5" + run ('0', 62),
        run (' ', million) + "0.5",
        " \t\r\n" + run ('\n', million) + "-2.5e1",
        "0." + run ('7', million),
        run ('0', million) + "5",
        "0." + run ('0', million) + "5",
        "1" + run ('0', 308),
        "1" + run ('0', 400),
        "1" + run ('0', 1015) + "e-1000",
        "1e-" + run ('0', 62),
        "5e" + run ('0', million) + "3",
        "12.5" + run ('9', million) + "e2",
    };

    for (const auto& text : texts)
        EXPECT_EQ (NumberText::read (text), juce::String (text).getDoubleValue())
            << text.size() << " characters: " << text.substr (0, 20) << "...";

    // Pins one long text to an absolute value as well, so the check does not rest only on
    // agreement with the reference.
    EXPECT_EQ (NumberText::read ("0.5" + run ('0', 62)), 0.5);
}

TEST (NumberTextTest, LongWholePartsReadAsTheirSizeSays)
{
    // JUCE's reader writes the digits it drops beyond a thousand as a broken exponent and so reads
    // a far smaller number.
    const auto inf = std::numeric_limits<double>::infinity();
    const std::pair<std::string, double> cases[] = {
        { "1" + std::string (1000000, '0'), inf },
        { "-" + std::string (2000, '9'), -inf },
        { "1" + std::string (1100, '0') + ".5 dB", inf },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (NumberText::read (text), expected) << text.size() << " characters";
}

TEST (NumberTextTest, GeneratedTextsReadAsJucesReaderReadsThem)
{
    // Texts of every shape a number takes (white space, sign, whole part with leading zeros, more
    // digits than are kept, point, fraction, exponent, what follows), with exponents short enough
    // for JUCE's reader to read safely.
    juce::Random random (18);
    const auto pick = [&random] (std::initializer_list<const char*> choices)
    { return std::string (choices.begin()[random.nextInt ((int) choices.size())]); };
    const auto digits = [&random] (int count)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += (char) (random.nextInt (3) == 0 ? '0' : '0' + random.nextInt (10));

        return text;
    };

    for (int i = 0; i < 100000; ++i)
    {
        auto text = pick ({ "", " ", "\t\n ", "   " }) + pick ({ "", "", "-", "+" });

        // One text in 20 takes a word or a bare sign instead of digits.
        if (random.nextInt (20) == 0)
        {
            text += pick ({ "nan", "inf", "NaN", "Inf", "n", "i", "-" });
        }
        else
        {
            text += digits (random.nextInt (25));

            if (random.nextBool())
                text += "." + digits (random.nextInt (25));

            if (random.nextBool())
                text += pick ({ "e", "E" }) + pick ({ "", "-", "+" }) + digits (random.nextInt (3));
        }

        // The suffix checks that reading stops where a number cannot go on, such as at a second
        // point or a second exponent.
        text += pick ({ "", "x", " 1", ".5", "e5" });

        const auto expected = juce::String (text).getDoubleValue();
        const auto actual = NumberText::read (text);

        // ASSERT stops the loop at the first mismatch instead of reporting up to 100000 of them;
        // the fixed seed makes the failing text repeatable.
        if (std::isnan (expected))
            ASSERT_TRUE (std::isnan (actual)) << '"' << text << '"';
        else
            ASSERT_EQ (actual, expected) << '"' << text << '"';
    }
}
