// The hold of the user's input against the modal dialogs that open while it
// is in force: a dialog leaves the windows the hold disabled alone, so they
// stay disabled, with the keyboard out of them, until the last dialog opened
// meanwhile has closed, whether a wx dialog or a native GTK box; and a
// window given back while another hold is in force waits for that one.
#include "platform/wx/InputHold.h"
#include "platform/wx/ModalDialogs.h"
#include "tests/platform_wx/XClipboardOwner.h"
#include "tests/support/NativeWindows.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TerrionTest
{
namespace
{

using namespace std::chrono_literals;

/// Runs steps one after another from a timer, each once its condition
/// holds: timers run in a dialog's own loop, a native box's too.
class CStepsInLoop
{
public:
    struct SStep
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit CStepsInLoop(std::vector<SStep> steps) : m_steps(std::move(steps))
    {
        m_timer.Bind(wxEVT_TIMER,
                     [this](wxTimerEvent&)
                     {
                         if (m_next < m_steps.size() && m_steps[m_next].ready())
                             m_steps[m_next++].act();
                     });
        m_timer.Start(10);
    }
    ~CStepsInLoop() { m_timer.Stop(); }
    CStepsInLoop(const CStepsInLoop&) = delete;
    CStepsInLoop& operator=(const CStepsInLoop&) = delete;

    bool AllDone() const { return m_next == m_steps.size(); }

private:
    wxTimer m_timer;
    std::vector<SStep> m_steps;
    std::size_t m_next = 0;
};

class CInputHoldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CModalDialogs::Watch();
        m_frame = new wxFrame(nullptr, wxID_ANY, L"hold", wxPoint(30, 30), wxSize(400, 300));
        m_button = new wxButton(m_frame, wxID_ANY, L"focus");
        m_frame->Show();
        m_button->SetFocus();
        PumpEventsFor(50ms);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        PumpEventsFor(20ms);
    }

    /// What the frame looked like at one moment.
    struct SLook
    {
        bool enabled = true;
        bool focused = true;
    };
    SLook Look() const { return {m_frame->IsEnabled(), wxWindow::FindFocus() == m_button}; }

    wxFrame* m_frame = nullptr;
    wxButton* m_button = nullptr;
};

struct SDialogKind
{
    const char* name;
    bool native;
};

// An update check's message while a paste waits: the hold ends beneath it.
TEST_F(CInputHoldTest, AHoldEndingBeneathADialogOpenedMeanwhileGivesTheWindowsBackWithTheDialog)
{
    const SDialogKind kinds[] = {{"wx dialog", false}, {"native box", true}};
    for (const SDialogKind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        std::optional<CInputHold> hold(std::in_place);
        ASSERT_FALSE(m_frame->IsEnabled());
        wxDialog dialog(m_frame, wxID_ANY, L"question");
        wxMessageDialog box(m_frame, L"A newer version is available.", L"Update", wxOK);
        const auto shown = [&] { return kind.native ? ShownMessageBox().shown : dialog.IsShown(); };
        bool openDuringHold = false;
        SLook afterHold;
        CStepsInLoop steps({
            {shown,
             [&]
             {
                 openDuringHold = CModalDialogs::IsAnyOpen();
                 hold.reset();
                 afterHold = Look();
             }},
            {[] { return true; },
             [&]
             {
                 if (kind.native)
                     AnswerShownMessageBox(true);
                 else
                     dialog.EndModal(wxID_OK);
             }},
        });
        if (kind.native)
            box.ShowModal();
        else
            dialog.ShowModal();
        EXPECT_TRUE(steps.AllDone());
        EXPECT_TRUE(openDuringHold);
        EXPECT_FALSE(afterHold.enabled) << "the frame stays beneath the open dialog";
        EXPECT_FALSE(afterHold.focused) << "the keyboard stays out of it";
        EXPECT_FALSE(CModalDialogs::IsAnyOpen());
        EXPECT_TRUE(m_frame->IsEnabled()) << "the dialog's end gives it back";
        EXPECT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == m_button; }));
    }
}

// A second dialog opened from the first after the hold ended leaves the
// frame to the first: only the first one's end gives it back.
TEST_F(CInputHoldTest, TheWindowsComeBackWithTheOutermostDialogOpenedDuringTheHold)
{
    std::optional<CInputHold> hold(std::in_place);
    wxDialog outer(m_frame, wxID_ANY, L"outer");
    wxDialog inner(&outer, wxID_ANY, L"inner");
    bool innerClosed = false;
    SLook afterInner;
    CStepsInLoop steps({
        {[&] { return outer.IsShown(); },
         [&]
         {
             hold.reset();
             outer.CallAfter(
                 [&]
                 {
                     inner.ShowModal();
                     innerClosed = true;
                 });
         }},
        {[&] { return inner.IsShown(); }, [&] { inner.EndModal(wxID_OK); }},
        {[&] { return innerClosed; },
         [&]
         {
             afterInner = Look();
             outer.EndModal(wxID_OK);
         }},
    });
    outer.ShowModal();
    EXPECT_TRUE(steps.AllDone());
    EXPECT_FALSE(afterInner.enabled) << "the outer dialog is still open over the frame";
    EXPECT_FALSE(afterInner.focused);
    EXPECT_TRUE(m_frame->IsEnabled());
}

// A dialog that closes while another hold is in force hands the frame to
// that hold, whose end gives it back, and the keyboard with it: where it was
// in the frame, not on the closed dialog's button where the second hold
// found it.
TEST_F(CInputHoldTest, ADialogClosingDuringAnotherHoldLeavesTheFrameToThatHold)
{
    std::optional<CInputHold> first(std::in_place);
    std::optional<CInputHold> second;
    wxDialog dialog(m_frame, wxID_ANY, L"question");
    auto* answer = new wxButton(&dialog, wxID_ANY, L"answer");
    CStepsInLoop steps({
        {[&] { return dialog.IsShown(); }, [&] { answer->SetFocus(); }},
        {[&] { return wxWindow::FindFocus() == answer; },
         [&]
         {
             first.reset();
             second.emplace();
             EXPECT_FALSE(dialog.IsEnabled()) << "the second hold holds the dialog too";
             dialog.EndModal(wxID_OK);
         }},
    });
    dialog.ShowModal();
    EXPECT_TRUE(steps.AllDone());
    EXPECT_FALSE(m_frame->IsEnabled()) << "the second hold is in force";
    second.reset();
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_TRUE(dialog.IsEnabled());
    EXPECT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == m_button; }))
        << "the keyboard is back where it was before the first hold";
}

} // namespace
} // namespace TerrionTest
