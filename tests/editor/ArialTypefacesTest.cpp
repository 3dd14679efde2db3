// The embedded Arial-compatible faces, and the texts that the About and Save Preset windows draw
// with them: descenders inside the name field, bold heavier than regular.
#include "editor/ArialTypefaces.h"
#include "EditorTestSupport.h"
#include "editor/AboutWindow.h"
#include "editor/ArialLookAndFeel.h"
#include "editor/SetPresetNameWindow.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
/** How far a pixel is from the background: the largest difference of its three colour values. */
int inkAt (const juce::Image& image, int x, int y, juce::Colour background)
{
    const auto pixel = image.getPixelAt (x, y);
    return juce::jmax (std::abs (pixel.getRed() - background.getRed()),
                       std::abs (pixel.getGreen() - background.getGreen()),
                       std::abs (pixel.getBlue() - background.getBlue()));
}

/** The sum of inkAt over the image: how much text it holds. */
double totalInk (const juce::Image& image, juce::Colour background)
{
    double sum = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += inkAt (image, x, y, background);

    return sum;
}

/** The first and last rows with clearly visible ink, or {-1, -1} for none. */
juce::Range<int> inkRows (const juce::Image& image, juce::Colour background)
{
    constexpr int visible = 64;
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (inkAt (image, x, y, background) >= visible)
            {
                first = first < 0 ? y : first;
                last = y;
            }

    return { first, last };
}

const juce::Colour fieldBackground{ 0xff46494c };
const juce::Colour aboutBackground{ 0xff32383d };

TEST (ArialTypefacesTest, ArialNamesGetTheEmbeddedFacesRegularAndBold)
{
    ArialLookAndFeel lookAndFeel;

    for (const bool bold : { false, true })
    {
        const juce::Font named (ArialTypefaces::name, 12.0f, bold ? juce::Font::bold : juce::Font::plain);
        const auto face = lookAndFeel.getTypefaceForFont (named);
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face, ArialTypefaces::getTypeface (bold));
        EXPECT_EQ (face->getName(), "Arial");
        EXPECT_EQ (face->getStyle(), bold ? "Bold" : "Regular");

        const auto made = ArialTypefaces::makeFont (12.0f, bold);
        EXPECT_EQ (made.getTypefaceName(), "Arial");
        EXPECT_EQ (made.isBold(), bold);
        EXPECT_EQ (made.getHeight(), 12.0f);
        EXPECT_EQ (made.getTypefacePtr(), face);
    }

    EXPECT_EQ (ArialTypefaces::findFor (juce::Font (12.0f)), nullptr);
    EXPECT_NE (lookAndFeel.getTypefaceForFont (juce::Font (12.0f)), ArialTypefaces::getTypeface (false));
}

TEST (ArialTypefacesTest, FacesHaveArialsMetrics)
{
    // Arial: ascent 1854 and descent 434 of 2048 units per em, scaled by JUCE to their sum.
    for (const bool bold : { false, true })
    {
        const auto face = ArialTypefaces::getTypeface (bold);
        EXPECT_NEAR (face->getAscent(), 1854.0 / (1854 + 434), 0.002);
        EXPECT_NEAR (face->getDescent(), 434.0 / (1854 + 434), 0.002);
    }
}

TEST (ArialTypefacesTest, SavePresetFieldShowsDescendersInsideTheField)
{
    SetPresetNameWindow window;
    auto& field = window.getNameComponent()->getNameEditor();

    const auto rowsOf = [&field] (const juce::String& text)
    {
        field.setText (text, false);
        return inkRows (field.createComponentSnapshot (field.getLocalBounds()), fieldBackground);
    };

    const auto capitals = rowsOf ("JUMP HEX");
    ASSERT_GE (capitals.getStart(), 0) << "no text drawn";

    // Each text's letters with descenders reach at least three rows below the capitals' baseline,
    // and the field shows them whole, with a row to spare above its bottom edge.
    for (const auto* text : { "Jumpy gypsy", "quip", "Preset g", "jjj" })
    {
        const auto rows = rowsOf (text);
        EXPECT_GE (rows.getEnd() - capitals.getEnd(), 3) << text;
        EXPECT_LT (rows.getEnd(), field.getHeight() - 1) << text;
        EXPECT_LE (std::abs (rows.getStart() - capitals.getStart()), 1) << text;
    }
}

TEST (ArialTypefacesTest, AboutWindowBoldTextIsHeavierThanRegular)
{
    AboutWindowComponent panel;
    panel.setProductName ("Quillmote");

    // The bold labels (title 12, credits 14), each against the same label drawn regular.
    for (const int index : { 1, 3 })
    {
        auto* label = dynamic_cast<juce::Label*> (panel.getChildComponent (index));
        ASSERT_NE (label, nullptr);
        ASSERT_TRUE (label->getFont().isBold()) << index;

        const auto bold = label->getFont();
        const auto boldInk = totalInk (panel.createComponentSnapshot (label->getBounds()), aboutBackground);
        label->setFont (ArialTypefaces::makeFont (bold.getHeight(), false));
        const auto regularInk =
            totalInk (panel.createComponentSnapshot (label->getBounds()), aboutBackground);
        label->setFont (bold);

        EXPECT_GT (regularInk, 0.0) << index;
        EXPECT_GT (boldInk, 1.3 * regularInk) << index << ": bold " << boldInk << ", regular " << regularInk;
    }
}
} // namespace
