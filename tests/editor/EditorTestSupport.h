#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace EditorTestSupport
{
/** Delivers every message posted so far: posts one more and runs the loop until it has arrived. */
inline void drainMessages()
{
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });

    while (!delivered)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** Records the action messages it receives. */
struct ActionLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    juce::StringArray messages;
};

/** A press of the given buttons and keys at a point of the component, as a host would deliver it. */
inline juce::MouseEvent press (juce::Component& component, juce::Point<float> position,
                               juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             1,
             false };
}

/** The same event moved to another point, as a drag. */
inline juce::MouseEvent dragTo (const juce::MouseEvent& pressEvent, juce::Point<float> position)
{
    return pressEvent.withNewPosition (position);
}

/** Closes any pop-up menu left open and reports whether there was one. */
inline bool closeOpenMenus()
{
    const bool wasOpen = juce::PopupMenu::dismissAllActiveMenus();
    drainMessages();
    return wasOpen;
}

/** True when both images have the same size and pixels. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** Modifier sets used by the mouse tests. */
const juce::ModifierKeys leftButton{ juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton{ juce::ModifierKeys::rightButtonModifier };
const juce::ModifierKeys ctrlLeftButton{ juce::ModifierKeys::leftButtonModifier |
                                         juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys altRightButton{ juce::ModifierKeys::rightButtonModifier |
                                         juce::ModifierKeys::altModifier };
const juce::ModifierKeys altLeftButton{ juce::ModifierKeys::leftButtonModifier |
                                        juce::ModifierKeys::altModifier };
} // namespace EditorTestSupport
