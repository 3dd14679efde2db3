/*
 * Looks up the embedded Arial-compatible face first and falls back to LookAndFeel_V3's own lookup.
 */
#include "ArialLookAndFeel.h"
#include "ArialTypefaces.h"

juce::Typeface::Ptr ArialLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto face = ArialTypefaces::findFor (font))
        return face;

    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}
