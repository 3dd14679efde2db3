/*
 * Checks the editor's header: the bounds, tooltips and toggle behaviour of its image buttons, and
 * the items of the links and options menus. It also checks what each menu result opens, the power
 * button and the preset box. entriesOf flattens menu contents into id and text pairs, and opened
 * pages are read from the fixture's dialogs.opened list.
 */
#include "EditorFixture.h"

#include "editor/WebLinks.h"

namespace
{
using EditorHeaderTest = EditorFixture;

struct MenuEntry
{
    int id; // 0 for a separator
    juce::String text;
};

std::vector<MenuEntry> entriesOf (juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Every real item must be enabled and unticked. Separators are recorded with id 0 and no
        // text, so they compare by position.
        EXPECT_TRUE (item.isSeparator || (item.isEnabled && !item.isTicked)) << item.text;
        entries.push_back (
            { item.isSeparator ? 0 : item.itemID, item.isSeparator ? juce::String() : item.text });
    }

    return entries;
}

void expectEntries (juce::PopupMenu& menu, const std::vector<MenuEntry>& expected)
{
    const auto entries = entriesOf (menu);
    // ASSERT stops on a size mismatch, so the loop below never indexes past either list.
    ASSERT_EQ (entries.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (entries[i].id, expected[i].id) << "entry " << i;
        EXPECT_EQ (entries[i].text, expected[i].text) << "entry " << i;
    }
}

TEST_F (EditorHeaderTest, EveryHeaderButtonTakesItsImagesSizeAtItsCorner)
{
    openEditor();

    struct Case
    {
        const char* name;
        ImageButtonW& button;
        juce::Rectangle<int> bounds;
        const char* tooltip;
    };

    const Case cases[] = {
        { "logo", access->logoButton(), { 9, 3, 29, 38 }, "" },
        { "previous", access->prevPresetButton(), { 236, 13, 16, 19 }, "" },
        { "next", access->nextPresetButton(), { 486, 13, 16, 19 }, "" },
        { "save", access->savePresetButton(), { 509, 21, 23, 14 }, "Save Preset" },
        { "delete", access->deletePresetButton(), { 548, 21, 23, 14 }, "Delete Preset" },
        { "randomize", access->randomizeButton(), { 596, 21, 23, 14 }, "Randomize Parameters" },
        { "more", access->moreButton(), { 644, 21, 23, 14 }, "More options/settings" },
        { "power", access->powerButton(), { 760, 11, 34, 27 }, "Bypass Plugin" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.button.getBounds(), c.bounds) << c.name;
        EXPECT_EQ (c.button.getTooltip(), juce::String (c.tooltip)) << c.name;
        // Only the power button toggles its state when clicked.
        EXPECT_EQ (c.button.getClickingTogglesState(), &c.button == &access->powerButton()) << c.name;
        EXPECT_FALSE (c.button.isRandomLocked()) << c.name;
    }
}

TEST_F (EditorHeaderTest, MenusHoldTheirItemsInOrder)
{
    openEditor();

    expectEntries (access->linksMenu(), { { 1000, WebLinks::makerSiteName },
                                          { 0, {} },
                                          { 1001, "Visit our Twitter" },
                                          { 1002, "Visit our Facebook" },
                                          { 1003, "Visit our Instagram" },
                                          { 1004, "Visit our Youtube" } });
    expectEntries (access->optionsMenu(), { { 203, "Visit Online Manual" }, { 0, {} }, { 205, "About" } });
}

TEST_F (EditorHeaderTest, MenuItemsOpenTheirPagesAndTheAboutWindow)
{
    openEditor();

    // Results 1000 to 1004 from the logo's menu open the five link pages, in that order.
    for (int id = 1000; id <= 1004; ++id)
        access->menuResult (id, access->logoButton());

    access->menuResult (203, access->moreButton());
    // A result of 0, an id from the other menu, and the manual id from a button without that menu
    // must each open nothing, which leaves six pages in all.
    access->menuResult (0, access->moreButton());
    access->menuResult (1000, access->moreButton()); // not an item of the options menu
    access->menuResult (203, access->randomizeButton());

    const juce::StringArray expected{ WebLinks::makerSite, WebLinks::twitter, WebLinks::facebook,
                                      WebLinks::instagram, WebLinks::youtube, WebLinks::onlineManual };
    ASSERT_EQ (dialogs.opened.size(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (dialogs.opened[i], juce::URL (expected[i]).toString (true));

    EXPECT_FALSE (access->aboutWindow().isVisible());
    access->menuResult (205, access->moreButton());
    EXPECT_TRUE (access->aboutWindow().isVisible());
    EXPECT_EQ (access->aboutWindow().getName(), "About Quillmote");
}

TEST_F (EditorHeaderTest, PowerButtonShowsTheBypassWithoutChangingIt)
{
    for (const float bypass : { 0.0f, 1.0f })
    {
        // Set before the editor opens, with its notification delivered, so the recorder sees only
        // what opening does.
        processor->dspBypassParam->setValueNotifyingHost (bypass);
        drainMessages();
        ParameterRecorder recorder (*processor->dspBypassParam);

        openEditor();
        // The power button is on when the plugin is not bypassed, that is, below 0.5.
        EXPECT_EQ (access->powerButton().getToggleState(), bypass < 0.5f);
        EXPECT_EQ (processor->dspBypassParam->getValue(), bypass);
        EXPECT_TRUE (recorder.events.isEmpty()) << recorder.events.joinIntoString (" ");
        // Closed on each pass so the next pass opens a fresh editor.
        closeEditor();
    }
}

TEST_F (EditorHeaderTest, PresetBoxShowsTheNameOrItsPlaceholder)
{
    openEditor();
    auto& box = access->presetBox();
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (259, 11, 222, 24));
    EXPECT_EQ (box.getTextWhenNothingSelected(), "No preset loaded...");
    EXPECT_EQ (box.getJustificationType().getFlags(), juce::Justification::centred);
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0xffb5bac0));
    EXPECT_FALSE (box.isTextEditable());
    closeEditor();

    // With no name, the box shows its placeholder: empty text and no selected item.
    setProcessorPresetName ({});
    openEditor();
    EXPECT_EQ (access->presetBox().getText(), "");
    EXPECT_EQ (access->presetBox().getSelectedItemIndex(), -1);
}
} // namespace
