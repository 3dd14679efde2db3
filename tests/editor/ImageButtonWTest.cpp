/*
 * Checks that ImageButtonW toggles and notifies its listeners on a plain left press. Pop-up clicks
 * must open its menu only when enabled and must never press the button. Each test drives mouseDown
 * and mouseUp directly, and a ClickCounter listener counts clicks. The fixture removes the
 * listener and closes any open menu on teardown.
 */
#include "editor/ImageButtonW.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
/** Counts clicks of the button it listens to. */
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }

    int clicks = 0;
};

/** A toggling button that clicks on mouse-down, like the editor's switches. */
class ImageButtonWTest : public ::testing::Test
{
protected:
    ImageButtonWTest()
    {
        button.setClickingTogglesState (true);
        button.setTriggeredOnMouseDown (true);
        button.setBounds (0, 0, 40, 20);
        button.setVisible (true);
        button.addListener (&counter);
    }

    ~ImageButtonWTest() override
    {
        button.removeListener (&counter);
        closeOpenMenus();
    }

    void click (juce::ModifierKeys mods)
    {
        const auto event = press (button, { 10.0f, 10.0f }, mods);
        button.mouseDown (event);
        // Called through the Component reference; mouseUp is virtual, so the button's own handler
        // still runs.
        static_cast<juce::Component&> (button).mouseUp (event);
    }

    ImageButtonW button;
    ClickCounter counter;
};

TEST_F (ImageButtonWTest, LeftPressTogglesAndClicks)
{
    click (leftButton);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (counter.clicks, 1);
}

TEST_F (ImageButtonWTest, PopupClicksOpenTheMenuOnlyWhereEnabledAndNeverPressTheButton)
{
    for (auto mods : { rightButton, ctrlLeftButton, altRightButton })
    {
        button.setRandomLockMenuEnabled (false);
        click (mods);
        EXPECT_FALSE (closeOpenMenus());

        button.setRandomLockMenuEnabled (true);
        click (mods);
        EXPECT_TRUE (closeOpenMenus());
    }

    // After six pop-up clicks the toggle is still off and no click has reached the listener.
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (counter.clicks, 0);
}
} // namespace
