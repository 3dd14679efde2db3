// Draws every picture of the editor and writes each as an 8-bit RGBA PNG file. The output is the
// same on every run: fixed geometry, no random numbers, typefaces loaded from given font files.
//
// Usage: quillmote-artwork <output folder> <font folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf>

#include "ControlArt.h"
#include "PanelArt.h"

#include <functional>
#include <iostream>

namespace
{
// One output file: its name within the output folder, and a callback that draws its picture when
// called.
struct Artwork
{
    juce::String fileName;
    std::function<juce::Image()> draw;
};

std::vector<Artwork> allArtwork (ControlArt& controls, PanelArt& panels)
{
    // The callbacks capture controls and panels by reference, so the list must not outlive them;
    // main uses it only while both exist.
    std::vector<Artwork> list = {
        { "background.png", [&] { return panels.background(); } },
        { "knob_strip.png", [&] { return controls.knobStrip(); } },
        { "fader_strip.png", [&] { return controls.faderStrip(); } },
        { "logo.png", [&] { return controls.logo(); } },
        { "prev.png", [&] { return controls.presetArrow (false, false); } },
        { "prev_down.png", [&] { return controls.presetArrow (false, true); } },
        { "next.png", [&] { return controls.presetArrow (true, false); } },
        { "next_down.png", [&] { return controls.presetArrow (true, true); } },
        { "header_button.png", [&] { return controls.headerButton (false); } },
        { "header_button_down.png", [&] { return controls.headerButton (true); } },
        { "power.png", [&] { return controls.power (false); } },
        { "power_down.png", [&] { return controls.power (true); } },
        { "switch.png", [&] { return controls.sectionSwitch (false); } },
        { "switch_down.png", [&] { return controls.sectionSwitch (true); } },
        { "limiter.png", [&] { return controls.limiter (false); } },
        { "limiter_down.png", [&] { return controls.limiter (true); } },
        { "padlock_closed.png", [&] { return controls.padlock (true); } },
        { "padlock_open.png", [&] { return controls.padlock (false); } },
        { "about_logo.png", [&] { return controls.aboutLogo(); } },
    };

    // Six combinations, a to f, each giving a panel plus an off and an on combination button. For
    // combination 2 the files are panel_c.png, combination_c.png and combination_c_down.png, and
    // the key is lettered 'C'.
    for (int combination = 0; combination < 6; ++combination)
    {
        const auto letter = (juce::juce_wchar) ('a' + combination);
        const auto upper = juce::CharacterFunctions::toUpperCase (letter);
        const auto suffix = juce::String::charToString (letter);
        list.push_back (
            { "panel_" + suffix + ".png", [&panels, combination] { return panels.panel (combination); } });
        list.push_back ({ "combination_" + suffix + ".png",
                          [&controls, upper] { return controls.combination (upper, false); } });
        list.push_back ({ "combination_" + suffix + "_down.png",
                          [&controls, upper] { return controls.combination (upper, true); } });
    }

    return list;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // Deleted first, because a JUCE FileOutputStream opened on an existing file writes at its end.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char* argv[])
{
    // Exit status 2 means wrong usage, 1 any failure below, 0 success.
    if (argc != 3)
    {
        std::cerr << "usage: quillmote-artwork <output folder> <font folder>\n";
        return 2;
    }

    // Keeps JUCE's GUI subsystem initialised for the rest of main, while fonts and images are
    // made.
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative output path is resolved against the working directory.
    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    Lettering lettering{ juce::File (argv[2]) };

    if (!lettering.isValid())
    {
        std::cerr << "quillmote-artwork: cannot load the DejaVu Sans fonts from " << argv[2] << "\n";
        return 1;
    }

    ControlArt controls (lettering);
    PanelArt panels (lettering);
    outputFolder.createDirectory();

    // Each picture is drawn and then written in list order, and the first failed write ends the
    // run with status 1.
    for (const auto& artwork : allArtwork (controls, panels))
    {
        if (!writePng (artwork.draw(), outputFolder.getChildFile (artwork.fileName)))
        {
            std::cerr << "quillmote-artwork: cannot write " << artwork.fileName << "\n";
            return 1;
        }
    }

    // Checked only after every file is written, so clipped text fails the run through the exit
    // status. The message lists every text that was recorded.
    if (!lettering.getClippedTexts().isEmpty())
    {
        std::cerr << "quillmote-artwork: texts too wide for their boxes: "
                  << lettering.getClippedTexts().joinIntoString (", ") << "\n";
        return 1;
    }

    return 0;
}
