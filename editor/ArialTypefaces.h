#pragma once

#include <juce_graphics/juce_graphics.h>

/** The faces the editor draws wherever it names "Arial": Liberation Sans, regular and bold, which
    has Arial's metrics and is carried inside the plug-in, so the editor looks the same on a machine
    that has neither face. (JUCE on Linux finds faces only by their own family name and would put
    a face with no metrics and no bold weight in Arial's place.) Both faces go by the name "Arial". */
class ArialTypefaces
{
public:
    /** The typeface name the editor's texts ask for. */
    static constexpr const char* name = "Arial";

    /** A font of the given height in the embedded face, bold or regular. Its typeface is attached,
        so it draws the same whichever look-and-feel is the default. */
    static juce::Font makeFont (float height, bool bold);

    /** The embedded face for a font named "Arial" (bold when the font is bold), or nullptr for a
        font of any other name. */
    static juce::Typeface::Ptr findFor (const juce::Font& font);

    /** The embedded regular or bold face, decoded at the first call. */
    static juce::Typeface::Ptr getTypeface (bool bold);
};
