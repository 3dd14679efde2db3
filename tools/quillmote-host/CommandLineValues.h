#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The numbers and NAME=VALUE assignments of our tools' command lines, read strictly: a number is
    decimal digits with an optional sign, fraction and exponent and nothing else, so that "1.5"
    never passes for a whole number and "1..2" or "abc" never for 1 or 0. quillmote-host and
    quillmote-snapshot both read their options through this class. */
class CommandLineValues
{
public:
    /** A parameter value given as NAME=VALUE, VALUE a normalised value. */
    struct Assignment
    {
        juce::String name; ///< the parameter's name as given (spaces and case are the caller's)
        float value;       ///< in 0..1
    };

    /** The finite number the whole text spells (surrounding spaces allowed); nullopt otherwise. */
    static std::optional<double> parseNumber (const juce::String& text);

    /** The whole number the text spells, without fraction or exponent; nullopt otherwise. */
    static std::optional<juce::int64> parseWholeNumber (const juce::String& text);

    /** Reads "NAME=VALUE" with VALUE a number from 0 to 1; nullopt with the reason in error. */
    static std::optional<Assignment> parseAssignment (const juce::String& text, juce::String& error);
};
