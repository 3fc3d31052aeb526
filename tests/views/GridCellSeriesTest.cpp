// The series report cell in a grid shaped like the series page: its height,
// its blocks and their layout, the comment, the diagram's bars and tips, the
// clickable texts and the row's opening and closing.
#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "tests/grid/GridTestCells.h"
#include "tests/views/RecordingSurface.h"
#include "tests/views/ViewsDocument.h"
#include "views/ColorScheme.h"
#include "views/GridCellSeries.h"
#include "views/SeriesCellUi.h"
#include "views/SeriesDiagram.h"
#include "views/SeriesReportBlocks.h"

namespace TerrionTest
{
namespace
{

using NOp = CRecordingSurface::NOp;
constexpr int kUnit = 7; // the recording surface's character width

/// The series page's rows on a fake 1400 x 1200 window: per series a 22-pixel
/// series row and a collapsed detail row whose columns 1-5 (200 pixels each)
/// are one report cell bound to the document.
struct SSeriesGrid : SGridFixture
{
    // Lays out the page's rows. Row 0 is the fixed heading. Series i gets its series row at 2i + 1
    // and its report row at 2i + 2, so three series give seven rows. Only the report rows start at
    // height 0.
    explicit SSeriesGrid(const std::vector<SReportSeries>& series, int columnWidth = 200)
        : SGridFixture(1400, 1200)
    {
        // The document holds its series before any cell below is bound to an index in it.
        FillDocument(doc, series);
        const int n = static_cast<int>(series.size());
        grid.SetRowCount(2 * n + 1);
        grid.SetColumnCount(6);
        grid.SetFixedRowCount(1);
        grid.SetListMode(true);
        // For r > 0, even rows are the collapsed report rows. Row 0, the heading, and every odd
        // series row are 22 pixels high.
        for (int r = 0; r < 2 * n + 1; ++r)
            grid.SetRowHeight(r, r > 0 && r % 2 == 0 ? 0 : 22);
        grid.SetColumnWidth(0, 100);
        for (int c = 1; c < 6; ++c)
            grid.SetColumnWidth(c, columnWidth);
        for (int i = 0; i < n; ++i)
        {
            // d is series i's report row: 2, 4, 6 for the first three series.
            const int d = 2 * i + 2;
            // Every cell of the span gets the series type before the merge. Report() then reads
            // the span's first cell, column 1.
            for (int c = 1; c < 6; ++c)
                grid.SetCellType<CGridCellSeries>(d, c);
            grid.MergeCells(d, 1, 5);
            Report(i)->SetSeries(&doc, i);
            Report(i)->SetBackColor(theColorScheme.RowBottomColor);
        }
    }
    // dynamic_cast yields nullptr if cell (2i + 2, 1) is not a CGridCellSeries.
    CGridCellSeries* Report(int i) { return dynamic_cast<CGridCellSeries*>(grid.GetCell(2 * i + 2, 1)); }
    /// One paint of the window.
    CRecordingSurface Paint()
    {
        CRecordingSurface dc;
        // A whole grid paint. This is what moves an animating row one step when no UI is set, as
        // TheRowOpensAndClosesAStepPerPaint shows.
        grid.OnDraw(dc, false);
        return dc;
    }
    /// The report of series i drawn by itself in a cell `width` wide and 400 high.
    CRecordingSurface Draw(int i, int width = 1000, bool printing = false)
    {
        CRecordingSurface dc(printing);
        // The rect's right and bottom are inclusive: width 1000 covers x 100..1099, and 44..443 is
        // 400 rows. The recorded positions come out relative to the cell: tests expect tops such
        // as 10 and click at the drawn coordinates directly.
        Report(i)->Draw(&dc, 2 * i + 2, 1, SGridRect{100, 44, 100 + width - 1, 443}, false, printing);
        return dc;
    }

    CTerrionDoc doc;
};

// Records what the cell asks of its page. It never runs an animation itself; the test steps it
// with AdvanceAnimation.
class CFakeCellUi : public CSeriesCellUi
{
public:
    void CommentClicked(int series) override { clicked.push_back(series); }
    void ScheduleAnimation(CGridCellSeries& cell) override
    {
        ++scheduled;
        last = &cell;
    }
    std::vector<int> clicked;
    int scheduled = 0;
    CGridCellSeries* last = nullptr;
};

TEST(GridCellSeries, TheRowHeightFor0_1And250Readings)
{
    SSeriesGrid g({SeriesOf(0), SeriesOf(1), SeriesOf(250)});
    // A plain surface used only for measuring; nothing drawn on it is checked.
    CRecordingSurface dc;
    // Up to 25 readings the 300-pixel diagram is the tallest block: 300 x 1.07.
    EXPECT_EQ(g.Report(0)->MeasureRowHeight(dc, 1000), 321);
    EXPECT_EQ(g.Report(1)->MeasureRowHeight(dc, 1000), 321);
    // 250 readings stand in columns under the diagram, as tall as six
    // columns beside the statistics need: 43 lines, 594 pixels, + 300.
    EXPECT_EQ(g.Report(2)->MeasureRowHeight(dc, 1000), static_cast<int>((300 + 594) * 1.07));
    // Wider, eight columns of 32 fit, shorter than statistics and settings (500).
    EXPECT_EQ(g.Report(2)->MeasureRowHeight(dc, 1200), static_cast<int>((300 + 500) * 1.07));
    // The measure and the draw agree.
    g.Draw(2);
    // After a draw at 1000 pixels the cell's target height is the same 956 that the measure at
    // 1000 gave.
    EXPECT_EQ(g.Report(2)->GetTargetHeight(), static_cast<int>((300 + 594) * 1.07));
}

TEST(GridCellSeries, ASeriesWithoutReadingsShowsNoneOfItsFigures)
{
    SSeriesGrid g({SeriesOf(0)});
    const CRecordingSurface dc = g.Draw(0);
    const std::vector<std::wstring> texts = dc.Texts();
    auto count = [&](const std::wstring& text) { return std::count(texts.begin(), texts.end(), text); };
    EXPECT_EQ(count(L"= 0"), 1);
    // With no readings, four figures show "--" in place of a value.
    EXPECT_EQ(count(L"= -- k\u2126cm"), 4);
    EXPECT_EQ(count(L"[measurement order]"), 0);
    EXPECT_TRUE(dc.Of(NOp::Rectangle).empty());
    EXPECT_FALSE(dc.Of(NOp::Line).empty()); // the value axis is still there
    // Every save the drawing makes on the surface is restored by its end.
    EXPECT_EQ(dc.SaveDepth(), 0);
}

TEST(GridCellSeries, TheBlocksGoSideBySideUnderOrBesideByTheNumberOfReadings)
{
    SSeriesGrid g({SeriesOf(25), SeriesOf(26), SeriesOf(51)});
    auto statistics = [&](int i) { return g.Draw(i).FindText(L"Statistics")->rect; };
    // With 25 readings the statistics stand beside the diagram, at the block's top margin.
    EXPECT_EQ(statistics(0).top, 10);
    EXPECT_GT(statistics(0).left, 500);
    // 26 readings: two columns of 20 lines (295 pixels); the rest beneath
    // them and the 300-pixel diagram.
    EXPECT_EQ(statistics(1), (SGridRect{10, 300 + 10, 10, 300 + 10}));
    EXPECT_EQ(statistics(2).top, 300 + 10);
    // A cell narrower than 800 pixels is laid out 800 wide.
    EXPECT_EQ(g.Draw(0, 500).FindText(L"Comment")->rect, g.Draw(0, 800).FindText(L"Comment")->rect);
}

// Tokens are words, single spaces and single punctuation marks. CR LF becomes one "\n" and lone
// CRs give nothing: "\r\r" yields no tokens at all.
TEST(GridCellSeries, CommentTokens)
{
    const struct
    {
        const wchar_t* text;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {L"Two words.", {L"Two", L" ", L"words", L"."}},
        {L"a\r\nb", {L"a", L"\n", L"b"}},
        {L"\r\r", {}},
        {L"x..y", {L"x", L".", L".", L"y"}},
    };
    for (const auto& c : cases)
    {
        const std::wstring text = c.text;
        std::vector<std::wstring> tokens;
        std::size_t pos = 0;
        // pos is advanced by the call, and an empty token ends the text.
        for (std::wstring t = CSeriesReportBlocks::NextCommentWord(text, pos); !t.empty();
             t = CSeriesReportBlocks::NextCommentWord(text, pos))
            tokens.push_back(t);
        // The wide text is narrowed character by character for the failure message, which is
        // enough for these ASCII cases.
        EXPECT_EQ(tokens, c.tokens) << std::string(text.begin(), text.end());
    }
}

TEST(GridCellSeries, TheCommentWrapsSplitsLongWordsAndIsOneClickableTarget)
{
    // 150 characters of 7 pixels are 1050 pixels, more than the whole 1000-pixel cell, so the word
    // must be split.
    const std::wstring word(150, L'x');
    // Series 0's comment is only blanks and line breaks, so it shows the "[Add]" link.
    SSeriesGrid g({SeriesOf(3, L"  \r\n "), SeriesOf(3, L"one\r\ntwo " + word)});
    CRecordingSurface dc = g.Draw(0);
    const auto* add = dc.FindText(L"[Add]");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->color, theColorScheme.LinkColor);
    int area = 0;
    // The link is hit-tested at a point just inside its drawn rect, in the same cell coordinates.
    EXPECT_TRUE(g.Report(0)->GetAreas().HitTest({add->rect.left + 1, add->rect.top + 1}, &area));
    EXPECT_EQ(area, SeriesAreaComment);

    dc = g.Draw(1);
    const auto* one = dc.FindText(L"one");
    const auto* two = dc.FindText(L"two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->rect.top, one->rect.top + 13);
    std::wstring pieces;
    int lines = 0;
    for (const auto& op : dc.Of(NOp::Text))
        if (!op.text.empty() && op.text.find_first_not_of(L'x') == std::wstring::npos)
        {
            pieces += op.text;
            ++lines;
            EXPECT_GE(op.rect.left, one->rect.left);
        }
    EXPECT_EQ(pieces, word); // every character, over several lines
    EXPECT_GT(lines, 1);
}

TEST(GridCellSeries, ACommentLineNarrowerThanACharacterStillTakesEveryCharacter)
{
    SSeriesGrid g({SeriesOf(1, L"ab cd")});
    CRecordingSurface dc;
    const SSeriesReportFonts fonts = SSeriesReportFonts::From(SGridFont{});
    // Builds the blocks directly, without a cell, so the comment block can be asked for at any
    // width.
    CSeriesReportBlocks blocks(g.doc, 0, dc, fonts, 10);
    // At 7 pixels a character, width 0 holds none, 20 holds two and 25 holds three. Each case must
    // still draw all five characters in order.
    for (int width : {0, 20, 25})
    {
        const SReportBlock block = blocks.Comment(0, 0, width, false);
        std::wstring drawn;
        for (const SReportText& text : block.texts)
            if (text.area == SeriesAreaComment)
                drawn += text.text;
        EXPECT_EQ(drawn, L"ab cd") << width;
        EXPECT_GE(block.size.cy, 3 * 13) << width; // a line for each character at least
    }
}

TEST(GridCellSeries, ReadingsNoChartCanScaleStillGiveABarEach)
{
    SReportSeries series = SeriesOf(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    series.object.readings = {
        {nan, 0, 100}, {std::numeric_limits<double>::infinity(), 0, 100}, {1e308, 0, 90}};
    SSeriesGrid g({series});
    const CRecordingSurface dc = g.Draw(0);
    EXPECT_EQ(dc.Of(NOp::Rectangle).size(), 3u);
    CRecordingSurface measure;
    // Measuring with such values still gives a positive height.
    EXPECT_GT(g.Report(0)->MeasureRowHeight(measure, 1000), 0);
}

TEST(GridCellSeries, TheOrderLabelNeedsTwoReadingsAndUnderlinesWhileHovered)
{
    SSeriesGrid g({SeriesOf(1), SeriesOf(2)});
    EXPECT_EQ(g.Draw(0).FindText(L"[measurement order]"), nullptr);
    const CRecordingSurface dc = g.Draw(1);
    const auto* label = dc.FindText(L"[measurement order]");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->color, theColorScheme.LinkColor);
    EXPECT_EQ(label->rect.left, 10 + 28 * kUnit); // after "Specific Resistance diagram "
    EXPECT_FALSE(label->font.underline);

    // The pointer over the label (client coordinates) makes the hand and underlines it.
    CGridCellSeries* cell = g.Report(1);
    // Opens the row at once so that, after the paint, GetCellRect gives the report's real client
    // rect.
    cell->Expand(true);
    g.Paint();
    SGridRect rect;
    ASSERT_TRUE(g.grid.GetCellRect(4, 1, &rect));
    // Taken before the hover, so the check at 245 shows the hover itself asked for a repaint.
    const int invalidations = g.host.invalidations;
    // Cell-relative label position plus the cell's client origin, 3 pixels inside the label.
    g.host.cursorPos = SGridPoint{rect.left + label->rect.left + 3, rect.top + label->rect.top + 3};
    cell->OnSetCursor();
    EXPECT_EQ(g.host.cursor, NGridCursor::Hand);
    EXPECT_EQ(cell->GetHoverArea(), SeriesAreaOrder);
    EXPECT_GT(g.host.invalidations, invalidations);
    const CRecordingSurface again = g.Draw(1);
    const auto* hovered = again.FindText(L"[measurement order]");
    ASSERT_NE(hovered, nullptr);
    EXPECT_TRUE(hovered->font.underline);
    EXPECT_EQ(hovered->font.weight, 800);
    // A point 2 pixels inside the cell's corner touches no clickable text.
    g.host.cursorPos = SGridPoint{rect.left + 2, rect.top + 2};
    cell->OnSetCursor();
    EXPECT_EQ(g.host.cursor, NGridCursor::Arrow);
    EXPECT_EQ(cell->GetHoverArea(), SeriesAreaNone);
}

TEST(GridCellSeries, ClicksSwitchTheOrderAndEditTheComment)
{
    SSeriesGrid g({SeriesOf(4)});
    CFakeCellUi ui;
    CGridCellSeries* cell = g.Report(0);
    cell->SetUi(&ui);
    CRecordingSurface dc = g.Draw(0);
    // The label reads as measurement order while the document still holds the unset order.
    EXPECT_EQ(g.doc.GetDiagramOrder(0), DiagramOrderUnset); // drawing writes nothing
    const auto* label = dc.FindText(L"[measurement order]");
    ASSERT_NE(label, nullptr);
    // Clicks take cell-relative points, the same coordinates the drawn texts have.
    cell->OnClick({label->rect.left + 2, label->rect.top + 2});
    EXPECT_EQ(g.doc.GetDiagramOrder(0), DiagramOrderValue);
    // Redrawn because the label's text changes with the order; the old rect belongs to the old
    // text.
    dc = g.Draw(0);
    label = dc.FindText(L"[ordered by value]");
    ASSERT_NE(label, nullptr);
    cell->OnClick({label->rect.left + 2, label->rect.top + 2});
    EXPECT_EQ(g.doc.GetDiagramOrder(0), DiagramOrderMeasurement);

    // The comment is the page's to edit: the cell names its series.
    const auto* comment = dc.FindText(L"first");
    ASSERT_NE(comment, nullptr);
    cell->OnClick({comment->rect.left + 1, comment->rect.top + 1});
    EXPECT_EQ(ui.clicked, std::vector<int>{0});
    // The cell only reports the click; the comment text stays as it was.
    EXPECT_EQ(g.doc.GetComment(0), L"first");
    EXPECT_EQ(cell->GetHoverArea(), SeriesAreaNone);
    // Between the texts nothing happens.
    cell->OnClick({5, 200});
    EXPECT_EQ(ui.clicked, std::vector<int>{0});
}

// Where it fits, n x (width + gap) stays within avail. Examples: 18 x 26 = 468, 20 x 26 = 520 >
// 500 so 23 + 1 gives 480, 30 x 16 = 480, and 250 x 3 = 750 ≤ 950. At 1000 bars even 1000 x 1
// exceeds 950.
TEST(SeriesDiagram, BarWidthGapAndNumberSpacing)
{
    const struct
    {
        int n, avail, width, gap;
    } bars[] = {
        {0, 500, 24, 2},  {5, 500, 24, 2},  {18, 500, 24, 2},  {20, 500, 23, 1},
        {30, 500, 15, 1}, {250, 950, 2, 1}, {1000, 950, 0, 1}, // even 0-pixel bars do not fit: outlines
    };
    for (const auto& c : bars)
    {
        // Set to -1 so the checks prove FitBars writes both outputs.
        int width = -1, gap = -1;
        CSeriesDiagram::FitBars(c.n, c.avail, &width, &gap);
        EXPECT_EQ(width, c.width) << c.n;
        EXPECT_EQ(gap, c.gap) << c.n;
    }
    // Narrower bars give a larger spacing: 0 at 24 + 2, 9 at 2 + 1, 18 at 0 + 1.
    EXPECT_EQ(CSeriesDiagram::LabelSpacing(7, 24, 2), 0);
    EXPECT_EQ(CSeriesDiagram::LabelSpacing(21, 2, 1), 9);
    EXPECT_EQ(CSeriesDiagram::LabelSpacing(14, 0, 1), 18);
}

TEST(SeriesDiagram, OneBarPerReadingWithItsColourValueAndTip)
{
    SReportSeries series = SeriesOf(0);
    series.object.readings = {{30.0, 0, 100}, {0.0, 0, 0}, {20.0, 0, 120}, {12.5, 0, 90}};
    SSeriesGrid g({series});
    const CRecordingSurface dc = g.Draw(0);
    const auto bars = dc.Of(NOp::Rectangle);
    ASSERT_EQ(bars.size(), 4u);
    for (std::size_t i = 1; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].rect.left - bars[i - 1].rect.left, 24 + 2);
    EXPECT_EQ(bars[0].color2, theColorScheme.BarDarkColor);
    EXPECT_EQ(bars[1].color2, theColorScheme.BarColor); // the reading of 0 (invalid)
    EXPECT_EQ(bars[1].rect.top, bars[1].rect.bottom);
    EXPECT_LT(bars[0].rect.top, bars[2].rect.top); // 30 stands taller than 20
    // The value written upward over every bar.
    const auto* value = dc.FindText(L"30.0");
    ASSERT_NE(value, nullptr);
    // An escapement of 900 tenths of a degree turns the text 90 degrees, to read upward.
    EXPECT_EQ(value->font.escapement, 900);
    EXPECT_EQ(value->valign, NGridTextVAlign::Baseline);
    // The value's baseline sits 3 pixels above its bar's top.
    EXPECT_EQ(value->rect.top, bars[0].rect.top - 3);
    // A tip per bar, relative to the cell.
    std::wstring title, text;
    SGridRect tip;
    const SGridRect& third = bars[2].rect;
    // A point 3 pixels inside the third bar's left edge and 2 above its bottom. The tip rect comes
    // back as the bar's own rect, and the title counts from 1.
    ASSERT_TRUE(g.Report(0)->HitTestHotSpot({third.left + 3, third.bottom - 2}, &tip, &title, &text));
    EXPECT_EQ(tip, third);
    EXPECT_EQ(title, L"Measurement number 3");
    EXPECT_EQ(text, L"20.0 k\u2126cm\n120 \u00B5A");
}

TEST(SeriesDiagram, TheGridShowsATipOverEachBar)
{
    SReportSeries series = SeriesOf(0);
    series.object.readings = {{30.0, 0, 100}, {20.0, 0, 120}};
    SSeriesGrid g({series});
    // Opened at once so the paint draws the bars and the cell has a client rect.
    g.Report(0)->Expand(true);
    const CRecordingSurface dc = g.Paint();
    const auto bars = dc.Of(NOp::Rectangle);
    ASSERT_EQ(bars.size(), 2u);
    SGridRect cell;
    ASSERT_TRUE(g.grid.GetCellRect(2, 1, &cell));
    const SGridRect& bar = bars[1].rect; // relative to the cell
    // The cell-relative bar position is shifted by the cell's client origin. The grid must route
    // the move to the cell's hot spots.
    g.grid.OnMouseMove({cell.left + bar.left + 2, cell.top + bar.bottom - 2});
    ASSERT_EQ(g.host.tips.size(), 1u);
    EXPECT_EQ(g.host.tips[0].title, L"Measurement number 2");
    EXPECT_EQ(g.host.tips[0].text, L"20.0 k\u2126cm\n120 \u00B5A");
    // The tip's rect comes back in client coordinates.
    EXPECT_EQ(g.host.tips[0].rect.left, cell.left + bar.left);
    g.grid.OnMouseMove({cell.left + 2, cell.top + 2});
    EXPECT_FALSE(g.host.tipTool);
}

TEST(SeriesDiagram, ByValueTheLowestComesFirstUnderItsMeasurementNumber)
{
    SReportSeries series = SeriesOf(0);
    series.object.readings = {{30.0, 0, 100}, {10.0, 0, 110}, {20.0, 0, 120}};
    SSeriesGrid g({series});
    g.doc.SetDiagramOrder(0, DiagramOrderValue);
    const CRecordingSurface dc = g.Draw(0);
    std::vector<std::wstring> values;
    std::vector<std::wstring> numbers;
    // Rotated texts are the values over the bars. Centred texts are the measurement numbers under
    // them.
    for (const auto& op : dc.Of(NOp::Text))
    {
        if (op.font.escapement == 900)
            values.push_back(op.text);
        else if (op.align == NGridTextAlign::Center)
            numbers.push_back(op.text);
    }
    EXPECT_EQ(values, (std::vector<std::wstring>{L"10.0", L"20.0", L"30.0"}));
    // Sorted by value, 10, 20 and 30 keep their measurement numbers 2, 3 and 1.
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"2", L"3", L"1"}));
}

TEST(GridCellSeries, TheRowOpensAndClosesAStepPerPaint)
{
    SSeriesGrid g({SeriesOf(3)});
    CGridCellSeries* cell = g.Report(0);
    cell->Expand(false);
    std::vector<int> heights;
    for (int i = 0; i < 40; ++i)
    {
        g.Paint();
        heights.push_back(g.grid.GetRowHeight(2));
    }
    // The first paint gives 2, then 17, 32, and so on up to 317: 21 steps of 15. After that the
    // row rests at 321, so 22 entries precede the padding.
    std::vector<int> expected{2};
    for (int h = 17; h < 321; h += 15)
        expected.push_back(h);
    // The remaining paints all hold the final 321.
    expected.resize(40, 321);
    EXPECT_EQ(heights, expected);
    EXPECT_TRUE(cell->IsExpanded());
    EXPECT_FALSE(g.grid.IsInPostPaint(cell)); // at rest

    // Content that grows while open: 3 pixels a paint.
    g.doc.SetComment(0, L"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20");
    heights.clear();
    for (int i = 0; i < 3; ++i)
    {
        g.Paint();
        heights.push_back(g.grid.GetRowHeight(2));
    }
    EXPECT_EQ(heights, (std::vector<int>{324, 327, 330}));

    cell->Collapse(false);
    heights.clear();
    // The 100 bound ends the loop even if the row never reaches 0.
    while (g.grid.GetRowHeight(2) > 0 && heights.size() < 100)
    {
        g.Paint();
        heights.push_back(g.grid.GetRowHeight(2));
    }
    ASSERT_GE(heights.size(), 2u);
    // Closing starts at 330 and falls by 15 each paint.
    EXPECT_EQ(heights[0], 315);
    EXPECT_EQ(heights[1], 300);
    EXPECT_EQ(heights.back(), 0);
    EXPECT_EQ(heights.size(), 22u); // 330 - 21 x 15 = 15, then 0
    EXPECT_FALSE(cell->IsExpanded());
}

TEST(GridCellSeries, WithAUiTheStepsWaitForItsFrameClock)
{
    SSeriesGrid g({SeriesOf(3)});
    CFakeCellUi ui;
    CGridCellSeries* cell = g.Report(0);
    cell->SetUi(&ui);
    // With a UI set, a paint only asks for an animation step; AdvanceAnimation takes it.
    cell->Expand(false);
    g.Paint();
    EXPECT_EQ(ui.scheduled, 1);
    EXPECT_EQ(ui.last, cell);
    EXPECT_EQ(g.grid.GetRowHeight(2), 0); // nothing moved yet
    // The first step gives 2, as the first paint does without a UI. The next paint asks again, and
    // the next step gives 17.
    EXPECT_TRUE(cell->AdvanceAnimation());
    EXPECT_EQ(g.grid.GetRowHeight(2), 2);
    g.Paint();
    EXPECT_EQ(ui.scheduled, 2);
    cell->AdvanceAnimation();
    EXPECT_EQ(g.grid.GetRowHeight(2), 17);
}

TEST(GridCellSeries, AnImmediateExpandMeasuresAtTheWidthTheReportHas)
{
    // 250 readings measure 856 at 1200 but 956 at 1000 (see the first test). An immediate expand
    // must use the report's own 1200.
    SSeriesGrid g({SeriesOf(250)}, 240); // the report is 1200 pixels wide
    CGridCellSeries* cell = g.Report(0);
    cell->Expand(true);
    CRecordingSurface dc;
    EXPECT_EQ(g.grid.GetRowHeight(2), cell->MeasureRowHeight(dc, 1200));
    EXPECT_NE(g.grid.GetRowHeight(2), cell->MeasureRowHeight(dc, 1000));
    EXPECT_TRUE(cell->IsExpanded());
    EXPECT_FALSE(cell->IsExpanding());
    // An immediate collapse sets the row to 0 with no steps.
    cell->Collapse(true);
    EXPECT_EQ(g.grid.GetRowHeight(2), 0);
    EXPECT_FALSE(cell->IsExpanded());
}

TEST(GridCellSeries, PrintingDrawsNoBackgroundAndNeverMovesTheRow)
{
    SSeriesGrid g({SeriesOf(3)});
    CGridCellSeries* cell = g.Report(0);
    cell->Expand(false);
    // One paint leaves the animating row at 2, still growing toward its target.
    g.Paint(); // the row is at 2 and wants to grow
    const CRecordingSurface printed = g.Draw(0, 1000, true);
    for (const auto& op : printed.Of(NOp::Fill))
        EXPECT_NE(op.color, theColorScheme.RowBottomColor);
    // A printed draw does not put the cell in the grid's post-paint set, so the row is not
    // stepped.
    EXPECT_FALSE(g.grid.IsInPostPaint(cell));
    EXPECT_NE(printed.FindText(L"Statistics"), nullptr);
    const CRecordingSurface shown = g.Draw(0);
    // On screen the first fill is the report's row background. That draw also puts the cell back
    // in post-paint while the row still grows.
    EXPECT_EQ(shown.Of(NOp::Fill).front().color, theColorScheme.RowBottomColor);
    EXPECT_TRUE(g.grid.IsInPostPaint(cell));
}

/// Text half as large again as the recording surface's (the desktop's text at 150 percent).
class CLargeTextSurface : public CRecordingSurface
{
public:
    // Integer scaling by 3 / 2 truncates: a 7-pixel character becomes 10 and a 14-pixel pair 21.
    explicit CLargeTextSurface(bool printing) : CRecordingSurface(printing) {}
    SGridSize GetTextExtent(std::wstring_view text) override
    {
        const SGridSize plain = CRecordingSurface::GetTextExtent(text);
        return SGridSize{plain.cx * 3 / 2, plain.cy * 3 / 2};
    }
    SGridFontMetrics GetFontMetrics() override
    {
        const SGridFontMetrics plain = CRecordingSurface::GetFontMetrics();
        return SGridFontMetrics{plain.height * 3 / 2, plain.ascent * 3 / 2, plain.descent * 3 / 2,
                                plain.aveCharWidth * 3 / 2};
    }
};

TEST(SeriesDiagram, TheBarsLeaveTheValueAxisTheRoomItsLabelsNeed)
{
    // At larger text the axis' labels need more than the fixed room: the
    // bars narrow, and the diagram stays within the width it is given.
    SSeriesGrid g({SeriesOf(30)});
    // 562, 650 and 800 pixels are tried at both text sizes. The diagram must stay within its width
    // and keep bars at least 1 pixel wide.
    for (const bool large : {false, true})
        for (const int width : {562, 650, 800})
        {
            std::unique_ptr<CRecordingSurface> dc =
                large ? std::make_unique<CLargeTextSurface>(false) : std::make_unique<CRecordingSurface>();
            const SSeriesReportFonts fonts = SSeriesReportFonts::From(SGridFont{});
            // Lays out the diagram alone, 300 high, at the cell's own margin.
            CSeriesDiagram diagram(g.doc, 0, *dc, fonts, CGridCellSeries::kMargin);
            const SSeriesDiagramLayout layout = diagram.Layout(0, 0, width, 300, false, false);
            EXPECT_LE(layout.size.cx, width) << width << (large ? " large" : "");
            EXPECT_GT(layout.barWidth, 0) << width << (large ? " large" : "");
        }
}

TEST(GridCellSeries, AtLargerTextNoTextPassesItsColumnOrTheReportsEdge)
{
    SSeriesGrid g({SeriesOf(3, L"A comment long enough to wrap over more than one line of its block."),
                   SeriesOf(30), SeriesOf(80)});
    for (const bool printing : {false, true})
        for (int i = 0; i < 3; ++i)
            for (const int width : {800, 900, 1100})
            {
                SCOPED_TRACE(::testing::Message()
                             << "series " << i << ", " << width << (printing ? ", printed" : ""));
                CLargeTextSurface dc(printing);
                // Origin 0 makes the recorded positions directly comparable with width.
                g.Report(i)->Draw(&dc, 2 * i + 2, 1, SGridRect{0, 0, width, 2000}, false, printing);
                // The level texts of the blocks (the bars' turned values aside), as
                // boxes; the unit over the value axis stands on its bottom edge.
                std::vector<std::pair<SGridRect, std::wstring>> boxes;
                for (const auto& op : dc.Of(NOp::Text))
                {
                    if (op.font.escapement != 0)
                        continue;
                    // Measured on the same large surface, so each box is as wide as the text
                    // drawn.
                    const int w = dc.GetTextExtent(op.text).cx;
                    // A right-aligned text's x is its right edge and a centred one's its middle.
                    // Both are turned into the box's left edge here.
                    const int left = op.align == NGridTextAlign::Right    ? op.rect.left - w
                                     : op.align == NGridTextAlign::Center ? op.rect.left - w / 2
                                                                          : op.rect.left;
                    const int top = op.valign == NGridTextVAlign::Bottom ? op.rect.top - 19 : op.rect.top;
                    boxes.push_back({SGridRect{left, top, left + w, top + 19}, op.text});
                }
                ASSERT_FALSE(boxes.empty());
                // Every pair of boxes is compared once. Each must end within the width and share
                // no pixel with another.
                for (std::size_t a = 0; a < boxes.size(); ++a)
                {
                    EXPECT_LE(boxes[a].first.right, width) << boxes[a].second;
                    for (std::size_t b = a + 1; b < boxes.size(); ++b)
                        EXPECT_TRUE(boxes[a].first.Intersect(boxes[b].first).IsEmpty())
                            << boxes[a].second << " / " << boxes[b].second;
                }
            }
}

TEST(GridCellSeries, ASeriesThatIsGoneDrawsOnlyTheBackground)
{
    SSeriesGrid g({SeriesOf(3)});
    // The cell stays bound to index 0, which the document no longer holds.
    g.doc.RemoveSeries(0);
    const CRecordingSurface dc = g.Draw(0);
    EXPECT_TRUE(dc.Of(NOp::Text).empty());
    // Only the background fill remains.
    EXPECT_EQ(dc.Of(NOp::Fill).size(), 1u);
    // A click on the gone series must return normally.
    g.Report(0)->OnClick({20, 20});
    CRecordingSurface none;
    // Drawing with no surface, or into a zero-height rect, still returns true and records nothing.
    EXPECT_TRUE(g.Report(0)->Draw(nullptr, 2, 1, {}, false, false));
    EXPECT_TRUE(g.Report(0)->Draw(&none, 2, 1, SGridRect{0, 10, 100, 10}, false, false));
    EXPECT_TRUE(none.ops.empty());
}

TEST(GridCellSeries, TheSeriesRowAboveTellsWhetherItIsSelected)
{
    SSeriesGrid g({SeriesOf(3), SeriesOf(3)});
    // Row 3 is series 1's row (2 x 1 + 1), directly above its report row 4. Series 0's row 1 stays
    // unselected.
    g.grid.SelectRows(3, 1, false, true, false);
    EXPECT_FALSE(g.Report(0)->IsSeriesRowSelected());
    EXPECT_TRUE(g.Report(1)->IsSeriesRowSelected());
}

} // namespace
} // namespace TerrionTest
