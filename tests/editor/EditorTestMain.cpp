// The editor tests run with JUCE's GUI initialised on the main thread. JUCE is told that no
// application object exists, which keeps its window code from asking a bare X server for
// window-manager atoms it does not have.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** JUCE opens the X libraries at run time and closes them at shutdown; kept mapped, they stay
    nameable in leak reports, whose entries for allocations inside libX11 are suppressed. */
void keepXLibrariesMapped()
{
    for (auto* library : { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1",
                           "libXrender.so.1", "libXrandr.so.2" })
        dlopen (library, RTLD_LAZY | RTLD_NODELETE);
}
} // namespace

int main (int argc, char** argv)
{
    keepXLibrariesMapped();
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    juce::PopupMenu::dismissAllActiveMenus();
    return result;
}
