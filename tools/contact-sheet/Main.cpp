// Writes one PNG that shows every picture embedded in the plug-in at once: the editor put together
// at the parameters' defaults for two combinations, the six panels, film-strip frames, every button
// up and down, the padlocks, the logos and the About window.
//
// Usage: quillmote-contact-sheet <output.png>

#include "../artwork-generator/Layout.h"
#include "editor/AboutWindowComponent.h"
#include "editor/ArialTypefaces.h"
#include "processor/QuillmoteAudioProcessor.h"

#include <BinaryData.h>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace
{
// Builds every picture from the embedded resources through embedded() and cuts single frames out
// of vertical film strips with frameOf. For the editor mock-up, DefaultReadout reads each
// parameter's default from a freshly built processor, so knob, fader and switch positions and
// label texts follow the parameters themselves. Sheet places the pictures left to right in rows
// under headings on one tall canvas. main feeds them in order, and finish() then crops the canvas
// to the height it used before it is written as PNG. The processor is built only after HOME points
// at a temporary folder and the JUCE GUI initialiser is live.
const juce::Colour sheetColour{ 0xff0b0c0e };
const juce::Colour headingColour{ 0xffc9d1d7 };
const juce::Colour valueLabelColour{ 150, 158, 161 };
constexpr int margin = 24, headingHeight = 22;

// A name with no resource gives an empty image instead of stopping the program, so a missing
// picture only leaves a gap.
juce::Image embedded (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

// The frames are stacked vertically with equal heights, and integer division drops any leftover
// rows at the bottom; with a strip 650 high and 65 frames, frame 3 is rows 30 to 39.
juce::Image frameOf (const juce::Image& strip, int frame, int frameCount)
{
    const int height = strip.getHeight() / frameCount;
    return strip.getClippedImage ({ 0, frame * height, strip.getWidth(), height });
}

/** A parameter at its default: the film-strip frame that shows it and the text its label shows. */
struct DefaultReadout
{
    // Only a reference is held, so a readout must not outlive the processor that owns the
    // parameter.
    const FloatParameter& parameter;

    int frame (int frameCount) const
    {
        // Maps the normalised default 0..1 onto frames 0..frameCount-1, rounded to the nearest;
        // for example, 0.25 with 128 frames gives 31.75, which rounds to frame 32.
        return juce::roundToInt (parameter.getDefaultValue() * (float) (frameCount - 1));
    }
    juce::String text() const { return parameter.getText (parameter.getDefaultValue(), 3); }
    bool isBypassOff() const { return parameter.getDefaultValue() < 0.5f; } // the stage's switch is on
};

/** The knobs of a section in the order the mock-up places them: top left, top right, bottom (left). */
std::vector<DefaultReadout> knobsOf (const QuillmoteAudioProcessor& processor, Layout::Section section)
{
    // Ring mod and feedback return from their cases; freeze breaks out, so the list after the
    // switch serves freeze and any other value. Ring mod has three knobs and the others four, in
    // the order editorMockUp pairs with its positions.
    switch (section)
    {
        case Layout::Section::ringMod:
            return { { *processor.ringModFrequencyParam },
                     { *processor.ringModLowPassParam },
                     { *processor.ringModAmountParam } };
        case Layout::Section::feedback:
            return { { *processor.feedbackLfoRateParam },
                     { *processor.feedbackLfoDepthParam },
                     { *processor.feedbackDelayParam },
                     { *processor.feedbackAmountParam } };
        case Layout::Section::freeze:
            break;
    }

    return { { *processor.freezeFadeOutParam },
             { *processor.freezeHighPassParam },
             { *processor.freezeSizeParam },
             { *processor.freezeAmountParam } };
}

const FloatParameter& bypassOf (const QuillmoteAudioProcessor& processor, Layout::Section section)
{
    // Any section other than ring mod or feedback gets the freeze stage's bypass.
    return section == Layout::Section::ringMod    ? *processor.ringModBypassParam
           : section == Layout::Section::feedback ? *processor.feedbackBypassParam
                                                  : *processor.freezeBypassParam;
}

/** Draws the editor as it looks at the parameters' defaults with the given combination (0 = A)
    chosen: knobs, faders and switches in their default positions, and under them the texts that
    the parameters themselves give for their defaults, as the editor's labels show them. */
juce::Image editorMockUp (const QuillmoteAudioProcessor& processor, int combination)
{
    using namespace Layout;
    // A transparent canvas at the editor's size, which the opaque background drawn next covers
    // completely.
    juce::Image image (juce::Image::ARGB, editorWidth, editorHeight, true);
    juce::Graphics g (image);
    const auto knob = embedded ("knob_strip_png");
    const auto fader = embedded ("fader_strip_png");
    // Combination 0 gives 'a' and 2 gives 'c', which picks panel_a_png or panel_c_png.
    const char letter = (char) ('a' + combination);

    g.drawImageAt (embedded ("background_png"), 0, 0);
    g.drawImageAt (embedded ((juce::String ("panel_") + letter + "_png").toRawUTF8()), panelX, panelY);

    g.setFont (juce::Font (12.0f));
    for (int slot = 0; slot < 3; ++slot)
    {
        // slotOrder says which section sits in each of the three slots, so the knob readouts match
        // the sections the chosen panel draws there.
        const auto section = slotOrder[combination][slot];
        const bool ringMod = section == Section::ringMod;
        // Ring mod's three readouts use only the first three positions, and its bottom knob sits
        // at the centre instead of the left.
        const juce::Point<int> knobs[] = { { knobLeftX[slot], knobTopY },
                                           { knobRightX[slot], knobTopY },
                                           { ringMod ? knobCentreX[slot] : knobLeftX[slot], knobBottomY },
                                           { knobRightX[slot], knobBottomY } };
        const auto readouts = knobsOf (processor, section);

        for (size_t i = 0; i < readouts.size(); ++i)
        {
            g.drawImageAt (frameOf (knob, readouts[i].frame (65), 65), knobs[i].x, knobs[i].y);
            // A label goes under the top or bottom row depending on which row the knob is in.
            const int labelY = knobs[i].y == knobTopY ? labelTopY : labelBottomY;
            g.setColour (valueLabelColour);
            g.drawText (readouts[i].text(), knobs[i].x + 8, labelY + 1, 62, 14,
                        juce::Justification::centredTop);
        }

        const DefaultReadout bypass{ bypassOf (processor, section) };
        // A bypass default below 0.5 means the stage is on, which the editor shows with the
        // pressed switch picture.
        g.drawImageAt (embedded (bypass.isBypassOff() ? "switch_down_png" : "switch_png"), switchX[slot],
                       switchY);
    }

    const DefaultReadout dry{ *processor.dryParam }, wet{ *processor.wetParam };
    // The fader strip has 128 frames, against 65 for the knob strip.
    g.drawImageAt (frameOf (fader, dry.frame (128), 128), dryFader.getX(), dryFader.getY());
    g.drawImageAt (frameOf (fader, wet.frame (128), 128), wetFader.getX(), wetFader.getY());
    g.setColour (valueLabelColour);
    // The Wet text sits in the Dry label's box moved 52 px right, drawn in the 12-point font set
    // before the loop; the font only changes afterwards, so Dry alone is drawn in Arial.
    g.drawText (wet.text(), dryLabel.translated (52, 1), juce::Justification::centredTop);
    g.setFont (ArialTypefaces::makeFont (12.0f, false)); // the editor's Dry label alone is in Arial
    g.drawText (dry.text(), dryLabel.withY (dryLabel.getY() + 1), juce::Justification::centredTop);
    // A limiter default above 0.5 shows the pressed picture.
    g.drawImageAt (
        embedded (processor.limiterParam->getDefaultValue() > 0.5f ? "limiter_down_png" : "limiter_png"),
        limiterButton.getX(), limiterButton.getY());

    // Only the chosen combination's button uses its down picture.
    for (int i = 0; i < 6; ++i)
        g.drawImageAt (embedded ((juce::String ("combination_") + (char) ('a' + i) +
                                  (i == combination ? "_down_png" : "_png"))
                                     .toRawUTF8()),
                       combinationButtonX[i], combinationButtonY);

    g.drawImageAt (embedded ("logo_png"), logoButton.getX(), logoButton.getY());
    g.drawImageAt (embedded ("prev_png"), prevButton.getX(), prevButton.getY());
    // The next button, header button 1 and the power button are always drawn pressed, whatever the
    // parameters say.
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
    // The snapshot covers the component's own bounds; the product name and version are set here,
    // not read from the processor.
    return about.createComponentSnapshot (about.getLocalBounds());
}

/** Lays pictures out in rows with headings. */
class Sheet
{
public:
    // The canvas is a fixed 4000 px tall, so anything placed below that is lost; finish() later
    // crops it to the height used.
    explicit Sheet (int width)
        : image (juce::Image::ARGB, width, 4000, true)
        , g (image)
    {
        g.fillAll (sheetColour);
    }

    void heading (const juce::String& text)
    {
        // Starting a new row keeps a heading from sharing a row with the pictures before it.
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
        // A picture that does not fit in what is left of the row wraps to the next one, while a
        // picture wider than the whole sheet still starts at the margin.
        if (x + width > image.getWidth() - margin)
            newRow();

        // Low quality resamples with nearest neighbour, so pictures scaled two or four times keep
        // hard pixel edges.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (picture, x, y, width, height, 0, 0, picture.getWidth(), picture.getHeight());
        x += width + 12;
        rowHeight = juce::jmax (rowHeight, height);
    }

    juce::Image finish()
    {
        // Closing the last row first adds its height to y, so the crop keeps the whole row plus a
        // bottom margin.
        newRow();
        return image.getClippedImage ({ 0, 0, image.getWidth(), y + margin });
    }

private:
    void newRow()
    {
        // The 16 px gap is added only after a row that held something; the first heading therefore
        // stays at y = 24.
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
    // Exits with 2 on a wrong argument count, and with 1 if the file cannot be written.
    if (argc != 2)
    {
        std::cerr << "usage: quillmote-contact-sheet <output.png>\n";
        return 2;
    }

    // The processor reads its presets folder: a temporary home keeps the user's out of it.
    const juce::TemporaryFile home;
    // Only a name is reserved, so the folder is created here; HOME must be set before the
    // initialiser and the processor below.
    home.getFile().createDirectory();
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);

    const juce::ScopedJuceInitialiser_GUI juce;
    Sheet sheet (1700);

    sheet.heading ("Editor at the defaults, combinations A and C");
    {
        // The block destroys the processor as soon as both mock-ups are drawn.
        const QuillmoteAudioProcessor processor;
        sheet.add (editorMockUp (processor, 0));
        sheet.add (editorMockUp (processor, 2));
    }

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

    // A relative path is resolved against the working directory. The old file is deleted first
    // because a FileOutputStream appends to an existing file.
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    // Because of the short-circuit, finish() runs only once the stream has opened.
    if (!stream.openedOk() || !png.writeImageToStream (sheet.finish(), stream))
    {
        std::cerr << "quillmote-contact-sheet: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    home.getFile().deleteRecursively();
    std::cout << "Contact sheet written to " << output.getFullPathName() << "\n";
    return 0;
}
