#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the editor asks of the desktop beyond its own window: the blocking message boxes of the
    preset actions and the default web browser. The base class does the real thing; a test derives
    from it to answer the boxes and to catch the addresses instead of launching a browser. */
class DesktopDialogs
{
public:
    /** The three message boxes of the preset actions. */
    enum class Box
    {
        deletePreset,    ///< "Delete Preset": OK / Cancel with a question icon
        overwritePreset, ///< "Overwrite": OK / Cancel
        saveFailed       ///< "Problem saving preset": OK / Cancel, the answer is ignored
    };

    virtual ~DesktopDialogs() = default;

    /** Shows the native modal box of the given kind and waits for the user; true for OK. */
    virtual bool showModalBox (Box box, const juce::String& title, const juce::String& message);

    /** Opens a web address in the default browser; a failure is ignored. */
    virtual void openWebPage (const juce::URL& address);

    /** The instance that shows the real boxes and opens the real browser. */
    static DesktopDialogs& getSystemDialogs();
};
