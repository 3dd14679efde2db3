#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider drawn as one frame of a film strip, with a "Randomizer" pop-up menu that locks it
    against the randomiser and an alt-click that returns it to its double-click value. */
class FilmStripSlider : public juce::Slider, public juce::ActionBroadcaster
{
public:
    /** Builds a slider without a strip, with its lock menu switched off and unlocked. */
    explicit FilmStripSlider (const juce::String& componentName);

    /** Closes every open pop-up menu first, this slider's lock menu among them. */
    ~FilmStripSlider() override;

    /** Shows the given strip of frameCount frames, stacked vertically or laid side by side. */
    void setFilmStrip (const juce::Image& strip, int frameCount, bool isHorizontal);

    /** Lets a pop-up click (right button or ctrl) open the lock menu. */
    void setRandomLockMenuEnabled (bool enabled);

    /** Sets the randomiser lock and rebuilds the menu to match it. */
    void setRandomLocked (bool locked);

    /** True while the randomiser must leave this control alone. */
    bool isRandomLocked() const;

    /** Receives the lock menu's result; does nothing for 0 or a slider that no longer exists. */
    static void randomMenuCallback (int result, FilmStripSlider* slider);

    /** Carries out the lock menu item with the given id. */
    void randomMenuItemChosen (int itemId);

    /** The lock menu as it stands. */
    const juce::PopupMenu& getRandomMenu() const;

    /** Alt-click: back to the double-click value; pop-up click: the lock menu; else a normal press. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Hands the drag to the slider when the press went to it. */
    void mouseDrag (const juce::MouseEvent& event) override;

    /** Hands the release to the slider when the press went to it. */
    void mouseUp (const juce::MouseEvent& event) override;

    /** Draws the frame of the current value, stretched to the slider's bounds. */
    void paint (juce::Graphics& g) override;

private:
    int getFrameIndex() const;

    juce::Rectangle<int> getFrameBounds (int frame) const;

    bool randomLockMenuEnabled = false;
    juce::PopupMenu randomMenu;
    bool randomLocked = false;
    juce::Image closedPadlock;
    juce::Image openPadlock;
    juce::Image filmStrip;
    int numFrames = 0;
    int lastFrameIndex = 0;
    bool horizontal = true;
    int frameWidth = 0;
    int frameHeight = 0;
    bool pressReachedSlider =
        false; // false after an alt-click or a pop-up click: their drags must not move the value

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripSlider)
};
