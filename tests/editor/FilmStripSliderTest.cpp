/*
 * Checks that FilmStripSlider paints the strip frame that matches its value, and that mouse
 * presses reach it the way the tests expect. The frame tests paint the slider into an image and
 * read back its top-left pixel. The strip's pixels encode their own row and column, so that one
 * pixel locates the drawn frame. The mouse tests call the handlers directly on a bare horizontal
 * slider. They use closeOpenMenus both to detect and to close any pop-up menu a press opened.
 */
#include "editor/FilmStripSlider.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
/** A strip whose every row carries its own row number in red and green (row = red + 256 * green). */
juce::Image numberedStrip (int width, int height)
{
    // Every pixel is written below, so the image does not need clearing first.
    juce::Image strip (juce::Image::ARGB, width, height, false);

    // Red holds the row mod 256 and green holds the row / 256, so rows up to 65535 stay readable.
    // Blue holds the column, which wraps past 255 because the uint8 cast truncates.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            strip.setPixelAt (
                x, y, juce::Colour ((juce::uint8) (y % 256), (juce::uint8) (y / 256), (juce::uint8) x));

    return strip;
}

/** The strip row and column that the slider draws at its top-left pixel. */
juce::Point<int> drawnOrigin (FilmStripSlider& slider)
{
    juce::Image out (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (out);
    slider.paintEntireComponent (g, false);
    const auto pixel = out.getPixelAt (0, 0);
    // Decodes the pixel back into {column, row}: red 128, green 8, blue 0 gives column 0 and row
    // 128 + 2048 = 2176.
    return { pixel.getBlue(), pixel.getRed() + 256 * pixel.getGreen() };
}

// One frame case: strip size, frame count and direction, the value set, and the strip point
// expected at the slider's top-left.
struct FrameCase
{
    int stripWidth, stripHeight, frames;
    bool horizontal;
    double value;
    juce::Point<int> expectedOrigin;
};

class FilmStripSliderFrameTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (FilmStripSliderFrameTest, DrawsTheFrameOfTheValue)
{
    const auto& c = GetParam();
    const auto strip = numberedStrip (c.stripWidth, c.stripHeight);
    FilmStripSlider slider ({});
    slider.setRange (0.0, 1.0, 0.001);
    slider.setFilmStrip (strip, c.frames, c.horizontal);
    // The slider is sized to one frame: 4550 / 65 gives 70 rows, and 25 / 4 gives 6 by integer
    // division, which leaves the strip's last row unused.
    slider.setSize (c.horizontal ? c.stripWidth / c.frames : c.stripWidth,
                    c.horizontal ? c.stripHeight : c.stripHeight / c.frames);
    slider.setValue (c.value, juce::dontSendNotification);

    // The table's origins follow frame index floor(value * (frames - 1)) times the frame size.
    // With 65 frames, 0.999 gives floor(63.94) = 63, row 4410. With 128 frames, 0.5 gives
    // floor(63.5) = 63. With 4 horizontal frames, 0.74 gives floor(2.22) = 2, column 100.
    EXPECT_EQ (drawnOrigin (slider), c.expectedOrigin);
}

// Strips of up to 255 columns keep the column in blue, so the horizontal case uses a narrow strip
// of the same proportions: 200 by 50 pixels, 4 frames of 50 by 50.
INSTANTIATE_TEST_SUITE_P (EdgeValues, FilmStripSliderFrameTest,
                          ::testing::Values (FrameCase{ 77, 4550, 65, false, 0.0, { 0, 0 } },
                                             FrameCase{ 77, 4550, 65, false, 0.5, { 0, 2240 } },
                                             FrameCase{ 77, 4550, 65, false, 0.999, { 0, 4410 } },
                                             FrameCase{ 77, 4550, 65, false, 1.0, { 0, 4480 } },
                                             FrameCase{ 33, 22912, 128, false, 0.5, { 0, 63 * 179 } },
                                             FrameCase{ 33, 22912, 128, false, 1.0, { 0, 127 * 179 } },
                                             FrameCase{ 200, 50, 4, true, 1.0, { 150, 0 } },
                                             FrameCase{ 200, 50, 4, true, 0.74, { 100, 0 } },
                                             FrameCase{ 10, 25, 4, false, 1.0, { 0, 18 } }),
                          [] (const auto& info)
                          {
                              const auto& c = info.param;
                              // Builds names like 77x4550With65FramesAtValue999. The value is
                              // scaled by 1000 so the name holds only letters and digits, and no
                              // two cases share a name.
                              return std::to_string (c.stripWidth) + "x" + std::to_string (c.stripHeight) +
                                     "With" + std::to_string (c.frames) + "FramesAtValue" +
                                     std::to_string (juce::roundToInt (c.value * 1000.0));
                          });

TEST (FilmStripSliderTest, HorizontalStripOfFourHundredPixelsStartsItsLastFrameAtThreeHundred)
{
    juce::Image strip (juce::Image::ARGB, 400, 100, true);
    // Only columns 300 to 399 are red and the rest stays transparent. Red at both corners of the
    // 100 by 100 slider shows the whole last frame drawn from column 300.
    strip.clear ({ 300, 0, 100, 100 }, juce::Colours::red);
    FilmStripSlider slider ({});
    slider.setRange (0.0, 1.0, 0.001);
    slider.setFilmStrip (strip, 4, true);
    slider.setSize (100, 100);
    slider.setValue (1.0, juce::dontSendNotification);

    juce::Image out (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (out);
    slider.paintEntireComponent (g, false);
    EXPECT_EQ (out.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (out.getPixelAt (99, 99), juce::Colours::red);
}

TEST (FilmStripSliderTest, NullStripOrEmptyRangeDrawsSafely)
{
    FilmStripSlider slider ({});
    slider.setSize (20, 20);
    slider.setFilmStrip (numberedStrip (20, 40), 2, false);
    // An empty image replaces the strip, and painting must then leave the output transparent.
    slider.setFilmStrip ({}, 2, false);

    juce::Image out (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (out);
        slider.paintEntireComponent (g, false);
    }
    EXPECT_EQ (out.getPixelAt (10, 10).getAlpha(), 0);

    slider.setFilmStrip (numberedStrip (20, 40), 2, false);
    // A range of zero length must still paint, showing the first frame.
    slider.setRange (0.5, 0.5);
    EXPECT_EQ (drawnOrigin (slider), juce::Point<int> (0, 0));
}

/** A slider that jumps to the pressed position, so that any press that reaches it shows. */
class FilmStripSliderMouseTest : public ::testing::Test
{
protected:
    // Horizontal, with no text box, 100 pixels wide and starting at 0.5. A left press at x 90
    // moves the value to about 0.9, while a press kept from the slider leaves exactly 0.5.
    FilmStripSliderMouseTest()
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0, 0.001);
        slider.setBounds (0, 0, 100, 20);
        slider.setVisible (true);
        slider.setValue (0.5, juce::dontSendNotification);
    }

    // Closes any menu a test left open so it cannot leak into the next test.
    ~FilmStripSliderMouseTest() override { closeOpenMenus(); }

    void click (juce::ModifierKeys mods, float x)
    {
        // Down and up at the same point, with no drag between them.
        const auto event = press (slider, { x, 10.0f }, mods);
        slider.mouseDown (event);
        slider.mouseUp (event);
    }

    FilmStripSlider slider{ {} };
};

TEST_F (FilmStripSliderMouseTest, LeftPressReachesTheSlider)
{
    click (leftButton, 90.0f);
    EXPECT_GT (slider.getValue(), 0.8);
    EXPECT_FALSE (closeOpenMenus());
}

TEST_F (FilmStripSliderMouseTest, PopupClicksOpenTheMenuOnlyWhereEnabledAndNeverMoveTheValue)
{
    // Right button and Ctrl-left both count as pop-up clicks; each pass tries the menu disabled,
    // then enabled.
    for (auto mods : { rightButton, ctrlLeftButton })
    {
        slider.setRandomLockMenuEnabled (false);
        click (mods, 90.0f);
        EXPECT_EQ (slider.getValue(), 0.5);
        // closeOpenMenus reports and closes only this click's menu, so the enabled case that
        // follows starts with none open.
        EXPECT_FALSE (closeOpenMenus());

        slider.setRandomLockMenuEnabled (true);
        click (mods, 90.0f);
        EXPECT_EQ (slider.getValue(), 0.5);
        EXPECT_TRUE (closeOpenMenus());
    }
}

TEST_F (FilmStripSliderMouseTest, AltClickReturnsToTheDoubleClickValueAndOpensNoMenu)
{
    slider.setRandomLockMenuEnabled (true);
    slider.setDoubleClickReturnValue (true, 0.25);

    // Even with the menu enabled, Alt must win over the pop-up click for either button.
    for (auto mods : { altLeftButton, altRightButton })
    {
        slider.setValue (0.8, juce::dontSendNotification);
        click (mods, 90.0f);
        EXPECT_EQ (slider.getValue(), 0.25);
        EXPECT_FALSE (closeOpenMenus());
    }
}

TEST_F (FilmStripSliderMouseTest, AltClickWithoutDoubleClickValueDoesNothing)
{
    // The fixture sets no double-click return value, so Alt-click must leave 0.5.
    click (altLeftButton, 90.0f);
    EXPECT_EQ (slider.getValue(), 0.5);
}

TEST_F (FilmStripSliderMouseTest, DragAfterPopupClickLeavesTheValue)
{
    const auto leftPress = press (slider, { 20.0f, 10.0f }, leftButton);
    slider.mouseDown (leftPress);
    slider.mouseDrag (dragTo (leftPress, { 30.0f, 10.0f }));
    slider.mouseUp (dragTo (leftPress, { 30.0f, 10.0f }));
    // The left drag sets the reference value; the right-button drag that follows, from x 30 to 95,
    // must not move it.
    const double afterDrag = slider.getValue();

    const auto rightPress = press (slider, { 30.0f, 10.0f }, rightButton);
    slider.mouseDown (rightPress);
    slider.mouseDrag (dragTo (rightPress, { 95.0f, 10.0f }));
    slider.mouseUp (dragTo (rightPress, { 95.0f, 10.0f }));
    EXPECT_EQ (slider.getValue(), afterDrag);
}
} // namespace
