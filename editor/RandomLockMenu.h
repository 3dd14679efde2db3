#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "Randomizer" lock menu shared by the film-strip slider and the image button: its item ids,
    its texts and its two forms, and the action messages its "all" items send. */
namespace RandomLockMenu
{
/** Item ids of the lock menu. */
enum ItemId
{
    lockRandomId = 4,
    unlockRandomId = 5,
    lockAllId = 6,
    unlockAllId = 7
};

/** Action message asking the owner to lock every lockable control. */
inline const char* const lockAllMessage = "lockAll";

/** Action message asking the owner to unlock every lockable control. */
inline const char* const unlockAllMessage = "unLockAll";

/** The menu a new widget carries: only "Lock Random" with the open padlock. */
inline void buildInitial (juce::PopupMenu& menu, const juce::Image& openPadlock)
{
    menu.clear();
    menu.addItem (lockRandomId, "Lock Random", true, false, openPadlock);
}

/** Rebuilds the menu from empty for the given lock state. */
inline void build (juce::PopupMenu& menu, bool locked, const juce::Image& closedPadlock,
                   const juce::Image& openPadlock)
{
    menu.clear();
    menu.addSectionHeader ("Randomizer");

    if (locked)
        menu.addItem (unlockRandomId, "Unlock Random", true, false, closedPadlock);
    else
        menu.addItem (lockRandomId, "Lock Random", true, false, openPadlock);

    menu.addSeparator();
    menu.addItem (lockAllId, "Lock All", true, false);
    menu.addItem (unlockAllId, "Unlock All", true, false);
}

/** True for a press that asks for the pop-up menu: the right button or the ctrl key, as the press
    carries them or as they stand now (JUCE counts ctrl as a pop-up key on the Mac only). */
inline bool isPopupClick (const juce::ModifierKeys& now, const juce::MouseEvent& event)
{
    for (const auto& mods : { now, event.mods })
        if (mods.isRightButtonDown() || mods.isCtrlDown())
            return true;

    return false;
}

/** Carries out a chosen item on a widget: lock or unlock it, or send "lockAll" / "unLockAll";
    any other id does nothing. */
template <typename Widget>
void carryOut (Widget& widget, int itemId)
{
    if (itemId == lockRandomId || itemId == unlockRandomId)
        widget.setRandomLocked (itemId == lockRandomId);
    else if (itemId == lockAllId)
        widget.sendActionMessage (lockAllMessage);
    else if (itemId == unlockAllId)
        widget.sendActionMessage (unlockAllMessage);
}

/** Opens the menu at the mouse; its result reaches the callback only while the widget exists. */
template <typename Widget>
void show (juce::PopupMenu& menu, Widget* widget, void (*callback) (int, Widget*))
{
    menu.showMenuAsync ({}, juce::ModalCallbackFunction::forComponent (callback, widget));
}

/** Decodes one of the embedded padlock icons. */
juce::Image loadPadlock (bool closed);
} // namespace RandomLockMenu
