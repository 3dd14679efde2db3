/*
 * Draws mLookAndFeel's popup-menu rows and combo box into transparent ARGB images and checks their
 * pixels. The fixture sets three popup-menu colours with distinct channels: white text, grey
 * highlight and green highlighted text. A pixel's colour therefore shows which of them painted it.
 * maxAlpha and inkedRows only measure where anything was drawn, so the expected shapes come from
 * areas that must or must not be inked.
 */
#include "editor/mLookAndFeel.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour text{ 0xffffffff };
const juce::Colour highlight{ 0xff696c6f };
// Green is used here so it can be told from the red "own" colour by red and green channels alone.
const juce::Colour highlightedText{ 0xff00ff00 };

class mLookAndFeelTest : public ::testing::Test
{
protected:
    mLookAndFeelTest()
    {
        lookAndFeel.setColour (juce::PopupMenu::textColourId, text);
        lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, highlight);
        lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, highlightedText);
    }

    /** Draws one menu row of the given size on a transparent image. */
    juce::Image drawItem (int width, int height, bool isSeparator, bool isActive, bool isHighlighted,
                          bool isTicked = false, const juce::String& itemText = "Mg",
                          const juce::Colour* textColourToUse = nullptr)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        // The arguments after isTicked are: no submenu, the item text, an empty shortcut, no icon,
        // and an optional text colour that stays null unless given.
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, width, height }, isSeparator, isActive, isHighlighted,
                                       isTicked, false, itemText, {}, nullptr, textColourToUse);
        return image;
    }

    // Returns 0 for an empty area, and 255 as soon as one opaque pixel lies inside it.
    static int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
    {
        int result = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
        return result;
    }

    // Counts image rows holding at least one non-transparent pixel; a 10-pixel row fully covered
    // by text gives 10.
    static int inkedRows (const juce::Image& image)
    {
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            rows += maxAlpha (image, { 0, y, image.getWidth(), 1 }) > 0 ? 1 : 0;
        return rows;
    }

    mLookAndFeel lookAndFeel;
};

// In a 10-pixel row the separator sits on rows 4 and 5: 0x33 black over 0x66 white. The probes at
// x 4, 5, 54 and 55 show that it spans x 5 to 54, leaving 5 pixels clear at each end of the 60.
TEST_F (mLookAndFeelTest, SeparatorIsADarkRowOverALightRowAtTheMiddle)
{
    const auto image = drawItem (60, 10, true, true, false);

    for (int y = 0; y < 10; ++y)
    {
        const auto expected = y == 4   ? juce::Colour (0x33000000)
                              : y == 5 ? juce::Colour (0x66ffffff)
                                       : juce::Colour();
        EXPECT_EQ (image.getPixelAt (30, y).getARGB(), expected.getARGB()) << "row " << y;
    }

    EXPECT_EQ (image.getPixelAt (4, 4).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 4).getAlpha(), 0x33);
    EXPECT_EQ (image.getPixelAt (54, 5).getAlpha(), 0x66);
    EXPECT_EQ (image.getPixelAt (55, 5).getAlpha(), 0);
}

TEST_F (mLookAndFeelTest, ItemTextKeepsItsFullHeightInALowRow)
{
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (lookAndFeel.getDefaultMenuBarHeight(), 22);

    // At 14 pixels "Mg" fills the whole 10-pixel row; shrunk to fit (about 7.7) it would leave
    // rows free above and below.
    EXPECT_EQ (inkedRows (drawItem (80, 10, false, true, false)), 10);
}

// The text area starts at x 25, past the icon strip. Enabled text must reach full opacity, and
// disabled text about 77 alpha, within 2.
TEST_F (mLookAndFeelTest, DisabledItemIsDrawnAtThirtyPercent)
{
    const auto enabled = drawItem (80, 20, false, true, false);
    const auto disabled = drawItem (80, 20, false, false, false);
    const auto textArea = juce::Rectangle<int> (25, 0, 55, 20);

    EXPECT_EQ (maxAlpha (enabled, textArea), 255);
    EXPECT_NEAR (maxAlpha (disabled, textArea), 0.3 * 255, 2.0);
}

// The highlight fills x and y from 1 to 78 and 1 to 18 of the 80 by 20 row and leaves the
// outermost pixels clear. A red pixel would mean the item's own colour was used, which a
// highlighted row must not do.
TEST_F (mLookAndFeelTest, HighlightFillsTheRowLessOnePixelAndUsesTheHighlightedTextColour)
{
    const juce::Colour own (0xffff0000);
    const auto image = drawItem (80, 20, false, true, true, false, "Mg", &own);

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 1), highlight);
    EXPECT_EQ (image.getPixelAt (78, 18), highlight);
    EXPECT_EQ (image.getPixelAt (79, 19).getAlpha(), 0);

    bool sawOwnColour = false, sawHighlightedText = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            sawOwnColour |= pixel.getRed() > 200 && pixel.getGreen() < 100;
            sawHighlightedText |= pixel.getGreen() > 200 && pixel.getRed() < 100;
        }

    EXPECT_FALSE (sawOwnColour);
    EXPECT_TRUE (sawHighlightedText);
}

TEST_F (mLookAndFeelTest, OwnTextColourShowsWhileNotHighlighted)
{
    const juce::Colour own (0xffff0000);
    const auto image = drawItem (80, 20, false, true, false, false, "Mg", &own);

    bool sawOwnColour = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            sawOwnColour |= image.getPixelAt (x, y) == own;

    EXPECT_TRUE (sawOwnColour);
}

// The row is 22 high, less one pixel each side, giving 20; times 5 / 4 gives a 25-pixel strip. The
// tick must ink somewhere inside the strip inset by 3, and nothing may be drawn from x 26 to the
// right edge.
TEST_F (mLookAndFeelTest, TickOfAnItemWithoutIconSitsInTheIconStrip)
{
    const auto image = drawItem (120, 22, false, true, false, true, {});
    const int stripWidth = (20 * 5) / 4; // row less one pixel each side, times 5 / 4

    EXPECT_GT (maxAlpha (image, { 1 + 3, 1 + 3, stripWidth - 6, 20 - 6 }), 0);
    EXPECT_EQ (maxAlpha (image, { 1 + stripWidth, 0, 120 - 1 - stripWidth, 22 }), 0);
}

// Even with a red background colour set on the box, drawComboBox paints nothing at all. The label
// covers x 1 to 222 and y 1 to 22, with the 14-pixel menu font.
TEST_F (mLookAndFeelTest, ComboBoxShowsOnlyItsTextAcrossTheWholeBox)
{
    juce::ComboBox box;
    box.setBounds (0, 0, 222, 24);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::red);

    juce::Image image (juce::Image::ARGB, 222, 24, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawComboBox (g, 222, 24, false, 200, 0, 22, 24, box);
    }
    EXPECT_EQ (maxAlpha (image, image.getBounds()), 0);

    juce::Label label;
    lookAndFeel.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 222, 22));
    EXPECT_EQ (label.getFont().getHeight(), 14.0f);
    EXPECT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 14.0f);
}
} // namespace
