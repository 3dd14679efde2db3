#pragma once

#include <juce_core/juce_core.h>

/** Reads a number at the start of a text the way juce::String::getDoubleValue() does (leading
    white space, a sign, digits, a decimal point, an exponent, "nan" and "inf"; whatever follows
    is ignored and a text that does not start with a number reads as 0), for texts from outside:
    preset files, host state and typed values. A text of more than 64 characters is no number and
    reads as 0, at a cost that does not grow with its length; within that length an exponent of any
    size is safe here, where JUCE's own reader overflows an int on one longer than nine digits. */
struct NumberText
{
    /** The number at the start of text, as described above. */
    static double read (const juce::String& text);
};
