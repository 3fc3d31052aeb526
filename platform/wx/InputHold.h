#pragma once
// Holds the user's input off every window of the program while a command
// waits for something outside it (the clipboard's owner) without a nested
// event loop: the shown top-level windows are disabled, so GTK hands them no
// key or pointer event, and the busy cursor shows. Holds may overlap; the
// windows come back with the last one, with the keyboard where it was.
// Only a close request of a window still arrives (the window manager sends
// it whatever the window's state): its handler asks IsHeld() and comes back
// with AfterRelease(). UI thread only.

#include <functional>

class CInputHold
{
public:
    CInputHold();
    ~CInputHold();
    CInputHold(const CInputHold&) = delete;
    CInputHold& operator=(const CInputHold&) = delete;

    /// Whether any hold is in force.
    static bool IsHeld();
    /// Runs action from the event loop once no hold is in force; posted at
    /// once when none is. Actions run in the order they came.
    static void AfterRelease(std::function<void()> action);
};
