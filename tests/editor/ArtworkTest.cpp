// The embedded pictures: every one present, of its size and frame count, as 8-bit RGBA PNG.

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// One embedded picture: its BinaryData resource name, its decoded size, and how many equal frames
// are stacked vertically in it.
struct Artwork
{
    const char* resource;
    int width, height, frames;
};

// Frame heights follow from these entries: 4550 / 65 = 70 rows per knob frame and 22912 / 128 =
// 179 rows per fader frame.
const Artwork allArtwork[] = {
    { "background_png", 800, 396, 1 },
    { "panel_a_png", 675, 307, 1 },
    { "panel_b_png", 675, 307, 1 },
    { "panel_c_png", 675, 307, 1 },
    { "panel_d_png", 675, 307, 1 },
    { "panel_e_png", 675, 307, 1 },
    { "panel_f_png", 675, 307, 1 },
    { "knob_strip_png", 77, 4550, 65 },
    { "fader_strip_png", 33, 22912, 128 },
    { "logo_png", 29, 38, 1 },
    { "prev_png", 16, 19, 1 },
    { "prev_down_png", 16, 19, 1 },
    { "next_png", 16, 19, 1 },
    { "next_down_png", 16, 19, 1 },
    { "header_button_png", 23, 14, 1 },
    { "header_button_down_png", 23, 14, 1 },
    { "power_png", 34, 27, 1 },
    { "power_down_png", 34, 27, 1 },
    { "switch_png", 44, 24, 1 },
    { "switch_down_png", 44, 24, 1 },
    { "limiter_png", 35, 28, 1 },
    { "limiter_down_png", 35, 28, 1 },
    { "combination_a_png", 37, 27, 1 },
    { "combination_a_down_png", 37, 27, 1 },
    { "combination_b_png", 37, 27, 1 },
    { "combination_b_down_png", 37, 27, 1 },
    { "combination_c_png", 37, 27, 1 },
    { "combination_c_down_png", 37, 27, 1 },
    { "combination_d_png", 37, 27, 1 },
    { "combination_d_down_png", 37, 27, 1 },
    { "combination_e_png", 37, 27, 1 },
    { "combination_e_down_png", 37, 27, 1 },
    { "combination_f_png", 37, 27, 1 },
    { "combination_f_down_png", 37, 27, 1 },
    { "padlock_closed_png", 12, 12, 1 },
    { "padlock_open_png", 12, 12, 1 },
    { "about_logo_png", 286, 68, 1 },
};

// An unknown name or undecodable data gives an invalid Image, which reports zero width and height.
juce::Image decode (const char* resource)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resource, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

/** The frame of a vertical strip. */
juce::Image frameOf (const juce::Image& strip, int frame, int frames)
{
    // Integer division gives the frame height; fader frame 32 starts at row 32 * 179 = 5728.
    const int height = strip.getHeight() / frames;
    return strip.getClippedImage ({ 0, frame * height, strip.getWidth(), height });
}

/** The topmost row where the column left of the slot, which only the fader cap crosses, holds a
    light grey pixel: the cap's centre line. */
int firstWhiteRow (const juce::Image& image)
{
    constexpr int x = 8;

    for (int y = 0; y < image.getHeight(); ++y)
        if (const auto p = image.getPixelAt (x, y);
            p.getRed() > 180 && p.getGreen() > 180 && p.getBlue() > 180)
            return y;

    return -1;
}

class ArtworkTest : public ::testing::TestWithParam<Artwork>
{
};

// Runs once for every entry in allArtwork.
TEST_P (ArtworkTest, IsAnRgbaPngOfItsSizeAndFrameCount)
{
    const auto& artwork = GetParam();
    int size = 0;
    const auto* data =
        reinterpret_cast<const juce::uint8*> (BinaryData::getNamedResource (artwork.resource, size));
    ASSERT_NE (data, nullptr);
    // Bytes 0 to 7 are the PNG signature, then the IHDR length and type, width and height, so bit
    // depth sits at byte 24 and colour type at byte 25; at least 26 bytes are needed to read them.
    ASSERT_GT (size, 26);

    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    EXPECT_EQ (std::memcmp (data, signature, sizeof (signature)), 0);
    EXPECT_EQ (data[24], 8) << "bit depth";
    EXPECT_EQ (data[25], 6) << "colour type RGBA";

    const auto image = decode (artwork.resource);
    EXPECT_EQ (image.getWidth(), artwork.width);
    EXPECT_EQ (image.getHeight(), artwork.height);
    // Frames can only be cut evenly if the height is a multiple of the frame count.
    EXPECT_EQ (image.getHeight() % artwork.frames, 0);
}

INSTANTIATE_TEST_SUITE_P (AllImages, ArtworkTest, ::testing::ValuesIn (allArtwork),
                          [] (const auto& info) { return std::string (info.param.resource); });

TEST (ArtworkSetTest, HoldsExactlyTheThirtySevenImages)
{
    EXPECT_EQ (std::size (allArtwork), 37u);

    int pictures = 0;
    // Counts every resource whose original file ends in .png, so a picture that is embedded but
    // missing from the table changes the count.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        pictures += juce::String (BinaryData::originalFilenames[i]).endsWith (".png") ? 1 : 0;

    EXPECT_EQ (pictures, 37);
}

TEST (ArtworkSetTest, BackgroundIsOpaque)
{
    const auto background = decode ("background_png");

    // ASSERT stops at the first transparent pixel rather than reporting every one of them.
    for (int y = 0; y < background.getHeight(); ++y)
        for (int x = 0; x < background.getWidth(); ++x)
            ASSERT_EQ (background.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}

TEST (ArtworkSetTest, PadlocksAreOneGreyShapedByAlpha)
{
    for (auto resource : { "padlock_closed_png", "padlock_open_png" })
    {
        const auto padlock = decode (resource);
        int visible = 0;

        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (const auto p = padlock.getPixelAt (x, y); p.getAlpha() > 0)
                {
                    ++visible;
                    // Forcing alpha to 255 compares only the colour, so every visible pixel must
                    // be the same grey 154, 154, 154, with the shape carried by alpha alone.
                    EXPECT_EQ (p.withAlpha ((juce::uint8) 255), juce::Colour (154, 154, 154)) << resource;
                }

        EXPECT_GT (visible, 20) << resource;
    }

    // The closed and open padlocks must differ at pixel (3, 5).
    EXPECT_NE (decode ("padlock_closed_png").getPixelAt (3, 5),
               decode ("padlock_open_png").getPixelAt (3, 5));
}

TEST (ArtworkSetTest, FaderCapRisesFromBottomToTop)
{
    const auto strip = decode ("fader_strip_png");
    // Starting from the largest int lets the first frame pass, and each later frame's cap must sit
    // on a strictly smaller row, which is higher in the image.
    int previous = std::numeric_limits<int>::max();

    for (int frame : { 0, 32, 64, 96, 127 })
    {
        // Five frames spread across 0 to 127 are sampled, not all of them.
        const int row = firstWhiteRow (frameOf (strip, frame, 128));
        EXPECT_LT (row, previous) << "frame " << frame;
        previous = row;
    }
}

TEST (ArtworkSetTest, EveryKnobFrameDiffersFromTheNext)
{
    const auto strip = decode ("knob_strip_png");

    // Checks all 64 adjacent pairs of the 65 frames.
    for (int frame = 0; frame + 1 < 65; ++frame)
    {
        const auto a = frameOf (strip, frame, 65), b = frameOf (strip, frame + 1, 65);
        bool differs = false;
        for (int y = 0; y < a.getHeight() && !differs; ++y)
            for (int x = 0; x < a.getWidth() && !differs; ++x)
                differs = a.getPixelAt (x, y) != b.getPixelAt (x, y);

        EXPECT_TRUE (differs) << "frames " << frame << " and " << frame + 1;
    }
}

TEST (ArtworkSetTest, DownPicturesDifferFromNormalOnes)
{
    // Of the six combination pairs, only combination_a is checked.
    for (auto name : { "prev", "next", "header_button", "power", "switch", "limiter", "combination_a" })
    {
        // Builds resource names such as "prev_png" and "prev_down_png" from the base name.
        const auto normal = decode ((juce::String (name) + "_png").toRawUTF8());
        const auto down = decode ((juce::String (name) + "_down_png").toRawUTF8());
        bool differs = false;
        for (int y = 0; y < normal.getHeight() && !differs; ++y)
            for (int x = 0; x < normal.getWidth() && !differs; ++x)
                differs = normal.getPixelAt (x, y) != down.getPixelAt (x, y);

        EXPECT_TRUE (differs) << name;
    }
}
} // namespace
