#pragma once

#include "ArialLookAndFeel.h"

/** The "Save Preset" panel: a prompt, a one-line name field, Cancel and Save. A confirmed
    non-empty name is announced with "SavePresetButtonClicked"; Cancel sends "close_window". */
class SetPresetNameComponent : public juce::Component,
                               public juce::Button::Listener,
                               public juce::TextEditor::Listener,
                               public juce::ActionBroadcaster
{
public:
    /** Action message of a confirmed name. */
    static constexpr const char* savePresetMessage = "SavePresetButtonClicked";

    /** Action message of the Cancel button. */
    static constexpr const char* closeWindowMessage = "close_window";

    /** Builds the 230 by 104 panel. */
    SetPresetNameComponent();

    /** Releases the panel. */
    ~SetPresetNameComponent() override;

    /** The name captured at the last Save click or Return, not the live text of the field. */
    juce::String getPresetName() const;

    /** Puts the name into the field; the Save button follows the new text. */
    void setPresetName (const juce::String& name);

    /** Gives the keyboard focus to the name field. */
    void grabFocus();

    /** Fills the panel and enables Save exactly when the field is not empty. */
    void paint (juce::Graphics& g) override;

    /** Nothing to do: every child has fixed bounds. */
    void resized() override;

    /** Cancel sends "close_window"; Save captures the name and confirms it when it is not empty. */
    void buttonClicked (juce::Button* button) override;

    /** Enables Save exactly when the field is not empty. */
    void textEditorTextChanged (juce::TextEditor& editor) override;

    /** As Save: captures the name and confirms it when it is not empty. */
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

    /** The Save button. */
    juce::TextButton& getSaveButton();

    /** The Cancel button. */
    juce::TextButton& getCancelButton();

    /** The name field. */
    juce::TextEditor& getNameEditor();

private:
    void updateSaveButton();
    void confirmName();

    juce::TextButton saveButton;
    juce::TextButton cancelButton;
    juce::Label promptLabel;
    juce::TextEditor nameEditor{ {}, 0 };
    juce::String presetName;
    ArialLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetPresetNameComponent)
};
