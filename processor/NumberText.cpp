#include "processor/NumberText.h"

namespace
{
/** The largest exponent magnitude passed on. Any text short enough to be held in memory is
    infinite or zero with it, as it would be with its own, longer exponent. */
constexpr const char* largestExponent = "99999999";
constexpr int largestExponentDigits = 8;

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

/** The index just after the optional sign at i. */
int skipSign (const juce::String& text, int i)
{
    return text[i] == '-' || text[i] == '+' ? i + 1 : i;
}

int skipDigits (const juce::String& text, int i)
{
    while (isDigit (text[i]))
        ++i;

    return i;
}

/** Where a number's parts lie in a text: [start, exponentMark) is the signed mantissa, and when
    the number has an exponent its digits run from exponentDigits. */
struct NumberLayout
{
    int start = 0;
    int exponentMark = 0;
    int exponentDigits = -1;
    bool mantissaIsZero = true;
};

NumberLayout findLayout (const juce::String& text)
{
    NumberLayout layout;
    layout.start = text.length() - text.trimStart().length();

    auto i = skipSign (text, layout.start);

    for (auto pointSeen = false; isDigit (text[i]) || (text[i] == '.' && !pointSeen); ++i)
    {
        pointSeen = pointSeen || text[i] == '.';
        layout.mantissaIsZero = layout.mantissaIsZero && (text[i] == '0' || text[i] == '.');
    }

    layout.exponentMark = i;

    if (text[i] == 'e' || text[i] == 'E')
    {
        const auto digits = skipSign (text, i + 1);

        if (isDigit (text[digits]))
            layout.exponentDigits = digits;
    }

    return layout;
}
} // namespace

double NumberText::read (const juce::String& text)
{
    const auto layout = findLayout (text);

    if (layout.exponentDigits < 0)
        return text.getDoubleValue();

    // Zero stays zero under any exponent (JUCE's reader makes 0e400 infinite).
    if (layout.mantissaIsZero)
        return text.substring (0, layout.exponentMark).getDoubleValue();

    auto firstSignificant = layout.exponentDigits;

    while (text[firstSignificant] == '0')
        ++firstSignificant;

    if (skipDigits (text, firstSignificant) - firstSignificant <= largestExponentDigits)
        return text.getDoubleValue();

    return (text.substring (0, layout.exponentDigits) + largestExponent).getDoubleValue();
}
