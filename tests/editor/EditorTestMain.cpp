// The editor tests run with JUCE's GUI initialised on the main thread. JUCE is told that no
// application object exists, which keeps its window code from asking a bare X server for
// window-manager atoms it does not have.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    juce::PopupMenu::dismissAllActiveMenus();
    return result;
}
