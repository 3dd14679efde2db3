/*
 * Drives the editor's preset controls against real files in the fixture's home folder: listing the
 * presets folder, stepping with next and previous, saving through the Save Preset window, deleting
 * to the trash, and the cases where a name or folder cannot be written. EditorPresetsTest writes
 * its presets list into the folder in prepareHome, and subclasses replace that list or break the
 * home folder. Clicks, the save action and the box's change each arrive as posted messages, so the
 * helpers drain the loop once per hop before any check. The dialogs object records each box the
 * editor shows and answers it with dialogs.answer, and loadsDuring counts loads as gestures on
 * "Feedback Amount".
 */
#include "EditorFixture.h"

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace
{
/** Presets "Alpha", "Beta" and "Gamma" with "Feedback Amount" at 0.1, 0.2 and 0.3. */
class EditorPresetsTest : public EditorFixture
{
protected:
    void prepareHome() override
    {
        // One processor writes every preset and changes only "Feedback Amount" between saves, so
        // each file differs from the others by that value.
        QuillmoteAudioProcessor author;

        for (const auto& [name, value] : presets)
        {
            author.feedbackAmountParam->setValueNotifyingHost (value);
            ASSERT_TRUE (author.savePresetToFile (presetFile (name)).wasOk()) << name;
        }
    }

    // Builds the path under the presets folder and does not check that the file exists.
    juce::File presetFile (const juce::String& name) const
    {
        return home->getPresetsFolder().getChildFile (name + ".tqp");
    }

    juce::File trashedFile (const juce::String& name) const
    {
        // The trash is looked up as the freedesktop "files" folder under the fixture's home, which
        // is where a delete is expected to move the file.
        return home->getFolder().getChildFile (".local/share/Trash/files").getChildFile (name + ".tqp");
    }

    // Reads the item texts in box order on each call, so it reflects the latest refresh of the
    // box.
    juce::StringArray listedNames()
    {
        juce::StringArray names;
        auto& box = access->presetBox();

        for (int i = 0; i < box.getNumItems(); ++i)
            names.add (box.getItemText (i));

        return names;
    }

    /** Types the name into the open "Save Preset" dialog and clicks its Save button. */
    void saveAs (const juce::String& name)
    {
        auto& window = access->savePresetWindow();
        ASSERT_TRUE (window.isVisible());
        window.setPresetName (name);

        // The Save button is found by its text among the name component's children, and the last
        // match wins.
        juce::TextButton* saveButton = nullptr;
        for (auto* child : window.getNameComponent()->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getButtonText() == "Save")
                saveButton = button;

        ASSERT_NE (saveButton, nullptr);
        saveButton->triggerClick();
        drainMessages(); // the click
        drainMessages(); // its action message
        drainMessages(); // the preset box's change
    }

    // Two drains let both the click and the message it posts land before the caller checks
    // anything.
    void click (juce::Button& button)
    {
        button.triggerClick();
        drainMessages();
        drainMessages();
    }

    /** The number of presets loaded while action runs: each load is one gesture of "Feedback Amount". */
    template <typename Action>
    int loadsDuring (Action&& action)
    {
        // The recorder has to exist before the action runs so that it sees the load's begin event.
        ParameterRecorder recorder (*processor->feedbackAmountParam);
        action();

        int loads = 0;
        // Only "begin" events count, so a value change made outside a gesture adds nothing to the
        // total.
        for (const auto& event : recorder.events)
            loads += event == "begin" ? 1 : 0;

        return loads;
    }

    // Subclasses replace or clear this list in prepareHome before the base class writes it.
    std::vector<std::pair<juce::String, float>> presets{ { "Alpha", 0.1f },
                                                         { "Beta", 0.2f },
                                                         { "Gamma", 0.3f } };
};

TEST_F (EditorPresetsTest, ListsThePresetFilesInFolderOrderAndAnExtensionOnlyNameTakesAnId)
{
    const auto folder = home->getPresetsFolder();
    // A file named only ".tqp" still matches "*.tqp" but has an empty name, the .txt file does not
    // match, and the folder is not a file.
    folder.getChildFile (".tqp").replaceWithText ("not a preset");
    folder.getChildFile ("notes.txt").replaceWithText ("not a preset either");
    folder.getChildFile ("Folder.tqp").createDirectory();
    openEditor();

    std::vector<std::pair<juce::String, int>> expected;
    int id = 1;

    // Ids follow the folder listing: each matching file takes the next id, the empty-named one
    // included, even though it is left out of the box. If the listing gave Alpha, ".tqp", Beta,
    // Gamma, the box would hold ids 1, 3 and 4.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.tqp", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName().upToLastOccurrenceOf (".tqp", false, false);

        if (name.isNotEmpty())
            expected.emplace_back (name, id);

        ++id;
    }

    auto& box = access->presetBox();
    ASSERT_EQ (box.getNumItems(), 3);
    // The expected list must also hold exactly three names, or the loop below would index past its
    // end.
    ASSERT_EQ ((int) expected.size(), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (box.getItemText (i), expected[(size_t) i].first);
        EXPECT_EQ (box.getItemId (i), expected[(size_t) i].second);
    }
}

TEST_F (EditorPresetsTest, AFileNameThatIsNotUtf8IsListedWellFormed)
{
    // Made from its bytes: each byte that is not part of a UTF-8 character shows as U+FFFD. The file
    // goes again once listed, as JUCE's own listing (which removes the home) would overrun its name.
    const auto path = home->getPresetsFolder().getFullPathName().toStdString() + "/\x80 and \xe9.tqp";
    // POSIX open and close make the file so that its name keeps the raw bytes. close returns 0
    // only if open gave a valid descriptor.
    ASSERT_EQ (close (open (path.c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    openEditor();
    ASSERT_EQ (unlink (path.c_str()), 0);

    EXPECT_TRUE (listedNames().contains (juce::CharPointer_UTF8 ("\xef\xbf\xbd and \xef\xbf\xbd")))
        << listedNames().joinIntoString (", ");
    // The three presets plus the odd name, each listed once.
    EXPECT_EQ (listedNames().size(), 4);
}

TEST_F (EditorPresetsTest, NextAndPreviousWrapAroundAndLoadOncePerChange)
{
    openEditor();
    const auto names = listedNames();
    ASSERT_EQ (names.size(), 3);
    auto& box = access->presetBox();

    // Maps a listed name back to the value its file was saved with. An unknown name gives -1,
    // which no parameter value equals, so the check fails.
    const auto valueOf = [this] (const juce::String& name)
    {
        for (const auto& [n, v] : presets)
            if (n == name)
                return v;
        return -1.0f;
    };

    struct Step
    {
        bool next;
        int index;
    };

    // The box starts with no selection, so the first next goes to index 0 and a previous from
    // there wraps to 2. From 2, next wraps back to 0. The full path is 0, 2, 0, 1, 2, 0, 2, 1.
    for (const auto& step : { Step{ true, 0 }, Step{ false, 2 }, Step{ true, 0 }, Step{ true, 1 },
                              Step{ true, 2 }, Step{ true, 0 }, Step{ false, 2 }, Step{ false, 1 } })
    {
        const int loads = loadsDuring (
            [&] { click (step.next ? access->nextPresetButton() : access->prevPresetButton()); });

        EXPECT_EQ (box.getSelectedItemIndex(), step.index);
        // Exactly one begin per click: the load must not run a second time when the box reports
        // its own change.
        EXPECT_EQ (loads, 1);
        EXPECT_EQ (processor->feedbackAmountParam->getValue(), valueOf (names[step.index]));
        EXPECT_EQ (processorPresetName(), names[step.index]);
    }
}

TEST_F (EditorPresetsTest, AChangeMessageAlreadyOnItsWayDoesNotUndoASelection)
{
    openEditor();
    processor->sendChangeMessage(); // as host automation keeps doing
    // Called directly, so the click is handled before the change message already posted, which
    // then must not reset the box to the old name.
    editor->buttonClicked (&access->nextPresetButton());
    drainMessages();

    EXPECT_EQ (access->presetBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (processorPresetName(), listedNames()[0]);
}

TEST_F (EditorPresetsTest, PreviousRightAfterOpeningEmptiesTheBoxAndTheName)
{
    openEditor();
    ASSERT_EQ (access->presetBox().getSelectedItemIndex(), -1);

    // From no selection, previous has nothing to go to: it clears the box and the name and loads
    // no preset.
    const int loads = loadsDuring ([&] { click (access->prevPresetButton()); });

    EXPECT_EQ (loads, 0);
    EXPECT_EQ (access->presetBox().getText(), "");
    EXPECT_EQ (processorPresetName(), "");
}

TEST_F (EditorPresetsTest, SavesUnderANewNameAndShowsIt)
{
    openEditor();
    click (access->nextPresetButton());
    // The value is changed after the load, so the saved file must hold 0.4, and the reload that
    // follows the save must bring 0.4 back.
    processor->feedbackAmountParam->setValueNotifyingHost (0.4f);

    click (access->savePresetButton());
    ASSERT_TRUE (access->savePresetWindow().isVisible());
    saveAs ("Delta");

    // No dialog appeared, because Delta is a new name and needs no overwrite question.
    EXPECT_TRUE (dialogs.shown.empty());
    EXPECT_FALSE (access->savePresetWindow().isVisible());
    EXPECT_TRUE (presetFile ("Delta").existsAsFile());
    EXPECT_TRUE (listedNames().contains ("Delta"));
    EXPECT_EQ (access->presetBox().getText(), "Delta");
    EXPECT_EQ (processorPresetName(), "Delta")
        << "the refresh's change loads the new file and takes its name";
    EXPECT_EQ (processor->feedbackAmountParam->getValue(), 0.4f);
}

// After any preset action the box and the processor name the same preset, so a host project stores
// the name the user sees, and the processor's next change message leaves the box as it is.
TEST_F (EditorPresetsTest, BoxAndProcessorAgreeAfterEveryPresetAction)
{
    // Each helper returns a step to run later, so the steps can be listed in the table before any
    // editor exists.
    const auto save = [this] (const char* name)
    {
        return [this, name]
        {
            click (access->savePresetButton());
            saveAs (name);
        };
    };
    // Takes a pointer to an access member, so one lambda serves the next, previous and delete
    // buttons.
    const auto press = [this] (ImageButtonW& (EditorTestAccess::*button)())
    { return [this, button] { click (((*access).*button)()); }; };
    const auto chooseThird = [this]
    {
        // Selects by index with an async notification, as a user's choice would, and then drains
        // so that the editor reacts.
        access->presetBox().setSelectedItemIndex (2, juce::sendNotificationAsync);
        drainMessages();
    };

    const auto next = press (&EditorTestAccess::nextPresetButton);
    const auto previous = press (&EditorTestAccess::prevPresetButton);
    const auto remove = press (&EditorTestAccess::deletePresetButton);

    const struct
    {
        const char* action;
        juce::StringArray files; // the presets folder before the action
        std::vector<std::function<void()>> steps;
        const char* expectedName; // nullptr: one of the files, whichever the folder listing puts there
    } cases[] = {
        { "save into an empty list", {}, { save ("First") }, "First" },
        { "save beside others", { "Alpha", "Beta" }, { save ("Delta") }, "Delta" },
        { "save over the shown preset", { "Alpha" }, { next, save ("Alpha") }, "Alpha" },
        { "save the shown name that has no file", { "Alpha" }, { save ("01 - Default") }, "01 - Default" },
        { "delete one of two", { "Alpha", "Beta" }, { next, remove }, nullptr },
        { "delete the only one", { "Alpha" }, { next, remove }, "" },
        { "next", { "Alpha", "Beta" }, { next }, nullptr },
        { "previous from the first", { "Alpha", "Beta" }, { next, previous }, nullptr },
        { "next in an empty list", {}, { next }, "" },
        { "choose from the list", { "Alpha", "Beta", "Gamma" }, { chooseThird }, nullptr },
    };

    for (const auto& testCase : cases)
    {
        // Each case starts from only its own files, since every .tqp is deleted first and one
        // case's saves never reach the next.
        for (const auto& file :
             home->getPresetsFolder().findChildFiles (juce::File::findFiles, false, "*.tqp"))
            file.deleteFile();

        for (const auto& name : testCase.files)
            ASSERT_TRUE (processor->savePresetToFile (presetFile (name)).wasOk()) << name;

        // The processor name is reset for each case, so a name left by the previous case does not
        // carry over.
        setProcessorPresetName ("01 - Default");
        openEditor();

        for (const auto& step : testCase.steps)
            step();

        const auto shown = access->presetBox().getText();
        EXPECT_EQ (processorPresetName(), shown) << testCase.action;

        if (testCase.expectedName != nullptr)
            EXPECT_EQ (shown, juce::String (testCase.expectedName)) << testCase.action;
        else
            EXPECT_TRUE (testCase.files.contains (shown)) << testCase.action << ": " << shown;

        // A further change message leaves the box unchanged only if the box and the processor
        // already agree.
        processor->sendChangeMessage();
        drainMessages();
        EXPECT_EQ (access->presetBox().getText(), shown) << testCase.action << ", after a change message";
        // Closing before the next case lets openEditor build a fresh editor that lists the new
        // folder.
        closeEditor();
    }
}

TEST_F (EditorPresetsTest, OverwritingAsksAndCancelKeepsTheDialogAndTheFile)
{
    openEditor();
    // Beta's contents before the attempt. The value changes next, so a real overwrite would write
    // different contents.
    const auto before = presetFile ("Beta").loadFileAsString();
    processor->feedbackAmountParam->setValueNotifyingHost (0.7f);

    click (access->savePresetButton());
    // Answering no to the overwrite question keeps the dialog open and leaves the file unchanged.
    dialogs.answer = false;
    saveAs ("Beta");

    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].box, DesktopDialogs::Box::overwritePreset);
    EXPECT_EQ (dialogs.shown[0].title, "Overwrite");
    EXPECT_EQ (dialogs.shown[0].message, "Are you sure you want to overwrite Beta?");
    EXPECT_TRUE (access->savePresetWindow().isVisible());
    EXPECT_EQ (presetFile ("Beta").loadFileAsString(), before);

    dialogs.answer = true;
    saveAs ("Beta");

    EXPECT_EQ (dialogs.shown.size(), 2u);
    EXPECT_FALSE (access->savePresetWindow().isVisible());
    EXPECT_NE (presetFile ("Beta").loadFileAsString(), before);
    EXPECT_EQ (access->presetBox().getText(), "Beta");
    // Overwriting keeps the list at three, with no second Beta.
    EXPECT_EQ (listedNames().size(), 3);
}

TEST_F (EditorPresetsTest, AFailedSaveShowsTheProblemClosesTheDialogAndKeepsTheList)
{
    // A folder with something in it stands where the file would go, so no file can be written there.
    home->getPresetsFolder().getChildFile ("Blocked.tqp").getChildFile ("content").create();
    openEditor();
    const auto listed = listedNames();

    // Each of these names leads to a failed save: a folder stands at one, and the other two hold a
    // path separator. Each must give one saveFailed box, close the dialog and leave the list as it
    // was.
    for (const juce::String name : { "Blocked", "../Escaped", "a/b" })
    {
        // Cleared on each round, so the count below sees only this name's dialog.
        dialogs.shown.clear();
        click (access->savePresetButton());
        saveAs (name);

        ASSERT_EQ (dialogs.shown.size(), 1u) << name;
        EXPECT_EQ (dialogs.shown[0].box, DesktopDialogs::Box::saveFailed);
        EXPECT_EQ (dialogs.shown[0].title, "Problem saving preset");
        EXPECT_TRUE (dialogs.shown[0].message.isNotEmpty());
        EXPECT_FALSE (access->savePresetWindow().isVisible());
        EXPECT_EQ (listedNames(), listed);
    }

    // Neither the parent-folder name nor the separated name wrote anything beside or below the
    // presets folder.
    EXPECT_FALSE (home->getPresetsFolder().getSiblingFile ("Escaped.tqp").exists());
    EXPECT_FALSE (home->getPresetsFolder().getChildFile ("a").exists());
}

TEST_F (EditorPresetsTest, DeleteAsksThenMovesTheFileToTheTrashAndLoadsTheFirstPreset)
{
    openEditor();
    // Beta is put into the box first, because delete acts on the name the box shows, as the
    // message below confirms.
    showInPresetBox ("Beta");
    dialogs.answer = false;
    // A "no" answer leaves both the file and the list untouched.
    click (access->deletePresetButton());

    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].box, DesktopDialogs::Box::deletePreset);
    EXPECT_EQ (dialogs.shown[0].title, "Delete Preset");
    EXPECT_EQ (dialogs.shown[0].message, "Are you sure you want to delete Beta?");
    EXPECT_TRUE (presetFile ("Beta").existsAsFile());
    EXPECT_EQ (listedNames().size(), 3);

    dialogs.answer = true;
    click (access->deletePresetButton());

    EXPECT_FALSE (presetFile ("Beta").exists());
    EXPECT_TRUE (trashedFile ("Beta").existsAsFile());
    const auto names = listedNames();
    EXPECT_EQ (names.size(), 2);
    EXPECT_FALSE (names.contains ("Beta"));
    // After the delete, the first remaining preset is selected and loaded, so the box and the
    // processor name agree.
    EXPECT_EQ (access->presetBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (processorPresetName(), names[0]);
}

TEST_F (EditorPresetsTest, DeletingANameWithoutAFileRemovesNothingAndLoadsTheFirstPreset)
{
    // A name with no file behind it: delete still asks, but there is nothing to move, so it only
    // loads the first preset.
    setProcessorPresetName ("Ghost");
    openEditor();
    ASSERT_EQ (access->presetBox().getText(), "Ghost");

    const int loads = loadsDuring ([&] { click (access->deletePresetButton()); });

    EXPECT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (listedNames().size(), 3);
    // Exactly one load, that of the first preset.
    EXPECT_EQ (loads, 1);
    EXPECT_EQ (processorPresetName(), listedNames()[0]);
}

TEST_F (EditorPresetsTest, DeletingWithAnEmptyBoxAsksNothing)
{
    // With an empty name, delete has nothing to ask about and does nothing.
    setProcessorPresetName ({});
    openEditor();
    click (access->deletePresetButton());

    EXPECT_TRUE (dialogs.shown.empty());
    EXPECT_EQ (listedNames().size(), 3);
}

/** A presets folder that holds only "Solo". */
class EditorSinglePresetTest : public EditorPresetsTest
{
protected:
    void prepareHome() override
    {
        // Replaces the list before the base class writes it, so only Solo is saved.
        presets = { { "Solo", 0.6f } };
        EditorPresetsTest::prepareHome();
    }
};

TEST_F (EditorSinglePresetTest, DeletingTheOnlyPresetLeavesAnEmptyBoxAndName)
{
    openEditor();
    showInPresetBox ("Solo");
    click (access->deletePresetButton());

    // With the last file gone there is nothing to select or load, so the box text and the name
    // both end up empty.
    EXPECT_EQ (access->presetBox().getNumItems(), 0);
    EXPECT_EQ (access->presetBox().getText(), "");
    EXPECT_EQ (processorPresetName(), "");
    EXPECT_TRUE (trashedFile ("Solo").existsAsFile());
}

/** No preset files at all. */
class EditorEmptyPresetsTest : public EditorPresetsTest
{
protected:
    // Clears the list and does not call the base class, so no file is written.
    void prepareHome() override { presets.clear(); }
};

TEST_F (EditorEmptyPresetsTest, PreviousAndNextEmptyTheBoxAndTheName)
{
    // Each round resets the name and opens a fresh editor, so next and previous are both checked
    // from the same start.
    for (auto* step : { "next", "previous" })
    {
        setProcessorPresetName ("Named");
        openEditor();
        click (juce::String (step) == "next" ? access->nextPresetButton() : access->prevPresetButton());

        // With no presets, either button clears the box and the name instead of keeping the old
        // name.
        EXPECT_EQ (access->presetBox().getText(), "") << step;
        EXPECT_EQ (processorPresetName(), "") << step;
        closeEditor();
    }
}

/** A home folder that is a file, so the presets folder cannot be made. */
class EditorWithoutPresetsFolderTest : public EditorFixture
{
protected:
    void prepareHome() override
    {
        // HOME is pointed at an ordinary file, so no folder can be made below it. setenv's last
        // argument replaces any value already set.
        const auto notAFolder = home->getFolder().getChildFile ("home-is-a-file");
        notAFolder.replaceWithText ("");
        setenv ("HOME", notAFolder.getFullPathName().toRawUTF8(), 1);
    }
};

TEST_F (EditorWithoutPresetsFolderTest, ListsNothingLoadsAndDeletesNothingAndFailsASave)
{
    openEditor();
    EXPECT_EQ (access->presetBox().getNumItems(), 0);

    access->deletePresetButton().triggerClick();
    drainMessages();
    EXPECT_EQ (dialogs.shown.size(), 1u) << "the name is still asked about";

    dialogs.shown.clear();
    access->savePresetButton().triggerClick();
    drainMessages();
    // The name is set and Save is clicked here by hand, because saveAs belongs to
    // EditorPresetsTest and not to this fixture.
    access->savePresetWindow().setPresetName ("Anything");

    for (auto* child : access->savePresetWindow().getNameComponent()->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == "Save")
            button->triggerClick();

    drainMessages();
    drainMessages();

    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].box, DesktopDialogs::Box::saveFailed);
    EXPECT_EQ (dialogs.shown[0].title, "Problem saving preset");
    // The failed save does not fall back to the filesystem root, neither with the typed name nor
    // with an empty one.
    EXPECT_FALSE (juce::File ("/Anything.tqp").exists());
    EXPECT_FALSE (juce::File ("/.tqp").exists());
}
} // namespace
