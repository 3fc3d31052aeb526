// The series grid page on the (virtual) display over a real document: the
// fill, sorting by the headings, expanding, renaming, comments, re-dating,
// the summary toggles and deleting, with the dialogs, the context menu and
// the message boxes answered from a script; and that what the page changed
// survives saving and opening the project again.

#include "views/wx/TabGrid.h"
#include "data/TerrionDoc.h"
#include "grid/GridCtrl.h"
#include "grid/GridDcSurface.h"
#include "grid/GridTipWindow.h"
#include "grid/InPlaceEdit.h"
#include "menus/OwMenu.h"
#include "platform/wx/DateTimeCtrl.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/project/FakeDocumentUi.h"
#include "tests/support/ScreenImage.h"
#include "tests/support/TempDir.h"
#include "tests/views/SeriesPageDriver.h"
#include "tests/views/TabGridFixture.h"
#include "views/ColorScheme.h"
#include "views/SeriesImages.h"
#include "views/wx/CommentDlg.h"
#include "views/wx/DateTimeDlg.h"
#include "views/wx/PageEvents.h"
#include "views/wx/ViewServices.h"

#include <gtest/gtest.h>
#include <wx/combo.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using TerrionTest::CFakeDocumentUi;
using TerrionTest::CTempDir;
namespace Ids = Resources::Ids;

using TerrionTest::kFirstTime;
using TerrionTest::Object;
using CTabGridTest = TerrionTest::CTabGridFixture;

// Each pass reloads the fixture's document and checks the fill. The expected row count shows the
// passes do not pile up: 40 series after 1 must still give 2 * 40 + 1 = 81 rows, one heading row
// plus a series row and a report row for each series.
TEST_F(CTabGridTest, FillsTwoRowsASeriesFromProjectsOfNoneOneAndMany)
{
    // One case: how many series to load and how many readings each series gets.
    struct SCase
    {
        int series;
        // Series i gets this many readings, all of them 2.5 + i. Its mean is therefore 2.5 + i,
        // and with two or more readings its deviation is 0.
        int readings;
    };
    // The cases are an empty page, one series with a single reading (which has no deviation) and
    // 40 series with three equal readings each.
    for (const SCase c : {SCase{0, 0}, SCase{1, 1}, SCase{40, 3}})
    {
        // Failures name the series count of the pass they came from.
        SCOPED_TRACE(c.series);
        CTerrionData::TObjects objects;
        // Object IDs start at 100, so the ID cell of series i must read 100 + i.
        for (int i = 0; i < c.series; ++i)
            objects.push_back(
                Object(100 + i, std::vector<double>(static_cast<std::size_t>(c.readings), 2.5 + i)));
        doc.AddSeries(objects, false);
        // The page refills from the document's notification on the event loop; the grid is read
        // only after the pump.
        Pump();

        CGridCtrl& grid = Grid();
        // One fixed heading row, then a series row and a detail row for each series, in that
        // order.
        ASSERT_EQ(grid.GetRowCount(), 2 * c.series + 1);
        ASSERT_EQ(grid.GetColumnCount(), 6);
        EXPECT_EQ(grid.GetFixedRowCount(), 1);
        // The heading row is 26 pixels high; every series row below is 22.
        EXPECT_EQ(grid.GetRowHeight(0), 26);
        const wchar_t* headings[] = {L"ID",         L"Name",  L"Date & Time",
                                     L"Mean Value", L"Total", L"Std. Deviation"};
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(grid.GetItemText(0, col), headings[col]);
        for (int i = 0; i < c.series; ++i)
        {
            // Cell(i, col) reads series i's row, not grid row i.
            EXPECT_EQ(Cell(i, 0), std::to_wstring(100 + i));
            EXPECT_EQ(grid.GetRowHeight(CTabGrid::SeriesRow(i)), 22);
            EXPECT_EQ(grid.GetRowHeight(CTabGrid::DetailRow(i)), 0) << "a collapsed report takes no room";
        }
        // One reading of 2.5: the mean is 2.5, Total shows the reading count 1, and the deviation
        // has no value.
        if (c.series == 1)
        {
            EXPECT_EQ(Cell(0, 2), L"01/15/2023 10:00 AM");
            EXPECT_EQ(Cell(0, 3), L"2.5 k\u2126cm");
            EXPECT_EQ(Cell(0, 4), L"1");
            EXPECT_EQ(Cell(0, 5), L"--") << "one reading has no deviation";
        }
        if (c.series == 40)
        {
            // Series 39 has three readings of 2.5 + 39 = 41.5, so its mean is 41.5, the count is 3
            // and the deviation is 0.00.
            EXPECT_EQ(Cell(39, 3), L"41.5 k\u2126cm");
            EXPECT_EQ(Cell(39, 4), L"3");
            EXPECT_EQ(Cell(39, 5), L"0.00");
        }
        // The mean-value column takes the width the others leave, 8 pixels
        // short; an empty page's headings end there too.
        const int client = grid.GetClientSize().GetWidth();
        // The last column's cell in the first series row, or in the heading row when the page has
        // no series, so an empty page is measured too.
        SGridRect last;
        ASSERT_TRUE(grid.GetCellRect(c.series == 0 ? 0 : 1, 5, &last));
        // The 8-pixel gap is allowed one pixel of rounding either way.
        EXPECT_NEAR(last.right, client - 8, 1);
        // With nothing selected out of c.series series, the page's own selection text and the
        // status bar must agree.
        EXPECT_EQ(page->GetSelectionText(), StatusText(0, c.series));
        EXPECT_EQ(StatusBarText(), StatusText(0, c.series));
    }
}

TEST_F(CTabGridTest, HeadingClicksCycleTheSortOrders)
{
    // Five series whose names by object ID 11 to 15 are Delta, Alpha, Echo, Charlie, Bravo (see
    // the comment in the renaming test).
    LoadFive();
    // Name: ascending, descending, ascending again.
    Click(0, CTabGrid::colName);
    // The first click on a column sorts ascending, and the document stores the order number for
    // that column and direction.
    EXPECT_EQ(doc.GetSortOrder(), 5);
    EXPECT_EQ(NamesShown(), (std::vector<std::wstring>{L"Alpha", L"Bravo", L"Charlie", L"Delta", L"Echo"}));
    EXPECT_EQ(Grid().GetSortColumn(), 1);
    EXPECT_TRUE(Grid().GetSortAscending());
    // A second click on the same heading flips to the descending order, whose number is the
    // ascending one plus 1.
    Click(0, CTabGrid::colName);
    EXPECT_EQ(doc.GetSortOrder(), 6);
    EXPECT_EQ(NamesShown(), (std::vector<std::wstring>{L"Echo", L"Delta", L"Charlie", L"Bravo", L"Alpha"}));
    EXPECT_EQ(Grid().GetSortColumn(), 1);
    EXPECT_FALSE(Grid().GetSortAscending());
    // A third click starts from ascending again instead of leaving the column unsorted.
    Click(0, CTabGrid::colName);
    EXPECT_EQ(doc.GetSortOrder(), 5);

    // Every column's pair of orders; a column sorted descending starts ascending again.
    const std::uint8_t ascending[] = {1, 5, 3, 7, 9, 11};
    // Column 0 is clicked first while Name is ascending, so every column here starts from another
    // column's order. Each first click must give the table's ascending number and each second
    // click that number + 1.
    for (int col = 0; col < CTabGrid::kColumnCount; ++col)
    {
        Click(0, col);
        EXPECT_EQ(doc.GetSortOrder(), ascending[col]) << col;
        EXPECT_EQ(Grid().GetSortColumn(), col);
        Click(0, col);
        EXPECT_EQ(doc.GetSortOrder(), ascending[col] + 1) << col;
        EXPECT_FALSE(Grid().GetSortAscending());
    }
    // The loop left the last column descending, so this click sorts Mean ascending. With means 4,
    // 2, 8, 0, 6 for Delta, Alpha, Echo, Charlie and Bravo this gives Charlie 0, Alpha 2, Delta 4,
    // Bravo 6, Echo 8.
    Click(0, CTabGrid::colMean);
    EXPECT_EQ(NamesShown(), (std::vector<std::wstring>{L"Charlie", L"Alpha", L"Delta", L"Bravo", L"Echo"}));

    // Widths set by the user hold over refills once a heading click took them.
    Grid().SetColumnWidth(CTabGrid::colName, 140);
    // The heading click after the width change is what the heading comment refers to: from then on
    // the user's width is kept.
    Click(0, CTabGrid::colTotal);
    // Hint -1 refills every series; a width set before it must survive.
    doc.NotifyViews(nullptr, -1);
    Pump();
    EXPECT_EQ(Grid().GetColumnWidth(CTabGrid::colName), 140);
}

TEST_F(CTabGridTest, ExpandsAndCollapsesOneSeriesAndAllThroughTheContextMenu)
{
    LoadFive();
    const TerrionTest::CSeriesPageDriver driver = Driver();
    // OnToggleExpanded flips the document's flag first, so the flag reads true before the report's
    // animation has run.
    page->OnToggleExpanded(2);
    EXPECT_TRUE(doc.IsExpanded(2));
    // WaitForReport waits for the report's animation to end, whichever way it runs, before the row
    // height is read.
    ASSERT_TRUE(driver.WaitForReport(2));
    EXPECT_GT(Grid().GetRowHeight(CTabGrid::DetailRow(2)), 0);
    // The second toggle closes the report, and its row must end at height 0 again.
    page->OnToggleExpanded(2);
    EXPECT_FALSE(doc.IsExpanded(2));
    ASSERT_TRUE(driver.WaitForReport(2));
    EXPECT_EQ(Grid().GetRowHeight(CTabGrid::DetailRow(2)), 0);

    // The owner-drawn menu: its items, each with its tile of the menu images.
    std::vector<std::wstring> items;
    // The hook's return value is the command the menu reports as picked; it is changed before each
    // right-click below.
    int choice = CTabGrid::menuExpandAll;
    // The hook replaces showing the menu. It records the item texts, with "-" for separators, and
    // requires every other item to carry an image.
    CTabGrid::SetMenuTestHook(
        [&](const OwMenu& menu)
        {
            items.clear();
            EXPECT_EQ(menu.GetIconSize(), (SGridSize{20, 19}));
            const CGridImageList& tiles = CSeriesImages::MenuImages();
            // Images are matched to menu tiles in order, counting only items that are not
            // separators, so the k-th such item must show tile k.
            int tile = 0;
            for (int i = 0; i < menu.GetItemCount(); ++i)
            {
                const OwMenuData& item = menu.GetItem(i);
                items.push_back(item.IsSeparator() ? std::wstring(L"-") : item.text);
                if (item.IsSeparator())
                    continue;
                EXPECT_TRUE(item.IsSelectable()) << i;
                EXPECT_TRUE(item.HasImage()) << i;
                if (!item.HasImage())
                    continue;
                // Each image is compared pixel by pixel over the 20 x 19 icon size the menu
                // reports.
                int differing = 0;
                for (int y = 0; y < 19; ++y)
                    for (int x = 0; x < 20; ++x)
                        differing += item.images->GetPixel(0, x, y) != tiles.GetPixel(tile, x, y);
                EXPECT_EQ(differing, 0) << "item " << i << " shows tile " << tile;
                ++tile;
            }
            return choice;
        });
    // A right-click on a series row's ID cell opens the menu, and the hook picks Expand all.
    RightClick(CTabGrid::SeriesRow(1), CTabGrid::colId);
    EXPECT_EQ(items,
              (std::vector<std::wstring>{L"Expand all", L"Collapse all", L"-", L"Add all series to summary",
                                         L"Remove all series from summary", L"Add selected series to summary",
                                         L"Remove selected series from summary"}));
    // All open at once, each as high as its report is at the width it has.
    const std::unique_ptr<CGridSurface> measure = CGridDcSurface::ForMeasuring();
    // The heights are measured on a surface of their own, away from the screen.
    ASSERT_TRUE(measure);
    // Expand all opens every report at once. Each detail row must be as high as its report
    // measures at the merged width the row gets from the Name column onwards.
    for (int i = 0; i < 5; ++i)
    {
        const int detail = CTabGrid::DetailRow(i);
        EXPECT_TRUE(doc.IsExpanded(i)) << i;
        EXPECT_TRUE(driver.Gripper(i)->IsExpanded()) << i;
        EXPECT_EQ(Grid().GetRowHeight(detail),
                  driver.Report(i)->MeasureRowHeight(*measure, Grid().GetMergedColumnWidth(1, detail)))
            << i;
    }
    // A refill keeps the reports open: the flags are the document's. The
    // columns fit beside the scroll bar the open reports need, and each
    // report is as high as it is at its width.
    doc.NotifyViews(nullptr, -1);
    // A full refill rebuilds the rows from the document; the open flags come back from there, not
    // from the old rows.
    Pump();
    EXPECT_TRUE(driver.Gripper(4)->IsExpanded());
    // The open reports are taller than the page and need a vertical bar, yet the columns must
    // shrink so that no horizontal bar is needed.
    EXPECT_GT(Grid().GetVirtualHeight(), Grid().GetClientSize().GetHeight());
    EXPECT_LE(Grid().GetVirtualWidth(), Grid().GetClientSize().GetWidth());
    // After the columns narrowed beside the bar, each report is measured again at its new merged
    // width.
    for (int i = 0; i < 5; ++i)
    {
        const int detail = CTabGrid::DetailRow(i);
        EXPECT_EQ(Grid().GetRowHeight(detail),
                  driver.Report(i)->MeasureRowHeight(*measure, Grid().GetMergedColumnWidth(1, detail)))
            << i;
    }

    // Collapse all is picked from a different series row; it must close every report, not only the
    // clicked one.
    choice = CTabGrid::menuCollapseAll;
    RightClick(CTabGrid::SeriesRow(3), CTabGrid::colId);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(doc.IsExpanded(i)) << i;
        EXPECT_FALSE(driver.Gripper(i)->IsExpanded()) << i;
        EXPECT_EQ(Grid().GetRowHeight(CTabGrid::DetailRow(i)), 0) << i;
    }

    // A menu closed without a choice changes nothing.
    choice = 0;
    // The hook now returns 0, which no command matches: series 3 must stay closed.
    RightClick(CTabGrid::SeriesRow(3), CTabGrid::colId);
    EXPECT_FALSE(doc.IsExpanded(3));
}

TEST_F(CTabGridTest, GripperClicksOpenAndCloseTheReportFrameByFrameAndToggleTheSummary)
{
    LoadFive();
    const TerrionTest::CSeriesPageDriver driver = Driver();
    const int detail = CTabGrid::DetailRow(2);
    // GripperToggle(series, false) is the point of the open/close image; with true it is the
    // summary image.
    const wxPoint toggle = driver.GripperToggle(2, false);

    // Open: the row grows step by step to the report's height at its width.
    driver.ClickAt(toggle);
    EXPECT_TRUE(doc.IsExpanded(2));
    EXPECT_TRUE(driver.Gripper(2)->IsExpanded());
    // Every distinct height seen while pumping is recorded. The heights must rise strictly, with
    // at least four steps.
    std::vector<int> heights;
    // Done only once the report counts as open, its animation has ended and the row has reached
    // the report's target height.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            const int height = Grid().GetRowHeight(detail);
            if (heights.empty() || heights.back() != height)
                heights.push_back(height);
            return driver.Report(2)->IsExpanded() && !driver.Report(2)->IsExpanding() &&
                   height == driver.Report(2)->GetTargetHeight();
        }));
    const std::unique_ptr<CGridSurface> measure = CGridDcSurface::ForMeasuring();
    ASSERT_TRUE(measure);
    // The end height must also equal a fresh measurement at the row's merged width, not only the
    // report's own target.
    const int open = driver.Report(2)->MeasureRowHeight(*measure, Grid().GetMergedColumnWidth(1, detail));
    EXPECT_EQ(Grid().GetRowHeight(detail), open);
    EXPECT_GE(heights.size(), 4u) << "frame by frame, not at once";
    for (std::size_t i = 1; i < heights.size(); ++i)
        EXPECT_GT(heights[i], heights[i - 1]);

    // Close: down to nothing, step by step.
    driver.ClickAt(toggle);
    // The document flag and the gripper change at once; the row shrinks afterwards.
    EXPECT_FALSE(doc.IsExpanded(2));
    EXPECT_FALSE(driver.Gripper(2)->IsExpanded());
    // Closing runs until the detail row has no height left.
    ASSERT_TRUE(PumpUntil([&] { return Grid().GetRowHeight(detail) == 0; }));
    EXPECT_FALSE(driver.Report(2)->IsExpanded());

    // The summary toggle: in and out through the document.
    const wxPoint summary = driver.GripperToggle(2, true);
    // The summary test needs series 2 to start outside the summary.
    ASSERT_FALSE(doc.IsInSummary(2));
    driver.ClickAt(summary);
    EXPECT_TRUE(doc.IsInSummary(2));
    EXPECT_TRUE(driver.Gripper(2)->IsInSummary());
    driver.ClickAt(summary);
    EXPECT_FALSE(doc.IsInSummary(2));
    EXPECT_FALSE(driver.Gripper(2)->IsInSummary());
    // Refused for a series without a mean: the toggle shows it again.
    driver.ClickAt(driver.GripperToggle(3, true));
    // The document refuses series 3, and the gripper must not keep showing it as added.
    EXPECT_FALSE(doc.IsInSummary(3));
    EXPECT_FALSE(driver.Gripper(3)->IsInSummary());

    // Between the two images nothing toggles.
    driver.ClickAt(wxPoint((toggle.x + summary.x) / 2 + 1, toggle.y));
    // A click between the two images must change neither the open flag nor the summary flag nor
    // the row height.
    EXPECT_FALSE(doc.IsExpanded(2));
    EXPECT_FALSE(doc.IsInSummary(2));
    EXPECT_EQ(Grid().GetRowHeight(detail), 0);
}

TEST_F(CTabGridTest, RenamesInPlaceAndTheDocumentTakesTheName)
{
    LoadFive();
    // OnEndEditCell commits the text as an in-place edit would when it closes, without opening an
    // editor.
    Grid().OnEndEditCell(CTabGrid::SeriesRow(3), CTabGrid::colName, L"Renamed");
    EXPECT_EQ(doc.GetName(3), L"Renamed");
    EXPECT_EQ(Cell(3, 1), L"Renamed");
    // A rename marks the document as modified.
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CTabGridTest, ANameTypedWhileTheSeriesChangeStaysWithTheSeriesItWasTypedFor)
{
    // Object IDs 11 to 15 are named Delta, Alpha, Echo, Charlie, Bravo.
    const struct
    {
        const char* name;
        int edited; ///< the series whose name is typed
        std::function<void(CTerrionDoc&)> change;
        std::vector<std::wstring> names; ///< by object ID 11 to 15, "" for a series gone
    } cases[] = {
        {"sorted by name",
         0,
         [](CTerrionDoc& d) { d.Sort(SortNameAsc); },
         {L"Zulu", L"Alpha", L"Echo", L"Charlie", L"Bravo"}},
        {"a series before it deleted",
         2,
         [](CTerrionDoc& d) { d.RemoveSeries(0); },
         {L"", L"Alpha", L"Zulu", L"Charlie", L"Bravo"}},
        {"itself deleted",
         1,
         [](CTerrionDoc& d) { d.RemoveSeries(1); },
         {L"Delta", L"", L"Echo", L"Charlie", L"Bravo"}},
    };
    // Each case reloads the five series, so a rename or deletion from an earlier case does not
    // carry over.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadFive();
        const int row = CTabGrid::SeriesRow(c.edited);
        Grid().SetFocusCell(row, CTabGrid::colName);
        // Return on the focused Name cell opens the in-place editor. The loop then takes the shown
        // CInPlaceEdit among the grid's children.
        Grid().OnEditCell(row, CTabGrid::colName, SGridPoint{-1, -1}, VK_RETURN);
        CInPlaceEdit* edit = nullptr;
        for (wxWindow* child : Grid().GetChildren())
            if (auto* open = dynamic_cast<CInPlaceEdit*>(child); open && open->IsShown())
                edit = open;
        ASSERT_NE(edit, nullptr);
        // ChangeValue puts "Zulu" into the editor without ending the edit, so the name is still
        // uncommitted when the document changes.
        edit->ChangeValue(L"Zulu");

        // Another view changes the series and tells every view: the refill
        // ends the edit on a document that has changed already.
        c.change(doc);
        // The refill ends the open edit. "a series before it deleted" edits index 2 (ID 13, Echo);
        // after index 0 goes, Echo is index 1, so Zulu must land on ID 13, not on ID 14 now at
        // index 2.
        doc.NotifyViews(nullptr, -1);
        Pump();
        // The refill must have closed the editor.
        ASSERT_FALSE(Grid().HasOpenEdit());
        // Names are filed by object ID minus 11, and a deleted series keeps "". at() throws if an
        // ID falls outside 11 to 15.
        std::vector<std::wstring> names(5);
        for (int i = 0; i < doc.GetSeriesCount(); ++i)
            names.at(static_cast<std::size_t>(doc.GetObjectId(i) - 11)) = doc.GetName(i);
        EXPECT_EQ(names, c.names);
        // The grid must show the document's names after the refill, row for row.
        for (int i = 0; i < doc.GetSeriesCount(); ++i)
            EXPECT_EQ(Cell(i, CTabGrid::colName), doc.GetName(i)) << i;
    }
}

TEST_F(CTabGridTest, TheCommentDialogStoresItsTextOnlyWithOk)
{
    LoadFive();
    // The dialog must open with this stored comment.
    doc.SetComment(1, L"old");
    std::wstring shown;
    // The hook records the text the dialog opened with, types new text and then cancels.
    CCommentDlg::SetTestHook(
        [&](CCommentDlg& dialog)
        {
            shown = dialog.Edit()->GetValue().ToStdWstring();
            dialog.Edit()->SetValue(L"first line\nsecond line");
            return wxID_CANCEL;
        });
    page->EditComment(1);
    EXPECT_EQ(shown, L"old");
    // Cancel leaves the stored comment as it was, even though text was typed.
    EXPECT_EQ(doc.GetComment(1), L"old");

    CCommentDlg::SetTestHook(
        [](CCommentDlg& dialog)
        {
            dialog.Edit()->SetValue(L"first line\nsecond line");
            return wxID_OK;
        });
    page->EditComment(1);
    // The "\n" typed in the edit is stored as "\r\n".
    EXPECT_EQ(doc.GetComment(1), L"first line\r\nsecond line");

    // Untouched, the text comes back as it was given.
    CCommentDlg::SetTestHook([](CCommentDlg&) { return wxID_OK; });
    page->EditComment(1);
    EXPECT_EQ(doc.GetComment(1), L"first line\r\nsecond line");
}

// A dialog whose ShowModal() throws leaves neither of the page's dialogs refused.
TEST_F(CTabGridTest, ADialogThatThrowsLeavesThePageFreeToAskAgain)
{
    LoadFive();
    // The hook throws in place of showing the dialog. The exception must leave EditComment without
    // being caught there.
    CCommentDlg::SetTestHook([](CCommentDlg&) -> int { throw std::runtime_error("no dialog"); });
    EXPECT_THROW(page->EditComment(1), std::runtime_error);

    CCommentDlg::SetTestHook(
        [](CCommentDlg& dialog)
        {
            dialog.Edit()->SetValue(L"after the throw");
            return wxID_OK;
        });
    // The dialog must open again after the throw and store its text.
    page->EditComment(1);
    EXPECT_EQ(doc.GetComment(1), L"after the throw");
    bool dateShown = false;
    CDateTimeDlg::SetTestHook(
        [&](CDateTimeDlg&)
        {
            dateShown = true;
            return wxID_CANCEL;
        });
    // A right-click on a date cell must also still open the date dialog, which the hook records.
    RightClick(CTabGrid::SeriesRow(2), CTabGrid::colDateTime);
    EXPECT_TRUE(dateShown);
}

TEST_F(CTabGridTest, ReDatingMovesEverySelectedSeriesToThePickedClockTimeOverTheSummerChange)
{
    LoadFive();
    // Series 0 and 1 are selected; the right-click below is on series 1.
    SelectSeries(0, 1);
    wxString shownDate;
    wxString shownTime;
    // The dialog shows the clicked series' stamp, 11:00 AM. The hook picks the same clock time on
    // a date in summer time.
    CDateTimeDlg::SetTestHook(
        [&](CDateTimeDlg& dialog)
        {
            shownDate = dialog.ShownDate();
            shownTime = dialog.ShownTime();
            // From 15 January 11:00 (winter) to 15 July 11:00 (summer time).
            dialog.DatePicker()->Field()->SetValue(L"07/15/2023");
            dialog.TimePicker()->Field()->SetValue(L"11:00:00 AM");
            return wxID_OK;
        });
    RightClick(CTabGrid::SeriesRow(1), CTabGrid::colDateTime);
    // The dialog's fields show the clicked series' own date and time.
    EXPECT_EQ(shownDate, L"01/15/2023");
    EXPECT_EQ(shownTime, L"11:00:00 AM") << "the time is shown with its seconds";
    // The same shift for both: each keeps its clock time on the new date.
    EXPECT_EQ(Cell(0, 2), L"07/15/2023 10:00 AM");
    EXPECT_EQ(Cell(1, 2), L"07/15/2023 11:00 AM");
    // The two stamps keep their one hour, 3600 seconds, apart.
    EXPECT_EQ(doc.GetTime(1) - doc.GetTime(0), 3600);
    EXPECT_EQ(Cell(2, 2), L"01/15/2023 12:00 PM") << "an unselected series stays";

    // Cancel changes nothing.
    const std::int64_t before = doc.GetTime(0);
    // This hook types a date but answers Cancel.
    CDateTimeDlg::SetTestHook(
        [](CDateTimeDlg& dialog)
        {
            dialog.DatePicker()->Field()->SetValue(L"02/01/2020");
            return wxID_CANCEL;
        });
    RightClick(CTabGrid::SeriesRow(0), CTabGrid::colDateTime);
    EXPECT_EQ(doc.GetTime(0), before);
}

TEST_F(CTabGridTest, ATimeTheClockCannotShowIsShownAsDashesAndCanBeRepaired)
{
    LoadFive();
    // The largest 64-bit stamp is one the clock cannot show.
    doc.SetTime(2, std::numeric_limits<std::int64_t>::max());
    // Hint 2 refreshes only series 2's row.
    doc.NotifyViews(nullptr, 2);
    Pump();
    EXPECT_EQ(Cell(2, CTabGrid::colDateTime), L"--");
    wxString shown;
    CDateTimeDlg::SetTestHook(
        [&](CDateTimeDlg& dialog)
        {
            // The hook records what the dialog shows for the stamp, then picks a date and a time.
            shown = dialog.ShownDate() + L" " + dialog.ShownTime();
            dialog.DatePicker()->Field()->SetValue(L"07/15/2023");
            dialog.TimePicker()->Field()->SetValue(L"10:00:00 AM");
            return wxID_OK;
        });
    // EditDateTime opens the dialog for series 2 directly, without a right-click.
    page->EditDateTime(2);
    Pump();
    // The dialog shows dashes in both fields for the stamp it cannot show.
    EXPECT_EQ(shown, L"-- --");
    // The stored stamp is exactly the picked date and time, not a shift from the old stamp.
    EXPECT_EQ(doc.GetTime(2), 1689408000);
    EXPECT_EQ(Cell(2, CTabGrid::colDateTime), L"07/15/2023 10:00 AM");
}

TEST_F(CTabGridTest, ARightClickOnAReportActsOnItsOwnSeries)
{
    LoadFive();
    // The report of series 1 opens, so its detail row has height and can be clicked.
    page->OnToggleExpanded(1);
    Pump();
    bool ownSelected = false;
    bool nextSelected = true;
    // The hook records which series rows are selected when the menu opens, then picks Selected to
    // summary.
    CTabGrid::SetMenuTestHook(
        [&](const OwMenu&)
        {
            ownSelected = Grid().IsCellSelected(CTabGrid::SeriesRow(1), CTabGrid::colName);
            nextSelected = Grid().IsCellSelected(CTabGrid::SeriesRow(2), CTabGrid::colName);
            return CTabGrid::menuSelectedToSummary;
        });
    // The right-click lands on the detail row of series 1, which sits just above series 2's row.
    RightClick(CTabGrid::DetailRow(1), CTabGrid::colId);
    EXPECT_TRUE(ownSelected);
    EXPECT_FALSE(nextSelected);
    EXPECT_TRUE(doc.IsInSummary(1)) << "series 1, whose report was clicked";
    EXPECT_FALSE(doc.IsInSummary(2)) << "not the next series";
}

TEST_F(CTabGridTest, SummaryTogglesGoThroughTheDocumentWhichRefusesASeriesWithoutMean)
{
    LoadFive();
    ASSERT_FALSE(doc.IsInSummary(2));
    // OnToggleSummary flips the series in or out through the document; each result is read back
    // from the document.
    page->OnToggleSummary(2);
    EXPECT_TRUE(doc.IsInSummary(2));
    page->OnToggleSummary(2);
    EXPECT_FALSE(doc.IsInSummary(2));
    page->OnToggleSummary(3);
    // The document refuses series 3, so the toggle leaves it out.
    EXPECT_FALSE(doc.IsInSummary(3)) << "series 3 has no valid reading";
    Pump();

    // The selected series, however they were selected.
    SelectSeries(1, 2);
    // The command acts on the selection that SelectSeries made: series 1 and 2.
    page->RunMenuCommand(CTabGrid::menuSelectedToSummary);
    Pump();
    EXPECT_EQ(doc.GetSummaryCount(), 2);
    EXPECT_TRUE(doc.IsInSummary(1));
    EXPECT_TRUE(doc.IsInSummary(2));
    // All to summary adds every series the document accepts: five minus series 3 gives 4.
    page->RunMenuCommand(CTabGrid::menuAllToSummary);
    Pump();
    EXPECT_EQ(doc.GetSummaryCount(), 4);
    // Select all and then Remove selected takes every series out, leaving the count at 0.
    Grid().SelectAllCells();
    page->RunMenuCommand(CTabGrid::menuSelectedFromSummary);
    Pump();
    EXPECT_EQ(doc.GetSummaryCount(), 0);
}

TEST_F(CTabGridTest, DeletesTheSelectedSeriesAfterAskingAndKeepsThemOnNo)
{
    LoadFive();
    SelectSeries(1, 2);
    // Scripted answers: each question takes the next answer, and `asked` and `kinds` record the
    // text IDs, buttons and icon shown.
    services.answers = {CUserPrompts::answerNo};
    wxCommandEvent message(WM_PAGE_DELETE);
    // The page handles the delete message itself, and the question comes before anything is
    // removed.
    EXPECT_TRUE(page->ProcessWindowEventLocally(message));
    Pump();
    ASSERT_EQ(services.asked, std::vector<unsigned>{Ids::kGridDeleteQuestion});
    EXPECT_EQ(services.kinds[0],
              std::make_pair(CUserPrompts::buttonsYesNoCancel, CUserPrompts::iconQuestion));
    // No keeps all five series.
    EXPECT_EQ(doc.GetSeriesCount(), 5);

    // The recording view collects the hints the document sends to views other than the page.
    TerrionTest::CRecordingView other;
    doc.AddView(&other);
    services.answers = {CUserPrompts::answerYes};
    // The Delete key goes through the same question; Yes removes series 1 and 2.
    Key(WXK_DELETE);
    Pump();
    EXPECT_EQ(doc.GetSeriesCount(), 3);
    // Deleting sends one full refill (-1) to the other views, because the indexes behind the
    // deleted series moved.
    EXPECT_EQ(other.hints, std::vector<int>{-1}) << "the other views read the series anew";
    // Sorting sends another -1, since it reorders the indexes too.
    Click(0, CTabGrid::colName);
    EXPECT_EQ(other.hints, (std::vector<int>{-1, -1})) << "sorting changed the indexes too";
    // The view is taken out before it goes out of scope. The true result shows it was still
    // registered.
    EXPECT_TRUE(doc.RemoveView(&other));
    // Delta, Alpha, Echo, Charlie, Bravo without Alpha and Echo, sorted by name: Bravo, Charlie,
    // Delta.
    EXPECT_EQ(NamesShown(), (std::vector<std::wstring>{L"Bravo", L"Charlie", L"Delta"}));
    // Three series give 2 * 3 + 1 = 7 rows.
    EXPECT_EQ(Grid().GetRowCount(), 7);
    EXPECT_EQ(page->GetSelectionText(), StatusText(0, 3));

    // Nothing selected: asked all the same, and Yes removes nothing.
    Grid().SetSelectedRange(-1, -1, -1, -1);
    // With no selection and no focus cell, DeleteSelected has nothing to act on.
    Grid().SetFocusCell(-1, -1);
    services.answers = {CUserPrompts::answerYes};
    page->DeleteSelected();
    Pump();
    // The question is still asked: No, Yes and this one make three, and nothing is removed.
    EXPECT_EQ(services.asked.size(), 3u);
    EXPECT_EQ(doc.GetSeriesCount(), 3);
}

TEST_F(CTabGridTest, SelectAllSelectsEverySeriesAndTheStatusCountsThem)
{
    LoadFive();
    wxCommandEvent message(WM_PAGE_SELECT_ALL);
    // The select-all message is handled by the page itself.
    EXPECT_TRUE(page->ProcessWindowEventLocally(message));
    Pump();
    // The status counts all five of five series as selected.
    EXPECT_EQ(page->GetSelectionText(), StatusText(5, 5));
    EXPECT_EQ(StatusBarText(), StatusText(5, 5));
    // A click on one series replaces the whole selection with that series.
    Click(CTabGrid::SeriesRow(3), CTabGrid::colName);
    EXPECT_EQ(page->GetSelectionText(), StatusText(1, 5));
    // The series row and its detail row are selected together.
    EXPECT_TRUE(Grid().IsCellSelected(CTabGrid::DetailRow(3), CTabGrid::colName))
        << "the detail row is selected with its series row";
}

TEST_F(CTabGridTest, TheFocusRestsOnSeriesRowsAroundAnOpenReport)
{
    LoadFive();
    // With series 1's report open, row 3 is its series row and row 4 its report; series 2 starts
    // at row 5.
    page->OnToggleExpanded(1);
    Click(CTabGrid::SeriesRow(1), CTabGrid::colName);
    // The focus rests on the series row at Name, row 3 and column 1.
    ASSERT_EQ(Grid().GetFocusCell(), CGridCellPos(3, 1));

    // Down goes past the open report to the next series, Up back to the report's series.
    Key(WXK_DOWN);
    EXPECT_EQ(Grid().GetFocusCell(), CGridCellPos(5, 1));
    EXPECT_TRUE(Grid().IsCellSelected(5, 1));
    EXPECT_TRUE(Grid().IsCellSelected(6, 1));
    EXPECT_FALSE(Grid().IsCellSelected(3, 1));
    Key(WXK_UP);
    // Up goes back to series 1's row, not into its report, and selects its series and detail rows.
    EXPECT_EQ(Grid().GetFocusCell(), CGridCellPos(3, 1));
    EXPECT_TRUE(Grid().IsCellSelected(3, 1));
    EXPECT_TRUE(Grid().IsCellSelected(4, 1));

    // A click into the report selects and focuses its own series.
    Click(CTabGrid::SeriesRow(2), CTabGrid::colName);
    // A click on the report in the Total column moves focus and selection to the series row 3, and
    // series 2 is deselected.
    Click(CTabGrid::DetailRow(1), CTabGrid::colTotal);
    EXPECT_EQ(Grid().GetFocusCell().row, 3);
    EXPECT_TRUE(Grid().IsCellSelected(3, 1));
    EXPECT_FALSE(Grid().IsCellSelected(5, 1));
}

TEST_F(CTabGridTest, CtrlCAndCtrlVReachThePageNotTheGrid)
{
    LoadFive();
    int copies = 0;
    int pastes = 0;
    page->Bind(WM_PAGE_COPY, [&](wxCommandEvent&) { ++copies; });
    page->Bind(WM_PAGE_PASTE, [&](wxCommandEvent&) { ++pastes; });
    // Ctrl+C, Ctrl+V, Ctrl+C reach the grid's char hook, which must raise page copy and paste
    // events.
    for (const int key : {'C', 'V', 'C'})
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.SetEventObject(&Grid());
        event.m_keyCode = key;
        event.m_controlDown = true;
        Grid().GetEventHandler()->ProcessEvent(event);
    }
    // An open edit keeps its own copy and paste.
    wxKeyEvent fromEdit(wxEVT_CHAR_HOOK);
    // The same key from the page as event object, as from an open edit, must not raise a page
    // copy.
    fromEdit.SetEventObject(page);
    fromEdit.m_keyCode = 'C';
    fromEdit.m_controlDown = true;
    page->GetEventHandler()->ProcessEvent(fromEdit);
    Pump();
    // Two copies and one paste come only from the three grid keys.
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(pastes, 1);
}

TEST_F(CTabGridTest, WhatThePageChangedSurvivesSavingAndOpening)
{
    LoadFive();
    const TerrionTest::CSeriesPageDriver driver = Driver();
    // Series 0 (Delta) is renamed.
    Grid().OnEndEditCell(CTabGrid::SeriesRow(0), CTabGrid::colName, L"Kept name");
    // The comment through the open report's "[Add]"; the report stays open.
    driver.ClickAt(driver.GripperToggle(2, false));
    ASSERT_TRUE(driver.WaitForReport(2));
    // The open report's comment link is found by its area.
    const std::optional<wxPoint> comment = driver.ReportArea(2, SeriesAreaComment);
    ASSERT_TRUE(comment);
    std::wstring commentShown = L"?";
    CCommentDlg::SetTestHook(
        [&](CCommentDlg& dialog)
        {
            commentShown = dialog.Edit()->GetValue().ToStdWstring();
            dialog.Edit()->SetValue(L"on the north wall\nafter rain");
            return wxID_OK;
        });
    driver.ClickAt(*comment);
    // A series without a comment opens the dialog empty.
    EXPECT_EQ(commentShown, L"");
    EXPECT_EQ(doc.GetComment(2), L"on the north wall\r\nafter rain");
    // Only series 4 (Bravo) is selected before its re-dating.
    SelectSeries(4, 4);
    CDateTimeDlg::SetTestHook(
        [](CDateTimeDlg& dialog)
        {
            dialog.DatePicker()->Field()->SetValue(L"08/03/2023");
            dialog.TimePicker()->Field()->SetValue(L"9:30:00 AM");
            return wxID_OK;
        });
    RightClick(CTabGrid::SeriesRow(4), CTabGrid::colDateTime);
    // The summary toggle of series 4 adds Bravo to the summary.
    driver.ClickAt(driver.GripperToggle(4, true));
    // Series 1 (Alpha) is deleted with a Yes, which leaves four series.
    SelectSeries(1, 1);
    services.answers = {CUserPrompts::answerYes};
    page->DeleteSelected();
    Pump();
    ASSERT_EQ(doc.GetSeriesCount(), 4);

    const CTempDir temp;
    // The project is written to a file in a temporary directory.
    const std::wstring path = (temp / "page.vnr").wstring();
    ASSERT_TRUE(doc.SaveFile(path));

    CFakeDocumentUi otherUi;
    // The file is opened by a second document with its own fake UI, so nothing is shared with the
    // first document.
    CTerrionDoc reopened(&otherUi);
    ASSERT_TRUE(reopened.Open(path, false));
    // After Alpha's removal the indexes shift: Echo is 1 with the comment and open report, Charlie
    // is 2 and Bravo is 3 with the summary and the new time.
    ASSERT_EQ(reopened.GetSeriesCount(), 4);
    EXPECT_EQ(reopened.GetName(0), L"Kept name");
    EXPECT_EQ(reopened.GetName(1), L"Echo");
    EXPECT_EQ(reopened.GetComment(1), L"on the north wall\r\nafter rain");
    EXPECT_TRUE(reopened.IsExpanded(1));
    EXPECT_EQ(reopened.GetName(3), L"Bravo");
    EXPECT_TRUE(reopened.IsInSummary(3));
    EXPECT_EQ(reopened.GetTime(3), 1691047800) << "3 August 2023 09:30 CEST";

    // Shown anew, with its report open, the project is not modified by the showing.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, L"reopened", wxDefaultPosition, wxSize(760, 520));
    // The new page and its frame are shown over the reopened document; the frame owns the page.
    auto* shown = new CTabGrid(frame, reopened, services);
    frame->Show();
    reopened.NotifyViews(nullptr, -1);
    Pump();
    // The re-dated series shows the hour without a leading zero.
    EXPECT_EQ(shown->Grid().GetItemText(CTabGrid::SeriesRow(3), CTabGrid::colDateTime),
              L"08/03/2023 9:30 AM");
    // The stored open flag opens series 1's report when the page is shown.
    EXPECT_GT(shown->Grid().GetRowHeight(CTabGrid::DetailRow(1)), 0);
    // Filling the page, including opening a report from the stored flag, must not mark the
    // document modified.
    EXPECT_FALSE(reopened.IsModified());
    // Neither does selecting a series.
    const TerrionTest::CSeriesPageDriver other(*shown);
    other.ClickAt(other.Centre(CTabGrid::SeriesRow(1), CTabGrid::colName));
    EXPECT_TRUE(shown->Grid().IsCellSelected(CTabGrid::SeriesRow(1), CTabGrid::colName));
    EXPECT_FALSE(reopened.IsModified());
    // Destroy only schedules the frame's deletion; the pump lets it happen before the reopened
    // document goes out of scope.
    frame->Destroy();
    Pump();
}

TEST_F(CTabGridTest, ClicksOnAnOpenReportSwitchTheOrderAndEditTheCommentThroughTheDocument)
{
    LoadFive();
    const TerrionTest::CSeriesPageDriver driver = Driver();
    doc.SetComment(2, L"old");
    page->OnToggleExpanded(2);
    ASSERT_TRUE(driver.WaitForReport(2));
    // The report's height before the comment grows, compared after OK.
    const int before = Grid().GetRowHeight(CTabGrid::DetailRow(2));

    // The diagram's order label switches the order.
    const std::optional<wxPoint> order = driver.ReportArea(2, SeriesAreaOrder);
    ASSERT_TRUE(order);
    // A click on the order label switches the diagram's order in the document.
    driver.ClickAt(*order);
    EXPECT_EQ(doc.GetDiagramOrder(2), DiagramOrderValue);

    // The comment opens the page's dialog with the series' comment; Cancel keeps it.
    std::optional<wxPoint> comment = driver.ReportArea(2, SeriesAreaComment);
    ASSERT_TRUE(comment);
    std::vector<std::wstring> shown;
    int answer = wxID_CANCEL;
    std::wstring typed;
    // The hook records the text shown, types `typed` and returns `answer`; the two variables set
    // what each click below does.
    CCommentDlg::SetTestHook(
        [&](CCommentDlg& dialog)
        {
            shown.push_back(dialog.Edit()->GetValue().ToStdWstring());
            dialog.Edit()->SetValue(typed);
            return answer;
        });
    // This text is typed and then cancelled, so it must not be stored.
    typed = L"ignored";
    driver.ClickAt(*comment);
    EXPECT_EQ(shown, std::vector<std::wstring>{L"old"});
    EXPECT_EQ(doc.GetComment(2), L"old");

    // OK stores it, and the open report takes the room the longer text needs.
    answer = wxID_OK;
    // Fourteen lines make the comment much longer than "old".
    typed = L"line one\nline two\nline three\nline four\nline five\nline six\nline seven\nline eight"
            L"\nline nine\nline ten\nline eleven\nline twelve\nline thirteen\nline fourteen";
    driver.ClickAt(*comment);
    // The second click opened the dialog a second time.
    ASSERT_EQ(shown.size(), 2u);
    // "line one", "\r\n", "line two", "\r\n" are 8 + 2 + 8 + 2 = 20 characters, so the newlines
    // are stored as "\r\n".
    EXPECT_EQ(doc.GetComment(2).substr(0, 20), L"line one\r\nline two\r\n");
    EXPECT_TRUE(doc.IsModified());
    // At once, measured for the new text, without waiting for paints.
    ASSERT_TRUE(driver.Report(2));
    // The report row grows at once, before any paint, to the report's new target height.
    EXPECT_GT(Grid().GetRowHeight(CTabGrid::DetailRow(2)), before);
    EXPECT_EQ(Grid().GetRowHeight(CTabGrid::DetailRow(2)), driver.Report(2)->GetTargetHeight());
    ASSERT_TRUE(driver.WaitForReport(2));
    EXPECT_TRUE(driver.ReportArea(2, SeriesAreaComment)) << "the new text is the link now";

    // Stored and opened again.
    const CTempDir temp;
    const std::wstring path = (temp / "comment.vnr").wstring();
    ASSERT_TRUE(doc.SaveFile(path));
    CFakeDocumentUi otherUi;
    CTerrionDoc reopened(&otherUi);
    ASSERT_TRUE(reopened.Open(path, false));
    // The reopened document keeps the comment, the diagram order and the open flag of series 2.
    EXPECT_EQ(reopened.GetComment(2), doc.GetComment(2));
    EXPECT_EQ(reopened.GetDiagramOrder(2), DiagramOrderValue);
    EXPECT_TRUE(reopened.IsExpanded(2));
}

TEST_F(CTabGridTest, EveryReadingBarOfAnOpenReportHasItsBalloonTip)
{
    LoadFive();
    const TerrionTest::CSeriesPageDriver driver = Driver();
    page->OnToggleExpanded(4); // readings 5, 6 and 7
    ASSERT_TRUE(driver.WaitForReport(4));
    // The grid has one tip window, which shows whichever bar the mouse is over.
    CGridTipWindow* tip = Grid().GetTipWindow();
    ASSERT_NE(tip, nullptr);
    // Each reading's bar is found by its hot-spot title. Moving the mouse over it must set the
    // tip's title and text: the value 4 + N for reading N, plus the current.
    for (int reading = 1; reading <= 3; ++reading)
    {
        const std::wstring title = L"Measurement number " + std::to_wstring(reading);
        const std::optional<wxPoint> bar = driver.HotSpot(4, title);
        ASSERT_TRUE(bar) << reading;
        driver.Mouse(wxEVT_MOTION, *bar);
        EXPECT_TRUE(tip->HasTool()) << reading;
        EXPECT_EQ(tip->GetTitle(), title);
        EXPECT_EQ(tip->GetText(), std::to_wstring(4 + reading) + L".0 k\u2126cm\n10 \u00b5A");
    }
    // Off the bars the tip goes.
    driver.Mouse(wxEVT_MOTION, driver.Centre(CTabGrid::SeriesRow(0), CTabGrid::colName));
    // Over a series row, away from the report, the tip loses its tool.
    EXPECT_FALSE(tip->HasTool());
}

TEST_F(CTabGridTest, TheRowsAreDrawnInTheSchemesColoursWithBarsAsLongAsTheirMeans)
{
    LoadFive(); // means 4, 2, 8, 0 and 6
    const TerrionTest::CSeriesPageDriver driver = Driver();
    page->OnToggleExpanded(0);
    ASSERT_TRUE(driver.WaitForReport(0));
    // Converts the grid's colour to a wxColour by its red, green and blue parts.
    auto colour = [](TGridColor c)
    {
        return wxColour(static_cast<unsigned char>(GridRed(c)), static_cast<unsigned char>(GridGreen(c)),
                        static_cast<unsigned char>(GridBlue(c)));
    };
    // Draws the whole grid into a bitmap, so the checks do not rely on the screen.
    auto shot = [&]
    {
        wxBitmap bitmap;
        EXPECT_TRUE(Grid().DrawToBitmap(&bitmap));
        return bitmap.ConvertToImage();
    };
    auto pixel = [](const wxImage& image, int x, int y)
    { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    // Counts how many pixels, starting at x, have colour c before another colour appears on line
    // y.
    auto run = [&](const wxImage& image, int x, int y, const wxColour& c)
    {
        int end = x;
        while (end < image.GetWidth() && pixel(image, end, y) == c)
            ++end;
        return end - x;
    };
    // Sums the heights of the rows above `row`; this holds only while the grid is not scrolled.
    auto top = [&](int row)
    {
        int y = 0;
        for (int r = 0; r < row; ++r)
            y += Grid().GetRowHeight(r);
        return y;
    };
    const wxImage image = shot();
    ASSERT_TRUE(image.IsOk());
    // The bar starts where the columns before Mean end.
    int barLeft = 0;
    for (int col = 0; col < CTabGrid::colMean; ++col)
        barLeft += Grid().GetColumnWidth(col);
    // A full bar is one pixel narrower than the Mean column.
    const int barWidth = Grid().GetColumnWidth(CTabGrid::colMean) - 1;
    // Bars scale to the largest mean, 8: mean 4 fills half of barWidth, mean 0 none, each within
    // one pixel.
    const double means[] = {4, 2, 8, 0, 6};
    for (int i = 0; i < 5; ++i)
    {
        const int y = top(CTabGrid::SeriesRow(i)) + 1; // above the texts
        EXPECT_NEAR(run(image, barLeft, y, colour(theColorScheme.GridBarColor)), barWidth * means[i] / 8, 1)
            << "series " << i;
        // Beside the gripper's images its light teal, behind the name the row colour.
        EXPECT_EQ(pixel(image, 70, y), colour(theColorScheme.RowTopColor)) << i;
        // Three pixels left of the Name column's right edge shows the row's lower colour.
        EXPECT_EQ(pixel(image, Grid().GetColumnWidth(0) + Grid().GetColumnWidth(1) - 3, y),
                  colour(theColorScheme.RowBottomColor))
            << i;
    }
    // The gripper shows its images: the collapsed series' "open" image is
    // not its ground, and the open series shows another image there.
    const CGridImageList& grippers = CSeriesImages::GridImages();
    // Counts the tile's opaque pixels in a 22 x 19 box, 11 and 9 up-left of the toggle's centre,
    // and requires every one of them to match the image.
    auto tileDrawn = [&](int series, int tile)
    {
        // The tile's top-left corner, from the middle the driver clicks.
        const wxPoint at = driver.GripperToggle(series, false) - wxPoint(11, 9);
        int same = 0;
        int opaque = 0;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 22; ++x)
                if (!grippers.IsTransparent(tile, x, y))
                {
                    ++opaque;
                    same += pixel(image, at.x + x, at.y + y) == colour(grippers.GetPixel(tile, x, y));
                }
        return opaque > 0 && same == opaque;
    };
    // Series 1 is closed and shows the collapsed tile; series 0 is open and shows the expanded
    // tile.
    EXPECT_TRUE(tileDrawn(1, CGridCellDetailGripper::ImageCollapsed));
    EXPECT_TRUE(tileDrawn(0, CGridCellDetailGripper::ImageExpanded));
    // The open report: its left cell from the light teal down to the row colour, the report on the row
    // colour.
    const int detail = CTabGrid::DetailRow(0);
    const int height = Grid().GetRowHeight(detail);
    // Sampled at the top of the detail row and two pixels above its bottom. The green parts must
    // be within 6 of the two row colours, as the shade runs from one to the other.
    const wxColour upper = pixel(image, 20, top(detail));
    const wxColour lower = pixel(image, 20, top(detail) + height - 2);
    EXPECT_NEAR(upper.Green(), GridGreen(theColorScheme.RowTopColor), 6);
    EXPECT_NEAR(lower.Green(), GridGreen(theColorScheme.RowBottomColor), 6);
    // Inside the Mean column of the open report the ground is the row colour.
    EXPECT_EQ(pixel(image, barLeft + barWidth - 3, top(detail) + 2), colour(theColorScheme.RowBottomColor));

    // A selected series draws its bar in the selected colour.
    Click(CTabGrid::SeriesRow(2), CTabGrid::colTotal);
    const wxImage selected = shot();
    EXPECT_NEAR(
        run(selected, barLeft, top(CTabGrid::SeriesRow(2)) + 1, colour(theColorScheme.GridBarSelectedColor)),
        barWidth, 1);
}

TEST_F(CTabGridTest, OneSeriesOrEqualMeansFillTheirBars)
{
    // A single series with equal readings has a mean of 3, which is also the largest mean.
    doc.AddSeries({Object(21, {3, 3})}, false);
    Pump();
    const TerrionTest::CSeriesPageDriver driver = Driver();
    // The bar's value equals its maximum, so the bar must fill the cell.
    EXPECT_DOUBLE_EQ(driver.Bar(0)->GetValue(), driver.Bar(0)->GetMax());
    SGridRect cell;
    ASSERT_TRUE(Grid().GetPlainCellRect(1, CTabGrid::colMean, &cell));
    // The bar's right edge reaches the cell's right edge.
    EXPECT_EQ(driver.Bar(0)->BarRect(cell, false).right, cell.right);
    EXPECT_EQ(driver.Bar(0)->GetBarColor(), theColorScheme.GridBarColor);
    EXPECT_EQ(driver.Bar(0)->GetSelectedBarColor(), theColorScheme.GridBarSelectedColor);
}

TEST_F(CTabGridTest, APageThatIsGoneIsNoLongerNotified)
{
    LoadFive();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, L"second");
    // The second page registers itself as a view of the same document.
    auto* second = new CTabGrid(frame, doc, services);
    CDocumentView* view = second;
    frame->Destroy();
    Pump();
    // After the frame is destroyed the document must no longer hold the page, so RemoveView finds
    // nothing.
    EXPECT_FALSE(doc.RemoveView(view)) << "the page unregistered itself";
    // The refill must reach only the first page, whose rows stay 2 * 5 + 1 = 11.
    doc.NotifyViews(nullptr, -1);
    Pump();
    EXPECT_EQ(Grid().GetRowCount(), 11);
}

TEST_F(CTabGridTest, ANotificationForASeriesThatIsGoneIsIgnored)
{
    LoadFive();
    const std::wstring shown = Cell(4, CTabGrid::colName);
    // Series 4 is removed, but the hint names an index that no longer exists.
    doc.RemoveSeries(4);
    doc.NotifyViews(nullptr, 4);
    Pump();
    // The row at index 4 keeps its old text and the row count stays until a full refill.
    EXPECT_EQ(Cell(4, CTabGrid::colName), shown) << "the row waits for the refill";
    EXPECT_EQ(Grid().GetRowCount(), 11);
    doc.NotifyViews(nullptr, -1);
    Pump();
    // The full refill drops the removed series: 2 * 4 + 1 = 9 rows.
    EXPECT_EQ(Grid().GetRowCount(), 9);
}

} // namespace

namespace
{

/// Keeps what the screen shows of an open dialog, and of a drop-down over it.
void SaveScreenshot(wxDialog& dialog, const wxString& name, wxWindow* dropDown = nullptr)
{
    // A drop-down lies over its dialog already; the dialog raised would cover it.
    if (!dropDown)
        dialog.Raise();
    // Ten pumps with 20 ms pauses give the dialog time to paint before the screen is read.
    for (int i = 0; i < 10; ++i)
    {
        Pump();
        wxMilliSleep(20);
    }
    // With a drop-down the picture covers both it and the dialog.
    const wxRect rect =
        dropDown ? dialog.GetScreenRect().Union(dropDown->GetScreenRect()) : dialog.GetScreenRect();
    const wxImage shot = TerrionTest::ScreenImage(rect);
    // Creates the artefact directory and any missing parents before saving.
    wxFileName::Mkdir(TERRION_VIEWS_ARTEFACTS, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(shot.SaveFile(wxString(TERRION_VIEWS_ARTEFACTS) + L"/" + name, wxBITMAP_TYPE_PNG));
}

TEST(CViewDialogs, TheDateTimeDialogShowsTheCurrentStampWithSecondsInTheChosenPatterns)
{
    CDateTimeDlg dialog(nullptr, 0x0303); // dd.MM.yyyy, HH:mm
    // The original and the new stamp start out equal, 42 seconds after kFirstTime.
    dialog.SetOriginalTime(kFirstTime + 42);
    dialog.SetNewTime(kFirstTime + 42);
    wxString date;
    wxString time;
    wxString pickedDate;
    wxString pickedTime;
    // CallAfter runs the lambda once ShowModal's event loop is running, where the dialog is open.
    wxTheApp->CallAfter(
        [&]
        {
            date = dialog.ShownDate();
            time = dialog.ShownTime();
            pickedDate = dialog.DatePicker()->Field()->GetValue();
            pickedTime = dialog.TimePicker()->Field()->GetValue();
            SaveScreenshot(dialog, L"date_time_dialog.png");
            // One day and one hour later on the clock.
            dialog.DatePicker()->Field()->SetValue(L"16.01.2023");
            dialog.TimePicker()->Field()->SetValue(L"11:00:42");
            dialog.EndModal(wxID_OK);
        });
    // ShowModal returns after the lambda ends the dialog with OK.
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(date, L"15.01.2023");
    EXPECT_EQ(time, L"10:00:42") << "HH:mm shows its seconds";
    EXPECT_EQ(pickedDate, L"15.01.2023") << "the new stamp starts from the current one, in the same patterns";
    EXPECT_EQ(pickedTime, L"10:00:42");
    // One day and one hour on the clock give 24 * 3600 + 3600 = 90000 seconds.
    EXPECT_EQ(dialog.GetOffset(), 25 * 3600);
    EXPECT_EQ(dialog.GetTitle(), L"Adjust time");
}

/// A click on one of a dialog's buttons, through the button's own handlers.
void Press(wxDialog& dialog, int id)
{
    // Finds the button among the dialog's children; a missing button ends the calling test.
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // The click goes through the button's own handlers, so the dialog's checks run, unlike a
    // direct EndModal.
    button->GetEventHandler()->ProcessEvent(click);
}

TEST(CViewDialogs, TheTwelveHourDialogShowsTheMarkerAndRefusesOkOnATextThatNamesNoTime)
{
    CDateTimeDlg dialog(nullptr, 0x0000); // MM/dd/yyyy, h:mm tt
    // 2 * 3600 + 30 * 60 + 5 = 9005 seconds after kFirstTime; the dialog shows it as 12:30:05 PM.
    const std::int64_t halfPastTwelve = kFirstTime + 2 * 3600 + 30 * 60 + 5;
    dialog.SetOriginalTime(halfPastTwelve);
    dialog.SetNewTime(halfPastTwelve);
    wxString shown;
    wxString start;
    bool refused = false;
    wxTheApp->CallAfter(
        [&]
        {
            shown = dialog.ShownDate() + L" " + dialog.ShownTime();
            start =
                dialog.DatePicker()->Field()->GetValue() + L" " + dialog.TimePicker()->Field()->GetValue();
            // The date's drop-down is opened and waited for, so the screenshot shows it over the
            // dialog.
            dialog.DatePicker()->DropDown()->Popup();
            PumpUntil([&] { return dialog.DatePicker()->DropDown()->IsPopupShown(); });
            SaveScreenshot(dialog, L"date_time_dialog_calendar.png",
                           dialog.DatePicker()->DropDown()->GetPopupWindow());
            dialog.DatePicker()->DropDown()->Dismiss();
            // 13 o'clock has no afternoon marker on a 12-hour clock.
            dialog.TimePicker()->Field()->SetValue(L"1:30:05 PM");
            dialog.TimePicker()->Field()->SetValue(L"13:30:05 PM");
            Press(dialog, wxID_OK);
            // The dialog is still modal after OK, so OK was refused.
            refused = dialog.IsModal();
            SaveScreenshot(dialog, L"date_time_dialog_12h.png");
            // With a readable time again, OK closes the dialog.
            dialog.TimePicker()->Field()->SetValue(L"1:30:05 PM");
            Press(dialog, wxID_OK);
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(shown, L"01/15/2023 12:30:05 PM");
    EXPECT_EQ(start, L"01/15/2023 12:30:05 PM");
    EXPECT_TRUE(refused) << "OK is refused while the time field names no time";
    // From 12:30:05 PM to 1:30:05 PM on the same date is 3600 seconds.
    EXPECT_EQ(dialog.GetOffset(), 3600);
}

TEST(CViewDialogs, TheCommentDialogShowsTheCommentOverItsButtons)
{
    CCommentDlg dialog(nullptr);
    // "\r\n" goes into the dialog; its edit shows "\n", and what comes back has "\r\n" again.
    dialog.SetComment(L"first\r\nsecond");
    wxString shown;
    wxTheApp->CallAfter(
        [&]
        {
            shown = dialog.Edit()->GetValue();
            SaveScreenshot(dialog, L"comment_dialog.png");
            // The appended line's "\n" comes back as "\r\n" too.
            dialog.Edit()->AppendText(L"\nthird");
            dialog.EndModal(wxID_OK);
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(shown, L"first\nsecond");
    EXPECT_EQ(dialog.GetComment(), L"first\r\nsecond\r\nthird");
    EXPECT_EQ(dialog.GetTitle(), L"Please enter a comment");
}

} // namespace
