#include "AboutWindowComponent.h"
#include "ArialTypefaces.h"
#include "WebLinks.h"

#include <BinaryData.h>

namespace
{
const juce::Colour panelColour{ 0xff32383d };
const juce::Colour textColour{ 0xff96b7c8 };

const char* const creditsText = "Credits\n"
                                "Sound and code: Tessaro\n"
                                "Design and artwork: Tessaro";
// The string holds UTF-8 bytes, so the constructor passes it through CharPointer_UTF8.
const char* const copyrightText = "Copyright \xc2\xa9 Tessaro. All rights reserved.";

juce::String supportText()
{
    return juce::String ("For help, updates and the manual visit\n") + WebLinks::makerSiteName;
}
} // namespace

AboutWindowComponent::AboutWindowComponent()
{
    setSize (width, height);
    logoImage = juce::ImageFileFormat::loadFrom (BinaryData::about_logo_png, BinaryData::about_logo_pngSize);

    logoComponent.setImage (logoImage);
    logoComponent.setBounds (0, 10, width, 68);
    addAndMakeVisible (logoComponent);

    // Empty until setProductName supplies the name.
    addLabel (titleLabel, { 0, 85, width, 21 }, 12.0f, true, {});
    // Shows only the prefix until setVersion supplies the version.
    addLabel (versionLabel, { 0, 105, width, 21 }, 11.0f, false, "Version: ");
    addLabel (creditsLabel, { 0, 145, width, 60 }, 14.0f, true, juce::CharPointer_UTF8 (creditsText));
    addLabel (supportLabel, { 0, 220, width, 60 }, 13.0f, false, supportText());
    addLabel (copyrightLabel, { 0, 285, width, 21 }, 11.0f, false, juce::CharPointer_UTF8 (copyrightText));
    repaint();
}

AboutWindowComponent::~AboutWindowComponent() = default;

void AboutWindowComponent::setProductName (const juce::String& name)
{
    productName = name;
    titleLabel.setText (name, juce::dontSendNotification);
}

void AboutWindowComponent::setVersion (const juce::String& version)
{
    versionString = version;
    // The label shows the composed text, while versionString keeps the bare version for
    // getVersionString.
    versionLabel.setText (getVersionText(), juce::dontSendNotification);
}

const juce::String& AboutWindowComponent::getProductName() const
{
    return productName;
}

const juce::String& AboutWindowComponent::getVersionString() const
{
    return versionString;
}

juce::String AboutWindowComponent::getVersionText() const
{
    // The result is "Version: ", then the version, then the platform name and "64 Bits" in
    // brackets.
    return "Version: " + versionString + " (" + platformName() + " 64 Bits)";
}

void AboutWindowComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
}

void AboutWindowComponent::resized() {}

void AboutWindowComponent::buttonClicked (juce::Button*) {}

// Chosen at compile time; any platform other than Mac and Windows reports Linux.
const char* AboutWindowComponent::platformName()
{
#if JUCE_MAC
    return "Mac";
#elif JUCE_WINDOWS
    return "Windows";
#else
    return "Linux";
#endif
}

void AboutWindowComponent::addLabel (juce::Label& label, juce::Rectangle<int> bounds, float fontHeight,
                                     bool bold, const juce::String& text)
{
    label.setBounds (bounds);
    label.setFont (ArialTypefaces::makeFont (fontHeight, bold));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, textColour);
    // Sets the text without notifying any listeners.
    label.setText (text, juce::dontSendNotification);
    addAndMakeVisible (label);
}
