/*
 * Implements the About window: a hidden, always-on-top window whose only title-bar button is close
 * and whose content is the panel member. It joins the desktop on its first show and tells
 * ActionBroadcaster listeners when it closes.
 */
#include "AboutWindow.h"

AboutWindow::AboutWindow()
    : juce::DocumentWindow ("About", juce::Colour (0xffd3d3d3), juce::DocumentWindow::allButtons, false)
{
    setUsingNativeTitleBar (true);
    // Non-owned, because the panel is a member that the window must not delete.
    setContentNonOwned (&aboutComponent, true);
    // Without a display (a headless host, or the LV2 build step that writes the UI description)
    // there is no screen to centre on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreWithSize (getWidth(), getHeight());
    setAlwaysOnTop (true);
    setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);
    setVisible (false);
}

AboutWindow::~AboutWindow()
{
    // Detaches the member panel before it is destroyed along with the window.
    clearContentComponent();
}

void AboutWindow::setProductName (const juce::String& name)
{
    setName ("About " + name);
    aboutComponent.setProductName (name);
}

AboutWindowComponent* AboutWindow::getAboutComponent()
{
    return &aboutComponent;
}

void AboutWindow::showCentredOn (juce::Component* owner)
{
    centreAroundComponent (owner, getWidth(), getHeight());
    // Only the first show creates the desktop window; later shows reuse it.
    if (!isOnDesktop())
        addToDesktop();
    setVisible (true);
    enterModalState (true);
}

void AboutWindow::closeWindow()
{
    setVisible (false);
    exitModalState (0);
    // Listeners receive this message after the window is hidden and no longer modal.
    sendActionMessage ("about_window_closed");
}

void AboutWindow::closeButtonPressed()
{
    closeWindow();
}
