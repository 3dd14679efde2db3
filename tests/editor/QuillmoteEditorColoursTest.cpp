// Pixel probes of the fields the user types into: a value label while it is edited and the Save
// Preset name field.
#include "EditorFixture.h"

namespace
{
using EditorColoursTest = EditorFixture;

const juce::Colour editingFieldColour{ 0xff1d2d3a };

TEST_F (EditorColoursTest, EveryValueLabelShowsItsFieldColourWhileEdited)
{
    openEditor();

    for (const auto& binding : access->sliderBindings())
    {
        auto& label = *binding.label;
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);

        // The field's corners and the middle of its left edge: no text reaches them.
        const auto bounds = label.getCurrentTextEditor()->getScreenBounds() - editor->getScreenPosition();
        const auto snapshot = editor->createComponentSnapshot (bounds);
        const int right = snapshot.getWidth() - 2, bottom = snapshot.getHeight() - 2;

        for (const auto& [x, y] : { std::pair (1, 1), std::pair (1, snapshot.getHeight() / 2),
                                    std::pair (right, 1), std::pair (right, bottom), std::pair (1, bottom) })
            EXPECT_EQ (snapshot.getPixelAt (x, y).toString(), editingFieldColour.toString())
                << label.getText() << " at " << x << ", " << y;

        label.hideEditor (true);
    }
}

/** True when some pixel of the area has exactly the colour. */
bool showsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;

    return false;
}

TEST (SavePresetColoursTest, PanelFieldAndTextsShowTheirColours)
{
    SetPresetNameWindow window;
    auto& panel = *window.getNameComponent();
    panel.getNameEditor().setText ("Jumpy gypsy", false);
    const auto snapshot = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto field = panel.getNameEditor().getBounds();

    EXPECT_EQ (snapshot.getPixelAt (2, 2).toString(), juce::Colour (0xff1d1d1d).toString()) << "panel";

    for (const auto& corner :
         { field.getTopLeft(), field.getTopRight() + juce::Point (-1, 0),
           field.getBottomLeft() + juce::Point (0, -1), field.getBottomRight() - juce::Point (1, 1) })
        EXPECT_EQ (snapshot.getPixelAt (corner.x, corner.y).toString(), juce::Colour (0xff46494c).toString())
            << "field at " << corner.toString();

    // Glyph stems are wide enough for some pixels to take the text colour itself.
    EXPECT_TRUE (showsColour (snapshot, field, juce::Colour (0xffd9dde4))) << "name text";
    EXPECT_TRUE (showsColour (snapshot, { 12, 13, 172, 22 }, juce::Colour (0xffd2d3d4))) << "prompt text";
}
} // namespace
