// Printing without a display: pagination, the rows and columns of each page,
// cell colours on paper, and the header and footer texts, through a
// recording print surface.
#include <clocale>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "grid/GridCell.h"
#include "grid/GridCore.h"
#include "grid/GridDrawText.h"
#include "grid/GridPrintTexts.h"
#include "platform/DatePicture.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tests/grid/FakeGridHost.h"
#include "tests/grid/FakeGridPrintSurface.h"

namespace
{

using NOp = CFakeGridSurface::NOp;
namespace Ids = Resources::Ids;

/// Thursday, 5 March 2026, 14:07:09.
std::tm FixedTime()
{
    // The std::tm fields are set directly and never normalised, so tm_wday must be given by hand
    // and must agree with the other fields; tm_year counts from 1900 and tm_mon from 0.
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_wday = 4;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}

// Because GetPrintTime is overridden, every footer date and time in these tests comes from
// FixedTime and not from the clock, so the expected strings can be exact.
class CClockedGrid : public CGridCore
{
protected:
    std::tm GetPrintTime() const override { return FixedTime(); }
};

// When no text record is given, the grid prints the caption returned here in the header's centre,
// as the tests without a record check.
class CCaptionHost : public CFakeGridHost
{
public:
    std::wstring HostParentCaption() const override { return caption; }
    std::wstring caption;
};

/// A cell that logs where it is printed.
class CPrintLogCell : public CGridCell
{
public:
    // One entry per PrintCell call: page is read through the static page pointer when the call is
    // made, and rect is the rectangle the grid handed to the cell.
    struct SCall
    {
        int page;
        int row;
        int col;
        SGridRect rect;
    };
    // Logs first and then draws as the base cell does, so the recorded rectangle is exactly the
    // one passed on and the return value is unchanged.
    bool PrintCell(CGridSurface* dc, int row, int col, SGridRect rect) override
    {
        if (log)
            log->push_back({page ? *page : 0, row, col, rect});
        return CGridCell::PrintCell(dc, row, col, rect);
    }
    // Static, so every logging cell in every grid shares one log. The fixture points these at its
    // own members while printing and clears them on destruction. A null log turns logging off.
    static inline std::vector<SCall>* log = nullptr;
    static inline const int* page = nullptr;
};

/// A cell whose text wraps on paper: it needs 10 pixels per 100 it lacks of
/// 300 in width, and tells what it was asked.
class CWrappingCell : public CPrintLogCell
{
public:
    // Example: asked for width 100, a 30 pixel row returns 30 + (300 - 100) / 10 = 50. At a width
    // of 300 or more it returns the height unchanged.
    int GetPrintHeight(CGridSurface& measure, int width, int height) override
    {
        askedWidth = width;
        askedOnPage = measure.IsPrinting();
        return height + std::max(0, 300 - width) / 10;
    }
    int askedWidth = -1;
    bool askedOnPage = false;
};

/// A heading that tells on which page stretch and in which font it was measured.
class CHeadingProbe : public CPrintLogCell
{
public:
    // Records the font and the last scaling set on the surface, then defers to the base width, so
    // the measured width itself is not altered.
    int GetPrintWidth(CGridSurface& measure, int width) override
    {
        askedFont = measure.GetFont();
        // Only a print surface has scales. On any other surface, or before any scaling,
        // askedStretch keeps its default.
        if (const auto* page = dynamic_cast<const CFakeGridPrintSurface*>(&measure);
            page && !page->scales.empty())
            askedStretch = page->scales.back().first;
        return CPrintLogCell::GetPrintWidth(measure, width);
    }
    SGridFont askedFont;
    SGridSize askedStretch;
};

/// Strings of our own for the tests, in front of the built-in table.
class CTestTexts : public Resources::CTextSource
{
public:
    explicit CTestTexts(std::map<unsigned, std::wstring> texts) : m_texts(std::move(texts)) {}
    // Returns false for ids it lacks, which leaves those ids to the built-in table behind it.
    bool Find(unsigned id, std::wstring& text) const override
    {
        const auto it = m_texts.find(id);
        if (it == m_texts.end())
            return false;
        text = it->second;
        return true;
    }

private:
    std::map<unsigned, std::wstring> m_texts;
};

// Installs the test texts for the lifetime of the object and removes them in the destructor, so
// one test's strings don't reach the next.
struct STextsInstalled
{
    explicit STextsInstalled(std::map<unsigned, std::wstring> texts)
    {
        Resources::CStringTable::Install(std::make_shared<CTestTexts>(std::move(texts)));
    }
    ~STextsInstalled() { Resources::CStringTable::Install(nullptr); }
};

// The layout uses margins of eight character widths and a frame height of six lines. With the {7,
// 13} character size passed to Compute, that is 56 and 78, which is how 356 and 78 appear in the
// logical page test.
constexpr int kMarginsWidth = 8 * CFakeGridSurface::kCharWidth;
constexpr int kFramesHeight = 6 * CFakeGridSurface::kLineHeight; // header, footer, two gaps

struct SPrintFixture
{
    SPrintFixture()
    {
        grid.AttachHost(&host, 7);
        grid.OnCreate();
    }
    // The static pointers point into this fixture, so they are cleared here; otherwise a cell
    // could write through them after the fixture is gone.
    ~SPrintFixture()
    {
        CPrintLogCell::log = nullptr;
        CPrintLogCell::page = nullptr;
    }
    /// One heading row of 20 pixels over body rows of the given heights; columns of 100.
    void Shape(const std::vector<int>& bodyHeights, int cols = 2, int fixedCols = 0)
    {
        // Row 0 is the heading, so the row count is one more than the number of body heights; {30,
        // 30, 30} gives four rows.
        grid.SetRowCount(static_cast<int>(bodyHeights.size()) + 1);
        grid.SetColumnCount(cols);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(fixedCols);
        grid.SetRowHeight(0, 20);
        for (std::size_t i = 0; i < bodyHeights.size(); ++i)
            grid.SetRowHeight(static_cast<int>(i) + 1, bodyHeights[i]);
        for (int c = 0; c < cols; ++c)
            grid.SetColumnWidth(c, 100);
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < cols; ++c)
            {
                // Every cell, headings included, becomes a logging cell so that each printed cell
                // is recorded. The text r<row>c<col> lets tests find a cell among the printed
                // texts.
                grid.SetCellType<CPrintLogCell>(r, c);
                grid.SetItemText(r, c, L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c));
            }
    }
    /// Paper of the logical page's own shape that leaves `pageHeight` for the body rows.
    SGridSize PaperFor(int pageHeight) const
    {
        // Example: two columns of 100 and a page height of 100 give paper {200 + margins, frames +
        // 20 + 100}. The paper has the logical page's own shape, so the stretch leaves the body
        // height at exactly pageHeight.
        return SGridSize{grid.GetVirtualWidth() + kMarginsWidth,
                         kFramesHeight + grid.GetFixedRowHeight() + pageHeight};
    }
    /// Prints every page; the surfaces are kept by page.
    void PrintAll(SGridSize paper, const SGridPrintText* texts = nullptr, bool selectionOnly = false)
    {
        // The pointers are set before OnBeginPrinting, so cells measured or printed during layout
        // are logged with page 0.
        CPrintLogCell::log = &calls;
        CPrintLogCell::page = &currentPage;
        // OnBeginPrinting and OnEndPrinting get a surface of their own, apart from the surfaces of
        // the pages.
        CFakeGridPrintSurface begin(paper);
        grid.OnBeginPrinting(begin, info, selectionOnly);
        // The cap of 50 keeps the loop bounded whatever maxPage the grid reports.
        for (int page = info.minPage; page <= info.maxPage && page <= 50; ++page)
        {
            currentPage = page;
            info.currentPage = page;
            // Each page gets a fresh surface, so a test can look at what each page drew on its
            // own.
            pages.push_back(std::make_unique<CFakeGridPrintSurface>(paper));
            grid.OnPrint(*pages.back(), info, texts, selectionOnly);
        }
        grid.OnEndPrinting(begin, info);
    }
    std::vector<CPrintLogCell::SCall> CallsOfPage(int page) const
    {
        std::vector<CPrintLogCell::SCall> out;
        for (const auto& call : calls)
            if (call.page == page)
                out.push_back(call);
        return out;
    }

    CCaptionHost host;
    CClockedGrid grid;
    SGridPrintInfo info;
    std::vector<CPrintLogCell::SCall> calls;
    int currentPage = 0;
    std::vector<std::unique_ptr<CFakeGridPrintSurface>> pages;
};

TEST(GridPrintLayout, RowsFallOntoPages)
{
    // pages lists the grid rows expected on each page, counting from row 1 because row 0 is the
    // heading.
    struct SCase
    {
        const char* name;
        std::vector<int> heights;
        int pageHeight;
        std::vector<int> selected; ///< rows selected in column 1, for selection-only printing
        bool selectionOnly;
        std::vector<std::vector<int>> pages;
    };
    // Examples: rows of 50 on a page of 100 fill it exactly, so the third row starts page 2. A row
    // of 250 gets a page alone. A hidden row of height 0 stays with the row before it.
    // Selection-only printing with nothing selected still yields one empty page.
    const SCase cases[] = {
        {"all on one page", {30, 30, 30}, 100, {}, false, {{1, 2, 3}}},
        {"the row that does not fit starts page 2", {30, 30, 30, 30}, 100, {}, false, {{1, 2, 3}, {4}}},
        {"rows that fill the page exactly", {50, 50, 50}, 100, {}, false, {{1, 2}, {3}}},
        {"an oversized row has a page of its own", {30, 250, 30}, 100, {}, false, {{1}, {2}, {3}}},
        {"an oversized first row leaves no blank page", {250, 30}, 100, {}, false, {{1}, {2}}},
        {"a hidden row after an oversized one", {250, 0, 30}, 100, {}, false, {{1, 2}, {3}}},
        {"a page too small for any row", {30, 30}, 10, {}, false, {{1}, {2}}},
        {"selected rows only", {30, 30, 30, 30, 30}, 50, {2, 4}, true, {{2}, {4}}},
        {"selection only with no row selected", {30, 30}, 100, {}, true, {{}}},
        {"selection ignored when printing all", {30, 30}, 100, {2}, false, {{1, 2}}},
        {"no body rows", {}, 100, {}, false, {{}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SPrintFixture f;
        f.Shape(c.heights);
        // Selection is marked by adding GCS_SELECTED to the cell's state in column 1, keeping its
        // other bits.
        for (const int row : c.selected)
            f.grid.SetItemState(row, 1, f.grid.GetItemState(row, 1) | GCS_SELECTED);
        CGridPrintLayout layout;
        // {7, 13} is the character size, and PaperFor shapes the paper so that the page height
        // comes out as the case's.
        ASSERT_TRUE(layout.Compute(f.grid, {7, 13}, f.PaperFor(c.pageHeight), c.selectionOnly));
        EXPECT_EQ(layout.GetPageHeight(), c.pageHeight);
        ASSERT_EQ(layout.GetPageCount(), static_cast<int>(c.pages.size()));
        for (int page = 1; page <= layout.GetPageCount(); ++page)
        {
            EXPECT_EQ(layout.GetPageRows(page), c.pages[static_cast<std::size_t>(page - 1)])
                << "page " << page;
            const auto& rows = c.pages[static_cast<std::size_t>(page - 1)];
            // A page with no rows reports -1 as its first row.
            EXPECT_EQ(layout.GetFirstRow(page), rows.empty() ? -1 : rows.front());
        }
    }
}

TEST(GridPrintLayout, LogicalPageIsTheGridWidthPlusMarginsInThePaperShape)
{
    SPrintFixture f;
    f.Shape({30, 30}, 3, 1); // 300 wide, one fixed column of 100
    CGridPrintLayout layout;
    ASSERT_TRUE(layout.Compute(f.grid, {7, 13}, {2100, 2970}, false));
    // Worked through: 300 + 56 = 356 wide, and 356 * 2970 / 2100 = 503 high in integer division.
    // The page height is 503 - 78 - 20 = 405. The page width is 200 because it leaves out the
    // fixed column, while the print width covers all 300.
    EXPECT_EQ(layout.GetLogicalPageSize(), (SGridSize{356, 356 * 2970 / 2100}));
    EXPECT_EQ(layout.GetPageHeight(), 356 * 2970 / 2100 - 78 - 20);
    EXPECT_EQ(layout.GetPageWidth(), 200);
    EXPECT_EQ(layout.GetPrintWidth(), 300);
    EXPECT_EQ(layout.GetPagesAcross(), 1);

    // Nothing can be laid out on no paper or without a character size.
    EXPECT_FALSE(layout.Compute(f.grid, {7, 13}, {0, 2970}, false));
    EXPECT_FALSE(layout.Compute(f.grid, {0, 13}, {2100, 2970}, false));
    EXPECT_EQ(layout.GetPageCount(), 0);
}

TEST(GridPrint, ARowIsAsTallAsItsCellsNeedOnPaper)
{
    SPrintFixture f;
    f.Shape({30, 30, 30}, 3);
    // Only cell (2, 1) wraps. In a column of 100 it asks for 20 extra pixels, so row 2 grows from
    // 30 to 50 on paper.
    f.grid.SetCellType<CWrappingCell>(2, 1);
    f.grid.SetItemText(2, 1, L"wraps");
    auto* wrapping = dynamic_cast<CWrappingCell*>(f.grid.GetCell(2, 1));
    ASSERT_NE(wrapping, nullptr);
    // A page 90 pixels high holds three rows of 30, but not once the second grows to 50 on paper.
    f.PrintAll(f.PaperFor(90));
    EXPECT_EQ(wrapping->askedWidth, 100);
    EXPECT_TRUE(wrapping->askedOnPage); // measured where it is printed
    // On paper the rows are 30, 50 and 30: 30 + 50 = 80 fits in 90, but adding 30 gives 110, so
    // row 3 goes to page 2.
    ASSERT_EQ(f.info.maxPage, 2);
    const std::vector<CPrintLogCell::SCall> first = f.CallsOfPage(1);
    const auto wrapped =
        std::find_if(first.begin(), first.end(),
                     [](const CPrintLogCell::SCall& call) { return call.row == 2 && call.col == 1; });
    ASSERT_NE(wrapped, first.end());
    // The cell's rectangle spans the grown row of 50. Height() gives one less because the
    // rectangle's bottom is inclusive, as the bottom - top + 1 check further down shows.
    EXPECT_EQ(wrapped->rect.Height(), 30 + 20 - 1);
    // Under the heading, the last row opens the second page.
    std::set<int> bodyRows;
    // Heading cells (row 0) are skipped, so only the body rows of page 2 remain.
    for (const CPrintLogCell::SCall& call : f.CallsOfPage(2))
        if (call.row > 0)
            bodyRows.insert(call.row);
    EXPECT_EQ(bodyRows, std::set<int>{3});
}

TEST(GridPrint, EveryRowIsPrintedOnceUnderTheHeadingAndAnOversizedRowIsCutAtThePageBottom)
{
    struct SCase
    {
        std::vector<int> heights;
        int pageHeight;
    };
    // The page heights sit on and around the row sums, where a page breaks.
    const SCase cases[] = {{{30, 30, 30, 30}, 60},  {{30, 30, 30, 30}, 61}, {{30, 30, 30, 30}, 59},
                           {{25, 35, 300, 10}, 61}, {{300, 20}, 100},       {{40, 40, 40}, 80}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.heights) + " on " + std::to_string(c.pageHeight));
        SPrintFixture f;
        f.Shape(c.heights);
        f.PrintAll(f.PaperFor(c.pageHeight));
        const int pageCount = f.grid.GetRowCount() > 0 ? f.info.maxPage : 0;
        ASSERT_EQ(static_cast<int>(f.pages.size()), pageCount);

        std::map<int, int> timesPrinted;
        for (int page = 1; page <= pageCount; ++page)
        {
            int headingCells = 0;
            for (const auto& call : f.CallsOfPage(page))
            {
                if (call.row == 0)
                {
                    ++headingCells;
                    continue;
                }
                if (call.col == 0)
                    ++timesPrinted[call.row];
                // Heights are indexed from body row 1, hence call.row - 1.
                const int height = c.heights[static_cast<std::size_t>(call.row - 1)];
                EXPECT_EQ(call.rect.bottom - call.rect.top + 1, height);
                // An oversized row starts at the page top. The loop looks among the page's SetClip
                // operations for a clip from 0 to pageHeight.
                if (height > c.pageHeight)
                {
                    // Alone on its page, and the cell is clipped at the page's bottom.
                    EXPECT_EQ(call.rect.top, 0);
                    bool clippedAtBottom = false;
                    for (const auto& op : f.pages[static_cast<std::size_t>(page - 1)]->Of(NOp::SetClip))
                        clippedAtBottom |= op.op.rect.top == 0 && op.op.rect.bottom == c.pageHeight;
                    EXPECT_TRUE(clippedAtBottom);
                }
                else
                    EXPECT_LE(call.rect.bottom, c.pageHeight - 1);
            }
            // With two columns, each page must show both heading cells, not only the first page.
            EXPECT_EQ(headingCells, 2) << "page " << page;
        }
        // Rows are counted by their column 0 cell, so each row should count exactly once across
        // all pages.
        for (int row = 1; row < f.grid.GetRowCount(); ++row)
            EXPECT_EQ(timesPrinted[row], 1) << "row " << row;
    }
}

TEST(GridPrint, SelectionOnlyWithNoSelectedRowPrintsOnePageWithHeaderAndHeadingButNoBody)
{
    SPrintFixture f;
    f.Shape({30, 30, 30});
    f.host.caption = L"Project window";
    f.PrintAll(f.PaperFor(100), nullptr, true);
    // Even with no row selected, the printout has one page.
    ASSERT_EQ(f.info.maxPage, 1);
    ASSERT_EQ(f.pages.size(), 1u);
    for (const auto& call : f.calls)
        EXPECT_EQ(call.row, 0);
    // Only the two heading cells are printed.
    EXPECT_EQ(f.calls.size(), 2u);
    const std::vector<std::wstring> texts = f.pages[0]->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Project window"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"r0c1"), texts.end());
    // Without a record, the footer shows the default page text.
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Page 1 of 1"), texts.end());
}

TEST(GridPrint, AColumnReachingBeyondThePageWidthIsLeftOut)
{
    SPrintFixture f;
    // With one fixed column of 100 and three columns, the page width is 300 - 100 = 200, so only
    // two columns fit.
    f.Shape({30}, 3, 1); // page width 300 - 100 fixed = 200
    f.PrintAll(f.PaperFor(100));
    std::vector<std::pair<int, int>> heading;
    std::vector<std::pair<int, SGridRect>> body;
    for (const auto& call : f.calls)
    {
        if (call.row == 0)
            heading.emplace_back(call.col, call.rect.right);
        else
            body.emplace_back(call.col, call.rect);
    }
    // The heading starts at column 0 and its third column would end at 299.
    EXPECT_EQ(heading, (std::vector<std::pair<int, int>>{{0, 99}, {1, 199}}));
    // The body starts at the first non-fixed column.
    ASSERT_EQ(body.size(), 2u);
    // Only body columns 1 and 2 are printed, each 100 wide (right - left + 1) and 30 high.
    EXPECT_EQ(body[0], (std::pair<int, SGridRect>{1, {0, 0, 99, 29}}));
    EXPECT_EQ(body[1], (std::pair<int, SGridRect>{2, {100, 0, 199, 29}}));
}

TEST(GridPrint, ColumnsAreWidenedForTheirHeadingsAndThePageStillFitsThePaper)
{
    SPrintFixture f;
    f.Shape({30, 30}, 4);                                            // columns of 100
    // 217 is the 31 characters times the character width, well over the column's 100.
    const std::wstring heading = L"A heading wider than its column"; // 217 pixels
    f.grid.SetCellType<CHeadingProbe>(0, 1);
    f.grid.SetItemText(0, 1, heading);
    // Width 0 hides column 3.
    f.grid.SetColumnWidth(3, 0);
    const std::wstring hidden = L"The heading of a hidden column";
    f.grid.SetItemText(0, 3, hidden); // which stays hidden
    // The wrapping cell under the widened heading shows which width the body cells are laid out
    // in.
    f.grid.SetCellType<CWrappingCell>(1, 1);
    auto* probe = dynamic_cast<CHeadingProbe*>(f.grid.GetCell(0, 1));
    auto* wrapping = dynamic_cast<CWrappingCell*>(f.grid.GetCell(1, 1));
    ASSERT_TRUE(probe && wrapping);
    const SGridSize paper{2100, 2970};
    f.PrintAll(paper);
    ASSERT_EQ(f.pages.size(), 1u);

    // The heading is printed whole; nothing on the page is cut with an ellipsis.
    const std::vector<std::wstring> texts = f.pages[0]->Texts();
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), heading) != texts.end()) << "the heading whole";
    for (const std::wstring& text : texts)
        EXPECT_FALSE(text.ends_with(L"...")) << std::string(text.begin(), text.end());

    std::map<std::pair<int, int>, SGridRect> printed;
    for (const CPrintLogCell::SCall& call : f.CallsOfPage(1))
        printed[{call.row, call.col}] = call.rect;
    const auto rect = [&](int row, int col) { return printed[std::make_pair(row, col)]; };
    const auto width = [&](int row, int col) { return rect(row, col).right - rect(row, col).left + 1; };
    const int widened = width(0, 1);
    // The widened column must be wider than the heading's own text, since the whole text has to
    // fit.
    EXPECT_GT(widened, CFakeGridSurface::kCharWidth * static_cast<int>(heading.size()));
    // The other columns keep their widths; the body follows the heading's columns.
    EXPECT_EQ(width(0, 0), 100);
    EXPECT_EQ(width(0, 2), 100);
    // Each body cell shares its left and right edges with the heading cell above it, so the
    // widened column carries through the body.
    for (const int col : {0, 1, 2})
    {
        EXPECT_EQ(rect(1, col).left, rect(0, col).left) << col;
        EXPECT_EQ(rect(1, col).right, rect(0, col).right) << col;
    }
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), hidden) == texts.end()) << "the hidden heading";
    // A cell lays itself out in the printed width.
    EXPECT_EQ(wrapping->askedWidth, widened);

    // The page is as wide as the printed columns and stretched over the paper;
    // the heading was measured in the printer font at that stretch.
    const int pageWidth = 100 + widened + 100 + kMarginsWidth;
    ASSERT_EQ(f.pages[0]->scales.size(), 1u);
    // The logical page keeps the paper's proportions, with its height equal to its width * 2970 /
    // 2100 in integer division, and it is stretched onto the whole paper.
    EXPECT_EQ(f.pages[0]->scales[0].first, (SGridSize{pageWidth, pageWidth * paper.cy / paper.cx}));
    EXPECT_EQ(f.pages[0]->scales[0].second, paper);
    // The heading was measured after the stretch was set, so its width is in page units and in the
    // printer font.
    EXPECT_EQ(probe->askedStretch, f.pages[0]->scales[0].first);
    EXPECT_EQ(probe->askedFont, f.grid.PrinterFont());
}

TEST(GridPrint, CellColoursOnPaper)
{
    SPrintFixture f;
    f.Shape({30}, 3);
    CGridCellBase* whiteHeading = f.grid.GetCell(0, 0);
    whiteHeading->SetBackColor(kGridWhite);
    whiteHeading->SetTextColor(kGridWhite);
    CGridCellBase* redHeading = f.grid.GetCell(0, 1);
    redHeading->SetBackColor(GridRgb(255, 0, 0));
    redHeading->SetTextColor(GridRgb(0, 0, 255));
    CGridCellBase* body = f.grid.GetCell(1, 0);
    body->SetBackColor(GridRgb(10, 20, 30));
    body->SetTextColor(GridRgb(40, 50, 60));
    body->SetAltBackColor(GridRgb(70, 80, 90));
    body->SetAltTextColor(GridRgb(100, 110, 120));
    CGridCellBase* plain = f.grid.GetCell(1, 1); // white: no fill on paper

    auto print = [&](CGridCellBase* cell, int row, int col)
    {
        CFakeGridPrintSurface dc({1000, 1000});
        EXPECT_TRUE(cell->PrintCell(&dc, row, col, {0, 0, 99, 19}));
        // The text colour starts at 0xFFFFFFFF so that a cell drawing no text can be told apart.
        // When there are several text ops, the last one's colour is kept.
        std::pair<std::vector<TGridColor>, TGridColor> seen{{}, 0xFFFFFFFF};
        for (const auto& op : dc.Of(NOp::Fill))
            seen.first.push_back(op.op.color);
        for (const auto& op : dc.Of(NOp::Text))
            seen.second = op.op.color;
        return seen;
    };
    const TGridColor face = GridRgb(212, 208, 200);
    const TGridColor black = GridRgb(0, 0, 0);
    using TSeen = std::pair<std::vector<TGridColor>, TGridColor>;

    // A heading whose colours are white prints with the face fill and black text. Headings and
    // body cells with other colours keep their own colours.
    EXPECT_EQ(print(whiteHeading, 0, 0), (TSeen{{face}, black}));
    EXPECT_EQ(print(redHeading, 0, 1), (TSeen{{GridRgb(255, 0, 0)}, GridRgb(0, 0, 255)}));
    EXPECT_EQ(print(body, 1, 0), (TSeen{{GridRgb(10, 20, 30)}, GridRgb(40, 50, 60)}));
    // A white body cell draws no fill and prints its text black.
    EXPECT_EQ(print(plain, 1, 1), (TSeen{{}, black}));

    // With alternate colours on, the body cell takes its alternate pair, and the white heading is
    // unchanged.
    f.grid.SetPrintWithAltColors(true);
    EXPECT_EQ(print(body, 1, 0), (TSeen{{GridRgb(70, 80, 90)}, GridRgb(100, 110, 120)}));
    EXPECT_EQ(print(whiteHeading, 0, 0), (TSeen{{face}, black}));

    // Nothing to print into an empty rectangle or without a grid.
    CFakeGridPrintSurface dc({1000, 1000});
    // A zero-width rectangle, a null surface and a cell with no grid each make PrintCell return
    // false, and none of the three draws anything on dc.
    EXPECT_FALSE(body->PrintCell(&dc, 1, 0, {10, 0, 10, 19}));
    EXPECT_FALSE(body->PrintCell(nullptr, 1, 0, {0, 0, 99, 19}));
    CGridCell orphan;
    EXPECT_FALSE(orphan.PrintCell(&dc, 1, 0, {0, 0, 99, 19}));
    EXPECT_TRUE(dc.ops.empty());
}

TEST(GridPrint, HeaderAndFooterTextsFromTheRecord)
{
    // The test source answers ids 49001 to 49003. The page format takes the page number and then
    // the page count.
    const STextsInstalled installed(
        {{49001, L"Sheet %d/%d"}, {49002, L"dddd, d MMMM yyyy"}, {49003, L"HH:mm:ss"}});
    SPrintFixture f;
    f.Shape({30, 30, 30}); // 200 wide
    SGridPrintText texts;
    texts.headerLeft = L"Left";
    texts.headerCenter = L"Centre";
    texts.headerRight = L"Right";
    texts.pageFormat = 49001;
    texts.footerCenter = L"Middle";
    texts.dateFormat = 49002;
    texts.timeFormat = 49003;
    // Rows of 30, 30 and 30 on a page of 60: the first two fill page 1 exactly and row 3 goes to
    // page 2, so the footer reads 2/2.
    f.PrintAll(f.PaperFor(60), &texts);
    ASSERT_EQ(f.pages.size(), 2u);

    const int width = 200;
    // 78 + 20 + 60 = 158.
    const int pageHeight = kFramesHeight + 20 + 60;
    struct SExpected
    {
        std::wstring text;
        NGridTextAlign align;
        int x;
        int y;
    };
    // Four character widths on each side make up the eight in kMarginsWidth.
    const int margin = 4 * CFakeGridSurface::kCharWidth;
    // Drawing order is centre, right, left in the header at y 6, then page, middle and date in the
    // footer, 6 below the footer rule at pageHeight - 26.
    const std::vector<SExpected> expected{
        {L"Centre", NGridTextAlign::Center, margin + width / 2, 6},
        {L"Right", NGridTextAlign::Right, margin + width, 6},
        {L"Left", NGridTextAlign::Left, margin, 6},
        {L"Sheet 2/2", NGridTextAlign::Left, margin, pageHeight - 26 + 6},
        {L"Middle", NGridTextAlign::Center, margin + width / 2, pageHeight - 26 + 6},
        {L"Thursday, 5 March 2026 14:07:09", NGridTextAlign::Right, margin + width, pageHeight - 26 + 6},
    };
    const CFakeGridPrintSurface& page2 = *f.pages[1];
    std::vector<SExpected> seen;
    std::size_t index = 0;
    // fonts has one entry per text op, in order, so index pairs each text with its font. Bold
    // (weight 700) texts are the header and footer; every other text must be in the printer font.
    for (const auto& op : page2.Of(NOp::Text))
    {
        const SGridFont& font = page2.fonts[index++];
        if (font.weight == 700)
            seen.push_back({op.op.text, op.op.align, op.page.left, op.page.top});
        else
            EXPECT_EQ(font, f.grid.PrinterFont());
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].text, expected[i].text);
        EXPECT_EQ(seen[i].align, expected[i].align) << i;
        EXPECT_EQ(seen[i].x, expected[i].x) << i;
        EXPECT_EQ(seen[i].y, expected[i].y) << i;
    }

    // The rules under the header and over the footer.
    std::vector<SGridRect> rules;
    // Horizontal lines in colour 0 are taken as the rules, which skips cell grid lines of other
    // colours.
    for (const auto& op : page2.Of(NOp::Line))
        if (op.op.color == 0 && op.page.top == op.page.bottom)
            rules.push_back(op.page);
    EXPECT_EQ(rules, (std::vector<SGridRect>{{margin, 26, margin + width, 26},
                                             {margin, pageHeight - 26, margin + width, pageHeight - 26}}));
    // The page is stretched over the paper, and back afterwards.
    ASSERT_EQ(page2.scales.size(), 1u);
    // The logical page, 200 + 2 * margin wide and 158 high, is scaled onto the paper once and
    // reset once.
    EXPECT_EQ(page2.scales[0].first, (SGridSize{width + 2 * margin, pageHeight}));
    EXPECT_EQ(page2.scales[0].second, f.PaperFor(60));
    EXPECT_EQ(page2.scaleResets, 1);
}

TEST(GridPrint, HeaderAndFooterTextsWithoutARecord)
{
    SPrintFixture f;
    f.Shape({30});
    f.host.caption = L"Series";
    {
        f.PrintAll(f.PaperFor(100));
        const std::vector<std::wstring> texts = f.pages[0]->Texts();
        // Centre: the parents' caption; right: the application title.
        EXPECT_EQ(texts[0], L"Series");
        EXPECT_EQ(texts[1], L"TerrionLink");
        EXPECT_NE(std::find(texts.begin(), texts.end(), L"Page 1 of 1"), texts.end());
    }
    // The title comes from the string table, so a language library reaches it.
    const STextsInstalled installed({{0xE000, L"TerrionLink FR"}});
    f.pages.clear();
    f.PrintAll(f.PaperFor(100));
    const std::vector<std::wstring> texts = f.pages[0]->Texts();
    EXPECT_EQ(texts[0], L"Series");
    EXPECT_EQ(texts[1], L"TerrionLink FR");
    // A record's empty right text also becomes the application title.
    SGridPrintText record;
    record.pageFormat = Ids::kGridPageOfPages;
    // The built-in page-of-pages format takes the page number first and the page count second.
    EXPECT_EQ(CGridPrintTexts::PageText(&record, 3, 4), L"Page 3 of 4");
    f.pages.clear();
    f.PrintAll(f.PaperFor(100), &record);
    const std::vector<std::wstring> withRecord = f.pages[0]->Texts();
    // With a record, the host caption is not used, and the first text drawn is the title standing
    // in for the empty right text.
    EXPECT_EQ(withRecord[0], L"TerrionLink FR");
}

TEST(GridPrint, NothingIsLaidOutWithoutAWindow)
{
    SPrintFixture f;
    f.Shape({30});
    f.host.isWindow = false;
    CFakeGridPrintSurface dc(f.PaperFor(100));
    f.grid.OnBeginPrinting(dc, f.info, false);
    EXPECT_FALSE(f.grid.GetPrintLayout().IsValid());
    // No layout is made when the host is not a window, and the OnPrint that follows draws nothing.
    EXPECT_EQ(f.info.maxPage, 0xFFFF);
    f.grid.OnPrint(dc, f.info, nullptr, false);
    EXPECT_TRUE(dc.ops.empty());
}

TEST(GridPrintFooter, DateAndTimeFollowTheRecordsPicturesWhateverTheLocale)
{
    const STextsInstalled installed(
        {{49002, L"dddd d MMMM yyyy '(KW)' ddd MMM yy M/d"}, {49003, L"h:mm:ss tt H t hh HH"}});
    SGridPrintText texts;
    texts.dateFormat = 49002;
    texts.timeFormat = 49003;
    const std::wstring english = L"Thursday 5 March 2026 (KW) Thu Mar 26 3/5 2:07:09 PM 14 P 02 14";
    EXPECT_EQ(CGridPrintTexts::DateTimeText(&texts, FixedTime()), english);

    // The user's locale (German here) changes neither names nor order.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // Both the C locale and the global C++ locale are switched, so a formatter reading either one
    // would show the difference.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    const std::wstring german = CGridPrintTexts::DateTimeText(&texts, FixedTime());
    // Without a record the locale's own text is used, so it may differ from the English one.
    const std::wstring localDefault = CGridPrintTexts::DateTimeText(nullptr, FixedTime());
    // Both locales are restored before any of the checks, so later tests run in the previous
    // locale.
    std::locale::global(previous);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(german, english);
    EXPECT_NE(localDefault.find(L"2026"), std::wstring::npos)
        << std::string(localDefault.begin(), localDefault.end());

    // The table's own pictures, as the settings choose them.
    texts.dateFormat = Ids::kDatePattern3;
    texts.timeFormat = Ids::kTimePattern0;
    // The built-in pattern ids give a zero-padded, dot-separated date and a 12-hour time without
    // seconds.
    EXPECT_EQ(CGridPrintTexts::DateTimeText(&texts, FixedTime()), L"05.03.2026 2:07 PM");
}

} // namespace

namespace
{

TEST(GridDrawText, LaysTextOutByTheFormatBits)
{
    struct SCase
    {
        const char* name;
        std::wstring text;
        unsigned format;
        std::vector<std::wstring> lines;
        NGridTextAlign align;
        int x;
        int firstY;
    };
    // The rectangle (10, 20)-(80, 60): 70 wide (ten characters), 40 high; lines 13 high.
    const SCase cases[] = {
        {"left, top", L"abc", DT_LEFT | DT_SINGLELINE, {L"abc"}, NGridTextAlign::Left, 10, 20},
        {"centred", L"abc", DT_CENTER | DT_VCENTER | DT_SINGLELINE, {L"abc"}, NGridTextAlign::Center, 45, 33},
        {"right, bottom",
         L"abc",
         DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
         {L"abc"},
         NGridTextAlign::Right,
         80,
         47},
        {"end ellipsis",
         L"abcdefghijkl",
         DT_END_ELLIPSIS | DT_SINGLELINE,
         {L"abcdefg..."},
         NGridTextAlign::Left,
         10,
         20},
        {"fits exactly",
         L"abcdefghij",
         DT_END_ELLIPSIS | DT_SINGLELINE,
         {L"abcdefghij"},
         NGridTextAlign::Left,
         10,
         20},
        {"lines", L"ab\r\ncd", DT_LEFT, {L"ab", L"cd"}, NGridTextAlign::Left, 10, 20},
        {"word break",
         L"one two three four",
         DT_WORDBREAK,
         {L"one two", L"three four"},
         NGridTextAlign::Left,
         10,
         20},
    };
    // Worked through on the rectangle (10, 20)-(80, 60): centred x is (10 + 80) / 2 = 45 and y is
    // 20 + (40 - 13) / 2 = 33; the bottom line's y is 60 - 13 = 47. The ellipsis keeps seven
    // characters so that with "..." the line is ten, the full width, and exactly ten characters
    // need no ellipsis. Word break keeps "one two" (7 characters) because "one two three" (13) is
    // too wide, and "three four" is exactly ten.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeGridSurface dc;
        CGridDrawText::Draw(dc, c.text, {10, 20, 80, 60}, c.format);
        const auto texts = dc.Of(NOp::Text);
        ASSERT_EQ(texts.size(), c.lines.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            EXPECT_EQ(texts[i].text, c.lines[i]);
            EXPECT_EQ(texts[i].align, c.align);
            EXPECT_EQ(texts[i].rect.left, c.x);
            // Each further line sits 13 below the one before.
            EXPECT_EQ(texts[i].rect.top, c.firstY + 13 * static_cast<int>(i));
        }
    }
}

} // namespace
