#include "processor/NumberText.h"

#include <algorithm>
#include <limits>
#include <string>

namespace
{
/** The significant digits that JUCE's reader keeps of a mantissa (17, and one for rounding); it
    drops the rest, counting those of the whole part into the exponent. */
constexpr int keptDigits = 18;

/** Beyond these decimal exponents JUCE's reader gives zero and infinity without converting. */
constexpr long long smallestExponent = std::numeric_limits<double>::min_exponent10 - 1;
constexpr long long largestExponent = std::numeric_limits<double>::max_exponent10 + 1;

/** Larger than any exponent that matters, and far from overflowing when ten times it is formed. */
constexpr long long exponentCeiling = 1000000000000;

using Characters = juce::String::CharPointerType;

/** The number as JUCE's reader hands it to the C library: its sign, its kept digits with the
    decimal point, and its power of ten (dropped digits of the whole part included). */
struct ReducedNumber
{
    std::string mantissa;
    long long exponent = 0;
    bool isZero = true;
};

/** The exponent's magnitude at p, held at exponentCeiling; p moves past its digits. */
long long readExponentDigits (Characters& p)
{
    long long magnitude = 0;

    for (; p.isDigit(); ++p)
        magnitude = std::min (magnitude * 10 + (*p - '0'), exponentCeiling);

    return magnitude;
}

/** Reads the mantissa's digits and point at p into number as JUCE's reader does; false when there
    is no digit at all. */
bool readMantissa (Characters& p, ReducedNumber& number)
{
    auto numKept = 0;
    auto hasDigits = false;
    auto pointSeen = false;

    for (;; ++p)
    {
        if (p.isDigit())
        {
            const auto digit = static_cast<char> (*p);
            hasDigits = true;

            if (numKept >= keptDigits)
                number.exponent += pointSeen ? 0 : 1;
            else if (pointSeen || numKept > 0 || digit != '0')
            {
                number.mantissa += digit;
                number.isZero = number.isZero && digit == '0';
                ++numKept;
            }
        }
        else if (*p == '.' && !pointSeen)
        {
            number.mantissa += '.';
            pointSeen = true;
        }
        else
        {
            return hasDigits;
        }
    }
}

/** Adds the exponent at p, when one stands there, to the number's power of ten. */
void readExponent (Characters& p, ReducedNumber& number)
{
    if (*p != 'e' && *p != 'E')
        return;

    ++p;
    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    const auto magnitude = readExponentDigits (p);
    number.exponent = std::min (number.exponent, exponentCeiling) + (negative ? -magnitude : magnitude);
}

double readWithJuce (const std::string& text)
{
    auto characters = juce::CharPointer_UTF8 (text.c_str());
    return juce::CharacterFunctions::readDoubleValue (characters);
}
} // namespace

double NumberText::read (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    auto start = p;
    ReducedNumber number;

    if (*p == '-')
        number.mantissa += '-';

    if (*p == '-' || *p == '+')
        ++p;

    // "nan" and "inf": JUCE's reader looks at three characters at most.
    if (*p == 'n' || *p == 'N' || *p == 'i' || *p == 'I')
        return juce::CharacterFunctions::readDoubleValue (start);

    if (!readMantissa (p, number))
        return 0.0;

    readExponent (p, number);
    const auto negative = number.mantissa[0] == '-';

    // Zero, signed as written, whatever the exponent.
    if (number.isZero)
        return readWithJuce (number.mantissa);

    if (number.exponent < smallestExponent)
        return negative ? -0.0 : 0.0;

    if (number.exponent > largestExponent)
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    return readWithJuce (number.mantissa + "e" + std::to_string (number.exponent));
}
