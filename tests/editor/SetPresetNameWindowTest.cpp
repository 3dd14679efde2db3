/*
 * Tests the save-preset dialog, a SetPresetNameWindow that owns a SetPresetNameComponent panel.
 * The fixture listens on both: the panel's messages go to editorLog and the window's to windowLog.
 * Text is entered through the name editor with change notification, and drainMessages delivers the
 * resulting asynchronous messages before each check. On teardown a still-visible window is closed
 * first, then both listeners are removed, and only then are pending messages drained.
 */
#include "editor/SetPresetNameWindow.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
class SetPresetNameWindowTest : public ::testing::Test
{
protected:
    SetPresetNameWindowTest()
    {
        // Gives showCentredOn a real area to centre the window over.
        owner.setBounds (100, 100, 800, 396);
        panel.addActionListener (&editorLog);
        window.addActionListener (&windowLog);
    }

    ~SetPresetNameWindowTest() override
    {
        if (window.isVisible())
            window.closeWindow();

        panel.removeActionListener (&editorLog);
        window.removeActionListener (&windowLog);
        drainMessages();
    }

    void type (const juce::String& text)
    {
        // Passing true sends the change notification, as typing would; that notification is what
        // the Save button's enabled state follows.
        panel.getNameEditor().setText (text, true);
        drainMessages();
    }

    juce::Component owner;
    SetPresetNameWindow window;
    // This reference is valid because members are built in declaration order and window is
    // declared before it.
    SetPresetNameComponent& panel = *window.getNameComponent();
    ActionLog editorLog, windowLog;
};

TEST_F (SetPresetNameWindowTest, BuildsAHiddenWindowAndBecomesTheDefaultLook)
{
    EXPECT_EQ (window.getName(), "Save Preset");
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (panel.getBounds().getWidth(), 230);
    EXPECT_EQ (panel.getBounds().getHeight(), 104);
    EXPECT_EQ (typeid (juce::LookAndFeel::getDefaultLookAndFeel()), typeid (ArialLookAndFeel));
}

// Save follows emptiness only: three spaces count as text and enable it.
TEST_F (SetPresetNameWindowTest, SaveIsEnabledExactlyWhileTheFieldHoldsText)
{
    type ("Warm Pad");
    EXPECT_TRUE (panel.getSaveButton().isEnabled());

    type ({});
    EXPECT_FALSE (panel.getSaveButton().isEnabled());

    type ("   ");
    EXPECT_TRUE (panel.getSaveButton().isEnabled());
}

TEST_F (SetPresetNameWindowTest, GivenNameEnablesSaveThroughTheTextChange)
{
    type ({});
    window.setPresetName ("Bright Room");
    drainMessages();

    EXPECT_EQ (panel.getNameEditor().getText(), "Bright Room");
    EXPECT_TRUE (panel.getSaveButton().isEnabled());
}

// Save with three spaces confirms "   " as the name. Return then confirms "Second" and adds a
// second SavePresetButtonClicked message.
TEST_F (SetPresetNameWindowTest, SaveAndReturnConfirmANonEmptyName)
{
    type ("   ");
    panel.buttonClicked (&panel.getSaveButton());
    drainMessages();
    EXPECT_EQ (window.getPresetName(), "   ");
    EXPECT_EQ (editorLog.messages, juce::StringArray ("SavePresetButtonClicked"));

    type ("Second");
    panel.textEditorReturnKeyPressed (panel.getNameEditor());
    drainMessages();
    EXPECT_EQ (window.getPresetName(), "Second");
    EXPECT_EQ (editorLog.messages.size(), 2);
}

TEST_F (SetPresetNameWindowTest, ReturnOnAnEmptyFieldSendsNothingAndKeepsTheWindowOpen)
{
    window.showCentredOn (&owner);
    type ({});
    panel.textEditorReturnKeyPressed (panel.getNameEditor());
    drainMessages();

    EXPECT_TRUE (editorLog.messages.isEmpty());
    EXPECT_TRUE (window.isVisible());
}

// Cancel only hides the window once the queued "close_window" message is delivered. The name typed
// after the last Save is dropped, and the window reports its closing through windowLog.
TEST_F (SetPresetNameWindowTest, CancelClosesOneMessageLaterAndKeepsTheLastConfirmedName)
{
    type ("Kept");
    panel.buttonClicked (&panel.getSaveButton());
    window.showCentredOn (&owner);
    EXPECT_TRUE (window.isCurrentlyModal());
    type ("Typed since");

    panel.buttonClicked (&panel.getCancelButton());
    EXPECT_TRUE (window.isVisible());

    drainMessages();
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isCurrentlyModal());
    EXPECT_EQ (window.getPresetName(), "Kept");
    EXPECT_EQ (editorLog.messages, juce::StringArray ("SavePresetButtonClicked", "close_window"));
    EXPECT_EQ (windowLog.messages, juce::StringArray ("save_preset_window_closed"));
}

TEST_F (SetPresetNameWindowTest, SaveMessageLeavesTheWindowAsItIs)
{
    window.showCentredOn (&owner);
    type ("Name");
    panel.buttonClicked (&panel.getSaveButton());
    drainMessages();

    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (windowLog.messages.isEmpty());
}

// Unlike Cancel, the title-bar close button hides the window and ends its modal state at once,
// with no message round trip.
TEST_F (SetPresetNameWindowTest, CloseButtonHidesTheWindowAndEndsItsModalState)
{
    window.showCentredOn (&owner);
    drainMessages();
    EXPECT_TRUE (window.isCurrentlyModal());

    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isCurrentlyModal());
}
} // namespace
