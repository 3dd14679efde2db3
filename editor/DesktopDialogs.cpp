#include "DesktopDialogs.h"

bool DesktopDialogs::showModalBox (Box box, const juce::String& title, const juce::String& message)
{
    // The overwrite and save-failed boxes are plain OK / Cancel boxes without an icon.
    const auto icon =
        box == Box::deletePreset ? juce::MessageBoxIconType::QuestionIcon : juce::MessageBoxIconType::NoIcon;
    return juce::NativeMessageBox::showOkCancelBox (icon, title, message, nullptr, nullptr);
}

void DesktopDialogs::openWebPage (const juce::URL& address)
{
    address.launchInDefaultBrowser();
}

DesktopDialogs& DesktopDialogs::getSystemDialogs()
{
    static DesktopDialogs systemDialogs;
    return systemDialogs;
}
