/*
 * Builds a fixed-size Save Preset panel whose Save button is enabled only while the name field
 * holds text. Typing and painting both refresh that button. Save or Return stores the field's text
 * in presetName and, if it is not empty, broadcasts savePresetMessage; listeners then read
 * getPresetName. Cancel broadcasts closeWindowMessage. The constructor sets the panel's own
 * look-and-feel, and the destructor must clear it.
 */
#include "SetPresetNameComponent.h"
#include "ArialTypefaces.h"

namespace
{
const juce::Colour panelColour{ 0xff1d1d1d };
const juce::Colour buttonColour{ 0xffd2d3d4 };
} // namespace

SetPresetNameComponent::SetPresetNameComponent()
{
    setSize (230, 104);
    setLookAndFeel (&lookAndFeel);

    promptLabel.setBounds (12, 13, 172, 22);
    promptLabel.setColour (juce::Label::textColourId, juce::Colour (0xffd2d3d4));
    promptLabel.setFont (ArialTypefaces::makeFont (14.0f, false));
    promptLabel.setText ("Set a name for this preset:", juce::dontSendNotification);
    addAndMakeVisible (promptLabel);

    nameEditor.setBounds (15, 37, 200, 24);
    nameEditor.setFont (ArialTypefaces::makeFont (15.0f, false));
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff46494c));
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffd9dde4));
    nameEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffa0a7ac));
    nameEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff55585a));
    nameEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffa0a7ac));
    // Both outlines are fully transparent, so the field shows no border whether or not it has
    // focus.
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    // Both buttons share one colour and one listener; buttonClicked tells them apart by address.
    for (auto [button, bounds, text] :
         { std::tuple (&cancelButton, juce::Rectangle<int> (14, 70, 82, 22), "Cancel"),
           std::tuple (&saveButton, juce::Rectangle<int> (135, 70, 82, 22), "Save") })
    {
        button->setBounds (bounds);
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        button->setButtonText (text);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    repaint();
}

SetPresetNameComponent::~SetPresetNameComponent()
{
    // Cleared before any member is destroyed: lookAndFeel, declared last, is destroyed first, and
    // the panel must not still point at it.
    setLookAndFeel (nullptr);
}

juce::String SetPresetNameComponent::getPresetName() const
{
    return presetName;
}

void SetPresetNameComponent::setPresetName (const juce::String& name)
{
    // Passing true makes the editor notify its listeners, so textEditorTextChanged runs and Save
    // follows the new text.
    nameEditor.setText (name, true);
}

void SetPresetNameComponent::grabFocus()
{
    grabKeyboardFocus();
    nameEditor.grabKeyboardFocus();
}

void SetPresetNameComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
    // Save is also updated here, so the first paint disables the button while the field is empty.
    updateSaveButton();
}

void SetPresetNameComponent::resized() {}

void SetPresetNameComponent::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
        sendActionMessage (closeWindowMessage);
    else if (button == &saveButton)
        confirmName();
}

void SetPresetNameComponent::textEditorTextChanged (juce::TextEditor&)
{
    updateSaveButton();
}

void SetPresetNameComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    confirmName();
}

juce::TextButton& SetPresetNameComponent::getSaveButton()
{
    return saveButton;
}

juce::TextButton& SetPresetNameComponent::getCancelButton()
{
    return cancelButton;
}

juce::TextEditor& SetPresetNameComponent::getNameEditor()
{
    return nameEditor;
}

void SetPresetNameComponent::updateSaveButton()
{
    saveButton.setEnabled (!nameEditor.isEmpty());
}

void SetPresetNameComponent::confirmName()
{
    // Stored even when empty, so getPresetName can then return empty text; only a non-empty name
    // is announced. Return reaches here even while Save is disabled.
    presetName = nameEditor.getText();

    if (presetName.isNotEmpty())
        sendActionMessage (savePresetMessage);
}
