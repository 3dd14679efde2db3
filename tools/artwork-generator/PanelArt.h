#pragma once

#include "Lettering.h"

/** Draws the editor's background (header, title, captions of the header buttons, output section
    and footer) and the six combination panels with their sections in processing order. */
class PanelArt
{
public:
    /** Uses the given lettering for every text it draws. */
    explicit PanelArt (Lettering& lettering);

    /** The opaque 800 by 396 background of the whole editor. */
    juce::Image background();

    /** The 675 by 307 panel of combination 0 (A) to 5 (F). */
    juce::Image panel (int combination);

private:
    void drawHeader (juce::Graphics& g);
    void drawOutputSection (juce::Graphics& g);
    void drawFooter (juce::Graphics& g);
    void drawSection (juce::Graphics& g, int slot, int section, juce::Point<int> origin);
    void drawCard (juce::Graphics& g, juce::Rectangle<float> card, int number, const juce::String& name);
    void drawCaption (juce::Graphics& g, const juce::String& text, int knobX, int knobBottom,
                      juce::Point<int> origin);

    Lettering& lettering;
};
