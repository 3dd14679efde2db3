#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces the artwork is lettered in, loaded from font files so that the pictures do not
    depend on which fonts the system would pick, and the one way text is drawn: every text that
    would not fit its box is recorded, so that the generator can refuse to write clipped words. */
class Lettering
{
public:
    /** Loads DejaVuSans.ttf and DejaVuSans-Bold.ttf from the given folder. */
    explicit Lettering (const juce::File& fontFolder);

    /** True when both typefaces were loaded. */
    bool isValid() const;

    /** The regular face at the given height. */
    juce::Font regular (float height) const;

    /** The bold face at the given height, letter-spaced by the given kerning factor. */
    juce::Font bold (float height, float kerning = 0.0f) const;

    /** Draws one line of text in the box, recording it when it is wider than the box. */
    void draw (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
               juce::Rectangle<float> box, juce::Justification justification);

    /** The texts that did not fit their boxes so far. */
    const juce::StringArray& getClippedTexts() const;

private:
    static juce::Typeface::Ptr load (const juce::File& file);

    juce::Typeface::Ptr regularFace;
    juce::Typeface::Ptr boldFace;
    juce::StringArray clippedTexts;
};
