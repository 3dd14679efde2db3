#pragma once

#include "SetPresetNameComponent.h"

/** The modal "Save Preset" window, kept for the editor's lifetime. It is
    made hidden and off the desktop and gets its desktop window when first shown: a host may open
    the editor before it has any window of its own, on a display without a window manager. Its
    constructor makes its own look-and-feel the application's default. */
class SetPresetNameWindow : public juce::DocumentWindow,
                            public juce::ActionBroadcaster,
                            public juce::ActionListener
{
public:
    /** Builds the hidden window around its panel and listens to the panel. */
    SetPresetNameWindow();

    /** Stops listening to the panel and releases the window. */
    ~SetPresetNameWindow() override;

    /** The panel, for the editor to listen to. */
    SetPresetNameComponent* getNameComponent();

    /** Puts the name into the panel's field. */
    void setPresetName (const juce::String& name);

    /** Centres the window on the owner and shows it. */
    void showCentredOn (juce::Component* owner);

    /** Shows the window modally and gives the name field the keyboard focus. */
    void showWindow();

    /** The name the panel captured at its last Save or Return. */
    juce::String getPresetName() const;

    /** Hides the window, ends its modal state and sends "save_preset_window_closed". */
    void closeWindow();

    /** The title bar's close button closes the window. */
    void closeButtonPressed() override;

    /** "close_window" from the panel closes the window; other messages change nothing. */
    void actionListenerCallback (const juce::String& message) override;

private:
    ArialLookAndFeel lookAndFeel;
    SetPresetNameComponent nameComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetPresetNameWindow)
};
