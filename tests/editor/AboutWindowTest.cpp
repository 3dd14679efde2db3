/*
 * Tests AboutWindow and its AboutWindowComponent panel. The window title must follow the product
 * name, and the version line must add a fixed platform suffix. The panel must keep a fixed 286 by
 * 315 size and background colour, with a logo drawn in its top band. Showing the window centred
 * must make it modal, and closing it must send "about_window_closed" to action listeners once the
 * message queue is drained.
 */
#include "editor/AboutWindow.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
TEST (AboutWindowTest, TitleAndVersionLineFollowTheNameAndVersion)
{
    AboutWindow window;
    EXPECT_EQ (window.getName(), "About");

    window.setProductName ("Quillmote");
    window.getAboutComponent()->setVersion ("1.5.1");

    EXPECT_EQ (window.getName(), "About Quillmote");
    EXPECT_EQ (window.getAboutComponent()->getProductName(), "Quillmote");
    // The version text wraps the given version with a fixed prefix and platform suffix.
    EXPECT_EQ (window.getAboutComponent()->getVersionText(), "Version: 1.5.1 (Linux 64 Bits)");
    EXPECT_FALSE (window.isVisible());
}

TEST (AboutWindowTest, PanelIsItsSizeAndColourWithTheLogoAtTheTop)
{
    AboutWindowComponent panel;
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 286, 315));

    const auto snapshot = panel.createComponentSnapshot (panel.getLocalBounds());
    // Pixels near the top and bottom corners must be the panel's background colour.
    EXPECT_EQ (snapshot.getPixelAt (2, 2), juce::Colour (0xff32383d));
    EXPECT_EQ (snapshot.getPixelAt (2, 313), juce::Colour (0xff32383d));

    bool logoShows = false;
    // Rows 10 to 77 are scanned for any non-background pixel, which stops the scan at the first
    // one found.
    for (int x = 0; x < 286 && !logoShows; ++x)
        for (int y = 10; y < 78 && !logoShows; ++y)
            logoShows = snapshot.getPixelAt (x, y) != juce::Colour (0xff32383d);
    EXPECT_TRUE (logoShows);
}

TEST (AboutWindowTest, ShowsModallyAndClosesWithItsMessage)
{
    juce::Component owner;
    owner.setBounds (100, 100, 800, 396);
    AboutWindow window;
    ActionLog log;
    window.addActionListener (&log);

    window.showCentredOn (&owner);
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isCurrentlyModal());

    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isCurrentlyModal());

    // The close message arrives asynchronously, so queued messages must be delivered before the
    // log is read.
    drainMessages();
    EXPECT_EQ (log.messages, juce::StringArray ("about_window_closed"));
    // log is destroyed before window, in reverse order of declaration, so it is removed first to
    // leave no dangling listener.
    window.removeActionListener (&log);
}
} // namespace
