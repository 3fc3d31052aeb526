#include "grid/GridPrintLayout.h"

#include <algorithm>
#include <climits>

#include "grid/GridCellBase.h"
#include "grid/GridCore.h"
#include "grid/GridPrintSurface.h"

void CGridPrintLayout::Reset()
{
    *this = CGridPrintLayout();
}

bool CGridPrintLayout::IsRowPrinted(const CGridCore& grid, int row, bool selectionOnly)
{
    if (row < grid.GetFixedRowCount() || row >= grid.GetRowCount())
        return false;
    return !selectionOnly || grid.IsRowSelected(row);
}

namespace
{

/// Rounds of widening: a wider page is stretched less, which may change how
/// wide the headings measure; widths only grow, so a few rounds settle it.
constexpr int kWideningRounds = 4;

} // namespace

int CGridPrintLayout::GetColumnWidth(int col) const
{
    if (col < 0 || col >= static_cast<int>(m_colWidths.size()))
        return -1;
    return m_colWidths[static_cast<std::size_t>(col)];
}

int CGridPrintLayout::GetMergedColumnWidth(const CGridCore& grid, int col, int row) const
{
    const int count = static_cast<int>(m_colWidths.size());
    if (col < 0 || col >= count)
        return -1;
    const CGridCellBase* cell = grid.GetCell(row, col);
    if (!cell || !cell->IsMerged())
        return GetColumnWidth(col);
    if (col != cell->GetMergeStart())
        return -1;
    long long width = 0;
    for (int c = col; c <= std::min(cell->GetMergeEnd(), count - 1); ++c)
        width += m_colWidths[static_cast<std::size_t>(c)];
    return GridClampToInt(width);
}

SGridSize CGridPrintLayout::PageFor(SGridSize charSize, SGridSize paperSize) const
{
    if (paperSize.cx <= 0 || paperSize.cy <= 0)
        return SGridSize{};
    // The printed columns' full width fits the paper's width; the height follows the paper's shape.
    long long width = (kLeftMarginChars + kRightMarginChars) * charSize.cx;
    for (const int column : m_colWidths)
        width += column;
    SGridSize page;
    page.cx = GridClampToInt(width);
    page.cy = GridClampToInt(static_cast<long long>(page.cx) * paperSize.cy / paperSize.cx);
    return page;
}

bool CGridPrintLayout::WidenForHeadings(const CGridCore& grid, CGridPrintSurface& measure)
{
    bool widened = false;
    const int headingRows = std::min(grid.GetFixedRowCount(), grid.GetRowCount());
    for (int col = 0; col < static_cast<int>(m_colWidths.size()); ++col)
    {
        int& width = m_colWidths[static_cast<std::size_t>(col)];
        if (width <= 0)
            continue; // a hidden column stays hidden
        for (int row = 0; row < headingRows; ++row)
        {
            CGridCellBase* cell = grid.GetCell(row, col);
            if (!cell || cell->IsMerged())
                continue;
            const int need = cell->GetPrintWidth(measure, width);
            if (need > width)
            {
                width = need;
                widened = true;
            }
        }
    }
    return widened;
}

int CGridPrintLayout::PrintedHeight(const CGridCore& grid, int row, CGridPrintSurface* measure) const
{
    // The row's height on a page: what its tallest cell needs there.
    const int screen = std::max(0, grid.GetRowHeight(row));
    if (!measure || screen == 0)
        return screen;
    int height = screen;
    int left = 0;
    for (int col = grid.GetFixedColumnCount(); col < grid.GetColumnCount(); ++col)
    {
        const int width = GetMergedColumnWidth(grid, col, row);
        if (width <= 0)
            continue;
        // A cell that spans to the page's edge lays out in what the page leaves it.
        const int room = std::min(width, m_pageWidth - left);
        left += width;
        if (CGridCellBase* cell = grid.GetCell(row, col); cell && room > 0)
            height = std::max(height, cell->GetPrintHeight(*measure, room, screen));
    }
    return height;
}

bool CGridPrintLayout::Compute(const CGridCore& grid, SGridSize charSize, SGridSize paperSize,
                               bool selectionOnly, CGridPrintSurface* measure)
{
    Reset();
    if (charSize.cx <= 0 || charSize.cy <= 0 || paperSize.cx <= 0 || paperSize.cy <= 0)
        return false;
    m_charSize = charSize;
    m_paperSize = paperSize;

    for (int col = 0; col < grid.GetColumnCount(); ++col)
        m_colWidths.push_back(std::max(0, grid.GetColumnWidth(col)));
    m_logicalPage = PageFor(charSize, paperSize);
    if (measure)
    {
        // The printer's font may be wider than the screen's: each heading is
        // measured as it is printed, and its column made wide enough for it.
        // The page stays as wide as the paper, stretched a little less.
        for (int round = 0; round < kWideningRounds; ++round)
        {
            measure->SetPageScale(m_logicalPage, paperSize);
            if (!WidenForHeadings(grid, *measure))
                break;
            m_logicalPage = PageFor(charSize, paperSize);
        }
        measure->SetPageScale(m_logicalPage, paperSize);
    }

    int fixedWidth = 0;
    for (int col = 0; col < std::min(grid.GetFixedColumnCount(), static_cast<int>(m_colWidths.size())); ++col)
        fixedWidth += m_colWidths[static_cast<std::size_t>(col)];
    const int margins = (kLeftMarginChars + kRightMarginChars) * charSize.cx;
    m_pageHeight = m_logicalPage.cy - (kHeaderLines + kFooterLines + 2 * kGapLines) * charSize.cy -
                   grid.GetFixedRowHeight();
    m_pageWidth = m_logicalPage.cx - fixedWidth - margins;

    // A row that does not fit where it would fall starts the next page. A row
    // that starts a page stays on it even when taller than the page: it is
    // printed cut at the page's bottom rather than pushed on to a blank page.
    m_pages.assign(1, {});
    long long sum = 0;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
    {
        if (!IsRowPrinted(grid, row, selectionOnly))
            continue;
        const int height = PrintedHeight(grid, row, measure);
        m_heights[row] = height;
        if (height > 0 && !m_pages.back().empty() && sum + height > m_pageHeight)
        {
            m_pages.emplace_back();
            sum = 0;
        }
        m_pages.back().push_back(row);
        sum += height;
    }
    m_valid = true;
    return true;
}

const std::vector<int>& CGridPrintLayout::GetPageRows(int page) const
{
    static const std::vector<int> none;
    if (page < 1 || page > GetPageCount())
        return none;
    return m_pages[static_cast<std::size_t>(page - 1)];
}

int CGridPrintLayout::GetRowHeight(int row) const
{
    const auto it = m_heights.find(row);
    return it == m_heights.end() ? 0 : it->second;
}

int CGridPrintLayout::GetFirstRow(int page) const
{
    const std::vector<int>& rows = GetPageRows(page);
    return rows.empty() ? -1 : rows.front();
}

std::vector<CGridPrintLayout::SColumn> CGridPrintLayout::FitColumns(const CGridCore& grid, int row,
                                                                    int firstCol, int stopCol, int pageWidth,
                                                                    bool mergedWidths) const
{
    std::vector<SColumn> out;
    int right = -1;
    for (int col = std::max(0, firstCol); col < stopCol && col < static_cast<int>(m_colWidths.size()); ++col)
    {
        const int width = mergedWidths ? GetMergedColumnWidth(grid, col, row) : GetColumnWidth(col);
        if (mergedWidths && width <= 0)
            continue;
        const int left = right + 1;
        right += std::max(0, width);
        if (right > pageWidth)
            break;
        out.push_back(SColumn{col, left, right});
    }
    return out;
}
