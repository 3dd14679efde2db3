/*
 * Draws a slider as one frame picked from a film-strip image and sorts each mouse press three
 * ways: alt-click resets the value through the base slider's double-click handling, a pop-up click
 * opens the RandomLockMenu, and anything else is an ordinary slider press. pressReachedSlider is
 * set on every press and gates the drag and release that follow, so only a press the base slider
 * saw can move the value. The lock flag and the menu are kept in step by rebuilding the menu
 * whenever setRandomLocked runs, and a chosen menu item comes back through the static callback to
 * randomMenuItemChosen.
 */
#include "FilmStripSlider.h"
#include "RandomLockMenu.h"

FilmStripSlider::FilmStripSlider (const juce::String& componentName)
    : juce::Slider (componentName)
    , closedPadlock (RandomLockMenu::loadPadlock (true))
    , openPadlock (RandomLockMenu::loadPadlock (false))
{
    RandomLockMenu::buildInitial (randomMenu, openPadlock);
}

FilmStripSlider::~FilmStripSlider()
{
    // Closing every menu here means no lock menu shown for this slider stays open after the slider
    // is gone.
    juce::PopupMenu::dismissAllActiveMenus();
}

void FilmStripSlider::setFilmStrip (const juce::Image& strip, int frameCount, bool isHorizontal)
{
    filmStrip = strip;

    // An invalid image or a frame count of zero or less leaves numFrames at 0, and paint then
    // draws nothing at all.
    if (filmStrip.isValid() && frameCount > 0)
    {
        numFrames = frameCount;
        lastFrameIndex = frameCount - 1;
        horizontal = isHorizontal;
        // Example: a vertical strip 64 pixels wide and 8320 high with 128 frames gives frames 64
        // wide and 8320 / 128 = 65 high.
        frameWidth = horizontal ? filmStrip.getWidth() / frameCount : filmStrip.getWidth();
        frameHeight = horizontal ? filmStrip.getHeight() : filmStrip.getHeight() / frameCount;
    }
    else
    {
        numFrames = 0;
        lastFrameIndex = 0;
    }

    repaint();
}

void FilmStripSlider::setRandomLockMenuEnabled (bool enabled)
{
    randomLockMenuEnabled = enabled;
}

void FilmStripSlider::setRandomLocked (bool locked)
{
    // The menu is rebuilt before the flag changes, so the menu always shows the padlock of the
    // state being set.
    RandomLockMenu::build (randomMenu, locked, closedPadlock, openPadlock);
    randomLocked = locked;
}

bool FilmStripSlider::isRandomLocked() const
{
    return randomLocked;
}

void FilmStripSlider::randomMenuCallback (int result, FilmStripSlider* slider)
{
    // 0 comes from a menu closed without a choice, so only a real item id is carried out.
    if (result != 0 && slider != nullptr)
        slider->randomMenuItemChosen (result);
}

void FilmStripSlider::randomMenuItemChosen (int itemId)
{
    RandomLockMenu::carryOut (*this, itemId);
}

const juce::PopupMenu& FilmStripSlider::getRandomMenu() const
{
    return randomMenu;
}

void FilmStripSlider::mouseDown (const juce::MouseEvent& event)
{
    const auto now = juce::ModifierKeys::getCurrentModifiersRealtime();
    // Cleared on every press and set only when the press goes to the base slider below.
    pressReachedSlider = false;

    if (now.isAltDown() || event.mods.isAltDown())
    {
        // The base double-click handler returns the slider to its double-click return value when
        // one is set.
        juce::Slider::mouseDoubleClick (event);
        return;
    }

    // Both the live modifier keys and the event's modifiers are handed over, the same way the alt
    // test above checks both.
    if (RandomLockMenu::isPopupClick (now, event))
    {
        // With the menu switched off the pop-up click is still swallowed, so it neither opens a
        // menu nor moves the value.
        if (randomLockMenuEnabled)
            RandomLockMenu::show (randomMenu, this, randomMenuCallback);
        return;
    }

    pressReachedSlider = true;
    juce::Slider::mouseDown (event);
}

void FilmStripSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (pressReachedSlider)
        juce::Slider::mouseDrag (event);
}

void FilmStripSlider::mouseUp (const juce::MouseEvent& event)
{
    if (pressReachedSlider)
        juce::Slider::mouseUp (event);

    pressReachedSlider = false;
}

void FilmStripSlider::paint (juce::Graphics& g)
{
    if (numFrames == 0)
        return;

    const auto frame = getFrameBounds (getFrameIndex());
    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), frame.getX(), frame.getY(), frame.getWidth(),
                 frame.getHeight(), false);
}

int FilmStripSlider::getFrameIndex() const
{
    const double span = getMaximum() - getMinimum();
    // The value is clamped into 0..1 of the range; a zero or negative span gives frame 0. Example:
    // range 0..1, value 0.5 and 65 frames give ratio 0.5, so frame 64 * 0.5 = 32.
    const double ratio = span > 0.0 ? juce::jlimit (0.0, 1.0, (getValue() - getMinimum()) / span) : 0.0;
    // The cast truncates, so only the maximum reaches the last frame: with 128 frames a value of
    // 0.999 gives 126.873, frame 126.
    return (int) ((double) lastFrameIndex * ratio);
}

juce::Rectangle<int> FilmStripSlider::getFrameBounds (int frame) const
{
    return horizontal ? juce::Rectangle<int> (frame * frameWidth, 0, frameWidth, frameHeight)
                      : juce::Rectangle<int> (0, frame * frameHeight, frameWidth, frameHeight);
}
