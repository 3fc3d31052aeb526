// Paste from a clipboard owner that answers late (another X client, as a
// busy program): the program waits without running its own commands in the
// middle of the paste. The input is held off meanwhile (the close box too),
// a second paste is none, Exit comes after the paste, and a window that
// goes meanwhile takes nothing. An owner that never answers, or goes in the
// middle of its answer, is said to have given none; a bad answer is no project.

#include "tests/app/AppTestSupport.h"
#include "tests/app/Screenshots.h"

#include "app/shell/ChildView.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "app/shell/TerrionLinkApp.h"
#include "data/TerrionDoc.h"
#include "grid/GridCtrl.h"
#include "platform/wx/InputHold.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/platform_wx/XClipboardOwner.h"
#include "tests/support/NativeWindows.h"
#include "tests/support/TempDir.h"
#include "views/wx/TabGrid.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace TerrionTest
{
namespace
{

using namespace std::chrono_literals;

/// How late the other client answers each request (a paste makes two).
constexpr int kOwnerDelayMs = 700;

class CPasteWaitTest : public CAppTest
{
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        Frame().SetSize(0, 0, 1000, 700);
        Frame().Raise();
        ::Pump();
        m_path = (m_temp / "piers.vnr").wstring();
        ASSERT_TRUE(SaveProject(m_path, {L"Pier 1", L"Pier 2", L"Pier 3"}));
        Prompts().paths.push_back(m_path);
        Command(AppIds::kProjectOpen);
        Pump();
        ASSERT_EQ(Frame().Document().GetSeriesCount(), 3);

        // The other client offers two series of another project, at once
        // until the program has heard of it.
        CTerrionDoc other;
        ASSERT_TRUE(FillProject(other, {L"Pasted A", L"Pasted B"}));
        Platform::CClipboardData data;
        ASSERT_TRUE(other.AddToClipboardData({1, 1}, data));
        std::string bytes = "bytes";
        for (const std::uint8_t byte : *data.Find(CTerrionDoc::kClipboardFormat))
            bytes += " " + std::to_string(byte);
        ASSERT_EQ(m_owner.Send(bytes), "bytes");
        ASSERT_EQ(m_owner.Send("own TerrionLink-Format UTF8_STRING"), "owned");
        ASSERT_TRUE(PumpEventsUntil([this] { return Frame().IsCommandEnabled(AppIds::kPasteRows); }));
        PumpEventsFor(100ms);
        ASSERT_EQ(m_owner.Send("delay " + std::to_string(kOwnerDelayMs)), "delayed");
    }

    static bool FillProject(CTerrionDoc& doc, const std::vector<std::wstring>& names)
    {
        CTerrionData::TObjects objects;
        for (std::size_t i = 0; i < names.size(); ++i)
            objects.push_back(TestSeries(30 + static_cast<int>(i), 4, [i](int r) { return 5.0 + i + r; }));
        if (!doc.AddSeries(objects, false))
            return false;
        for (std::size_t i = 0; i < names.size(); ++i)
            doc.SetName(static_cast<int>(i), names[i]);
        return true;
    }

    static bool SaveProject(const std::wstring& path, const std::vector<std::wstring>& names)
    {
        CTerrionDoc doc;
        return FillProject(doc, names) && doc.SaveFile(path);
    }

    /// The series names of the project file.
    std::vector<std::wstring> SavedNames()
    {
        CTerrionDoc doc;
        std::vector<std::wstring> names;
        if (doc.Open(m_path, false))
            for (int i = 0; i < doc.GetSeriesCount(); ++i)
                names.push_back(doc.GetName(i));
        return names;
    }

    CGridCtrl& Grid() { return Frame().ChildView()->GridPage()->Grid(); }

    /// The series names of the open project.
    std::vector<std::wstring> OpenNames()
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < Frame().Document().GetSeriesCount(); ++i)
            names.push_back(Frame().Document().GetName(i));
        return names;
    }

    /// Pastes and waits for the one message box it ends with; its text.
    wxString PasteUntilTheMessage()
    {
        Command(AppIds::kPasteRows);
        if (!PumpUntil([this] { return !Prompts().messages.empty(); }))
            return L"<no message>";
        PumpEventsFor(100ms);
        EXPECT_EQ(Prompts().messages.size(), 1u);
        EXPECT_EQ(Prompts().messages.front().buttons, CUserPrompts::buttonsOk);
        return Prompts().messages.front().text;
    }

    /// Runs action from the event loop once the paste started next waits for
    /// the other client with the input held off.
    void DuringTheWait(std::function<void()> action)
    {
        m_during.Bind(wxEVT_TIMER,
                      [this, action = std::move(action)](wxTimerEvent&)
                      {
                          if (!CInputHold::IsHeld())
                              return;
                          m_during.Stop();
                          action();
                      });
        m_during.Start(20);
    }

    CXClipboardOwner m_owner{TERRION_X_CLIPBOARD_OWNER};
    CTempDir m_temp;
    std::wstring m_path;
    wxTimer m_during;
    wxUIActionSimulator m_sim;
};

// Ctrl+V, then while the other client has not answered: a second paste and
// Exit. The series come in once, the close follows with its question, and
// what was pasted is saved.
TEST_F(CPasteWaitTest, ASecondPasteAndExitDuringTheWaitComeAfterTheOnePaste)
{
    wxWeakRef<CMainFrame> frame(&Frame());
    bool heldOff = false;
    bool busy = false;
    DuringTheWait(
        [&]
        {
            heldOff = !frame->IsEnabled();
            busy = wxIsBusy();
            EXPECT_TRUE(SaveArtefact(ScreenImage(frame->GetScreenRect()), L"main_window_paste_waiting.png"));
            Command(AppIds::kPasteRows);
            Command(AppIds::ToWindowId(AppIds::kAppExit));
        });
    Prompts().answers.push_back(CUserPrompts::answerYes); // save the pasted series

    Frame().Raise();
    m_sim.MouseMove(Grid().ClientToScreen(wxPoint(300, 300)));
    Grid().SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == &Grid(); }));
    m_sim.Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return !m_during.IsRunning(); })) << "the wait ended before the close came";
    ASSERT_TRUE(frame) << "closed under the paste";
    EXPECT_TRUE(heldOff);
    EXPECT_TRUE(busy);
    EXPECT_EQ(Frame().Document().GetSeriesCount(), 3) << "pasted before the owner answered";

    // The keys go nowhere while the input is held off.
    m_sim.Char('v', wxMOD_CONTROL);
    ::Pump();

    ASSERT_TRUE(PumpUntil([&] { return !frame; })) << "the close never came";
    ASSERT_EQ(Prompts().messages.size(), 1u) << "the save question";
    EXPECT_EQ(SavedNames(),
              (std::vector<std::wstring>{L"Pier 1", L"Pier 2", L"Pier 3", L"Pasted A", L"Pasted B"}));
    EXPECT_FALSE(wxIsBusy());
}

// The close box while the paste waits is input like any other: it is
// ignored, and the series come in.
TEST_F(CPasteWaitTest, TheCloseBoxDuringTheWaitIsIgnored)
{
    wxWeakRef<CMainFrame> frame(&Frame());
    DuringTheWait([&] { CloseAsTheWindowManager(frame); });
    Command(AppIds::kPasteRows);
    ASSERT_TRUE(PumpUntil([&] { return !m_during.IsRunning(); })) << "the wait ended before the close came";
    ASSERT_TRUE(PumpUntil([this] { return Frame().Document().GetSeriesCount() == 5; }));
    PumpEventsFor(200ms);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Prompts().messages.empty()) << "no save question";
    EXPECT_TRUE(Frame().IsEnabled());
    EXPECT_EQ(Frame().Document().GetName(4), L"Pasted B");
}

// The window goes for good while the paste waits: the late answer finds
// nobody, and the input is back for what remains.
TEST_F(CPasteWaitTest, AWindowThatGoesDuringTheWaitTakesNothing)
{
    wxWeakRef<CMainFrame> frame(&Frame());
    const int requests = m_owner.Requests();
    DuringTheWait([&] { frame->Close(true); });
    Command(AppIds::kPasteRows);
    ASSERT_TRUE(PumpUntil([&] { return !frame; }));
    EXPECT_FALSE(wxIsBusy());
    // The answer to the question for the formats comes after the window has
    // gone; nothing more is asked.
    PumpEventsFor(std::chrono::milliseconds(2 * kOwnerDelayMs));
    EXPECT_EQ(m_owner.Requests(), requests + 1);
    EXPECT_EQ(SavedNames(), (std::vector<std::wstring>{L"Pier 1", L"Pier 2", L"Pier 3"}));
}

// Exit while an owner that never answers is waited for: the box that says
// so comes first, and the close only once the box has gone, never from
// within the box's own loop.
TEST_F(CPasteWaitTest, ExitDuringAWaitForNoAnswerComesAfterTheBoxThatSaysSo)
{
    ASSERT_EQ(m_owner.Send("delay 600000"), "delayed");
    wxWeakRef<CMainFrame> frame(&Frame());
    DuringTheWait([&] { Command(AppIds::ToWindowId(AppIds::kAppExit)); });
    bool closedUnderTheBox = false;
    Prompts().onMessage = [&](const CFakePrompts::SAsked&)
    {
        // As the real box: a modal loop of its own, in which queued calls run.
        wxDialog box(nullptr, wxID_ANY, L"box");
        wxTimer end;
        end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { box.EndModal(wxID_OK); });
        end.StartOnce(500);
        box.ShowModal();
        closedUnderTheBox = !frame;
    };
    Command(AppIds::kPasteRows);
    ASSERT_TRUE(PumpUntil([&] { return !Prompts().messages.empty(); })) << "no box";
    ASSERT_TRUE(PumpUntil([&] { return !frame; })) << "the close never came";
    EXPECT_FALSE(closedUnderTheBox);
    EXPECT_EQ(Prompts().messages.size(), 1u) << "nothing to save";
}

// What the owner does with the paste's request, as commands to it.
struct SOwnerCase
{
    const char* name;
    std::vector<std::string> commands;
};

class CPasteWaitNoAnswerTest : public CPasteWaitTest, public ::testing::WithParamInterface<SOwnerCase>
{
};

// The owner never answers, or goes in the middle of handing the series
// over: the page says so once the time is up, and the project stays as it was.
TEST_P(CPasteWaitNoAnswerTest, ThePasteSaysTheClipboardDidNotAnswer)
{
    for (const std::string& command : GetParam().commands)
        ASSERT_NE(m_owner.Send(command), "");
    EXPECT_EQ(
        PasteUntilTheMessage(),
        L"The clipboard did not answer in time: the program that holds it may be busy. Nothing was pasted.");
    EXPECT_EQ(OpenNames(), (std::vector<std::wstring>{L"Pier 1", L"Pier 2", L"Pier 3"}));
    EXPECT_FALSE(Frame().Document().IsModified());
    EXPECT_TRUE(Frame().IsEnabled());
    EXPECT_FALSE(wxIsBusy());
}

INSTANTIATE_TEST_SUITE_P(Owners, CPasteWaitNoAnswerTest,
                         ::testing::Values(SOwnerCase{"Silent", {"delay 600000"}},
                                           SOwnerCase{"GoneMidTransfer", {"incr 16 100", "vanish 4"}}),
                         [](const ::testing::TestParamInfo<SOwnerCase>& info) { return info.param.name; });

class CPasteWaitBadAnswerTest : public CPasteWaitTest, public ::testing::WithParamInterface<SOwnerCase>
{
};

// The owner answers with something that is no project: that is what the page says.
TEST_P(CPasteWaitBadAnswerTest, ThePasteSaysItIsNoProject)
{
    for (const std::string& command : GetParam().commands)
        ASSERT_NE(m_owner.Send(command), "");
    EXPECT_EQ(PasteUntilTheMessage(),
              L"This is not a TerrionLink project file or there was an error while reading.");
    EXPECT_EQ(OpenNames(), (std::vector<std::wstring>{L"Pier 1", L"Pier 2", L"Pier 3"}));
    EXPECT_TRUE(Frame().IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Answers, CPasteWaitBadAnswerTest,
                         ::testing::Values(SOwnerCase{"Garbage", {"bytes 7 0 0 0 1 2 3 4 5 6 7", "delay 0"}},
                                           SOwnerCase{"Empty", {"bytes", "delay 0"}}),
                         [](const ::testing::TestParamInfo<SOwnerCase>& info) { return info.param.name; });

} // namespace
} // namespace TerrionTest
