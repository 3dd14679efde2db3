#pragma once

#include "editor/AboutWindow.h"
#include "editor/ArialLookAndFeel.h"
#include "editor/DesktopDialogs.h"
#include "editor/FilmStripSlider.h"
#include "editor/ImageButtonW.h"
#include "editor/SetPresetNameWindow.h"
#include "editor/mLookAndFeel.h"
#include "processor/PresetPaths.h"
#include "processor/QuillmoteAudioProcessor.h"

#include <array>

/** The plug-in's window: a fixed 800 by 396 component with the header (preset box, preset
    buttons, randomiser, menus, power switch), the three effect sections laid out in the order of
    the chosen effect combination, the output faders and the value labels, all bound to the
    processor's parameters. */
class QuillmoteAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::Slider::Listener,
                                      public juce::ChangeListener,
                                      public juce::Button::Listener,
                                      public juce::ActionListener,
                                      public juce::ComboBox::Listener,
                                      public juce::Timer,
                                      public juce::Label::Listener
{
public:
    /** Builds the whole editor for the processor that creates it (never null). */
    explicit QuillmoteAudioProcessorEditor (QuillmoteAudioProcessor* owner);

    /** Closes the editor's windows and menus and unregisters from the processor. */
    ~QuillmoteAudioProcessorEditor() override;

    /** Fills the editor with a white-to-grey gradient under the background image. */
    void paint (juce::Graphics& g) override;

    /** Sets the parameter of a knob or fader the user moved. */
    void sliderValueChanged (juce::Slider* slider) override;
    /** Begins the host's change gesture of a dragged knob or fader. */
    void sliderDragStarted (juce::Slider* slider) override;
    /** Ends the host's change gesture of a dragged knob or fader. */
    void sliderDragEnded (juce::Slider* slider) override;

    /** Brings the preset box, the combination display and the processor's lock flags up to date. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** Handles "SavePresetButtonClicked", "lockAll" and "unLockAll". */
    void actionListenerCallback (const juce::String& message) override;
    /** Carries out the click of any of the editor's buttons. */
    void buttonClicked (juce::Button* button) override;
    /** Loads the preset that the preset box shows. */
    void comboBoxChanged (juce::ComboBox* box) override;
    /** The 68 ms poll: moves controls and value labels to the parameters' values. */
    void timerCallback() override;
    /** Sets a parameter from the text typed into its value label. */
    void labelTextChanged (juce::Label* label) override;
    /** Lifts a value label by one pixel while it is edited. */
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    /** Puts a value label back down when its edit ends. */
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    /** Replaces the message boxes and the web browser (tests answer in place of a person). */
    void setDesktopDialogs (DesktopDialogs& newDialogs) noexcept { dialogs = &newDialogs; }

private:
    friend struct EditorTestAccess;

    /** One control that carries a randomiser lock: a slider or an image button, and its parameter. */
    struct LockableControl
    {
        FilmStripSlider* slider;
        ImageButtonW* button;
        FloatParameter* parameter;

        bool isLocked() const;
        void setLocked (bool locked) const;
        juce::ActionBroadcaster& getBroadcaster() const;
    };

    /** A slider, its value label and its parameter. */
    struct SliderBinding
    {
        FilmStripSlider* slider;
        juce::Label* label;
        FloatParameter* parameter;
    };

    static constexpr int numLocks = QuillmoteAudioProcessor::numRandomLocks;
    static constexpr int numSliders = 13;

    // Construction and header.
    void loadImages();
    void setupHeader();
    void setupHeaderButton (ImageButtonW& button, juce::Rectangle<int> bounds, const juce::Image& normal,
                            float normalOpacity, const juce::Image& down);

    // Effect controls and layouts.
    void setupControls();
    void bindSlider (FilmStripSlider& slider, FloatParameter& parameter, bool locked);
    void bindSwitch (ImageButtonW& button, juce::Rectangle<int> fixedBounds, const juce::Image& normal,
                     const juce::Image& down, bool locked);
    void setupLabel (juce::Label& label);
    void showCombination (int layout);
    void arrangeSections (int layout);
    std::array<LockableControl, numLocks> getLockableControls();
    std::array<SliderBinding, numSliders> getSliderBindings();
    std::array<ImageButtonW*, 6> getCombinationButtons();

    // Behaviour.
    void updateFromProcessor();
    void updateValueLabels();
    void syncPresetNameFromBox();
    juce::String getProcessorPresetName() const;
    void setProcessorPresetName (const juce::String& name);
    std::array<bool, QuillmoteAudioProcessor::numRandomLocks> getProcessorLocks() const;
    void copyLocksToProcessor();
    void setAllLocks (bool locked);
    void randomizeParameters();
    FloatParameter* getParameterForSlider (juce::Slider* slider);
    void linksMenuItemChosen (int itemId);
    void optionsMenuItemChosen (int itemId);
    static void menuCallback (int result, ImageButtonW* button, QuillmoteAudioProcessorEditor* editor);

    // Presets.
    void refreshPresetList();
    juce::File getPresetFile (const juce::String& name) const;
    void selectPreviousPreset();
    void selectNextPreset();
    void showSavePresetWindow();
    void savePreset();
    void deletePreset();

    PresetPaths presetPaths;
    ArialLookAndFeel labelLookAndFeel;
    AboutWindow aboutWindow;
    SetPresetNameWindow savePresetWindow;
    mLookAndFeel menuLookAndFeel;
    juce::ComboBox presetBox;
    juce::PopupMenu linksMenu;
    juce::PopupMenu optionsMenu;

    juce::Image logoImage, prevDownImage, prevImage, nextDownImage, nextImage, powerImage, powerDownImage,
        headerButtonDownImage, headerButtonImage;
    ImageButtonW logoButton, prevPresetButton, nextPresetButton, savePresetButton, deletePresetButton,
        randomizeButton, moreButton, powerButton;
    juce::Image backgroundImage, panelImageA, panelImageB, panelImageC, panelImageD, panelImageE, panelImageF;
    float cachedEffectCombination;
    juce::ImageComponent backgroundComponent;
    juce::ImageComponent combinationPanel;

    juce::Image knobStripImage, faderStripImage, switchDownImage, switchImage, limiterDownImage, limiterImage,
        combinationDownImageA, combinationImageA, combinationDownImageB, combinationImageB,
        combinationDownImageC, combinationImageC, combinationDownImageD, combinationImageD,
        combinationDownImageE, combinationImageE, combinationDownImageF, combinationImageF;

    FilmStripSlider feedbackLfoRateKnob{ {} }, feedbackLfoDepthKnob{ {} }, feedbackDelayKnob{ {} },
        feedbackAmountKnob{ {} }, ringModFrequencyKnob{ {} }, ringModLowPassKnob{ {} },
        ringModAmountKnob{ {} }, freezeFadeOutKnob{ {} }, freezeHighPassKnob{ {} }, freezeSizeKnob{ {} },
        freezeAmountKnob{ {} }, wetFader{ {} }, dryFader{ {} };
    juce::Label feedbackLfoRateLabel, feedbackLfoDepthLabel, feedbackDelayLabel, feedbackAmountLabel,
        ringModFrequencyLabel, ringModLowPassLabel, ringModAmountLabel, freezeFadeOutLabel,
        freezeHighPassLabel, freezeSizeLabel, freezeAmountLabel, wetLabel, dryLabel;
    ImageButtonW ringModSwitch, feedbackSwitch, freezeSwitch, limiterButton, combinationButtonA,
        combinationButtonB, combinationButtonC, combinationButtonD, combinationButtonE, combinationButtonF,
        combinationLockHolder;

    QuillmoteAudioProcessor* ownerProcessor = nullptr;
    juce::Random random;
    DesktopDialogs* dialogs = &DesktopDialogs::getSystemDialogs();
    juce::String lastProcessorPresetName; // the processor's preset name at the last change message

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoteAudioProcessorEditor)
};
