#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's LookAndFeel_V3 with one change: fonts named "Arial" get the embedded Arial-compatible
    faces (ArialTypefaces), regular and bold. JUCE asks the default look-and-feel for the typeface
    of a font it has not drawn before, so each look-and-feel the editor makes the default is one of
    these. */
class ArialLookAndFeel : public juce::LookAndFeel_V3
{
public:
    /** The embedded face for an "Arial" font, else the base's choice. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
};
