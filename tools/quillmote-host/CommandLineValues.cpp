#include "CommandLineValues.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int maximumWholeDigits = 15; // well inside what a double holds exactly

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

/** The index after the digits that start at i. */
int skipDigits (const juce::String& text, int i)
{
    while (isDigit (text[i]))
        ++i;

    return i;
}

/** True when the text is [sign] digits [. digits] [e [sign] digits], with at least one digit
    before the exponent. */
bool isDecimalNumber (const juce::String& text)
{
    int i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    const auto integerEnd = skipDigits (text, i);
    auto end = integerEnd;
    auto hasDigits = integerEnd > i;

    if (text[end] == '.')
    {
        const auto fractionEnd = skipDigits (text, end + 1);
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }

    if (!hasDigits)
        return false;

    if (text[end] == 'e' || text[end] == 'E')
    {
        const auto exponentStart = text[end + 1] == '-' || text[end + 1] == '+' ? end + 2 : end + 1;
        end = skipDigits (text, exponentStart);

        if (end == exponentStart)
            return false;
    }

    return end == text.length();
}
} // namespace

std::optional<double> CommandLineValues::parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (!isDecimalNumber (trimmed))
        return std::nullopt;

    // The text is plain ASCII digits, signs, a point and an exponent here, which the C library
    // reads the same in the "C" locale that JUCE programs run in.
    const auto number = std::strtod (trimmed.toRawUTF8(), nullptr);

    if (!std::isfinite (number))
        return std::nullopt;

    return number;
}

std::optional<juce::int64> CommandLineValues::parseWholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto digitsStart = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
    const auto digits = trimmed.substring (digitsStart);

    if (digits.isEmpty() || digits.length() > maximumWholeDigits || !digits.containsOnly ("0123456789"))
        return std::nullopt;

    const auto magnitude = digits.getLargeIntValue();
    return trimmed[0] == '-' ? -magnitude : magnitude;
}

std::optional<CommandLineValues::Assignment> CommandLineValues::parseAssignment (const juce::String& text,
                                                                                 juce::String& error)
{
    const auto name = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false);

    if (name.isEmpty() || !text.containsChar ('='))
    {
        error = "expected NAME=VALUE, got: " + text;
        return std::nullopt;
    }

    const auto value = parseNumber (valueText);

    if (!value.has_value() || *value < 0.0 || *value > 1.0)
    {
        error = "the value of " + name + " must be a number from 0 to 1, got: " + valueText;
        return std::nullopt;
    }

    return Assignment{ name, (float) *value };
}
