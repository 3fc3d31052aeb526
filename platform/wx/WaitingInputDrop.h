#pragma once
// Throws away the user's input that the window system has sent so far and
// the program has not yet handled: keys, clicks, the wheel, touches and the
// window manager's close. A command that holds the main loop (a copy, an
// export, a download) leaves what the user did meanwhile waiting in the
// queue, where it would act once the loop runs again: Delete and Return
// would answer the question Delete asks before it is seen, a click would
// select a cell, Alt+F4 would close the main window. Everything else (paints,
// the clipboard's requests, the window system's notices) stays queued in its
// order. It only takes events out of GDK's queue; it runs no event loop.
// UI thread only; X11 and Wayland.

class CWaitingInputDrop
{
public:
    /// Asks the window system for everything it has sent (a round trip) and
    /// drops the input among it.
    static void Now();
};
