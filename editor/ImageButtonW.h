#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button with the "Randomizer" pop-up menu that locks it against the randomiser. */
class ImageButtonW : public juce::ImageButton, public juce::ActionBroadcaster
{
public:
    /** Builds a button with an empty name, its lock menu switched off and unlocked. */
    ImageButtonW();

    /** Releases the button and its menu. */
    ~ImageButtonW() override;

    /** Lets a pop-up click (right button or ctrl) open the lock menu. */
    void setRandomLockMenuEnabled (bool enabled);

    /** Sets the randomiser lock and rebuilds the menu to match it. */
    void setRandomLocked (bool locked);

    /** True while the randomiser must leave this control alone. */
    bool isRandomLocked() const;

    /** Receives the lock menu's result; does nothing for 0 or a button that no longer exists. */
    static void randomMenuCallback (int result, ImageButtonW* button);

    /** Carries out the lock menu item with the given id. */
    void randomMenuItemChosen (int itemId);

    /** The lock menu as it stands. */
    const juce::PopupMenu& getRandomMenu() const;

    /** A pop-up click opens the lock menu where enabled and never presses the button. */
    void mouseDown (const juce::MouseEvent& event) override;

private:
    bool randomLockMenuEnabled = false;
    juce::PopupMenu randomMenu;
    bool randomLocked = false;
    juce::Image closedPadlock;
    juce::Image openPadlock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButtonW)
};
