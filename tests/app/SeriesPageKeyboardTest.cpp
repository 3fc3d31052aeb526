// Typed names and the keyboard on the series page, through real keys and
// clicks in the main window: a name still being typed reaches the project
// however the program is left or the page refilled, saving stores it, and
// the keys go on working in the grid after the commands.

#include "tests/app/AppTestSupport.h"
#include "tests/app/Screenshots.h"

#include "app/connection/wx/TerrionConnection.h"
#include "app/shell/ChildView.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "app/shell/TerrionLinkApp.h"
#include "app/shell/ToolBarExt.h"
#include "data/TerrionDoc.h"
#include "export/wx/ExportDialogBase.h"
#include "grid/GridCtrl.h"
#include "grid/InPlaceEdit.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/simulator/TerrionSimulator.h"
#include "tests/support/NativeWindows.h"
#include "tests/support/TempDir.h"
#include "tests/views/SeriesPageDriver.h"
#include "views/wx/TabGrid.h"

#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include <functional>

namespace TerrionTest
{
namespace
{

/// The graphic export dialog's tiles.
constexpr int kGraphicAll = 3, kGraphicClipboard = 7;

// A fixture that sizes and raises the window, writes a three-series project into its own folder
// and opens it through the menu, so each test starts on the series page with nothing unsaved.
class CSeriesPageKeyboardTest : public CAppTest
{
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        // Every test gets the same window size for the pointer positions and screenshots below.
        Frame().SetSize(0, 0, 1000, 700);
        Frame().Raise();
        // About 200 ms of pumping (10 rounds of 20 ms) so the raised, resized window settles
        // before any key is sent.
        for (int i = 0; i < 10; ++i)
        {
            ::Pump();
            wxMilliSleep(20);
        }
        // The project lies in a folder of the test's own, so saving may write it.
        m_path = (m_temp / "walls.vnr").wstring();
        // Three series built in memory; their values are 10 + 7.5·i + r, so series 1 at row 2
        // holds 19.5. They are named "Wall 1" to "Wall 3".
        CTerrionDoc doc;
        CTerrionData::TObjects objects;
        for (int i = 0; i < 3; ++i)
            objects.push_back(TestSeries(20 + i, 4, [i](int r) { return 10.0 + 7.5 * i + r; }));
        doc.AddSeries(objects, false);
        for (int i = 0; i < 3; ++i)
            doc.SetName(i, L"Wall " + std::to_wstring(i + 1));
        // Saved and then opened through the menu, so the document carries m_path and starts
        // unmodified.
        ASSERT_TRUE(doc.SaveFile(m_path));
        Prompts().paths.push_back(m_path);
        Command(AppIds::kProjectOpen);
        Pump();
        ASSERT_EQ(Frame().Document().GetSeriesCount(), 3);
        ASSERT_FALSE(Frame().Document().IsModified());
    }

    void TearDown() override
    {
        // Cleared so hooks set by one test do not reach later tests.
        CExportDialogBase::SetTestHooks({});
        CAppTest::TearDown();
    }

    CGridCtrl& Grid() { return Frame().ChildView()->GridPage()->Grid(); }

    /// The open in-place edit, or null.
    CInPlaceEdit* Edit()
    {
        // Only a shown in-place edit counts; a hidden child is treated as no edit.
        for (wxWindow* child : Grid().GetChildren())
            if (auto* edit = dynamic_cast<CInPlaceEdit*>(child); edit && edit->IsShown())
                return edit;
        return nullptr;
    }

    /// The keyboard into the grid, the pointer over it (the display's keys go
    /// to the window under the pointer).
    bool FocusGrid()
    {
        Frame().Raise();
        m_sim.MouseMove(Grid().ClientToScreen(wxPoint(300, 300)));
        Grid().SetFocus();
        ::Pump();
        // Succeeds only when the grid itself holds the keyboard focus.
        return PumpUntil([this] { return wxWindow::FindFocus() == &Grid(); });
    }

    /// Types a new name (small letters) over the first series' name with real keys and leaves the edit open.
    void TypeName(const wxString& name)
    {
        // The first character starts the edit. The rest are typed only once the edit has the
        // focus, so none reach the grid.
        const std::wstring before = Frame().Document().GetName(0);
        Grid().SetFocusCell(CTabGrid::SeriesRow(0), CTabGrid::colName);
        ASSERT_TRUE(FocusGrid());
        m_sim.Char(name[0]);
        ASSERT_TRUE(PumpUntil([this] { return Edit() && wxWindow::FindFocus() == Edit(); }));
        m_sim.Text(name.Mid(1).utf8_str());
        ASSERT_TRUE(PumpUntil([&] { return Edit() && Edit()->GetValue() == name; }))
            << (Edit() ? Edit()->GetValue() : wxString("no edit"));
        EXPECT_EQ(Frame().Document().GetName(0), before) << "typed, not yet confirmed";
    }

    /// The name of the first series as the project file holds it.
    std::wstring SavedName()
    {
        // Reads the file into a separate document, so the name is what the disk holds, not the
        // open project. An unreadable file shows as a marker text in failures.
        CTerrionDoc doc;
        if (!doc.Open(m_path, false))
            return L"(not readable)";
        return doc.GetName(0);
    }

    /// A real click in the middle of a toolbar button.
    bool ClickTool(int command)
    {
        // An empty rectangle means the tool was not found, and no click happens.
        const wxRect tool = ToolScreenRect(Frame().ToolBar(), command);
        if (tool.IsEmpty())
            return false;
        m_sim.MouseMove(tool.GetLeft() + tool.GetWidth() / 2, tool.GetTop() + tool.GetHeight() / 2);
        ::Pump();
        m_sim.MouseClick();
        return true;
    }

    wxUIActionSimulator m_sim;
    CTempDir m_temp;
    std::wstring m_path;
};

// One way of leaving the program, as a name plus an action on the frame or the simulated input.
struct SLeaveCase
{
    const char* name;
    std::function<void(CMainFrame& frame, wxUIActionSimulator& sim)> leave;
};

// Lets failures show a case by its name.
void PrintTo(const SLeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class CLeaveWithTypedNameTest : public CSeriesPageKeyboardTest,
                                public ::testing::WithParamInterface<SLeaveCase>
{
};

// After Yes to the save question the frame closes, and the file holds the typed name: the open
// edit was taken into the project before the save.
TEST_P(CLeaveWithTypedNameTest, TheSaveQuestionComesAndYesStoresTheName)
{
    TypeName(L"ridge");
    Prompts().answers = {CUserPrompts::answerYes};
    GetParam().leave(Frame(), m_sim);
    ASSERT_TRUE(PumpUntil([this] { return !Prompts().messages.empty(); })) << "no save question";
    EXPECT_EQ(Prompts().messages[0].text,
              wxString(Resources::CStringTable::Text(Resources::Ids::kProjectSaveQuestion)));
    ASSERT_TRUE(PumpUntil([this] { return App().MainFrame() == nullptr; }));
    EXPECT_EQ(SavedName(), L"ridge");
}

INSTANTIATE_TEST_SUITE_P(Ways, CLeaveWithTypedNameTest,
                         ::testing::Values(SLeaveCase{"CtrlQ", [](CMainFrame&, wxUIActionSimulator& sim)
                                                      { sim.Char('q', wxMOD_CONTROL); }},
                                           SLeaveCase{"FileExit",
                                                      [](CMainFrame& frame, wxUIActionSimulator&)
                                                      {
                                                          // A File > Exit menu event sent straight to the
                                                          // frame's handlers.
                                                          wxCommandEvent event(wxEVT_MENU, wxID_EXIT);
                                                          event.SetEventObject(&frame);
                                                          frame.HandleWindowEvent(event);
                                                      }},
                                           SLeaveCase{"CloseBox", [](CMainFrame& frame, wxUIActionSimulator&)
                                                      { frame.Close(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CSeriesPageKeyboardTest, TheToolbarsSaveStoresATypedName)
{
    TypeName(L"ridge");
    // Refreshes the update handlers, so the enabling reflects the open edit.
    Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kProjectSave)) << "the open edit is a change";
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kProjectSaveAs));
    // The toolbar's own button state is waited for before clicking, since a disabled tool would
    // ignore the click.
    ASSERT_TRUE(PumpUntil([this] { return Frame().ToolBar()->GetToolEnabled(AppIds::kProjectSave); }));
    ASSERT_TRUE(ClickTool(AppIds::kProjectSave));
    ASSERT_TRUE(PumpUntil([this] { return SavedName() == L"ridge"; })) << SavedName();
    // The save closed the edit, and nothing was asked.
    EXPECT_EQ(Edit(), nullptr);
    EXPECT_FALSE(Frame().Document().IsModified());
    EXPECT_TRUE(Prompts().messages.empty());
}

TEST_F(CSeriesPageKeyboardTest, ACommandOrARefillEndsTheEditAsEnterWouldAndEscapeStillCancels)
{
    const struct
    {
        const char* name;
        std::function<void()> act;
        bool kept;
    } cases[] = {
        {"select all", [this] { Command(AppIds::kSelectAllRows); }, true},
        {"copy", [this] { Command(AppIds::kCopyRows); }, true},
        {"all-series notification", [this] { Frame().Document().NotifyViews(nullptr, -1); }, true},
        {"escape", [this] { m_sim.Char(WXK_ESCAPE); }, false},
    };
    // Numbers the rounds, so each typed name differs: "ridge 1" to "ridge 4".
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString name = wxString::Format("ridge %d", ++round);
        const std::wstring before = Frame().Document().GetName(0);
        TypeName(name);
        c.act();
        ASSERT_TRUE(PumpUntil([this] { return Edit() == nullptr; }));
        Pump();
        // A kept name is in the document; Escape leaves the name from before the round.
        EXPECT_EQ(Frame().Document().GetName(0), c.kept ? name.ToStdWstring() : before);
        // The grid shows whatever the document holds.
        EXPECT_EQ(Grid().GetItemText(CTabGrid::SeriesRow(0), CTabGrid::colName),
                  Frame().Document().GetName(0));
        // Escape, in round 4, still finds the project modified by the names kept in rounds 1 to 3:
        // false || 4 > 1.
        EXPECT_EQ(Frame().Document().IsModified(), c.kept || round > 1);
        EXPECT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == &Grid(); }))
            << "the keys stay in the grid";
    }
}

TEST_F(CSeriesPageKeyboardTest, ANameTypedBeforeADropStaysWithItsOwnProject)
{
    // A second project whose first series is named "Pier" is written under another name, leaving
    // the open project's file untouched.
    const std::wstring other = (m_temp / "other.vnr").wstring();
    {
        CTerrionDoc doc;
        ASSERT_TRUE(doc.Open(m_path, false));
        doc.SetName(0, L"Pier");
        ASSERT_TRUE(doc.SaveFile(other));
    }
    TypeName(L"ridge");
    // No to the save question, so the typed name is not written into the first project.
    Prompts().answers = {CUserPrompts::answerNo};
    wxArrayString dropped;
    dropped.Add(wxString(other));
    Frame().OpenDroppedFiles(dropped);
    Pump();
    // One question: the typed name alone made the project modified.
    EXPECT_EQ(Prompts().messages.size(), 1u) << "the typed name made the project modified";
    ASSERT_EQ(Frame().Document().GetSeriesCount(), 3);
    // The dropped project's own name; "ridge" did not pass on to it.
    EXPECT_EQ(Frame().Document().GetName(0), L"Pier");
    EXPECT_FALSE(Frame().Document().IsModified());
}

// Before any click the grid has no focus cell: the first moving key puts it
// on the first series (Ctrl+End and Page Down go on from there), so the keyboard
// alone reaches every series.
TEST_F(CSeriesPageKeyboardTest, WithoutAClickTheKeysStillReachTheSeries)
{
    const struct
    {
        const char* name;
        int key;
        int modifiers;
        int series;
    } cases[] = {
        {"Down", WXK_DOWN, wxMOD_NONE, 0},
        {"Up", WXK_UP, wxMOD_NONE, 0},
        {"Home", WXK_HOME, wxMOD_NONE, 0},
        {"Ctrl+End", WXK_END, wxMOD_CONTROL, 2},
    };
    // Each case starts from no focus cell, with the grid focused and the pointer over it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the focus cell, which the assertion on the next line requires to be below 0.
        Grid().ResetSelectedRange();
        ASSERT_LT(Grid().GetFocusCell().row, 0);
        ASSERT_TRUE(FocusGrid());
        m_sim.Char(c.key, c.modifiers);
        const int row = CTabGrid::SeriesRow(c.series);
        EXPECT_TRUE(PumpUntil([&] { return Grid().GetFocusCell().row == row; })) << Grid().GetFocusCell().row;
        EXPECT_TRUE(Grid().IsCellSelected(row, CTabGrid::colName));
        // The status bar counts one selected series out of three.
        EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0),
                  L"Selected objects: 1      Total objects: 3        ");
    }
    // From there on the grid's own keys move it.
    m_sim.Char(WXK_UP);
    EXPECT_TRUE(PumpUntil([&] { return Grid().GetFocusCell().row == CTabGrid::SeriesRow(1); }))
        << Grid().GetFocusCell().row;
}

// After a paste refills the page, the focus row survives and Down moves it by one series.
TEST_F(CSeriesPageKeyboardTest, AfterPasteAKeyMovesTheFocusRow)
{
    // With the focus on series 0, copy takes that series: pasting it gives 4 series.
    Grid().SetFocusCell(CTabGrid::SeriesRow(0), CTabGrid::colTotal);
    Command(AppIds::kCopyRows);
    Pump();
    Command(AppIds::kPasteRows);
    ASSERT_TRUE(PumpUntil([this] { return Grid().GetRowCount() == 9; })) << "the copied series pasted";
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == &Grid(); }));
    const int row = Grid().GetFocusCell().row;
    ASSERT_GE(row, 1) << "the refill dropped the focus";
    Frame().Raise();
    m_sim.MouseMove(Grid().ClientToScreen(wxPoint(300, 300)));
    m_sim.Char(WXK_DOWN);
    // The next series is two rows down, past the current series' detail row.
    EXPECT_TRUE(PumpUntil([&] { return Grid().GetFocusCell().row == row + 2; })) << Grid().GetFocusCell().row;
}

TEST_F(CSeriesPageKeyboardTest, AfterAGraphicExportTheKeysAreTheGridsAgain)
{
    // To the clipboard: the dialog asks for no file.
    CExportDialogBase::STestHooks hooks;
    // Replaces the dialog's modal run: it draws the dialog once into a bitmap, presses the "all"
    // and "clipboard" tiles, exports, and returns the dialog's code.
    hooks.modal = [](CExportDialogBase& dialog)
    {
        const wxSize size = dialog.GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            dialog.Render(dc);
        }
        for (const int tile : {kGraphicAll, kGraphicClipboard})
            dialog.PressAt(dialog.TileCentre(tile));
        dialog.Export();
        return dialog.GetReturnCode();
    };
    CExportDialogBase::SetTestHooks(hooks);
    Grid().SetFocusCell(CTabGrid::SeriesRow(0), CTabGrid::colTotal);
    ASSERT_TRUE(FocusGrid());
    Command(AppIds::kExportGraphic);
    Pump();
    // After the export the keyboard focus returns to the grid, so Down moves the focus row.
    EXPECT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == &Grid(); }));
    m_sim.Char(WXK_DOWN);
    EXPECT_TRUE(PumpUntil([this] { return Grid().GetFocusCell().row == CTabGrid::SeriesRow(1); }))
        << Grid().GetFocusCell().row;
}

TEST_F(CSeriesPageKeyboardTest, UnderAReportTallerThanTheWindowTheKeysReachTheLastSeries)
{
    // Four series, the first with a report taller than the window.
    CTerrionDoc doc;
    CTerrionData::TObjects objects;
    for (int i = 0; i < 4; ++i)
        objects.push_back(TestSeries(30 + i, i == 0 ? 90 : 3, [i](int r) { return 10.0 + 2.5 * i + r % 9; }));
    doc.AddSeries(objects, false);
    const std::wstring path = (m_temp / "tall.vnr").wstring();
    ASSERT_TRUE(doc.SaveFile(path));
    Prompts().paths.push_back(path);
    Command(AppIds::kProjectOpen);
    // Four series give 9 rows.
    ASSERT_TRUE(PumpUntil([this] { return Grid().GetRowCount() == 9; }));

    // The "+" clicked as the user does, and the report left to open.
    const CSeriesPageDriver driver(*Frame().ChildView()->GridPage());
    const wxPoint toggle = Grid().ClientToScreen(driver.GripperToggle(0, false));
    m_sim.MouseMove(toggle);
    // Waits until the pointer is really over the toggle, so the click lands on it.
    ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == toggle; }));
    m_sim.MouseClick();
    ASSERT_TRUE(PumpUntil([this] { return Frame().Document().IsExpanded(0); }));
    ASSERT_TRUE(driver.WaitForReport(0));
    // The open report's detail row is taller than the grid's visible area.
    ASSERT_GT(Grid().GetRowHeight(CTabGrid::DetailRow(0)), Grid().GetClientSize().GetHeight());

    const int last = CTabGrid::SeriesRow(3);
    // The last series counts as shown whole when its name cell lies below the fixed row and ends
    // within the visible height.
    const auto lastShownWhole = [&]
    {
        SGridRect rect;
        return Grid().GetCellRect(last, CTabGrid::colName, &rect) && rect.top >= Grid().GetFixedRowHeight() &&
               rect.bottom <= Grid().GetClientSize().GetHeight();
    };
    // At the start the last series is out of view, so the keys below must scroll to reach it.
    ASSERT_FALSE(lastShownWhole());
    ASSERT_TRUE(FocusGrid());
    m_sim.Char(WXK_END, wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil(lastShownWhole)) << "Ctrl+End";
    EXPECT_EQ(Grid().GetFocusCell().row, last);
    // About 200 ms of pumping so the scrolled page is painted before the screenshot.
    for (int i = 0; i < 10; ++i)
    {
        ::Pump();
        wxMilliSleep(20);
    }
    EXPECT_TRUE(SaveArtefact(ScreenImage(Frame().GetScreenRect()), L"series_page_end.png"));

    // Down from the first series, over its open report, to the last.
    m_sim.Char(WXK_HOME, wxMOD_CONTROL);
    // Ctrl+Home scrolled back to the top, and the last series is hidden again.
    ASSERT_TRUE(PumpUntil([&] { return Grid().GetScrollPos32(SB_VERT) == 0; }));
    ASSERT_FALSE(lastShownWhole());
    // At most 12 presses. Each waits for the focus to reach a later odd row, and series rows are
    // odd, so the detail rows are passed over.
    for (int press = 0; press < 12 && Grid().GetFocusCell().row != last; ++press)
    {
        const int from = Grid().GetFocusCell().row;
        m_sim.Char(WXK_DOWN);
        PumpUntil([&] { return Grid().GetFocusCell().row > from && Grid().GetFocusCell().row % 2 == 1; });
    }
    // Down alone reached the last series within the 12 presses.
    ASSERT_EQ(Grid().GetFocusCell().row, last);
    EXPECT_TRUE(PumpUntil(lastShownWhole)) << "Down";
    EXPECT_TRUE(Grid().IsCellSelected(last, CTabGrid::colName));
}

/// The page beside the simulated Terrion.
class CSeriesPageDeviceTest : public CSeriesPageKeyboardTest
{
protected:
    // The simulated device is mapped to this port, and the connection wizard is pointed at it.
    static constexpr int kPort = 243;

    CSeriesPageDeviceTest()
        : m_terrion(CTerrionScenario::Load(TERRION_TEST_DATA_DIR "/device/three_series.scenario"))
    {
        m_terrion.Map(kPort);
        PointTheWizardAt(kPort);
    }
    void TearDown() override
    {
        // Disconnecting here comes before the simulator member is destroyed.
        theConnection.Disconnect(); // before the simulator goes
        CSeriesPageKeyboardTest::TearDown();
    }

    CTerrionSimulator m_terrion;
    // Records the wizard's answers; pages counts the wizard pages shown.
    CWizardAnswers m_wizard;
};

TEST_F(CSeriesPageDeviceTest, ADownloadAsksAboutATypedNameAndTheKeysFollowAnAdd)
{
    // The typed name marks the project modified, so the download asks first.
    TypeName(L"ridge");
    Prompts().answers = {CUserPrompts::answerCancel};
    Command(AppIds::kDeviceDownload);
    Pump();
    ASSERT_EQ(Prompts().messages.size(), 1u) << "the typed name is a change";
    EXPECT_EQ(Prompts().messages[0].text,
              wxString(Resources::CStringTable::Text(Resources::Ids::kProjectSaveQuestion)));
    EXPECT_EQ(Frame().Document().GetSeriesCount(), 3);
    EXPECT_EQ(Frame().Document().GetName(0), L"ridge");
    // Cancel stops the download before the wizard shows any page. The typed name is still taken
    // into the document.
    EXPECT_EQ(m_wizard.pages, 0);

    // The add shows the progress window and refills the page.
    Grid().SetFocusCell(CTabGrid::SeriesRow(0), CTabGrid::colTotal);
    ASSERT_TRUE(FocusGrid());
    // The add appends the device's three series to the three open ones.
    Command(AppIds::kDeviceAdd);
    Pump();
    ASSERT_EQ(Frame().Document().GetSeriesCount(), 6);
    // Six series give 13 rows.
    ASSERT_TRUE(PumpUntil([this] { return Grid().GetRowCount() == 13; }));
    EXPECT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == &Grid(); }));
    Frame().Raise();
    m_sim.MouseMove(Grid().ClientToScreen(wxPoint(300, 300)));
    // Down from series 0, which the add left as the focus row, moves to series 1.
    m_sim.Char(WXK_DOWN);
    EXPECT_TRUE(PumpUntil([this] { return Grid().GetFocusCell().row == CTabGrid::SeriesRow(1); }))
        << Grid().GetFocusCell().row;
}

} // namespace
} // namespace TerrionTest
