#pragma once

/** Makes sure the X server knows the window-manager atoms that JUCE's window code uses on every
    window it creates, the plug-in's embedded editor window included.

    JUCE looks these atoms up once, when the plug-in's copy of it opens its X connection (as the
    plug-in binary starts up), and only if they exist; a server without a window manager has none
    until some client creates them, so JUCE would then write and read a property named None, and
    Xlib's default error handler ends the host (BadAtom in X_ChangeProperty or X_GetProperty).
    Creating the atoms before that is what any desktop toolkit does when it makes a window. Without
    an X display, or without the X library, nothing happens. */
namespace WindowManagerAtoms
{
/** Creates the atoms on JUCE's display (the one in DISPLAY, else :0.0) through a short-lived
    connection of its own. */
void create();
} // namespace WindowManagerAtoms
