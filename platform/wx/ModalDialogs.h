#pragma once
// Whether a modal dialog is open: a message box, a file dialog or one of the
// program's own. A window queued to open later (from a click's handler, so
// that it does not open beneath it) runs from whichever event loop comes
// next, a dialog's own among them; it must not open on top of a question
// the user is being asked meanwhile. UI thread only.

class CModalDialogs
{
public:
    /// Starts counting the dialogs that open from now on; safe to call again.
    static void Watch();
    /// Whether a dialog counted by Watch() is open now.
    static bool IsAnyOpen();
};
