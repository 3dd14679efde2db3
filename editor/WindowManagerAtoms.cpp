#include "WindowManagerAtoms.h"

#include <cstdlib>
#include <dlfcn.h>
#include <iterator>

namespace
{
// The few Xlib entry points needed, looked up at run time as JUCE does, so that the plug-in still
// loads on a machine without the X library.
using Display = struct _XDisplay;
using OpenDisplay = Display* (*) (const char*);
using InternAtoms = int (*) (Display*, char**, int, int, unsigned long*);
using CloseDisplay = int (*) (Display*);

// The atoms JUCE uses on each new window without checking that it found them: the protocols
// property and the two protocols it lists, and the state property it reads back.
char wmProtocols[] = "WM_PROTOCOLS";
char wmTakeFocus[] = "WM_TAKE_FOCUS";
char wmDeleteWindow[] = "WM_DELETE_WINDOW";
char wmState[] = "WM_STATE";
} // namespace

void WindowManagerAtoms::create()
{
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (library == nullptr)
        return;

    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
    auto internAtoms = reinterpret_cast<InternAtoms> (dlsym (library, "XInternAtoms"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));

    if (openDisplay != nullptr && internAtoms != nullptr && closeDisplay != nullptr)
    {
        // The display JUCE connects to: the one in DISPLAY, or the first of the machine.
        const auto* name = std::getenv ("DISPLAY");

        if (auto* display = openDisplay (name != nullptr && *name != 0 ? name : ":0.0"))
        {
            char* names[] = { wmProtocols, wmTakeFocus, wmDeleteWindow, wmState };
            unsigned long atoms[std::size (names)] = {};
            constexpr int onlyIfExists = 0; // create the atoms that do not exist yet
            internAtoms (display, names, (int) std::size (names), onlyIfExists, atoms);
            closeDisplay (display);
        }
    }
    // The library stays loaded: JUCE loads the same one for its own windows.
}
