/*
 * An image button that carries its own randomiser lock flag and a RandomLockMenu, rebuilt whenever
 * the lock changes. A pop-up click is consumed before the base button sees it, opening the menu
 * only where enabled, and the chosen item returns through the static callback to
 * randomMenuItemChosen.
 */
#include "ImageButtonW.h"
#include "RandomLockMenu.h"

ImageButtonW::ImageButtonW()
    : juce::ImageButton (juce::String())
    , closedPadlock (RandomLockMenu::loadPadlock (true))
    , openPadlock (RandomLockMenu::loadPadlock (false))
{
    RandomLockMenu::buildInitial (randomMenu, openPadlock);
}

ImageButtonW::~ImageButtonW() = default;

void ImageButtonW::setRandomLockMenuEnabled (bool enabled)
{
    randomLockMenuEnabled = enabled;
}

void ImageButtonW::setRandomLocked (bool locked)
{
    RandomLockMenu::build (randomMenu, locked, closedPadlock, openPadlock);
    randomLocked = locked;
}

bool ImageButtonW::isRandomLocked() const
{
    return randomLocked;
}

void ImageButtonW::randomMenuCallback (int result, ImageButtonW* button)
{
    // 0 comes from a menu closed without a choice, so nothing is carried out.
    if (result != 0 && button != nullptr)
        button->randomMenuItemChosen (result);
}

void ImageButtonW::randomMenuItemChosen (int itemId)
{
    RandomLockMenu::carryOut (*this, itemId);
}

const juce::PopupMenu& ImageButtonW::getRandomMenu() const
{
    return randomMenu;
}

void ImageButtonW::mouseDown (const juce::MouseEvent& event)
{
    if (RandomLockMenu::isPopupClick (juce::ModifierKeys::getCurrentModifiersRealtime(), event))
    {
        if (randomLockMenuEnabled)
            RandomLockMenu::show (randomMenu, this, randomMenuCallback);
        return;
    }

    // Any other click is an ordinary button press.
    juce::ImageButton::mouseDown (event);
}
