#pragma once

#include "ArialLookAndFeel.h"

/** The look of the plug-in's pop-up menus and of its preset box: menu text always at full size,
    a two-tone separator, and a combo box that shows nothing but its text. As the editor's default
    look-and-feel it also gives "Arial" fonts the embedded faces. */
class mLookAndFeel : public ArialLookAndFeel
{
public:
    /** Height of the menu and combo-box font. */
    static constexpr float fontHeight = 14.0f;

    /** Opacity of a disabled menu item. */
    static constexpr float disabledOpacity = 0.3f;

    /** Draws a separator or an item of a pop-up menu; the font is never shrunk to fit the row. */
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColourToUse) override;

    /** A plain font 14 pixels high. */
    juce::Font getPopupMenuFont() override;

    /** 22 pixels. */
    int getDefaultMenuBarHeight() override;

    /** Draws nothing: no background, outline or arrow. */
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;

    /** A plain font 14 pixels high, whatever the box. */
    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    /** Spreads the text over the box's whole width, one pixel in from the left, top and bottom. */
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

private:
    static void drawSeparator (juce::Graphics& g, juce::Rectangle<int> area);
};
