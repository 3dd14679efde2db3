#include "processor/NumberText.h"

#include <vector>

namespace
{
/** No value that the plug-in writes or a user types needs more characters (the longest value
    written, a negative one in exponent form, has 26); a longer text is no number. Texts are
    measured only up to this length, so that one of any length costs no more than this. */
constexpr int maxNumberLength = 64;

/** The largest exponent magnitude passed on. Any text within the length limit is infinite or zero
    with it, as it would be with its own, longer exponent. */
constexpr const char* largestExponent = "99999999";
constexpr int largestExponentDigits = 8;

/** A text's characters, indexed in constant time, followed by a zero. */
using Characters = std::vector<juce::juce_wchar>;

Characters getCharacters (const juce::String& text)
{
    Characters characters;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
        characters.push_back (p.getAndAdvance());

    characters.push_back (0);
    return characters;
}

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

/** The index just after the optional sign at i. */
int skipSign (const Characters& text, int i)
{
    return text[(size_t) i] == '-' || text[(size_t) i] == '+' ? i + 1 : i;
}

int skipDigits (const Characters& text, int i)
{
    while (isDigit (text[(size_t) i]))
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

NumberLayout findLayout (const Characters& text)
{
    NumberLayout layout;

    while (juce::CharacterFunctions::isWhitespace (text[(size_t) layout.start]))
        ++layout.start;

    auto i = skipSign (text, layout.start);

    for (auto pointSeen = false; isDigit (text[(size_t) i]) || (text[(size_t) i] == '.' && !pointSeen); ++i)
    {
        pointSeen = pointSeen || text[(size_t) i] == '.';
        layout.mantissaIsZero = layout.mantissaIsZero && (text[(size_t) i] == '0' || text[(size_t) i] == '.');
    }

    layout.exponentMark = i;

    if (text[(size_t) i] == 'e' || text[(size_t) i] == 'E')
    {
        const auto digits = skipSign (text, i + 1);

        if (isDigit (text[(size_t) digits]))
            layout.exponentDigits = digits;
    }

    return layout;
}
} // namespace

double NumberText::read (const juce::String& text)
{
    if (static_cast<int> (text.getCharPointer().lengthUpTo (maxNumberLength + 1)) > maxNumberLength)
        return 0.0;

    const auto characters = getCharacters (text);
    const auto layout = findLayout (characters);

    if (layout.exponentDigits < 0)
        return text.getDoubleValue();

    // Zero stays zero under any exponent (JUCE's reader makes 0e400 infinite).
    if (layout.mantissaIsZero)
        return text.substring (0, layout.exponentMark).getDoubleValue();

    auto firstSignificant = layout.exponentDigits;

    while (characters[(size_t) firstSignificant] == '0')
        ++firstSignificant;

    if (skipDigits (characters, firstSignificant) - firstSignificant <= largestExponentDigits)
        return text.getDoubleValue();

    return (text.substring (0, layout.exponentDigits) + largestExponent).getDoubleValue();
}
