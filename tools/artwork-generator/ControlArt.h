#pragma once

#include "Lettering.h"

/** Draws the pictures of the controls: the knob and fader film strips, the switches and buttons in
    their off and on states, the padlocks of the lock menu and the two logos. */
class ControlArt
{
public:
    /** Frames in the knob strip and the size of one frame. */
    static constexpr int knobFrames = 65, knobWidth = 77, knobHeight = 70;

    /** Frames in the fader strip and the size of one frame. */
    static constexpr int faderFrames = 128, faderWidth = 33, faderHeight = 179;

    /** Uses the given lettering for every text it draws. */
    explicit ControlArt (Lettering& lettering);

    /** The knob strip: frames from the minimum (top) to the maximum (bottom). */
    juce::Image knobStrip() const;

    /** The fader strip: frames from the minimum (top) to the maximum (bottom). */
    juce::Image faderStrip() const;

    /** A section switch, off or on. */
    juce::Image sectionSwitch (bool on) const;

    /** The limiter button, off or on. */
    juce::Image limiter (bool on);

    /** One of the four small header buttons, up or pressed. */
    juce::Image headerButton (bool down) const;

    /** The power button, bypassed (off) or processing (on). */
    juce::Image power (bool on) const;

    /** The previous (pointing left) or next (pointing right) preset arrow, up or pressed. */
    juce::Image presetArrow (bool pointsRight, bool down) const;

    /** The button of one effect combination, 'A' to 'F', off or chosen. */
    juce::Image combination (juce::juce_wchar letter, bool on);

    /** The 12 by 12 padlock of the lock menu, closed or open, in one grey with its shape in alpha. */
    juce::Image padlock (bool closed) const;

    /** The maker's quill mark in the header. */
    juce::Image logo() const;

    /** The About window's banner: the quill mark, the product name and the maker. */
    juce::Image aboutLogo();

    /** The quill mark filling the given box, for the logos and the background. */
    static void drawQuill (juce::Graphics& g, juce::Rectangle<float> box);

private:
    Lettering& lettering;
};
