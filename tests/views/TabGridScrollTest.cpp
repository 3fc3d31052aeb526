// Scrolling the series page to its last series around open reports: the
// scroll range follows the reports' rows however they open or close, and
// Ctrl+End, the wheel, the scroll bar and Down each bring the last series
// row into view whole, with whole-row and with pixel scrolling.

#include "grid/GridCtrl.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/views/SeriesPageDriver.h"
#include "tests/views/TabGridFixture.h"
#include "views/wx/TabGrid.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/window.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using TerrionTest::Object;

constexpr int kSeries = 4;

/// Readings enough for a report taller than the page.
std::vector<double> ManyReadings()
{
    std::vector<double> values;
    for (int i = 0; i < 80; ++i)
        values.push_back(10.0 + i % 7);
    return values;
}

enum class NOpening
{
    TallReportByItsToggle,
    TwoSmallReportsOneAfterTheOther,
    ExpandAll,
    StoredOpen,
};

struct SOpenCase
{
    const char* name;
    NOpening opening;
    bool wholeRows;
};

class CTabGridScrollTest : public TerrionTest::CTabGridFixture
{
public:
    void SetUp() override
    {
        CTabGridFixture::SetUp();
        // Tall enough for any small report, not for the tall one.
        page->GetParent()->SetSize(wxSize(760, 720));
        Pump();
    }

    /// The first series' report is taller than the page, the others are small.
    void LoadTall()
    {
        doc.AddSeries({Object(11, ManyReadings()), Object(12, {2, 4}), Object(13, {3}), Object(14, {5, 6})},
                      false);
        Pump();
        ApplyScrolling();
    }

    /// Four small reports: one open fits the page, two do not.
    void LoadSmall()
    {
        doc.AddSeries({Object(11, {3, 5}), Object(12, {2, 4}), Object(13, {3}), Object(14, {5, 6})}, false);
        Pump();
        ApplyScrolling();
    }

    /// The page scrolls by pixels; the case's scrolling is set once the rows exist (a fill sets pixels
    /// again).
    void ApplyScrolling();
    void Open(NOpening opening);
    bool wholeRows = false;

    /// A page where the rows and one small report fit, but not two.
    void FitOneSmallReport()
    {
        const std::unique_ptr<CGridSurface> measure = Grid().GetHost()->HostMeasureSurface();
        ASSERT_TRUE(measure);
        const int report = Driver().Report(0)->MeasureRowHeight(
            *measure, Grid().GetMergedColumnWidth(CTabGrid::colName, CTabGrid::DetailRow(0)));
        const int rows = Grid().GetVirtualHeight();
        wxWindow* frame = page->GetParent();
        frame->SetSize(frame->GetSize() +
                       wxSize(0, rows + report + report / 3 - Grid().GetSize().GetHeight()));
        ASSERT_TRUE(PumpUntil([&] { return Grid().GetSize().GetHeight() == rows + report + report / 3; }));
    }

    /// Opens a report by its toggle and lets its animation end.
    void OpenByToggle(int series)
    {
        const TerrionTest::CSeriesPageDriver driver = Driver();
        driver.ClickAt(driver.GripperToggle(series, false));
        ASSERT_TRUE(doc.IsExpanded(series));
        ASSERT_TRUE(driver.WaitForReport(series));
        Pump();
    }

    /// The range ends where the rows end, for the client area the window
    /// shows: the bars the grid decided on are the ones shown, and the
    /// highest position puts the last row's bottom on the client's bottom.
    ::testing::AssertionResult RangeFitsClient()
    {
        CGridCtrl& grid = Grid();
        const wxSize outer = grid.GetSize();
        const wxSize client = grid.GetClientSize();
        const bool vertical = grid.IsScrollBarShown(SB_VERT);
        const int body = client.GetHeight() - grid.GetFixedRowHeight();
        const int content = grid.GetVirtualHeight() - grid.GetFixedRowHeight();
        std::ostringstream faults;
        if (vertical != (client.GetWidth() < outer.GetWidth()))
            faults << " vertical bar " << vertical << " beside a client " << client.GetWidth() << " of "
                   << outer.GetWidth() << " wide;";
        if (grid.IsScrollBarShown(SB_HORZ) != (client.GetHeight() < outer.GetHeight()))
            faults << " horizontal bar " << grid.IsScrollBarShown(SB_HORZ) << " under a client "
                   << client.GetHeight() << " of " << outer.GetHeight() << " high;";
        if (vertical != (content > body))
            faults << " vertical bar " << vertical << " for " << content << " pixels of rows in " << body
                   << ";";
        if (vertical && (grid.GetScrollPage(SB_VERT) != body || grid.GetScrollMax(SB_VERT) != content - 1))
            faults << " page " << grid.GetScrollPage(SB_VERT) << " and maximum " << grid.GetScrollMax(SB_VERT)
                   << " for a body of " << body << " and " << content << " pixels of rows;";
        if (faults.str().empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << faults.str();
    }

    /// A row lies within the client area below the heading (its bottom
    /// grid line may rest on the client's edge).
    ::testing::AssertionResult ShownWhole(int row)
    {
        SGridRect rect;
        if (!Grid().GetCellRect(row, CTabGrid::colName, &rect))
            return ::testing::AssertionFailure() << "row " << row << " lies above the view";
        const int bottom = Grid().GetClientSize().GetHeight();
        if (rect.top < Grid().GetFixedRowHeight() || rect.bottom > bottom)
            return ::testing::AssertionFailure() << "row " << row << " spans " << rect.top << ".."
                                                 << rect.bottom << " in a client area 0.." << bottom - 1;
        return ::testing::AssertionSuccess();
    }

    /// The last row that has a height: the last series row, or its open report.
    int LastShownRow()
    {
        int row = Grid().GetRowCount() - 1;
        while (row > 0 && Grid().GetRowHeight(row) <= 0)
            --row;
        return row;
    }

    /// Back at the top with the focus on the first series.
    void Home()
    {
        Grid().SetFocusCell(CTabGrid::SeriesRow(0), CTabGrid::colName);
        Key(WXK_HOME, wxMOD_CONTROL);
        ASSERT_EQ(Grid().GetScrollPos32(SB_VERT), 0);
    }

    void Wheel(int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(&Grid());
        event.SetPosition(wxPoint(200, 200));
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        Grid().GetEventHandler()->ProcessEvent(event);
    }

    void ScrollBar(wxEventType type, int position)
    {
        wxScrollWinEvent event(type, position, wxVERTICAL);
        event.SetEventObject(&Grid());
        Grid().GetEventHandler()->ProcessEvent(event);
    }

    /// Each way to the end of the page shows the last series row whole.
    void ExpectEveryWayReachesTheLastSeries()
    {
        // A loaded display lays the new bar out late: the columns follow once it has.
        EXPECT_TRUE(PumpUntil([&] { return !Grid().IsScrollBarShown(SB_HORZ); }))
            << "the columns fit beside the vertical bar";
        ASSERT_TRUE(RangeFitsClient());
        const int last = CTabGrid::SeriesRow(kSeries - 1);
        EXPECT_FALSE(ShownWhole(LastShownRow())) << "out of view at first";

        Home();
        Key(WXK_END, wxMOD_CONTROL);
        EXPECT_TRUE(ShownWhole(LastShownRow())) << "Ctrl+End";
        EXPECT_EQ(Grid().GetFocusCell().row, last) << "the focus rests on the last series";
        EXPECT_EQ(Grid().GetTopLeftNonFixedCell().col, CTabGrid::colId) << "the toggles stay in view";

        Home();
        for (int notch = 0; notch < 400; ++notch)
        {
            const int before = Grid().GetScrollPos32(SB_VERT);
            Wheel(-120);
            Pump();
            if (Grid().GetScrollPos32(SB_VERT) == before)
                break;
        }
        EXPECT_TRUE(ShownWhole(LastShownRow())) << "the wheel";

        // The thumb dragged to the end of the bar, as the window has the bar.
        Home();
        const int end = Grid().GetScrollRange(wxVERTICAL) - Grid().GetScrollThumb(wxVERTICAL);
        ScrollBar(wxEVT_SCROLLWIN_THUMBTRACK, end);
        ScrollBar(wxEVT_SCROLLWIN_THUMBRELEASE, end);
        Pump();
        EXPECT_TRUE(ShownWhole(LastShownRow())) << "the scroll bar's thumb";

        // Down from series to series (over any open report) follows the focus.
        Home();
        for (int press = 0; press < 3 * kSeries && Grid().GetFocusCell().row != last; ++press)
            Key(WXK_DOWN);
        ASSERT_EQ(Grid().GetFocusCell().row, last);
        EXPECT_TRUE(Grid().IsCellSelected(last, CTabGrid::colName));
        EXPECT_TRUE(ShownWhole(last)) << "Down";
        EXPECT_TRUE(RangeFitsClient());
    }
};

void PrintTo(const SOpenCase& c, std::ostream* os)
{
    *os << c.name << (c.wholeRows ? " by whole rows" : " by pixels");
}

void CTabGridScrollTest::Open(NOpening opening)
{
    switch (opening)
    {
    case NOpening::TallReportByItsToggle:
        LoadTall();
        OpenByToggle(0);
        break;
    case NOpening::TwoSmallReportsOneAfterTheOther:
        LoadSmall();
        FitOneSmallReport();
        OpenByToggle(0);
        ASSERT_FALSE(Grid().IsScrollBarShown(SB_VERT)) << "one small report fits";
        OpenByToggle(1);
        break;
    case NOpening::ExpandAll:
        LoadTall();
        page->ExpandAll(true);
        Pump();
        break;
    case NOpening::StoredOpen:
        LoadTall();
        doc.SetExpanded(0, true);
        doc.SetExpanded(2, true);
        doc.NotifyViews(nullptr, -1);
        Pump();
        ApplyScrolling();
        break;
    }
}

class CTabGridScrollWaysTest : public CTabGridScrollTest, public ::testing::WithParamInterface<SOpenCase>
{
};

TEST_P(CTabGridScrollWaysTest, EveryWayReachesTheLastSeries)
{
    wholeRows = GetParam().wholeRows;
    Open(GetParam().opening);
    if (HasFatalFailure())
        return;
    ASSERT_GT(Grid().GetVirtualHeight(), Grid().GetClientSize().GetHeight()) << "the page needs its bar";
    ExpectEveryWayReachesTheLastSeries();
}

void CTabGridScrollTest::ApplyScrolling()
{
    Grid().SetWholeRowScrolling(wholeRows);
}

std::vector<SOpenCase> BothScrollings()
{
    const SOpenCase openings[] = {
        {"TallReportByItsToggle", NOpening::TallReportByItsToggle, false},
        {"TwoSmallReportsOneAfterTheOther", NOpening::TwoSmallReportsOneAfterTheOther, false},
        {"ExpandAll", NOpening::ExpandAll, false},
        {"StoredOpen", NOpening::StoredOpen, false},
    };
    std::vector<SOpenCase> cases;
    for (const SOpenCase& c : openings)
        for (const bool wholeRows : {false, true})
        {
            SOpenCase both = c;
            both.wholeRows = wholeRows;
            cases.push_back(both);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Opened, CTabGridScrollWaysTest, ::testing::ValuesIn(BothScrollings()),
                         [](const auto& info) {
                             return std::string(info.param.name) +
                                    (info.param.wholeRows ? "WholeRows" : "Pixels");
                         });

TEST_F(CTabGridScrollTest, TheRangeFollowsAReportFrameByFrameAndAllReportsAtOnce)
{
    LoadTall();
    const TerrionTest::CSeriesPageDriver driver = Driver();
    const int detail = CTabGrid::DetailRow(0);
    const int meanWidth = Grid().GetColumnWidth(CTabGrid::colMean);
    // Every frame of the opening: the range is that of the rows as they are.
    driver.ClickAt(driver.GripperToggle(0, false));
    int frames = 0;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            ++frames;
            EXPECT_TRUE(RangeFitsClient()) << "opening, row " << Grid().GetRowHeight(detail) << " high";
            return !driver.Report(0)->IsExpanding() &&
                   Grid().GetRowHeight(detail) == driver.Report(0)->GetTargetHeight();
        }));
    EXPECT_GT(frames, 3) << "frame by frame";
    ASSERT_TRUE(Grid().IsScrollBarShown(SB_VERT));
    // The mean-value column gives the bar its room: no horizontal bar for a few pixels.
    ASSERT_TRUE(PumpUntil([&] { return Grid().GetColumnWidth(CTabGrid::colMean) < meanWidth; }));
    EXPECT_EQ(Grid().GetColumnWidth(CTabGrid::colMean),
              meanWidth - (Grid().GetSize().GetWidth() - Grid().GetClientSize().GetWidth()));
    EXPECT_FALSE(Grid().IsScrollBarShown(SB_HORZ));

    // Closed again from the bottom of the page: the position follows the shrinking range.
    Grid().SetFocusCell(CTabGrid::SeriesRow(0), CTabGrid::colName);
    Key(WXK_END, wxMOD_CONTROL);
    ASSERT_GT(Grid().GetScrollPos32(SB_VERT), 0);
    page->OnToggleExpanded(0);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            EXPECT_TRUE(RangeFitsClient()) << "closing, row " << Grid().GetRowHeight(detail) << " high";
            EXPECT_TRUE(ShownWhole(LastShownRow()))
                << "closing, row " << Grid().GetRowHeight(detail) << " high";
            return Grid().GetRowHeight(detail) == 0;
        }));
    Pump();
    EXPECT_FALSE(Grid().IsScrollBarShown(SB_VERT));
    EXPECT_EQ(Grid().GetScrollPos32(SB_VERT), 0);
    EXPECT_TRUE(RangeFitsClient());
    EXPECT_TRUE(PumpUntil([&] { return Grid().GetColumnWidth(CTabGrid::colMean) == meanWidth; }))
        << "the column takes the bar's room back: " << Grid().GetColumnWidth(CTabGrid::colMean);

    // Expand all and Collapse all: the bars follow all rows at once.
    page->ExpandAll(true);
    Pump();
    EXPECT_TRUE(Grid().IsScrollBarShown(SB_VERT));
    EXPECT_TRUE(RangeFitsClient());
    Key(WXK_END, wxMOD_CONTROL);
    EXPECT_TRUE(ShownWhole(LastShownRow()));
    page->ExpandAll(false);
    Pump();
    EXPECT_FALSE(Grid().IsScrollBarShown(SB_VERT));
    EXPECT_EQ(Grid().GetScrollPos32(SB_VERT), 0);
    EXPECT_TRUE(RangeFitsClient());
    EXPECT_TRUE(ShownWhole(CTabGrid::SeriesRow(kSeries - 1)));
}

enum class NViewAnchor
{
    NoFocus,         ///< the series at the top stays at the top
    FocusInView,     ///< the focused series stays where it is
    FocusOutOfView,  ///< as without a focus
    LastFocusInView, ///< the focused last series stays on the bottom line, its report below the view
};

struct SExpandAllCase
{
    const char* name;
    bool expand;
    NViewAnchor anchor;
    /// Where the view stands before, as a share of the scroll range.
    double position;
};

void PrintTo(const SExpandAllCase& c, std::ostream* os)
{
    *os << c.name;
}

class CTabGridExpandAllViewTest : public CTabGridScrollTest,
                                  public ::testing::WithParamInterface<SExpandAllCase>
{
};

/// Enough series that the reports move a series far from its old pixel position.
constexpr int kManySeries = 2500;

TEST_P(CTabGridExpandAllViewTest, TheViewKeepsItsSeries)
{
    const SExpandAllCase& c = GetParam();
    std::vector<Device::TTerrionObject> objects;
    for (int i = 0; i < kManySeries; ++i)
        objects.push_back(Object(i + 1, {2.0 + i % 5, 4.0}));
    doc.AddSeries(objects, false);
    Pump();
    CGridCtrl& grid = Grid();
    ASSERT_EQ(grid.GetRowCount(), 2 * kManySeries + 1);
    if (!c.expand)
    {
        page->ExpandAll(true);
        Pump();
    }
    const int fixed = grid.GetFixedRowHeight();
    const int highest = grid.GetScrollMax(SB_VERT) - grid.GetScrollPage(SB_VERT) + 1;
    ASSERT_GT(highest, 0);
    grid.SetScrollPos32(SB_VERT, static_cast<int>(highest * c.position));
    Pump();

    // The series in the body's first pixel line, and the focus where the case puts it.
    const int topSeries = CTabGrid::SeriesOfRow(grid.GetCellFromPt({5, fixed}).row);
    ASSERT_GE(topSeries, 0);
    int focused = -1;
    if (c.anchor == NViewAnchor::FocusOutOfView)
        focused = std::max(0, topSeries - 10);
    else if (c.anchor == NViewAnchor::FocusInView)
    {
        // The middle one of the series whose rows are in view whole.
        std::vector<int> whole;
        SGridRect rect;
        for (int s = topSeries;
             s < kManySeries && (!grid.GetCellRect(CTabGrid::SeriesRow(s), CTabGrid::colName, &rect) ||
                                 rect.top < grid.GetClientSize().GetHeight());
             ++s)
            if (ShownWhole(CTabGrid::SeriesRow(s)))
                whole.push_back(s);
        ASSERT_FALSE(whole.empty());
        focused = whole[whole.size() / 2];
    }
    else if (c.anchor == NViewAnchor::LastFocusInView)
        focused = kManySeries - 1;
    const bool focusInView = c.anchor == NViewAnchor::FocusInView || c.anchor == NViewAnchor::LastFocusInView;
    if (focused >= 0)
        grid.SetFocusCell(CTabGrid::SeriesRow(focused), CTabGrid::colName);
    else
        grid.SetFocusCell(-1, -1);
    Pump();
    SGridRect before;
    if (focusInView)
    {
        ASSERT_TRUE(ShownWhole(CTabGrid::SeriesRow(focused)));
    }
    else if (focused >= 0)
    {
        ASSERT_FALSE(grid.GetCellRect(CTabGrid::SeriesRow(focused), CTabGrid::colName, &before))
            << "the focused series lies above the view";
    }
    const int kept = focusInView ? focused : topSeries;
    if (focusInView)
    {
        ASSERT_TRUE(grid.GetCellRect(CTabGrid::SeriesRow(kept), CTabGrid::colName, &before));
    }

    page->ExpandAll(c.expand);
    Pump();
    ASSERT_EQ(doc.IsExpanded(kManySeries / 2), c.expand);
    SGridRect after;
    ASSERT_TRUE(grid.GetCellRect(CTabGrid::SeriesRow(kept), CTabGrid::colName, &after))
        << "series " << kept << " lies above the view, the top shows series "
        << CTabGrid::SeriesOfRow(grid.GetCellFromPt({5, fixed}).row);
    EXPECT_TRUE(ShownWhole(CTabGrid::SeriesRow(kept)));
    if (focusInView)
    {
        EXPECT_EQ(after.top, before.top) << "the focused series stays where it was";
    }
    else
    {
        EXPECT_EQ(after.top, fixed) << "the series at the top stays at the top";
    }
    EXPECT_TRUE(RangeFitsClient());
}

std::vector<SExpandAllCase> ExpandAllCases()
{
    std::vector<SExpandAllCase> cases;
    for (const bool expand : {true, false})
    {
        // Expanding from the end of the list, where the last series is in view; collapsing from its middle.
        const double position = expand ? 1.0 : 0.5;
        cases.push_back(
            {expand ? "ExpandWithoutFocus" : "CollapseWithoutFocus", expand, NViewAnchor::NoFocus, position});
        cases.push_back(
            {expand ? "ExpandWithFocus" : "CollapseWithFocus", expand, NViewAnchor::FocusInView, position});
        cases.push_back({expand ? "ExpandWithFocusElsewhere" : "CollapseWithFocusElsewhere", expand,
                         NViewAnchor::FocusOutOfView, position});
    }
    cases.push_back({"ExpandWithTheLastSeriesFocused", true, NViewAnchor::LastFocusInView, 1.0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ExpandAll, CTabGridExpandAllViewTest, ::testing::ValuesIn(ExpandAllCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
