// Writes one PNG that shows every picture embedded in the plug-in at once: the editor put together
// for two combinations, the six panels, film-strip frames, every button up and down, the padlocks,
// the logos and the About window.
//
// Usage: quillmote-contact-sheet <output.png>

#include "../artwork-generator/Layout.h"
#include "editor/AboutWindowComponent.h"

#include <BinaryData.h>
#include <iostream>

namespace
{
const juce::Colour sheetColour{ 0xff0b0c0e };
const juce::Colour headingColour{ 0xffc9d1d7 };
const juce::Colour valueLabelColour{ 150, 158, 161 };
constexpr int margin = 24, headingHeight = 22;

juce::Image embedded (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

juce::Image frameOf (const juce::Image& strip, int frame, int frameCount)
{
    const int height = strip.getHeight() / frameCount;
    return strip.getClippedImage ({ 0, frame * height, strip.getWidth(), height });
}

/** Draws the editor as it looks with the given combination (0 = A) chosen. */
juce::Image editorMockUp (int combination)
{
    using namespace Layout;
    juce::Image image (juce::Image::ARGB, editorWidth, editorHeight, true);
    juce::Graphics g (image);
    const auto knob = embedded ("knob_strip_png");
    const auto fader = embedded ("fader_strip_png");
    const char letter = (char) ('a' + combination);

    g.drawImageAt (embedded ("background_png"), 0, 0);
    g.drawImageAt (embedded ((juce::String ("panel_") + letter + "_png").toRawUTF8()), panelX, panelY);

    const char* valueTexts[3][4] = { { "440 Hz", "8.2 kHz", "62 %", "" },
                                     { "1.4 Hz", "35 %", "120 smp", "48 %" },
                                     { "2.5 kHz", "300 Hz", "1.8 s", "25 %" } };
    const float values[] = { 0.0f, 0.2f, 0.5f, 0.75f, 1.0f, 0.35f, 0.6f, 0.9f };
    int valueIndex = 0;

    g.setFont (juce::Font (12.0f));
    for (int slot = 0; slot < 3; ++slot)
    {
        const int section = (int) slotOrder[combination][slot];
        const bool ringMod = slotOrder[combination][slot] == Section::ringMod;
        const juce::Point<int> knobs[] = { { knobLeftX[slot], knobTopY },
                                           { knobRightX[slot], knobTopY },
                                           { ringMod ? knobCentreX[slot] : knobLeftX[slot], knobBottomY },
                                           { knobRightX[slot], knobBottomY } };

        for (int i = 0; i < (ringMod ? 3 : 4); ++i)
        {
            const float value = values[valueIndex++ % 8];
            g.drawImageAt (frameOf (knob, juce::roundToInt (value * 64.0f), 65), knobs[i].x, knobs[i].y);
            const int labelY = knobs[i].y == knobTopY ? labelTopY : labelBottomY;
            g.setColour (valueLabelColour);
            g.drawText (valueTexts[section][i], knobs[i].x + 8, labelY + 1, 62, 14,
                        juce::Justification::centredTop);
        }

        g.drawImageAt (embedded (slot == 1 ? "switch_png" : "switch_down_png"), switchX[slot], switchY);
    }

    g.drawImageAt (frameOf (fader, 96, 128), dryFader.getX(), dryFader.getY());
    g.drawImageAt (frameOf (fader, 40, 128), wetFader.getX(), wetFader.getY());
    g.setColour (valueLabelColour);
    g.drawText ("-6.0 dB", dryLabel.withY (dryLabel.getY() + 1), juce::Justification::centredTop);
    g.drawText ("-21 dB", dryLabel.translated (52, 1), juce::Justification::centredTop);
    g.drawImageAt (embedded ("limiter_down_png"), limiterButton.getX(), limiterButton.getY());

    for (int i = 0; i < 6; ++i)
        g.drawImageAt (embedded ((juce::String ("combination_") + (char) ('a' + i) +
                                  (i == combination ? "_down_png" : "_png"))
                                     .toRawUTF8()),
                       combinationButtonX[i], combinationButtonY);

    g.drawImageAt (embedded ("logo_png"), logoButton.getX(), logoButton.getY());
    g.drawImageAt (embedded ("prev_png"), prevButton.getX(), prevButton.getY());
    g.drawImageAt (embedded ("next_down_png"), nextButton.getX(), nextButton.getY());
    for (int i = 0; i < 4; ++i)
        g.drawImageAt (embedded (i == 1 ? "header_button_down_png" : "header_button_png"),
                       headerButtons[i].getX(), headerButtons[i].getY());
    g.drawImageAt (embedded ("power_down_png"), powerButton.getX(), powerButton.getY());

    g.setColour (juce::Colour (0xffb5bac0));
    g.setFont (juce::Font (14.0f));
    g.drawText ("01 - Default", presetBox.reduced (0, 1), juce::Justification::centred);
    return image;
}

juce::Image aboutWindow()
{
    AboutWindowComponent about;
    about.setProductName ("Quillmote");
    about.setVersion ("1.5.1");
    return about.createComponentSnapshot (about.getLocalBounds());
}

/** Lays pictures out in rows with headings. */
class Sheet
{
public:
    explicit Sheet (int width)
        : image (juce::Image::ARGB, width, 4000, true)
        , g (image)
    {
        g.fillAll (sheetColour);
    }

    void heading (const juce::String& text)
    {
        newRow();
        g.setColour (headingColour);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawText (text, margin, y, image.getWidth() - 2 * margin, headingHeight,
                    juce::Justification::centredLeft);
        y += headingHeight + 6;
    }

    void add (const juce::Image& picture, int scale = 1)
    {
        const int width = picture.getWidth() * scale, height = picture.getHeight() * scale;
        if (x + width > image.getWidth() - margin)
            newRow();

        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (picture, x, y, width, height, 0, 0, picture.getWidth(), picture.getHeight());
        x += width + 12;
        rowHeight = juce::jmax (rowHeight, height);
    }

    juce::Image finish()
    {
        newRow();
        return image.getClippedImage ({ 0, 0, image.getWidth(), y + margin });
    }

private:
    void newRow()
    {
        y += rowHeight + (rowHeight > 0 ? 16 : 0);
        x = margin;
        rowHeight = 0;
    }

    juce::Image image;
    juce::Graphics g;
    int x = margin, y = margin, rowHeight = 0;
};
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: quillmote-contact-sheet <output.png>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    Sheet sheet (1700);

    sheet.heading ("Editor, combinations A and C");
    sheet.add (editorMockUp (0));
    sheet.add (editorMockUp (2));

    sheet.heading ("Combination panels A to F");
    for (auto letter : { 'a', 'b', 'c', 'd', 'e', 'f' })
        sheet.add (embedded ((juce::String ("panel_") + letter + "_png").toRawUTF8()));

    sheet.heading ("Background");
    sheet.add (embedded ("background_png"));

    sheet.heading ("Knob frames 0, 16, 32, 48, 64 and fader frames 0, 32, 63, 95, 127");
    const auto knob = embedded ("knob_strip_png");
    for (int frame : { 0, 16, 32, 48, 64 })
        sheet.add (frameOf (knob, frame, 65));
    const auto fader = embedded ("fader_strip_png");
    for (int frame : { 0, 32, 63, 95, 127 })
        sheet.add (frameOf (fader, frame, 128));

    sheet.heading ("Buttons, up and down (twice the size)");
    for (auto name : { "prev", "next", "header_button", "power", "switch", "limiter", "combination_a",
                       "combination_b", "combination_c", "combination_d", "combination_e", "combination_f" })
    {
        sheet.add (embedded ((juce::String (name) + "_png").toRawUTF8()), 2);
        sheet.add (embedded ((juce::String (name) + "_down_png").toRawUTF8()), 2);
    }

    sheet.heading ("Padlocks closed and open (four times the size), logo, About window");
    sheet.add (embedded ("padlock_closed_png"), 4);
    sheet.add (embedded ("padlock_open_png"), 4);
    sheet.add (embedded ("logo_png"), 2);
    sheet.add (aboutWindow());

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (!stream.openedOk() || !png.writeImageToStream (sheet.finish(), stream))
    {
        std::cerr << "quillmote-contact-sheet: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Contact sheet written to " << output.getFullPathName() << "\n";
    return 0;
}
