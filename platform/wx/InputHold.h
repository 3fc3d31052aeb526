#pragma once
// Holds the user's input off every window of the program while a command
// waits for something outside it (the clipboard's owner, the instrument)
// without running the program's own commands meanwhile: the shown top-level
// windows are disabled, so GTK hands them no key or pointer event and
// wxWidgets ignores the window manager's close, and the busy cursor shows.
// A command that holds the main loop itself leaves the input waiting for
// the loop instead: it is dropped when the last hold ends, and before a box
// opens meanwhile (CWaitingInputDrop), so it never acts afterwards.
// Holds may overlap; the windows come back with the last one, with the
// keyboard where it was, or, beneath a modal dialog opened meanwhile and
// still open, once that dialog has closed. A close the program asks for itself still comes:
// its handler asks IsHeld() and comes back with AfterRelease(). UI thread only.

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
    /// Runs action from the event loop once no hold is in force and no
    /// modal dialog is open (the held command may end with a box); posted
    /// at once when none is. Actions run in the order they came.
    static void AfterRelease(std::function<void()> action);
};
