// The "Randomizer" lock menu, the same in the film-strip slider and the image button.

#include "EditorTestSupport.h"
#include "editor/FilmStripSlider.h"
#include "editor/ImageButtonW.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
/** One menu entry as the test compares it. */
struct Entry
{
    int id;
    juce::String text;
    bool isHeader, isSeparator;
    juce::String icon; // "closed", "open" or empty

    // Compares all five fields, so EXPECT_EQ on whole vectors reports any difference in id, text,
    // kind or icon.
    bool operator== (const Entry& other) const
    {
        return id == other.id && text == other.text && isHeader == other.isHeader &&
               isSeparator == other.isSeparator && icon == other.icon;
    }
};

// Lets gtest print an entry in failure messages, for example `4 "Lock Random" open`.
std::ostream& operator<< (std::ostream& stream, const Entry& entry)
{
    return stream << entry.id << " \"" << entry.text << "\"" << (entry.isHeader ? " header" : "")
                  << (entry.isSeparator ? " separator" : "") << " " << entry.icon;
}

// Gives an empty name for a null icon or one that is not a DrawableImage, since the dynamic_cast
// then yields null. It gives "other" for an image matching neither padlock, so a wrong image fails
// the comparison instead of passing as empty.
juce::String iconName (const juce::Drawable* icon)
{
    const auto* image = dynamic_cast<const juce::DrawableImage*> (icon);
    if (image == nullptr)
        return {};

    const auto closed =
        juce::ImageFileFormat::loadFrom (BinaryData::padlock_closed_png, BinaryData::padlock_closed_pngSize);
    const auto open =
        juce::ImageFileFormat::loadFrom (BinaryData::padlock_open_png, BinaryData::padlock_open_pngSize);
    return samePixels (image->getImage(), closed) ? "closed"
           : samePixels (image->getImage(), open) ? "open"
                                                  : "other";
}

// Walks only the menu's top-level items, as MenuItemIterator does by default. Along the way it
// expects every item to be enabled and unticked, so a greyed or ticked entry fails the test even
// when its text matches.
std::vector<Entry> entries (const juce::PopupMenu& menu)
{
    std::vector<Entry> result;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        result.push_back (
            { item.itemID, item.text, item.isSectionHeader, item.isSeparator, iconName (item.image.get()) });
    }

    return result;
}

// Headers and separators carry id 0. Only the second row differs between the two menus: id 4 with
// the open padlock here, id 5 with the closed one below.
const std::vector<Entry> unlockedMenu = { { 0, "Randomizer", true, false, {} },
                                          { 4, "Lock Random", false, false, "open" },
                                          { 0, {}, false, true, {} },
                                          { 6, "Lock All", false, false, {} },
                                          { 7, "Unlock All", false, false, {} } };

const std::vector<Entry> lockedMenu = { { 0, "Randomizer", true, false, {} },
                                        { 5, "Unlock Random", false, false, "closed" },
                                        { 0, {}, false, true, {} },
                                        { 6, "Lock All", false, false, {} },
                                        { 7, "Unlock All", false, false, {} } };

// The widgets are not copyable, so each test builds its own through this helper.
template <typename Widget>
std::unique_ptr<Widget> newWidget()
{
    // FilmStripSlider needs a string argument, given here as empty; any other widget is built with
    // its default constructor.
    if constexpr (std::is_same_v<Widget, FilmStripSlider>)
        return std::make_unique<Widget> (juce::String());
    else
        return std::make_unique<Widget>();
}

template <typename Widget>
class RandomLockMenuWidgetTest : public ::testing::Test
{
protected:
    // The log listens from construction to destruction, so every action message the widget sends
    // during a test reaches it.
    RandomLockMenuWidgetTest() { widget->addActionListener (&log); }
    ~RandomLockMenuWidgetTest() override { widget->removeActionListener (&log); }

    std::unique_ptr<Widget> widget = newWidget<Widget>();
    ActionLog log;
};

using Widgets = ::testing::Types<FilmStripSlider, ImageButtonW>;
TYPED_TEST_SUITE (RandomLockMenuWidgetTest, Widgets);

// A widget never locked or unlocked offers the single Lock Random item, with no header, separator
// or All items.
TYPED_TEST (RandomLockMenuWidgetTest, NewWidgetOffersOnlyLockRandom)
{
    const std::vector<Entry> expected = { { 4, "Lock Random", false, false, "open" } };
    EXPECT_EQ (entries (this->widget->getRandomMenu()), expected);
    EXPECT_FALSE (this->widget->isRandomLocked());
}

// Setting the lock twice in a row and then expecting exactly five entries shows that the menu is
// rebuilt, not appended to.
TYPED_TEST (RandomLockMenuWidgetTest, MenuFollowsTheLockAndIsRebuiltFromEmpty)
{
    this->widget->setRandomLocked (true);
    this->widget->setRandomLocked (true);
    EXPECT_TRUE (this->widget->isRandomLocked());
    EXPECT_EQ (entries (this->widget->getRandomMenu()), lockedMenu);

    this->widget->setRandomLocked (false);
    EXPECT_FALSE (this->widget->isRandomLocked());
    EXPECT_EQ (entries (this->widget->getRandomMenu()), unlockedMenu);
}

// Ids 4 and 5 only toggle the lock. drainMessages delivers any queued messages first, so an
// emptiness check made without it could not catch a message that was posted asynchronously.
TYPED_TEST (RandomLockMenuWidgetTest, LockAndUnlockItemsChangeTheLockAndSendNothing)
{
    this->widget->setRandomLocked (false);
    TypeParam::randomMenuCallback (4, this->widget.get());
    EXPECT_TRUE (this->widget->isRandomLocked());
    EXPECT_EQ (entries (this->widget->getRandomMenu()), lockedMenu);

    TypeParam::randomMenuCallback (5, this->widget.get());
    EXPECT_FALSE (this->widget->isRandomLocked());
    EXPECT_EQ (entries (this->widget->getRandomMenu()), unlockedMenu);

    drainMessages();
    EXPECT_TRUE (this->log.messages.isEmpty());
}

// Ids 6 and 7 send "lockAll" and "unLockAll", in that order, and leave the widget's own lock as it
// was.
TYPED_TEST (RandomLockMenuWidgetTest, AllItemsSendTheirMessagesAndKeepTheLock)
{
    this->widget->setRandomLocked (false);
    this->widget->randomMenuItemChosen (6);
    this->widget->randomMenuItemChosen (7);
    drainMessages();

    EXPECT_EQ (this->log.messages, juce::StringArray ("lockAll", "unLockAll"));
    EXPECT_FALSE (this->widget->isRandomLocked());
}

// Id 0 stands for a dismissed menu; 1, 3, 8, 1000 and -1 are ids the menu does not contain; a null
// widget stands for one deleted while its menu was open. None of these may change the lock or send
// anything.
TYPED_TEST (RandomLockMenuWidgetTest, NoChoiceUnknownIdsAndVanishedWidgetsChangeNothing)
{
    this->widget->setRandomLocked (true);

    for (int result : { 0, 1, 3, 8, 1000, -1 })
        TypeParam::randomMenuCallback (result, this->widget.get());

    TypeParam::randomMenuCallback (5, nullptr);
    drainMessages();

    EXPECT_TRUE (this->widget->isRandomLocked());
    EXPECT_EQ (entries (this->widget->getRandomMenu()), lockedMenu);
    EXPECT_TRUE (this->log.messages.isEmpty());
}
} // namespace
