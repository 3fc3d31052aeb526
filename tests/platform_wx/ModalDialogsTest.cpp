// The watch of the open modal dialogs: a wx dialog and a native GTK box both
// count while they are open, an end it never saw begin (a dialog open before
// the watch began) does not hide one that is open, and what waits for the
// dialogs opened since a mark runs once the last of them has closed.
#include "platform/wx/ModalDialogs.h"
#include "tests/platform_wx/XClipboardOwner.h"
#include "tests/support/NativeWindows.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

namespace TerrionTest
{
namespace
{

using namespace std::chrono_literals;

/// Runs once from the next timer tick that finds ready() true; timers run
/// in a dialog's own loop, a native box's too.
class COnceReady
{
public:
    COnceReady(std::function<bool()> ready, std::function<void()> act)
    {
        m_timer.Bind(wxEVT_TIMER,
                     [this, ready = std::move(ready), act = std::move(act)](wxTimerEvent&)
                     {
                         if (m_done || !ready())
                             return;
                         m_done = true;
                         act();
                     });
        m_timer.Start(10);
    }
    ~COnceReady() { m_timer.Stop(); }
    COnceReady(const COnceReady&) = delete;
    COnceReady& operator=(const COnceReady&) = delete;
    bool Done() const { return m_done; }

private:
    wxTimer m_timer;
    bool m_done = false;
};

class CModalDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CModalDialogs::Watch();
        m_frame = new wxFrame(nullptr, wxID_ANY, L"dialogs", wxPoint(30, 30), wxSize(400, 300));
        m_frame->Show();
        PumpEventsFor(20ms);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        PumpEventsFor(20ms);
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(CModalDialogsTest, AnEndWithoutABeginningHidesNoOpenDialog)
{
    {
        // Shown before the watch began, it ends with no entry.
        wxDialog earlier(m_frame, wxID_ANY, L"earlier");
        wxModalDialogHook::CallExit(&earlier);
    }
    EXPECT_FALSE(CModalDialogs::IsAnyOpen());
    wxDialog question(m_frame, wxID_ANY, L"question");
    wxMessageDialog box(&question, L"Really?", L"box", wxYES_NO);
    std::vector<bool> open;
    COnceReady openBox([&] { return question.IsShown(); },
                       [&]
                       {
                           open.push_back(CModalDialogs::IsAnyOpen());
                           question.CallAfter(
                               [&]
                               {
                                   box.ShowModal();
                                   open.push_back(CModalDialogs::IsAnyOpen());
                                   question.EndModal(wxID_OK);
                               });
                       });
    COnceReady answerBox([] { return ShownMessageBox().shown; },
                         [&]
                         {
                             open.push_back(CModalDialogs::IsAnyOpen());
                             AnswerShownMessageBox(true);
                         });
    question.ShowModal();
    EXPECT_EQ(open, (std::vector<bool>{true, true, true}))
        << "the question, the box on it, the question again";
    EXPECT_FALSE(CModalDialogs::IsAnyOpen());
}

TEST_F(CModalDialogsTest, WhatWaitsForTheDialogsOpenedSinceAMarkRunsAfterTheLastOfThemCloses)
{
    int ranAtOnce = 0;
    CModalDialogs::AfterClosingSince(CModalDialogs::OpenedSoFar(), [&] { ++ranAtOnce; });
    EXPECT_EQ(ranAtOnce, 1) << "no dialog open";

    wxDialog before(m_frame, wxID_ANY, L"open before the mark");
    wxDialog after(&before, wxID_ANY, L"opened after the mark");
    int ranBeneathBefore = 0;
    int ranAfterAfter = 0;
    bool waitedWhileAfterOpen = false;
    bool afterClosed = false;
    COnceReady mark([&] { return before.IsShown(); },
                    [&]
                    {
                        const auto since = CModalDialogs::OpenedSoFar();
                        CModalDialogs::AfterClosingSince(since, [&] { ++ranBeneathBefore; });
                        before.CallAfter(
                            [&, since]
                            {
                                after.CallAfter(
                                    [&, since]
                                    {
                                        CModalDialogs::AfterClosingSince(since, [&] { ++ranAfterAfter; });
                                        waitedWhileAfterOpen = ranAfterAfter == 0;
                                        after.EndModal(wxID_OK);
                                    });
                                after.ShowModal();
                                afterClosed = true;
                            });
                    });
    COnceReady close([&] { return afterClosed; }, [&] { before.EndModal(wxID_OK); });
    before.ShowModal();
    EXPECT_EQ(ranBeneathBefore, 1) << "a dialog open before the mark is not waited for";
    EXPECT_TRUE(waitedWhileAfterOpen);
    EXPECT_EQ(ranAfterAfter, 1);
}

} // namespace
} // namespace TerrionTest
