#include "platform/wx/InputHold.h"

#include "platform/wx/ModalDialogs.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <wx/weakref.h> // after the window header, which brings in what it needs

#include <utility>
#include <vector>

namespace
{

/// What every hold shares: the first disables, the last gives back.
struct SHeldInput
{
    int holds = 0;
    /// The windows the first hold disabled; a window gone meanwhile drops out.
    std::vector<wxWeakRef<wxWindow>> disabled;
    wxWeakRef<wxWindow> focus;
    /// The modal dialogs opened before the first hold.
    std::uint64_t dialogsBefore = 0;
    std::vector<std::function<void()>> afterRelease;
};

SHeldInput& Held()
{
    static SHeldInput held;
    return held;
}

void PostAll(std::vector<std::function<void()>> actions)
{
    if (actions.empty() || !wxTheApp)
        return;
    wxTheApp->CallAfter(
        [actions = std::move(actions)]
        {
            // The command that held the input may have ended with a box (the
            // paste's "no answer"), in whose loop this runs: a close would
            // take the window from under it. The actions wait for the boxes.
            if (CModalDialogs::IsAnyOpen())
            {
                CModalDialogs::AfterClosingSince(0, [actions] { PostAll(actions); });
                return;
            }
            for (const auto& action : actions)
                action();
        });
}

void GiveFocusBack(wxWindow* window)
{
    if (!window || wxWindow::FindFocus() == window || window->IsBeingDeleted())
        return;
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top || top->IsBeingDeleted())
        return;
    if (window->IsShownOnScreen() && window->IsEnabled())
        window->SetFocus();
}

/// Gives the windows back, or to the hold in force by then.
void GiveBack(std::vector<wxWeakRef<wxWindow>> windows, wxWindow* focus)
{
    SHeldInput& held = Held();
    if (held.holds > 0)
    {
        held.disabled.insert(held.disabled.end(), windows.begin(), windows.end());
        return;
    }
    for (wxWeakRef<wxWindow>& top : windows)
        if (top && !top->IsBeingDeleted())
            top->Enable();
    GiveFocusBack(focus);
}

} // namespace

CInputHold::CInputHold()
{
    SHeldInput& held = Held();
    if (held.holds++ > 0)
        return;
    held.focus = wxWindow::FindFocus();
    held.dialogsBefore = CModalDialogs::OpenedSoFar();
    // Windows disabled by someone else (under a modal dialog) stay theirs.
    for (wxWindow* top : wxTopLevelWindows)
    {
        if (top->IsShown() && top->IsThisEnabled() && !wxTheApp->IsScheduledForDestruction(top))
        {
            held.disabled.emplace_back(top);
            top->Disable();
        }
    }
    wxBeginBusyCursor();
}

CInputHold::~CInputHold()
{
    SHeldInput& held = Held();
    if (--held.holds > 0)
        return;
    wxEndBusyCursor();
    // A modal dialog opened meanwhile left the disabled windows alone, and
    // gives back only those it disabled itself: the windows stay beneath it
    // until the last such dialog has closed, and the keyboard with them.
    CModalDialogs::AfterClosingSince(held.dialogsBefore, [windows = std::exchange(held.disabled, {}),
                                                          focus = std::exchange(held.focus, nullptr)]
                                     { GiveBack(windows, focus.get()); });
    PostAll(std::exchange(held.afterRelease, {}));
}

bool CInputHold::IsHeld()
{
    return Held().holds > 0;
}

void CInputHold::AfterRelease(std::function<void()> action)
{
    if (IsHeld())
        Held().afterRelease.push_back(std::move(action));
    else
        PostAll({std::move(action)});
}
