/*
 * Draws pop-up menu rows and separators in a fixed 14-pixel font and gives combo boxes a bare text
 * label. drawPopupMenuItem sends separators to drawSeparator. Other rows are laid out left to
 * right: an icon or tick square, then the text, with a submenu arrow and shortcut on the right.
 */
#include "mLookAndFeel.h"

namespace
{
const juce::Colour separatorDark{ 0x33000000 };
const juce::Colour separatorLight{ 0x66ffffff };
} // namespace

void mLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                      bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                      const juce::String& text, const juce::String& shortcutKeyText,
                                      const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        drawSeparator (g, area);
        return;
    }

    // A highlighted row ignores this colour and uses the highlighted text colour instead.
    const auto textColour =
        textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour);
    }

    // Applied after the colour, so it dims whichever colour was chosen.
    if (!isActive)
        g.setOpacity (disabledOpacity);

    const auto font = getPopupMenuFont();
    g.setFont (font);

    // The strip is 5/4 of the row height wide, then inset by 3 pixels: if r is 20 pixels high, the
    // strip is 25 wide and the icon area is 19 by 14.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        // Takes an arrowH-wide strip off the right and draws a right-pointing triangle at its left
        // edge, arrowH tall, 0.6 of that wide and centred on the row.
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto cy = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle (x, cy - arrowH * 0.5f, x, cy + arrowH * 0.5f, x + arrowH * 0.6f, cy);
        g.fillPath (arrow);
    }

    // Keeps the text 3 pixels clear of the right edge or the arrow.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        // Drawn right-aligned in the same rectangle as the text, at three quarters of its height:
        // 10.5 pixels for the 14-pixel font.
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font mLookAndFeel::getPopupMenuFont()
{
    return juce::Font (fontHeight);
}

int mLookAndFeel::getDefaultMenuBarHeight()
{
    return 22;
}

void mLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font mLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (fontHeight);
}

void mLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void mLookAndFeel::drawSeparator (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto r = area.reduced (5, 0);
    // Skips to just above the middle so the dark and light lines straddle it: a 10-pixel row puts
    // them at rows 4 and 5.
    r.removeFromTop (r.getHeight() / 2 - 1);

    g.setColour (separatorDark);
    g.fillRect (r.removeFromTop (1));
    g.setColour (separatorLight);
    g.fillRect (r.removeFromTop (1));
}
