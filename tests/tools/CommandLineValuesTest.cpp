// Strict reading of the numbers and NAME=VALUE assignments of quillmote-host and quillmote-snapshot.
#include "CommandLineValues.h"

#include <gtest/gtest.h>

namespace
{
TEST (CommandLineValuesTest, NumbersAreReadOnlyWhenTheWholeTextIsOne)
{
    // Each case pairs a text with what parseNumber must return; an empty optional means the text
    // is refused.
    const struct
    {
        const char* text;
        std::optional<double> number;
    } cases[] = {
        { "0.5", 0.5 }, { "1", 1.0 },    { "-2", -2.0 },    { "+3.25", 3.25 },  { ".5", 0.5 },
        { "5.", 5.0 },  { "1e-1", 0.1 }, { "2E3", 2000.0 }, { " 0.25 ", 0.25 }, { "", {} },
        { " ", {} },    { "abc", {} },   { "1..2", {} },    { "1.5.", {} },     { "0x10", {} },
        { "inf", {} },  { "nan", {} },   { "1e", {} },      { "e5", {} },       { "1,5", {} },
        { "--1", {} },  { "1 2", {} },   { "0.5abc", {} },  { "1e999", {} },    { ".", {} },
        { "-", {} },    { "1e+", {} },
    };

    // Surrounding spaces are allowed (" 0.25 "), but anything else beside the number is refused.
    // So are hexadecimal, inf, nan, a lone sign or point, an unfinished exponent and 1e999, which
    // overflows a double. EXPECT_EQ on optionals compares presence and then value exactly, so
    // "1e-1" must parse to the same double as the literal 0.1.
    for (const auto& testCase : cases)
        EXPECT_EQ (CommandLineValues::parseNumber (testCase.text), testCase.number)
            << '"' << testCase.text << '"';
}

TEST (CommandLineValuesTest, WholeNumbersHaveNeitherFractionNorExponent)
{
    const struct
    {
        const char* text;
        std::optional<juce::int64> number;
    } cases[] = {
        { "512", 512 },
        { "+3", 3 },
        { "-7", -7 },
        { " 64 ", 64 },
        { "1.5", {} },
        { "1.0", {} },
        { "1e3", {} },
        { "", {} },
        { "12a", {} },
        { "0x10", {} },
        { "-", {} },
        { "1 000", {} },
        { "9999999999999999", {} },
    };

    // A sign and surrounding spaces are accepted. Any point or exponent is refused, so "1.0" fails
    // although its value is whole, and so does a space inside the digits.
    for (const auto& testCase : cases)
        EXPECT_EQ (CommandLineValues::parseWholeNumber (testCase.text), testCase.number)
            << '"' << testCase.text << '"';
}

TEST (CommandLineValuesTest, AssignmentsNeedANameAndAValueFromZeroToOne)
{
    // Names are trimmed ("Effect Combination = 1" gives "Effect Combination"), and values must lie
    // in [0, 1] with both ends allowed. A missing name or '=' gives a different reason from a bad
    // value.
    const struct
    {
        const char* text;
        const char* name; // nullptr: refused
        float value;
        const char* error; // part of the reason given when refused
    } cases[] = {
        { "Wet=0.5", "Wet", 0.5f, "" },
        { "Effect Combination = 1", "Effect Combination", 1.0f, "" },
        { "Dry=0", "Dry", 0.0f, "" },
        { "Wet=abc", nullptr, 0.0f, "must be a number from 0 to 1, got: abc" },
        { "Wet=7", nullptr, 0.0f, "must be a number from 0 to 1, got: 7" },
        { "Wet=-0.1", nullptr, 0.0f, "from 0 to 1" },
        { "Wet=", nullptr, 0.0f, "from 0 to 1" },
        { "Wet=0.5x", nullptr, 0.0f, "from 0 to 1" },
        { "Wet", nullptr, 0.0f, "expected NAME=VALUE" },
        { "=0.5", nullptr, 0.0f, "expected NAME=VALUE" },
    };

    for (const auto& testCase : cases)
    {
        juce::String error;
        const auto assignment = CommandLineValues::parseAssignment (testCase.text, error);
        // Stops at the first case whose acceptance is wrong, printing the text and the reason
        // given.
        ASSERT_EQ (assignment.has_value(), testCase.name != nullptr) << testCase.text << ": " << error;

        if (assignment.has_value())
        {
            EXPECT_EQ (assignment->name, juce::String (testCase.name));
            // Exact float comparison holds because the expected values 0, 0.5 and 1 are exactly
            // representable.
            EXPECT_EQ (assignment->value, testCase.value);
        }
        else
        {
            // Only a part of the reason must appear, so wording around it may change; the error of
            // an accepted case is not checked.
            EXPECT_TRUE (error.contains (testCase.error)) << testCase.text << ": " << error;
        }
    }
}
} // namespace
