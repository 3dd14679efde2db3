/*
 * Holds two typefaces loaded from font files and makes fonts from them. draw sets the font and
 * colour and draws the text. Before drawing, it adds the text to clippedTexts if the text is wider
 * than its box or more than a pixel taller.
 */
#include "Lettering.h"

Lettering::Lettering (const juce::File& fontFolder)
    : regularFace (load (fontFolder.getChildFile ("DejaVuSans.ttf")))
    , boldFace (load (fontFolder.getChildFile ("DejaVuSans-Bold.ttf")))
{
}

bool Lettering::isValid() const
{
    return regularFace != nullptr && boldFace != nullptr;
}

juce::Font Lettering::regular (float height) const
{
    return juce::Font (regularFace).withHeight (height);
}

juce::Font Lettering::bold (float height, float kerning) const
{
    return juce::Font (boldFace).withHeight (height).withExtraKerningFactor (kerning);
}

void Lettering::draw (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                      juce::Colour colour, juce::Rectangle<float> box, juce::Justification justification)
{
    // The text is recorded each time it fails, and drawn either way.
    if (font.getStringWidthFloat (text) > box.getWidth() || font.getHeight() > box.getHeight() + 1.0f)
        clippedTexts.add (text);

    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, box, justification, false);
}

const juce::StringArray& Lettering::getClippedTexts() const
{
    return clippedTexts;
}

juce::Typeface::Ptr Lettering::load (const juce::File& file)
{
    juce::MemoryBlock data;

    // An unreadable or empty file yields a null typeface, which isValid then reports.
    if (!file.loadFileAsData (data) || data.isEmpty())
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
