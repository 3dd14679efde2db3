#include "processor/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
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

    EXPECT_TRUE (std::isnan (NumberText::read ("nan")));
}

TEST (NumberTextTest, ExponentsOfAnyLengthReadAsInfinityOrZeroAndZeroStaysZero)
{
    const auto inf = std::numeric_limits<double>::infinity();

    const std::pair<const char*, double> cases[] = {
        { "1e99999999999", inf },           { "-1e+2147483648", -inf }, { "1e-99999999999", 0.0 },
        { "3.5E4294967296 trailing", inf }, { "0e99999999999", 0.0 },   { "1e000000000000000000002", 100.0 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (NumberText::read (text), expected) << '"' << text << '"';
}

TEST (NumberTextTest, TextsLongerThanSixtyFourCharactersAreNoNumber)
{
    const auto digits = [] (size_t count) { return std::string (count, '7'); };

    const std::pair<std::string, double> cases[] = {
        { "0." + digits (62), juce::String ("0." + digits (62)).getDoubleValue() },
        { " 0." + digits (61), juce::String ("0." + digits (61)).getDoubleValue() },
        { "0.5" + std::string (61, ' '), 0.5 },
        { "0." + digits (63), 0.0 },
        { " 0." + digits (62), 0.0 },
        { "0.5" + std::string (62, ' '), 0.0 },
        { "1e-" + std::string (62, '0'), 0.0 },
        { "0." + digits (1000000), 0.0 },
        { digits (1000000), 0.0 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (NumberText::read (text), expected) << text.size() << " characters";
}
