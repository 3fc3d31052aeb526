#include "platform/wx/InputHold.h"

#include "platform/wx/ModalDialogs.h"
#include "platform/wx/WaitingInputDrop.h"

#include <wx/app.h>
#include <wx/modalhook.h>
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
    /// Where the keyboard was when the first hold began, then where it was
    /// when each hold whose windows came to this one began.
    std::vector<wxWeakRef<wxWindow>> focus;
    /// The modal dialogs opened before the first hold.
    std::uint64_t dialogsBefore = 0;
    std::vector<std::function<void()>> afterRelease;
};

SHeldInput& Held()
{
    static SHeldInput held;
    return held;
}

/// A box that opens while the input is held (an export's failed file)
/// would take the keys typed meanwhile as its answer: they go first.
class CBoxWhileHeld : public wxModalDialogHook
{
public:
    CBoxWhileHeld() { Register(); }

protected:
    int Enter(wxDialog*) override
    {
        if (CInputHold::IsHeld())
            CWaitingInputDrop::Now();
        return wxID_NONE; // the dialog shows as usual
    }
    void Exit(wxDialog*) override {}
};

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

bool CanTakeFocus(wxWindow* window)
{
    if (!window || window->IsBeingDeleted())
        return false;
    wxWindow* top = wxGetTopLevelParent(window);
    return top && !top->IsBeingDeleted() && window->IsShownOnScreen() && window->IsEnabled();
}

/// The keyboard to the first of the windows that can take it: where it was
/// when the last hold began may be a dialog closed since, whose end gave
/// the windows of an earlier hold to that one.
void GiveFocusBack(const std::vector<wxWeakRef<wxWindow>>& focus)
{
    for (const wxWeakRef<wxWindow>& window : focus)
    {
        if (!CanTakeFocus(window.get()))
            continue;
        if (wxWindow::FindFocus() != window.get())
            window->SetFocus();
        return;
    }
}

/// Gives the windows back, or to the hold in force by then, with where the
/// keyboard was.
void GiveBack(std::vector<wxWeakRef<wxWindow>> windows, std::vector<wxWeakRef<wxWindow>> focus)
{
    SHeldInput& held = Held();
    if (held.holds > 0)
    {
        held.disabled.insert(held.disabled.end(), windows.begin(), windows.end());
        held.focus.insert(held.focus.end(), focus.begin(), focus.end());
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
    static CBoxWhileHeld boxes;
    SHeldInput& held = Held();
    if (held.holds++ > 0)
        return;
    held.focus.emplace_back(wxWindow::FindFocus());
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
    // While the work held the main loop, what the user did meanwhile waited
    // for it; it would act once the windows are enabled.
    CWaitingInputDrop::Now();
    wxEndBusyCursor();
    // A modal dialog opened meanwhile left the disabled windows alone, and
    // gives back only those it disabled itself: the windows stay beneath it
    // until the last such dialog has closed, and the keyboard with them.
    CModalDialogs::AfterClosingSince(held.dialogsBefore,
                                     [windows = std::exchange(held.disabled, {}),
                                      focus = std::exchange(held.focus, {})] { GiveBack(windows, focus); });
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
