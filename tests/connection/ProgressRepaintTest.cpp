// The repaint that lets the main loop run while work holds it: the program's
// timers that come due meanwhile do not run in the middle of the work, and
// the one-shot ones fire once the loop runs freely again.

#include "app/connection/wx/ProgressRepaint.h"
#include "tests/connection/ConnectionTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <memory>

namespace
{

/// A timer as the program's windows have them: one that tells its owner, or
/// one that is its own owner (the series rows' animation).
struct STimerCase
{
    const char* name;
    bool oneShot;
    bool ownOwner;
    /// Whether the timer is gone by the time the loop runs freely.
    bool goneAfterPaint;
};

} // namespace

TEST(ProgressRepaint, ATimerDueDuringThePaintWaitsUntilTheLoopRunsFreely)
{
    const STimerCase cases[] = {
        {"one-shot, owner told", true, false, false},
        {"one-shot, its own owner", true, true, false},
        {"repeating, owner told", false, false, false},
        {"one-shot, gone after the paint", true, false, true},
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Repaint", wxPoint(40, 40), wxSize(300, 120));
    frame->Show();
    ConnectionTest::RunLoopFor(200);
    for (const STimerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxEvtHandler owner;
        auto timer = c.ownOwner ? std::make_unique<wxTimer>() : std::make_unique<wxTimer>(&owner);
        int ticks = 0;
        wxEvtHandler& told = c.ownOwner ? static_cast<wxEvtHandler&>(*timer) : owner;
        told.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
        timer->Start(5, c.oneShot);
        wxMilliSleep(20); // due before the paint begins, and again within it
        CProgressRepaint::Now(frame);
        CProgressRepaint::Now(frame);
        EXPECT_EQ(ticks, 0) << "ran in the middle of the work";
        if (c.goneAfterPaint)
            timer.reset();
        ConnectionTest::RunLoopFor(150);
        if (c.goneAfterPaint)
            EXPECT_EQ(ticks, 0);
        else if (c.oneShot)
            EXPECT_EQ(ticks, 1) << "lost, or fired twice";
        else
            EXPECT_GE(ticks, 2) << "stopped";
        if (timer)
            timer->Stop();
    }
    frame->Destroy();
    ConnectionTest::RunLoopFor(50);
}
