// The series grid page in the main window: it shows an opened project
// without making it modified, the Edit menu's Select all and Delete reach
// it, what the user does with its cells is saved and comes back, a
// screenshot of it with one report open, and a CSV export that paints its
// progress while it holds the main loop and leaves no stale grid behind.
// The progress window of copy and export: its first paint says what the
// work does (screenshots of both), it leaves the keyboard with the main
// window, and it refuses the window manager's close while its work runs;
// keys, clicks and a close made while it shows are dropped when it ends.

#include "tests/app/AppTestSupport.h"
#include "tests/app/Screenshots.h"

#include "app/shell/ChildView.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "app/shell/PageProgress.h"
#include "app/shell/ProgressDlg.h"
#include "app/shell/TabSheet.h"
#include "app/shell/TerrionLinkApp.h"
#include "data/TerrionDoc.h"
#include "export/wx/ExportDialogBase.h"
#include "grid/GridCtrl.h"
#include "menus/wx/OwMenuPopup.h"
#include "menus/wx/OwMenuWindow.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/TextFormat.h"
#include "tests/support/NativeWindows.h"
#include "tests/support/ScreenImage.h"
#include "tests/support/TempDir.h"
#include "tests/views/SeriesPageDriver.h"
#include "views/wx/CommentDlg.h"
#include "views/wx/TabGrid.h"

#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace TerrionTest
{
namespace
{

class CSeriesPageTest : public CAppTest
{
protected:
    /// A project file of `count` series, the second of them expanded.
    std::wstring WriteProject(int count)
    {
        CTerrionDoc doc;
        CTerrionData::TObjects objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(TestSeries(20 + i, 4 + i, [i](int r) { return 10.0 + 7.5 * i + r; }));
        doc.AddSeries(objects, false);
        for (int i = 0; i < count; ++i)
            doc.SetName(i, L"Wall " + std::to_wstring(i + 1));
        doc.SetExpanded(1, true);
        doc.SetInSummary(0, true);
        const std::wstring path = (m_temp / "page.vnr").wstring();
        EXPECT_TRUE(doc.SaveFile(path));
        return path;
    }

    void Open(const std::wstring& path)
    {
        Prompts().paths.push_back(path);
        Command(AppIds::kProjectOpen);
        Pump();
    }

    CTabGrid& Page() { return *Frame().ChildView()->GridPage(); }

    /// The CSV export's dialog answers on the screen: all series, into one
    /// file at path; shown, if given, tells that it showed.
    void AnswerCsvExport(const std::wstring& path, bool* shown = nullptr)
    {
        CExportDialogBase::STestHooks hooks;
        hooks.modal = [shown](CExportDialogBase& dialog)
        {
            wxTimer answer;
            answer.Bind(wxEVT_TIMER,
                        [&](wxTimerEvent&)
                        {
                            if (!dialog.IsShownOnScreen())
                            {
                                answer.StartOnce(50);
                                return;
                            }
                            if (shown != nullptr)
                                *shown = true;
                            const wxSize size = dialog.GetClientSize();
                            wxBitmap bitmap(size.x, size.y, 24);
                            {
                                wxMemoryDC dc(bitmap);
                                dialog.Render(dc); // places the tiles' areas
                            }
                            constexpr int kCsvAll = 0, kCsvOneFile = 2;
                            for (const int tile : {kCsvAll, kCsvOneFile})
                                dialog.PressAt(dialog.TileCentre(tile));
                            dialog.Export();
                        });
            answer.StartOnce(200);
            return dialog.ShowModal();
        };
        hooks.saveFile = [path](const CExportDialogBase::SFileRequest&, std::wstring* chosen, int* filter)
        {
            *chosen = path;
            *filter = 0;
            return true;
        };
        hooks.confirmReplace = [](const std::wstring&) { return true; };
        CExportDialogBase::SetTestHooks(hooks);
    }

    /// How a progress window of the page looks with text over the bar at
    /// position, from one made alike.
    wxImage ProgressLook(const wxString& text, int position)
    {
        auto* probe = new CProgressDlg(&Page());
        probe->SetText(text);
        probe->SetPos(position);
        probe->Show();
        for (int i = 0; i < 10; ++i)
        {
            Pump();
            wxMilliSleep(20);
        }
        const wxImage look = ScreenImage(probe->GetScreenRect());
        probe->Destroy();
        for (int i = 0; i < 10; ++i)
        {
            Pump();
            wxMilliSleep(20);
        }
        return look;
    }

    void TearDown() override
    {
        CCommentDlg::SetTestHook({});
        CPageProgress::SetFirstPaintHook({});
        CExportDialogBase::SetTestHooks({});
        CAppTest::TearDown();
    }

    CTempDir m_temp;
};

TEST_F(CSeriesPageTest, AnOpenedProjectIsShownAndNotModifiedByTheShowing)
{
    Open(WriteProject(3));
    CTerrionDoc& doc = Frame().Document();
    ASSERT_EQ(doc.GetSeriesCount(), 3);
    CGridCtrl& grid = Page().Grid();
    ASSERT_EQ(grid.GetRowCount(), 7);
    EXPECT_EQ(grid.GetItemText(CTabGrid::SeriesRow(2), CTabGrid::colName), L"Wall 3");
    EXPECT_GT(grid.GetRowHeight(CTabGrid::DetailRow(1)), 0) << "the stored open report";
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), L"Selected objects: 0      Total objects: 3        ");
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kSelectAllRows));
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kDeleteRows));
    // The page's own cells, their toggles as the project has them.
    const CSeriesPageDriver driver(Page());
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(driver.Gripper(i), nullptr) << i;
        ASSERT_NE(driver.Bar(i), nullptr) << i;
        ASSERT_NE(driver.Report(i), nullptr) << i;
        EXPECT_EQ(driver.Gripper(i)->IsExpanded(), i == 1) << i;
        EXPECT_EQ(driver.Gripper(i)->IsInSummary(), i == 0) << i;
        EXPECT_EQ(driver.Report(i)->GetSeriesIndex(), i);
    }
    EXPECT_DOUBLE_EQ(driver.Bar(2)->GetValue(), driver.Bar(2)->GetMax()) << "the largest mean";
}

TEST_F(CSeriesPageTest, WhatIsDoneWithTheCellsIsSavedAndComesBackOnOpening)
{
    Frame().SetSize(0, 0, 1000, 900);
    const std::wstring path = WriteProject(3);
    Open(path);
    CTerrionDoc& doc = Frame().Document();
    const CSeriesPageDriver driver(Page());

    // Close the stored open report, open the third, write its comment and
    // put it into the summary.
    driver.ClickAt(driver.GripperToggle(1, false));
    ASSERT_TRUE(driver.WaitForReport(1));
    driver.ClickAt(driver.GripperToggle(2, false));
    ASSERT_TRUE(driver.WaitForReport(2));
    const std::optional<wxPoint> comment = driver.ReportArea(2, SeriesAreaComment);
    ASSERT_TRUE(comment);
    CCommentDlg::SetTestHook(
        [](CCommentDlg& dialog)
        {
            dialog.Edit()->SetValue(L"Checked twice & signed\nby the site engineer");
            return wxID_OK;
        });
    driver.ClickAt(*comment);
    driver.ClickAt(driver.GripperToggle(2, true));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kProjectSave));

    Command(AppIds::kProjectSave);
    Pump();
    EXPECT_FALSE(doc.IsModified());
    Command(AppIds::kProjectClose);
    Pump();
    ASSERT_EQ(doc.GetSeriesCount(), 0);
    EXPECT_EQ(Page().Grid().GetRowCount(), 1);

    Open(path);
    ASSERT_EQ(doc.GetSeriesCount(), 3);
    EXPECT_EQ(doc.GetComment(2), L"Checked twice & signed\r\nby the site engineer");
    EXPECT_FALSE(doc.IsExpanded(1));
    EXPECT_TRUE(doc.IsExpanded(2));
    EXPECT_TRUE(doc.IsInSummary(0));
    EXPECT_TRUE(doc.IsInSummary(2));
    const CSeriesPageDriver reopened(Page());
    EXPECT_FALSE(reopened.Gripper(1)->IsExpanded());
    EXPECT_TRUE(reopened.Gripper(2)->IsExpanded());
    EXPECT_TRUE(reopened.Gripper(2)->IsInSummary());
    EXPECT_EQ(Page().Grid().GetRowHeight(CTabGrid::DetailRow(1)), 0);
    EXPECT_GT(Page().Grid().GetRowHeight(CTabGrid::DetailRow(2)), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CSeriesPageTest, SelectAllAndDeleteFromTheEditMenuReachThePage)
{
    Open(WriteProject(4));
    Command(AppIds::kSelectAllRows);
    Pump();
    EXPECT_EQ(Page().GetSelectionText(), L"Selected objects: 4      Total objects: 4        ");

    Prompts().answers = {CUserPrompts::answerNo};
    Command(AppIds::kDeleteRows);
    Pump();
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text,
              wxString(Resources::CStringTable::Text(Resources::Ids::kGridDeleteQuestion)));
    EXPECT_EQ(Frame().Document().GetSeriesCount(), 4);

    Prompts().answers = {CUserPrompts::answerYes};
    Command(AppIds::kDeleteRows);
    Pump();
    EXPECT_EQ(Frame().Document().GetSeriesCount(), 0);
    EXPECT_TRUE(Frame().Document().IsModified());
    EXPECT_EQ(Page().Grid().GetRowCount(), 1);
    EXPECT_FALSE(Frame().IsCommandEnabled(AppIds::kDeleteRows));
}

TEST_F(CSeriesPageTest, TheMainWindowMayCloseWhileTheContextMenuIsOpen)
{
    Open(WriteProject(3));
    const CSeriesPageDriver driver(Page());
    const wxWeakRef<CGridCtrl> grid(&Page().Grid());
    bool closedWhileOpen = false;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER,
                [&](wxTimerEvent&)
                {
                    const OwMenuPopup* popup = OwMenuPopup::GetActive();
                    if (!popup || popup->GetLevelCount() < 1 || !popup->GetWindow(0)->IsShown())
                        return;
                    closer.Stop();
                    closedWhileOpen = true;
                    Frame().Close(); // the window manager's close button
                });
    closer.Start(20);
    // Right of the gripper's images, where a click toggles nothing.
    SGridRect gripper;
    ASSERT_TRUE(Page().Grid().GetPlainCellRect(CTabGrid::SeriesRow(0), CTabGrid::colId, &gripper));
    driver.RightClickAt(wxPoint(gripper.right - 4, (gripper.top + gripper.bottom) / 2));
    EXPECT_TRUE(PumpUntil([this] { return App().MainFrame() == nullptr; }));
    closer.Stop();
    EXPECT_TRUE(closedWhileOpen);
    EXPECT_EQ(grid.get(), nullptr);
    EXPECT_EQ(OwMenuPopup::GetActive(), nullptr);
    EXPECT_TRUE(Prompts().messages.empty()) << "nothing was changed";
}

TEST_F(CSeriesPageTest, ANewDateAndTimeFormatReachesTheDateCells)
{
    Open(WriteProject(2));
    const std::wstring before = Page().Grid().GetItemText(CTabGrid::SeriesRow(0), CTabGrid::colDateTime);
    EXPECT_NE(before.find(L'/'), std::wstring::npos) << before;
    App().SetDTFormat(0x0303);
    Frame().ApplySettingsChange(false, true);
    Pump();
    const std::wstring after = Page().Grid().GetItemText(CTabGrid::SeriesRow(0), CTabGrid::colDateTime);
    EXPECT_EQ(after.find(L'/'), std::wstring::npos) << after;
    EXPECT_EQ(after.substr(2, 1), L".") << after;
    EXPECT_FALSE(Frame().Document().IsModified());
}

TEST_F(CSeriesPageTest, ScreenshotOfThePageWithAReportOpen)
{
    // The mean-value column takes the width left at the fill.
    Frame().SetSize(0, 0, 1000, 700);
    Frame().Raise();
    for (int i = 0; i < 50 && Page().Grid().GetClientSize().GetWidth() > 1000; ++i)
    {
        Pump();
        wxMilliSleep(20);
    }
    Open(WriteProject(6));
    ASSERT_TRUE(CSeriesPageDriver(Page()).WaitForReport(1));
    Page().Grid().SetSelectedRange(CTabGrid::SeriesRow(3), 0, CTabGrid::DetailRow(3), 5);
    for (int i = 0; i < 10; ++i)
    {
        Pump();
        wxMilliSleep(20);
    }
    EXPECT_TRUE(SaveArtefact(ScreenImage(Frame().GetScreenRect()), L"series_page.png"));
}

/// The share of pixels in which two pictures of one size differ.
double DifferingShare(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return 1.0;
    const std::size_t bytes =
        static_cast<std::size_t>(a.GetWidth()) * static_cast<std::size_t>(a.GetHeight()) * 3;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < bytes; i += 3)
        differing += std::equal(a.GetData() + i, a.GetData() + i + 3, b.GetData() + i) ? 0 : 1;
    return static_cast<double>(differing) / static_cast<double>(bytes / 3);
}

/// What the X server shows in rect, read on another connection than the
/// program's (any thread).
wxImage ShotOn(Display* display, const wxRect& rect)
{
    XImage* shot =
        XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                  static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (!shot)
        return wxImage();
    wxImage image(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
        {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.SetRGB(x, y, static_cast<unsigned char>(pixel >> 16),
                         static_cast<unsigned char>(pixel >> 8), static_cast<unsigned char>(pixel));
        }
    XDestroyImage(shot);
    return image;
}

// The export holds the main loop: its progress window shows its bar and text
// all the same, and the grid where the export dialog was is painted anew,
// not left with what it showed before (here: scrolled to the end).
TEST_F(CSeriesPageTest, TheCsvExportPaintsItsProgressAndLeavesNoStaleGrid)
{
    Frame().SetSize(0, 0, 1000, 700);
    Frame().Raise();
    Open(WriteProject(80));
    Page().Grid().OnVScroll(SB_BOTTOM);
    for (int i = 0; i < 10; ++i)
    {
        Pump();
        wxMilliSleep(20);
    }
    const std::wstring path = (m_temp / "export.csv").wstring();

    // The progress window's place and its finished look, from one made alike.
    wxRect progressRect;
    wxImage finished;
    {
        auto* probe = new CProgressDlg(&Page());
        progressRect = probe->GetScreenRect();
        probe->Show();
        probe->SetPos(1000);
        probe->SetText(Resources::CTextFormat::Format(Resources::Ids::kCreatingFile, {path}));
        for (int i = 0; i < 10; ++i)
        {
            Pump();
            wxMilliSleep(20);
        }
        finished = ScreenImage(progressRect);
        probe->Destroy();
        for (int i = 0; i < 10; ++i)
        {
            Pump();
            wxMilliSleep(20);
        }
    }
    ASSERT_TRUE(finished.IsOk());

    // The dialog is answered on the screen: all series, one file.
    bool shown = false;
    AnswerCsvExport(path, &shown);

    // Another connection to the X server watches the progress window meanwhile.
    std::atomic<bool> watching{true};
    std::atomic<bool> painted{false};
    double closest = 1.0;
    wxImage closestShot;
    std::thread watcher(
        [&]
        {
            Display* display = XOpenDisplay(nullptr);
            if (!display)
                return;
            while (watching && !painted)
            {
                const wxImage shot = ShotOn(display, progressRect);
                const double share = DifferingShare(shot, finished);
                if (share < closest)
                {
                    closest = share;
                    closestShot = shot;
                }
                painted = share < 0.02;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            XCloseDisplay(display);
        });
    Command(AppIds::kExportCsv);
    watching = false;
    watcher.join();
    CExportDialogBase::SetTestHooks({});
    ASSERT_TRUE(shown);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(painted) << "the progress window was never seen with its bar and text; closest: " << closest;
    if (!painted)
    {
        SaveArtefact(finished, L"csv_export_progress_expected.png");
        SaveArtefact(closestShot, L"csv_export_progress_closest.png");
    }

    // Once the loop runs again, the grid looks as a full repaint draws it.
    for (int i = 0; i < 10; ++i)
    {
        Pump();
        wxMilliSleep(20);
    }
    CGridCtrl& grid = Page().Grid();
    const wxRect gridRect(grid.ClientToScreen(wxPoint(0, 0)), grid.GetClientSize());
    const wxImage after = ScreenImage(gridRect);
    grid.Refresh();
    for (int i = 0; i < 10; ++i)
    {
        Pump();
        wxMilliSleep(20);
    }
    const wxImage repainted = ScreenImage(gridRect);
    EXPECT_LT(DifferingShare(after, repainted), 0.001);
    EXPECT_TRUE(SaveArtefact(after, L"series_page_after_csv_export.png"));
}

// The progress window of copy and of the CSV export is painted at once:
// its first paint says what the work does, not the download's words the
// dialog was made with (a copy of a few series shows nothing else), and the
// main window keeps the keyboard while it shows and after it, so a paste
// right after a copy reaches the grid.
TEST_F(CSeriesPageTest, TheProgressWindowsFirstPaintSaysWhatTheWorkDoesAndLeavesTheKeyboard)
{
    Frame().SetSize(0, 0, 1000, 700);
    Frame().Raise();
    Open(WriteProject(3));
    ASSERT_TRUE(WaitUntilActive(&Frame(), 5000)) << "the main window never had the keyboard";
    Command(AppIds::kSelectAllRows);
    Page().Grid().SetFocus();
    Pump();
    const std::wstring path = (m_temp / "first.csv").wstring();
    const wxImage downloading =
        ProgressLook(Resources::CStringTable::Text(Resources::Ids::kAppProgressWait), 0);

    const struct
    {
        const char* name;
        int command;
        unsigned words;
        const wchar_t* screenshot;
    } cases[] = {
        {"copy", AppIds::kCopyRows, Resources::Ids::kCopyingSeries, L"copy_progress_first_paint.png"},
        {"CSV export", AppIds::kExportCsv, Resources::Ids::kPreparingExport,
         L"csv_export_progress_first_paint.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString words = Resources::CStringTable::Text(c.words);
        const wxImage expected = ProgressLook(words, 0);
        ASSERT_TRUE(expected.IsOk());
        struct
        {
            bool painted = false;
            wxImage shot;
            wxString text;
            bool mainActive = false;
            bool ownActive = true;
        } first;
        CPageProgress::SetFirstPaintHook(
            [&](CProgressDlg& dialog)
            {
                // What the server shows once it has what the program sent.
                XSync(static_cast<Display*>(wxGetDisplayInfo().dpy), False);
                first.painted = true;
                first.shot = ScreenImage(dialog.GetScreenRect());
                first.text = dialog.GetText();
                first.mainActive = Frame().IsActive();
                first.ownActive = dialog.IsActive();
            });
        if (c.command == AppIds::kExportCsv)
            AnswerCsvExport(path);
        Command(c.command);
        CPageProgress::SetFirstPaintHook({});
        CExportDialogBase::SetTestHooks({});
        ASSERT_TRUE(first.painted) << "no progress window";
        EXPECT_EQ(first.text, words);
        const double asExpected = DifferingShare(first.shot, expected);
        EXPECT_LT(asExpected, 0.02) << "not the look of its words over an empty bar";
        EXPECT_LT(asExpected, DifferingShare(first.shot, downloading)) << "the download's words";
        EXPECT_TRUE(SaveArtefact(first.shot, c.screenshot));
        EXPECT_TRUE(first.mainActive) << "the progress window took the keyboard";
        EXPECT_FALSE(first.ownActive);
        Pump();
        EXPECT_TRUE(Frame().IsActive()) << "the keyboard went nowhere when the window closed";
        EXPECT_TRUE(Prompts().messages.empty());
    }
    EXPECT_TRUE(std::filesystem::exists(path));
}

/// Keys, a click and the window manager's close as the X server gets them
/// from the user and the window manager, through another connection;
/// Sync() returns once the server has them all.
class CUserAtTheServer
{
public:
    CUserAtTheServer() : m_display(XOpenDisplay(nullptr)) {}
    ~CUserAtTheServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    CUserAtTheServer(const CUserAtTheServer&) = delete;
    CUserAtTheServer& operator=(const CUserAtTheServer&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    void Key(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
    }
    void MoveTo(const wxPoint& at) { XTestFakeMotionEvent(m_display, -1, at.x, at.y, 0); }
    void Click(const wxPoint& at)
    {
        MoveTo(at);
        XTestFakeButtonEvent(m_display, 1, True, 0);
        XTestFakeButtonEvent(m_display, 1, False, 0);
    }
    void Close(wxWindow* topLevel)
    {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = RealizedXWindow(topLevel);
        close.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, close.xclient.window, False, NoEventMask, &close);
    }
    void Sync() { XSync(m_display, False); }

private:
    Display* m_display;
};

// What the user types or clicks while the work holds the main loop waits
// for the loop: it is dropped when the work ends, so Delete and Return
// answer no question unseen, a click selects no cell, and Alt+F4 closes
// nothing. Keys typed after the work act as usual.
TEST_F(CSeriesPageTest, InputMadeWhileTheProgressWindowShowsIsDroppedWhenTheWorkEnds)
{
    Frame().SetSize(0, 0, 1000, 700);
    Frame().Raise();
    Open(WriteProject(40));
    ASSERT_TRUE(WaitUntilActive(&Frame(), 5000)) << "the main window never had the keyboard";
    CUserAtTheServer user;
    ASSERT_TRUE(user.IsOpen());
    CGridCtrl& grid = Page().Grid();
    SGridRect cell;
    ASSERT_TRUE(grid.GetPlainCellRect(CTabGrid::SeriesRow(2), CTabGrid::colName, &cell));
    const wxPoint onCell =
        grid.ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    // The display's keys go to the window under the pointer.
    user.MoveTo(onCell);
    user.Sync();
    const std::wstring all = L"Selected objects: 40      Total objects: 40        ";
    const std::wstring path = (m_temp / "held.csv").wstring();

    const struct
    {
        const char* name;
        int command;
    } cases[] = {{"copy", AppIds::kCopyRows}, {"CSV export", AppIds::kExportCsv}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Delete acts on the grid's focus cell's page once the grid has one.
        grid.SetFocusCell(CTabGrid::SeriesRow(0), CTabGrid::colName);
        Command(AppIds::kSelectAllRows);
        grid.SetFocus();
        Pump();
        ASSERT_EQ(Page().GetSelectionText(), all);
        bool typed = false;
        CPageProgress::SetFirstPaintHook(
            [&](CProgressDlg&)
            {
                user.Key(XK_Delete);
                user.Key(XK_Return);
                user.Click(onCell);
                user.Close(&Frame());
                user.Sync();
                typed = true;
            });
        if (c.command == AppIds::kExportCsv)
            AnswerCsvExport(path);
        Command(c.command);
        CPageProgress::SetFirstPaintHook({});
        CExportDialogBase::SetTestHooks({});
        ASSERT_TRUE(typed) << "no progress window";
        for (int i = 0; i < 20; ++i)
        {
            Pump();
            wxMilliSleep(10);
        }
        ASSERT_NE(App().MainFrame(), nullptr) << "closed by the close asked for during the work";
        EXPECT_TRUE(Prompts().messages.empty()) << "a question came of the keys";
        EXPECT_EQ(Frame().Document().GetSeriesCount(), 40);
        EXPECT_EQ(wxString(Page().GetSelectionText()), wxString(all)) << "the click selected a cell";
    }

    // A key typed after the work acts: Delete asks its question (No keeps the series).
    Prompts().answers = {CUserPrompts::answerNo};
    user.Key(XK_Delete);
    user.Sync();
    ASSERT_TRUE(PumpUntil([this] { return !Prompts().messages.empty(); }))
        << "Delete after the work did nothing";
    EXPECT_EQ(Prompts().messages[0].text,
              wxString(Resources::CStringTable::Text(Resources::Ids::kGridDeleteQuestion)));
    EXPECT_EQ(Frame().Document().GetSeriesCount(), 40);
    // And a click selects its cell.
    user.Click(onCell);
    user.Sync();
    EXPECT_TRUE(PumpUntil([&] { return Page().GetSelectionText() != all; }))
        << "a click after the work did nothing";
}

// The window manager's close of the progress window (Alt+F4, its close box)
// comes in with the paints while the work holds the main loop: the window
// refuses it and stays until its work is done.
TEST_F(CSeriesPageTest, TheProgressWindowRefusesACloseWhileItsWorkRuns)
{
    Open(WriteProject(3));
    const struct
    {
        const char* name;
        std::function<void(CProgressDlg&)> close;
    } cases[] = {
        {"the window manager's close",
         [](CProgressDlg& dialog)
         {
             // From another connection to the X server, as the window manager sends it.
             Display* display = XOpenDisplay(nullptr);
             ASSERT_NE(display, nullptr);
             XEvent close{};
             close.xclient.type = ClientMessage;
             close.xclient.window = RealizedXWindow(&dialog);
             close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
             close.xclient.format = 32;
             close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
             close.xclient.data.l[1] = CurrentTime;
             XSendEvent(display, close.xclient.window, False, NoEventMask, &close);
             XCloseDisplay(display);
         }},
        {"a close the program asks for", [](CProgressDlg& dialog) { EXPECT_FALSE(dialog.Close()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CProgressDlg* dialog = nullptr;
        CPageProgress::SetFirstPaintHook([&dialog](CProgressDlg& shown) { dialog = &shown; });
        {
            CPageProgress progress(&Page(), L"Working");
            CPageProgress::SetFirstPaintHook({});
            ASSERT_NE(dialog, nullptr);
            c.close(*dialog);
            // The work goes on, and its window is painted as the bar moves.
            for (int step = 1; step <= 8; ++step)
            {
                wxMilliSleep(100);
                progress.SetPos(step * 100);
            }
            EXPECT_TRUE(dialog->IsShown()) << "closed under its work";
            EXPECT_EQ(dialog->GetPos(), 800);
        }
        Pump();
    }
}

} // namespace
} // namespace TerrionTest
