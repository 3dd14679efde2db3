#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About panel: logo, product name, version line, credits, support note and copyright. */
class AboutWindowComponent : public juce::Component, public juce::Button::Listener
{
public:
    /** Width and height of the panel. */
    static constexpr int width = 286, height = 315;

    /** Builds the panel with its logo and texts; name and version come later. */
    AboutWindowComponent();

    /** Releases the panel. */
    ~AboutWindowComponent() override;

    /** Shows the product name as the title. */
    void setProductName (const juce::String& name);

    /** Shows "Version: <version> (<platform> 64 Bits)". */
    void setVersion (const juce::String& version);

    /** The name last given to setProductName. */
    const juce::String& getProductName() const;

    /** The version last given to setVersion. */
    const juce::String& getVersionString() const;

    /** The text of the version line. */
    juce::String getVersionText() const;

    /** Fills the panel with its background colour. */
    void paint (juce::Graphics& g) override;

    /** Nothing to do: every child has fixed bounds. */
    void resized() override;

    /** Nothing to do: the panel has no buttons. */
    void buttonClicked (juce::Button* button) override;

    /** The word for the platform the plug-in was built for. */
    static const char* platformName();

private:
    void addLabel (juce::Label& label, juce::Rectangle<int> bounds, float fontHeight, bool bold,
                   const juce::String& text);

    juce::Image logoImage;
    juce::ImageComponent logoComponent;
    juce::Label titleLabel;
    juce::Label versionLabel;
    juce::Label copyrightLabel;
    juce::Label creditsLabel;
    juce::Label supportLabel;
    juce::String productName;
    juce::String versionString;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindowComponent)
};
