#pragma once

#include "AboutWindowComponent.h"

/** The modal About window, kept for the editor's lifetime. It is
    made hidden and off the desktop and gets its desktop window when first shown: a host may open
    the editor before it has any window of its own, on a display without a window manager. */
class AboutWindow : public juce::DocumentWindow, public juce::ActionBroadcaster
{
public:
    /** Builds the hidden window around its panel. */
    AboutWindow();

    /** Releases the window. */
    ~AboutWindow() override;

    /** Titles the window "About <name>" and shows the name on the panel. */
    void setProductName (const juce::String& name);

    /** The panel, for its version line. */
    AboutWindowComponent* getAboutComponent();

    /** Centres the window on the owner, shows it and makes it modal. */
    void showCentredOn (juce::Component* owner);

    /** Hides the window, ends its modal state and sends "about_window_closed". */
    void closeWindow();

    /** The title bar's close button closes the window. */
    void closeButtonPressed() override;

private:
    AboutWindowComponent aboutComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
