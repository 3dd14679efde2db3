#pragma once

#include <juce_core/juce_core.h>

/** Reads a number at the start of a text the way juce::String::getDoubleValue() does (leading
    white space, a sign, digits, a decimal point, an exponent, "nan" and "inf"; whatever follows
    is ignored and a text that does not start with a number reads as 0), for texts from outside:
    preset files, host state and typed values.

    A text of any length is read in one pass, and where JUCE's own reader goes wrong this one reads
    the number the text holds: an exponent of any size (JUCE's overflows an int beyond nine digits)
    and a whole part of any length (JUCE's misreads one a thousand digits longer than it keeps) give
    infinity or zero as their size says; zero stays zero under any exponent (JUCE's makes 0e400
    infinite).
*/
struct NumberText
{
    /** The number at the start of text, as described above. */
    static double read (const juce::String& text);
};
