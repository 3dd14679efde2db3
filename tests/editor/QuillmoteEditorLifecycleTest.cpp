/*
 * Exercises the editor's life cycle: opening with and without a default preset file, handing the
 * lock state from one editor to the next, making dialog windows only when they are shown, and
 * closing while a dialog or menu is still open. Each test opens the editor with openEditor,
 * reaches its widgets through access and closes it with closeEditor. Change messages, clicks and
 * menus act only once the message loop is pumped, so every check that depends on one comes after
 * drainMessages. A subclass overrides prepareHome to fill the home folder that the editor then
 * reads.
 */
#include "EditorFixture.h"

namespace
{
using EditorLifecycleTest = EditorFixture;

/** A home folder whose presets folder holds "01 - Default" with "Feedback Amount" at 0.25. */
class EditorWithDefaultPresetTest : public EditorFixture
{
protected:
    void prepareHome() override
    {
        // A separate processor writes the preset, so the processor under test keeps its own value
        // until the editor loads the file.
        QuillmoteAudioProcessor author;
        author.feedbackAmountParam->setValueNotifyingHost (0.25f);
        const auto file = home->getPresetsFolder().getChildFile ("01 - Default.tqp");
        // A failed ASSERT here returns only from this helper, but it still marks the test as
        // failed.
        ASSERT_TRUE (author.savePresetToFile (file).wasOk());
    }
};

TEST_F (EditorLifecycleTest, OpensWithoutDefaultPresetShowingTheProcessorsName)
{
    openEditor();

    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 396);
    // With no preset file, the box still shows the processor's preset name as text, with no list
    // item behind it.
    EXPECT_EQ (access->presetBox().getText(), "01 - Default");
    EXPECT_EQ (access->presetBox().getNumItems(), 0);
    EXPECT_EQ (processor->getActiveEditor(), nullptr)
        << "createEditor hands the editor over without keeping it";
}

TEST_F (EditorWithDefaultPresetTest, OpensOnTheDefaultPresetWithNoItemSelected)
{
    openEditor();

    EXPECT_FLOAT_EQ (processor->feedbackAmountParam->getValue(), 0.25f);
    // The one file becomes the one item, but it is shown only as text, so no item index is
    // selected (-1).
    EXPECT_EQ (access->presetBox().getNumItems(), 1);
    EXPECT_EQ (access->presetBox().getText(), "01 - Default");
    EXPECT_EQ (access->presetBox().getSelectedItemIndex(), -1);
}

TEST_F (EditorLifecycleTest, StartsWithNoCombinationShownSoTheFirstChangeMessageLaysOutAgain)
{
    // Made directly and with nothing drained yet, so the cache still holds its starting value.
    std::unique_ptr<QuillmoteAudioProcessorEditor> fresh (
        new QuillmoteAudioProcessorEditor (processor.get()));
    EXPECT_EQ (EditorTestAccess{ *fresh }.cachedEffectCombination(), 10.0f);

    // The first change message finds the cache (10) unlike the processor's combination (0), so it
    // lays out again and stores 0.
    processor->sendChangeMessage();
    drainMessages();
    EXPECT_EQ (EditorTestAccess{ *fresh }.cachedEffectCombination(), 0.0f);
}

TEST_F (EditorLifecycleTest, OpensTwiceInARowAndTheSecondTakesOverTheLocksOfTheFirst)
{
    openEditor();
    // The lock is set on the widget only, and the change message drained next copies it into the
    // processor, where the second editor reads it back.
    access->freezeSwitch().setRandomLocked (true);
    processor->sendChangeMessage();
    drainMessages();
    closeEditor();

    openEditor();
    EXPECT_TRUE (access->freezeSwitch().isRandomLocked());
    EXPECT_FALSE (access->limiterButton().isRandomLocked());
    closeEditor();

    // A change message reaches no closed editor: none copies its widgets' locks over the
    // processor's any more.
    {
        // Each access to randomLocks in this test takes the processor's callback lock.
        const juce::ScopedLock lock (processor->getCallbackLock());
        processor->randomLocks.fill (false);
    }

    processor->sendChangeMessage();
    drainMessages();

    const juce::ScopedLock lock (processor->getCallbackLock());
    // All false shows that no closed editor still answered the change message by writing its own
    // locks.
    EXPECT_EQ (processor->randomLocks, (std::array<bool, QuillmoteAudioProcessor::numRandomLocks>{}));
}

// A host may open the editor before it has any window of its own, on a display without a window
// manager: the editor then makes no top-level window until the user asks for one.
TEST_F (EditorLifecycleTest, MakesItsDialogWindowsOnlyWhenTheyAreShown)
{
    openEditor();
    EXPECT_FALSE (access->aboutWindow().isOnDesktop());
    EXPECT_FALSE (access->savePresetWindow().isOnDesktop());
    // No component of any kind is on the desktop yet, not even a dialog window.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);

    // Result 205 from the more button's menu is what shows the About window, as the checks below
    // bear out.
    access->menuResult (205, access->moreButton());
    EXPECT_TRUE (access->aboutWindow().isOnDesktop());
    EXPECT_TRUE (access->aboutWindow().isVisible());
    access->aboutWindow().closeWindow();

    // The Save Preset window shows only after a posted message, hence the drain, whereas the About
    // window showed at once.
    access->savePresetButton().triggerClick();
    drainMessages();
    EXPECT_TRUE (access->savePresetWindow().isOnDesktop());
    EXPECT_TRUE (access->savePresetWindow().isVisible());
    access->savePresetWindow().closeWindow();
    EXPECT_FALSE (access->savePresetWindow().isVisible());
}

TEST_F (EditorLifecycleTest, ClosesWithTheSavePresetWindowOpen)
{
    openEditor();
    access->savePresetButton().triggerClick();
    drainMessages();
    ASSERT_TRUE (access->savePresetWindow().isVisible());

    // Closing has to dismiss the modal Save Preset window, so after the drain no component is
    // modal any more.
    closeEditor();
    drainMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (EditorLifecycleTest, ClosesWithTheAboutWindowOpen)
{
    openEditor();
    access->menuResult (205, access->moreButton());
    ASSERT_TRUE (access->aboutWindow().isVisible());

    closeEditor();
    drainMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (EditorLifecycleTest, ClosesWithAMenuOpenAndTheMenusLateResultIsHarmless)
{
    openEditor();
    access->moreButton().triggerClick();
    drainMessages();
    // The menu opens asynchronously and runs modally, so a modal component here stands for the
    // open menu.
    ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr) << "the options menu is open";

    closeEditor();
    drainMessages();

    // dismissAllActiveMenus returns whether it dismissed any menu, so false means none was still
    // active.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu outlives the editor";
    // The menu's result arrived with no editor left to act on it, so no dialog was opened.
    EXPECT_TRUE (dialogs.opened.isEmpty());
}

TEST_F (EditorLifecycleTest, MakesItsMenuLookTheDefaultAndLeavesAUsableDefaultBehind)
{
    openEditor();
    // While the editor is open, its menu colours are those of the default look and feel.
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().findColour (
                   juce::PopupMenu::highlightedBackgroundColourId),
               juce::Colour (0xff696c6f));
    EXPECT_EQ (
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::PopupMenu::highlightedTextColourId),
        juce::Colour (0xffe3e6eb));
    closeEditor();

    // After closing, the default look and feel no longer carries the editor's colour, so later
    // menus use another default.
    EXPECT_NE (juce::LookAndFeel::getDefaultLookAndFeel().findColour (
                   juce::PopupMenu::highlightedBackgroundColourId),
               juce::Colour (0xff696c6f));
}
} // namespace
