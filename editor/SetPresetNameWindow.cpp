/*
 * Wraps the Save Preset panel in a hidden, always-on-top window whose title bar has only a close
 * button. showWindow adds it to the desktop on first use and runs it modally. closeWindow is
 * reached from the title bar or from the panel's Cancel message; it hides the window and
 * broadcasts save_preset_window_closed.
 */
#include "SetPresetNameWindow.h"

SetPresetNameWindow::SetPresetNameWindow()
    : juce::DocumentWindow ("Save Preset", juce::Colour (0xffd3d3d3), juce::DocumentWindow::allButtons, false)
{
    setUsingNativeTitleBar (true);
    // Passing true keeps the window sized around the 230 by 104 panel; the window does not own the
    // panel, which is a member.
    setContentNonOwned (&nameComponent, true);
    nameComponent.addActionListener (this);
    // Without a display (a headless host, or the LV2 build step that writes the UI description)
    // there is no screen to centre on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreWithSize (getWidth(), getHeight());
    setAlwaysOnTop (true);
    setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);
    setVisible (false);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

SetPresetNameWindow::~SetPresetNameWindow()
{
    nameComponent.removeActionListener (this);
    // Detaches the member panel before it is destroyed.
    clearContentComponent();
}

SetPresetNameComponent* SetPresetNameWindow::getNameComponent()
{
    return &nameComponent;
}

void SetPresetNameWindow::setPresetName (const juce::String& name)
{
    nameComponent.setPresetName (name);
}

void SetPresetNameWindow::showCentredOn (juce::Component* owner)
{
    centreAroundComponent (owner, getWidth(), getHeight());
    showWindow();
}

void SetPresetNameWindow::showWindow()
{
    if (!isOnDesktop())
        addToDesktop();
    setVisible (true);
    // Passing true gives the window keyboard focus; the name field then takes it from the window.
    enterModalState (true);
    nameComponent.grabFocus();
}

juce::String SetPresetNameWindow::getPresetName() const
{
    return nameComponent.getPresetName();
}

void SetPresetNameWindow::closeWindow()
{
    setVisible (false);
    exitModalState (0);
    sendActionMessage ("save_preset_window_closed");
}

void SetPresetNameWindow::closeButtonPressed()
{
    closeWindow();
}

void SetPresetNameWindow::actionListenerCallback (const juce::String& message)
{
    if (message == SetPresetNameComponent::closeWindowMessage)
        closeButtonPressed();
}
