#include "app/connection/wx/ProgressRepaint.h"

#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <wx/weakref.h> // after the window header, which brings in what it needs

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

// GTK 3 lays out and paints on its frame clock, a frame (about 16 ms) after
// the change: the loop runs for two frames so the paint lands.
constexpr auto kPaintWindow = std::chrono::milliseconds(35);

/// Keeps the program's timers from running in the middle of the work: GLib
/// dispatches wxWidgets' timers with the paints, whatever YieldFor lets
/// through. A timer reaches its owner as a wxEVT_TIMER event, which this
/// takes away while it lives and hands back as a restarted timer.
class CTimersWait : public wxEventFilter
{
public:
    CTimersWait() { wxEvtHandler::AddFilter(this); }
    ~CTimersWait() override
    {
        wxEvtHandler::RemoveFilter(this);
        for (const wxWeakRef<wxTimer>& timer : m_due)
            if (timer && !timer->IsRunning())
                timer->StartOnce(0);
    }
    CTimersWait(const CTimersWait&) = delete;
    CTimersWait& operator=(const CTimersWait&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        auto* tick = event.GetEventType() == wxEVT_TIMER ? dynamic_cast<wxTimerEvent*>(&event) : nullptr;
        if (!tick)
            return Event_Skip;
        wxTimer* timer = &tick->GetTimer();
        if (std::none_of(m_due.begin(), m_due.end(), [timer](const auto& due) { return due.get() == timer; }))
            m_due.emplace_back(timer);
        return Event_Ignore;
    }

private:
    std::vector<wxWeakRef<wxTimer>> m_due;
};

void RunPaints(wxEventLoopBase& loop)
{
    const CTimersWait timers;
    const auto end = std::chrono::steady_clock::now() + kPaintWindow;
    do
    {
        loop.YieldFor(wxEVT_CATEGORY_UI);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

} // namespace

void CProgressRepaint::Now(wxWindow* window)
{
    if (!window || !window->IsShown())
        return;
    // No Refresh()/Update() here: on GTK 3 a forced synchronous paint draws
    // the old layout and a progress bar then keeps its old length.
    if (wxEventLoopBase* active = wxEventLoopBase::GetActive())
    {
        RunPaints(*active);
        return;
    }
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    RunPaints(loop);
}
