#include "platform/wx/InputHold.h"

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

} // namespace

CInputHold::CInputHold()
{
    SHeldInput& held = Held();
    if (held.holds++ > 0)
        return;
    held.focus = wxWindow::FindFocus();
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
    for (wxWeakRef<wxWindow>& top : held.disabled)
        if (top && !top->IsBeingDeleted())
            top->Enable();
    held.disabled.clear();
    GiveFocusBack(held.focus.get());
    held.focus = nullptr;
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
