// The main window as a desktop treats it: the window manager gives the frame
// its size and place only after it was shown, and a project file is dragged
// onto it from elsewhere with the display's real pointer.

#include "tests/app/AppTestSupport.h"

#include "app/shell/ChildView.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ProjectDropTarget.h"
#include "app/shell/ToolBarExt.h"
#include "data/TerrionDoc.h"
#include "export/wx/ExportDialogBase.h"
#include "grid/GridCtrl.h"
#include "tests/app/Screenshots.h"
#include "tests/support/PointerScript.h"
#include "tests/support/TempDir.h"
#include "views/wx/TabGrid.h"

#include <wx/dnd.h>
#include <wx/file.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace TerrionTest
{
namespace
{

class CDesktopTest : public CAppTest
{
protected:
    /// A project file of `count` series with long readings, the second expanded.
    std::wstring WriteProject(int count, const char* name = "desktop.vnr")
    {
        CTerrionDoc doc;
        CTerrionData::TObjects objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(TestSeries(20 + i, 30 + i, [i](int r) { return 2047.0 + 7.5 * i + r; }));
        doc.AddSeries(objects, false);
        doc.SetExpanded(1, true);
        const std::wstring path = (m_temp / name).wstring();
        EXPECT_TRUE(doc.SaveFile(path));
        return path;
    }

    CTabGrid& Page() { return *Frame().ChildView()->GridPage(); }
    CGridCtrl& Grid() { return Page().Grid(); }

    /// Sizes the frame as a window manager would and lets the sizes arrive.
    void Resize(int width, int height)
    {
        const wxSize before = Grid().GetSize();
        Frame().SetSize(width, height);
        PumpWhile([&] { return Grid().GetSize() == before; }, 5);
        Pump();
    }

    static void PumpWhile(const std::function<bool()>& busy, int seconds = 20)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (busy() && std::chrono::steady_clock::now() < limit)
        {
            wxMilliSleep(10);
            Pump();
        }
    }

    /// The widths of the columns and the heights of the rows.
    struct SLayout
    {
        std::vector<int> widths;
        std::vector<int> heights;
        friend bool operator==(const SLayout&, const SLayout&) = default;
    };
    SLayout Layout()
    {
        SLayout layout;
        for (int col = 0; col < Grid().GetColumnCount(); ++col)
            layout.widths.push_back(Grid().GetColumnWidth(col));
        for (int row = 0; row < Grid().GetRowCount(); ++row)
            layout.heights.push_back(Grid().GetRowHeight(row));
        return layout;
    }

    /// Drags the file from another window, as a file manager does, onto the
    /// screen point `to` and drops it there. With `detour` the drag leaves for
    /// the source window and comes straight back before the drop; what the
    /// window under the pointer queued when the drag left runs only after it
    /// came back, as when the two come quicker than the main loop turns.
    /// Returns what the drag's source was told.
    wxDragResult DropFile(const wxString& path, const std::function<wxPoint()>& to, bool detour = false);

    /// Opens the File menu with the pointer and moves it over the menu's
    /// items until the message pane shows one's help text; false if none did.
    bool ShowMenuHelp(wxUIActionSimulator& input)
    {
        wxStatusBar* status = Frame().GetStatusBar();
        const wxString before = status->GetStatusText(0);
        const wxPoint file = Frame().GetMenuBar()->ClientToScreen(wxPoint(18, 10));
        input.MouseMove(file);
        input.MouseClick();
        PumpWhile([] { return true; }, 1);
        for (int y = 100; y < 200 && status->GetStatusText(0) == before; y += 25)
        {
            input.MouseMove(file + wxPoint(40, y));
            PumpWhile([&] { return status->GetStatusText(0) == before; }, 1);
        }
        return status->GetStatusText(0) != before;
    }

    /// Where the last column of `row` ends against the grid's client width.
    int SpareRight(int row)
    {
        SGridRect last;
        EXPECT_TRUE(Grid().GetCellRect(row, CTabGrid::kColumnCount - 1, &last));
        return Grid().GetClientSize().GetWidth() - last.right;
    }
    /// Lets the page refit its columns: a new size or row count can bring or
    /// take away the grid's vertical scroll bar, and its client area changes
    /// once more when GTK has laid the bar out.
    void PumpUntilRowEndsAtTheEdge(int row)
    {
        PumpWhile([&] { return std::abs(SpareRight(row) - 8) > 1; }, 5);
    }

    CTempDir m_temp;
};

TEST_F(CDesktopTest, ThePageFollowsTheSizeTheFrameIsGivenAfterTheProjectOpened)
{
    // The frame's first size, the project opened in it, then the window
    // manager's sizes: larger (maximised), smaller (restored).
    Resize(640, 520);
    Prompts().paths.push_back(WriteProject(3));
    Command(AppIds::kProjectOpen);
    Pump();
    ASSERT_EQ(Grid().GetRowCount(), 7);
    ASSERT_GT(Grid().GetRowHeight(CTabGrid::DetailRow(1)), 0) << "the second report is open";
    PumpUntilRowEndsAtTheEdge(1);
    EXPECT_NEAR(SpareRight(1), 8, 1);

    for (const wxSize size : {wxSize(1240, 900), wxSize(820, 700)})
    {
        SCOPED_TRACE(size.GetWidth());
        const int before = Grid().GetClientSize().GetWidth();
        Resize(size.GetWidth(), size.GetHeight());
        ASSERT_NE(Grid().GetClientSize().GetWidth(), before);
        PumpUntilRowEndsAtTheEdge(1);
        EXPECT_NEAR(SpareRight(1), 8, 1) << "the rows end at the grid's right edge";
        // A refill lays the page out for the size it has: the page held that already.
        const SLayout followed = Layout();
        Page().Fill(-1);
        Pump();
        EXPECT_EQ(followed, Layout());
    }

    // A column the user sized keeps its width.
    Grid().SetColumnWidth(CTabGrid::colMean, 300);
    Resize(1100, 800);
    EXPECT_EQ(Grid().GetColumnWidth(CTabGrid::colMean), 300);
}

TEST_F(CDesktopTest, AClosedProjectLeavesEveryHeadingInSightAndNoScrollBar)
{
    Prompts().paths.push_back(WriteProject(2));
    Command(AppIds::kProjectOpen);
    Pump();
    Command(AppIds::kProjectClose);
    Pump();
    ASSERT_EQ(Grid().GetRowCount(), 1);
    PumpUntilRowEndsAtTheEdge(0);
    EXPECT_NEAR(SpareRight(0), 8, 1) << "the headings end at the grid's right edge";
    EXPECT_LE(Grid().GetVirtualWidth(), Grid().GetClientSize().GetWidth());
    EXPECT_FALSE(Grid().HasScrollbar(wxHORIZONTAL) && Grid().GetScrollThumb(wxHORIZONTAL) > 0 &&
                 Grid().GetScrollRange(wxHORIZONTAL) > Grid().GetScrollThumb(wxHORIZONTAL));
    // And it follows the frame's size as a page with rows does.
    Resize(900, 700);
    PumpUntilRowEndsAtTheEdge(0);
    EXPECT_NEAR(SpareRight(0), 8, 1);
}

TEST_F(CDesktopTest, ACommandLineProjectIsOpenedOnceTheFrameIsOnTheScreen)
{
    // A file that is no project: its message shows over the frame, after it.
    const std::wstring bad = (m_temp / "bad.vnr").wstring();
    {
        wxFile file(bad, wxFile::write);
        file.Write("no project");
    }
    Frame().Hide();
    Pump();
    Frame().OpenFromCommandLineWhenPlaced(
        wxArrayString{2, std::array<wxString, 2>{L"TerrionLink", bad}.data()});
    Pump();
    EXPECT_TRUE(Prompts().messages.empty()) << "nothing shows before the frame";

    Frame().Show();
    PumpWhile([&] { return Prompts().messages.empty(); });
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].owner, &Frame());
    EXPECT_TRUE(Prompts().messages[0].ownerShown);

    // A project that opens.
    const std::wstring good = WriteProject(2, "good.vnr");
    Frame().OpenFromCommandLineWhenPlaced(
        wxArrayString{2, std::array<wxString, 2>{L"TerrionLink", good}.data()});
    PumpWhile([&] { return !Frame().Document().HasProjectSeries(); });
    EXPECT_TRUE(Frame().Document().HasProjectSeries());
}

// The window manager may show the frame at any size: the project opens once
// it is shown, and only once.
TEST_F(CDesktopTest, ACommandLineProjectOpensInAFrameShownTinyToo)
{
    const std::wstring path = WriteProject(2);
    Frame().Hide();
    Frame().SetSize(50, 40);
    Pump();
    Frame().OpenFromCommandLineWhenPlaced(
        wxArrayString{2, std::array<wxString, 2>{L"TerrionLink", path}.data()});
    Pump();
    EXPECT_FALSE(Frame().Document().HasProjectSeries()) << "not before the frame shows";

    Frame().Show();
    PumpWhile([&] { return !Frame().Document().HasProjectSeries(); }, 5);
    EXPECT_LT(Frame().GetClientSize().GetHeight(), 100) << "the frame is small";
    EXPECT_EQ(Frame().Document().GetPath(), path);
    EXPECT_TRUE(Prompts().messages.empty());
    // Shown again later, it opens nothing again.
    Frame().Document().Close();
    Frame().Hide();
    Pump();
    Frame().Show();
    PumpWhile([&] { return !Frame().IsShownOnScreen(); }, 5);
    Pump();
    EXPECT_FALSE(Frame().Document().HasProjectSeries());
}

// A project the user opened or added before the frame showed is the user's
// choice: the command line's project does not replace it.
TEST_F(CDesktopTest, ACommandLineProjectNeverReplacesOneTheUserOpenedMeanwhile)
{
    const std::wstring named = WriteProject(2, "named.vnr");
    const std::wstring chosen = WriteProject(3, "chosen.vnr");
    for (const int command : {AppIds::kProjectOpen, AppIds::kProjectAdd})
    {
        SCOPED_TRACE(command);
        Frame().Document().Close();
        Frame().Hide();
        Pump();
        Frame().OpenFromCommandLineWhenPlaced(
            wxArrayString{2, std::array<wxString, 2>{L"TerrionLink", named}.data()});
        Prompts().paths.push_back(chosen);
        Command(command);
        Pump();
        ASSERT_EQ(Frame().Document().GetSeriesCount(), 3);

        Frame().Show();
        PumpWhile([&] { return !Frame().IsShownOnScreen(); }, 5);
        Pump();
        EXPECT_EQ(Frame().Document().GetSeriesCount(), 3);
        EXPECT_NE(Frame().Document().GetPath(), named);
        EXPECT_TRUE(Prompts().messages.empty()) << "no save question";
    }
}

// The message pane holds the series page's counts: a menu's help texts
// come and go, and leave the counts behind (not an empty pane).
TEST_F(CDesktopTest, AfterAMenuTheStatusPaneShowsTheCountsAgain)
{
    Prompts().paths.push_back(WriteProject(3));
    Command(AppIds::kProjectOpen);
    Pump();
    Command(AppIds::kSelectAllRows);
    Pump();
    wxStatusBar* status = Frame().GetStatusBar();
    const wxString counts = L"Selected objects: 3      Total objects: 3        ";
    ASSERT_EQ(status->GetStatusText(0), counts);

    wxUIActionSimulator input;
    // The pointer over one of the menu's items, then away from them, then Escape.
    EXPECT_TRUE(ShowMenuHelp(input)) << "an item's help shows";
    input.MouseMove(Frame().GetMenuBar()->ClientToScreen(wxPoint(640, 400)));
    PumpWhile([] { return true; }, 1);
    input.Char(WXK_ESCAPE);
    PumpWhile([&] { return status->GetStatusText(0) != counts; }, 5);
    EXPECT_EQ(status->GetStatusText(0), counts);
}

// A toolbar button's help goes when the pointer leaves the button: the pane
// then shows the page's counts as they are, also after the button's dialog
// ran, not what it held when a help text first came (here a menu's, before
// the project was open).
TEST_F(CDesktopTest, AfterAToolbarButtonsDialogTheStatusPaneShowsTheCountsAsTheyAre)
{
    wxStatusBar* status = Frame().GetStatusBar();
    const wxString none = status->GetStatusText(0);
    wxUIActionSimulator input;
    ASSERT_TRUE(ShowMenuHelp(input));
    input.Char(WXK_ESCAPE);
    PumpWhile([&] { return status->GetStatusText(0) != none; }, 5);

    // Three series, the second selected by a click.
    Prompts().paths.push_back(WriteProject(3));
    Command(AppIds::kProjectOpen);
    Pump();
    SGridRect cell;
    ASSERT_TRUE(Grid().GetCellRect(CTabGrid::SeriesRow(1), CTabGrid::colId, &cell));
    input.MouseMove(
        Grid().ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)));
    input.MouseClick();
    const wxString counts = L"Selected objects: 1      Total objects: 3        ";
    PumpWhile([&] { return status->GetStatusText(0) != counts; }, 5);
    ASSERT_EQ(status->GetStatusText(0), counts);

    // The graphic export's button: its help, its dialog (cancelled once on
    // the screen), then the pointer goes elsewhere.
    CToolBarExt& bar = *Frame().ToolBar();
    const wxString help = bar.GetToolLongHelp(AppIds::ToWindowId(AppIds::kExportGraphic));
    const int middle = bar.GetClientSize().GetHeight() / 2;
    for (int x = 2; x < bar.GetClientSize().GetWidth() && status->GetStatusText(0) != help; x += 6)
    {
        input.MouseMove(bar.ClientToScreen(wxPoint(x, middle)));
        const auto moved = std::chrono::steady_clock::now();
        PumpWhile([&] { return std::chrono::steady_clock::now() - moved < std::chrono::milliseconds(60); });
    }
    ASSERT_EQ(status->GetStatusText(0), help) << "the pointer is over the button";
    bool shown = false;
    CExportDialogBase::STestHooks hooks;
    hooks.modal = [&shown](CExportDialogBase& dialog)
    {
        wxTimer cancel;
        cancel.Bind(wxEVT_TIMER,
                    [&](wxTimerEvent&)
                    {
                        if (!dialog.IsShownOnScreen())
                        {
                            cancel.StartOnce(50);
                            return;
                        }
                        shown = true;
                        dialog.EndModal(wxID_CANCEL);
                    });
        cancel.StartOnce(50);
        return dialog.ShowModal();
    };
    CExportDialogBase::SetTestHooks(hooks);
    input.MouseClick();
    PumpWhile([&] { return !shown; }, 10);
    CExportDialogBase::SetTestHooks({});
    ASSERT_TRUE(shown) << "the button opened the dialog";
    input.MouseMove(Grid().ClientToScreen(wxPoint(250, Grid().GetClientSize().GetHeight() - 40)));
    PumpWhile([&] { return status->GetStatusText(0) == help; }, 5);
    EXPECT_EQ(status->GetStatusText(0).ToStdString(), counts.ToStdString());
    Pump();
    EXPECT_TRUE(SaveArtefact(ScreenImage(Frame().GetScreenRect()), L"status_after_toolbar_dialog.png"));
}

// ---------------------------------------------------------------- real drags

/// Another window that drags a file from where it is pressed, as a file
/// manager does.
class CFileDragSource : public wxFrame
{
public:
    CFileDragSource(const wxString& path)
        : wxFrame(nullptr, wxID_ANY, L"file drag source", wxPoint(1040, 640), wxSize(160, 120),
                  wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP | wxBORDER_NONE),
          m_path(path)
    {
        auto* panel = new wxPanel(this);
        panel->Bind(wxEVT_LEFT_DOWN,
                    [this](wxMouseEvent&)
                    {
                        // The name as text first, as file managers offer it.
                        wxDataObjectComposite data;
                        data.Add(new wxTextDataObject(m_path), true);
                        auto* files = new wxFileDataObject;
                        files->AddFile(m_path);
                        data.Add(files);
                        wxDropSource source(data, this);
                        result = source.DoDragDrop(wxDrag_CopyOnly);
                        done = true;
                    });
    }
    wxPoint Grip() const { return GetScreenPosition() + wxPoint(60, 50); }

    wxDragResult result = wxDragError;
    bool done = false;

private:
    wxString m_path;
};

wxDragResult CDesktopTest::DropFile(const wxString& path, const std::function<wxPoint()>& to, bool detour)
{
    auto* source = new CFileDragSource(path);
    source->Show();
    source->Raise();
    Pump();
    wxUIActionSimulator mouse;
    const wxPoint from = source->Grip();
    const wxPoint at = to();
    std::vector<std::function<void()>> steps = {
        [&] { mouse.MouseMove(from); },
        [&] { mouse.MouseDown(); },
        [&] { mouse.MouseMove(from + wxPoint(-10, 0)); },
        [&] { mouse.MouseMove(from + wxPoint(-30, -2)); },
    };
    for (int i = 1; i <= 4; ++i)
        steps.push_back([&, i] { mouse.MouseMove(from + (at - from) * i / 4); });
    steps.push_back([&] { mouse.MouseMove(at + wxPoint(1, 1)); });
    if (detour)
    {
        steps.push_back(
            [&]
            {
                wxTheApp->SuspendProcessingOfPendingEvents();
                mouse.MouseMove(from);
            });
        steps.push_back([&] { mouse.MouseMove(at + wxPoint(1, 1)); });
        steps.push_back([] { wxTheApp->ResumeProcessingOfPendingEvents(); });
    }
    steps.push_back([&] { mouse.MouseMove(at); });
    steps.push_back([&] { mouse.MouseUp(); });
    steps.push_back([] {}); // time for the drop's data to arrive
    CPointerScript script(std::move(steps));
    PumpWhile([&] { return !script.Done() || !source->done; });
    wxTheApp->ResumeProcessingOfPendingEvents();
    EXPECT_TRUE(source->done) << "the drag ended";
    const wxDragResult result = source->result;
    source->Destroy();
    mouse.MouseMove(wxPoint(1270, 1010));
    Pump();
    return result;
}

TEST_F(CDesktopTest, AProjectDroppedAnywhereOnTheWindowOpens)
{
    const std::wstring first = WriteProject(2);
    const std::wstring path = WriteProject(3, "dropped.vnr");
    struct STarget
    {
        const char* name;
        std::function<wxPoint()> at;
    };
    const STarget targets[] = {
        {"a series row", [this] { return Grid().ClientToScreen(wxPoint(250, 26 + 11)); }},
        {"the grid below the rows",
         [this] { return Grid().ClientToScreen(wxPoint(250, Grid().GetClientSize().GetHeight() - 40)); }},
        {"the toolbar",
         [this]
         {
             return Frame().ToolBar()->ClientToScreen(
                 wxPoint(Frame().ToolBar()->GetClientSize().GetWidth() / 2, 10));
         }},
        {"a toolbar button", [this] { return Frame().ToolBar()->ClientToScreen(wxPoint(20, 20)); }},
        {"the status bar", [this] { return Frame().GetStatusBar()->ClientToScreen(wxPoint(300, 8)); }},
        {"the menu bar beside its menus",
         [this]
         {
             wxMenuBar* menus = Frame().GetMenuBar();
             return menus->ClientToScreen(wxPoint(menus->GetClientSize().GetWidth() - 40, 10));
         }},
    };
    for (const STarget& target : targets)
    {
        SCOPED_TRACE(target.name);
        // A project is open: the dropped one takes its place.
        Prompts().paths.push_back(first);
        Command(AppIds::kProjectOpen);
        Pump();
        ASSERT_EQ(Frame().Document().GetSeriesCount(), 2);

        EXPECT_EQ(DropFile(wxString(path), target.at), wxDragCopy) << "the drop was taken as a copy";
        PumpWhile([&] { return Frame().Document().GetSeriesCount() != 3; });
        EXPECT_EQ(Frame().Document().GetSeriesCount(), 3) << "the dropped project opened";
        EXPECT_EQ(Title(), L"VARNEL TerrionLink - " + wxString(path));
    }
}

/// The frame's own drop target, counting the drop callbacks running.
class CWatchedDropTarget : public CProjectDropTarget
{
public:
    using CProjectDropTarget::CProjectDropTarget;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override
    {
        ++s_running;
        const bool taken = CProjectDropTarget::OnDropFiles(x, y, files);
        --s_running;
        return taken;
    }
    static inline int s_running = 0;
};

// A project dropped over one with unsaved changes: the save question comes
// once the drop has returned (the drag's source waits for that), also after
// the drag left the window under the pointer and came straight back.
TEST_F(CDesktopTest, ADroppedProjectAsksTheSaveQuestionOnceTheDropHasReturned)
{
    const std::wstring first = WriteProject(2);
    const std::wstring path = WriteProject(3, "dropped.vnr");
    // The grid hands dropped files to the frame's target.
    Frame().SetDropTarget(new CWatchedDropTarget(Frame()));
    Frame().GetStatusBar()->SetDropTarget(new CWatchedDropTarget(Frame()));
    int askedInADrop = 0;
    Prompts().onMessage = [&](const CFakePrompts::SAsked&) { askedInADrop += CWatchedDropTarget::s_running; };
    const struct
    {
        const char* name;
        std::function<wxPoint()> at;
    } targets[] = {
        {"a series row", [this] { return Grid().ClientToScreen(wxPoint(250, 26 + 11)); }},
        {"the status bar", [this] { return Frame().GetStatusBar()->ClientToScreen(wxPoint(300, 8)); }},
    };
    for (const auto& target : targets)
    {
        SCOPED_TRACE(target.name);
        Prompts().paths.push_back(first);
        Command(AppIds::kProjectOpen);
        Pump();
        ASSERT_EQ(Frame().Document().GetSeriesCount(), 2);
        Frame().Document().SetName(0, L"renamed");
        Frame().Document().SetModified();
        Prompts().messages.clear();
        Prompts().answers = {CUserPrompts::answerNo};

        EXPECT_EQ(DropFile(wxString(path), target.at, true), wxDragCopy);
        PumpWhile([&] { return Frame().Document().GetSeriesCount() != 3; });
        ASSERT_EQ(Prompts().messages.size(), 1u) << "the save question";
        EXPECT_EQ(askedInADrop, 0) << "asked while the drop was running";
        EXPECT_EQ(Frame().Document().GetSeriesCount(), 3) << "the dropped project opened";
        EXPECT_FALSE(Frame().Document().IsModified());
    }
}

} // namespace
} // namespace TerrionTest
