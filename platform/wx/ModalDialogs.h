#pragma once
// Whether a modal dialog is open: a message box, a file dialog or one of the
// program's own. A window queued to open later (from a click's handler, so
// that it does not open beneath it) runs from whichever event loop comes
// next, a dialog's own among them; it must not open on top of a question
// the user is being asked meanwhile. The program starts watching before its
// first window. UI thread only.

#include <cstdint>
#include <functional>

class CModalDialogs
{
public:
    /// Starts watching the dialogs that open from now on; safe to call again.
    static void Watch();
    /// Whether a dialog watched by Watch() is open now.
    static bool IsAnyOpen();
    /// A mark of the dialogs opened so far, for AfterClosingSince().
    static std::uint64_t OpenedSoFar();
    /// Runs action once every dialog opened after mark has closed: at once
    /// when none is open, otherwise right after the last one's ShowModal()
    /// has given the windows back that it disabled.
    static void AfterClosingSince(std::uint64_t mark, std::function<void()> action);
};
