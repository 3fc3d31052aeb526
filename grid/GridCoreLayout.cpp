// Geometry and scrolling of CGridCore: the top-left cell, the visible range,
// hit tests, cell rectangles and the scroll bars.
#include <algorithm>
#include <climits>

#include "grid/GridCore.h"

namespace
{

/// The first entry from `first` shown at scroll position `pos` (pixels past
/// the start of entry `first`), and with `pixel` the offset of its top edge.
int TopIndex(const CGridSizeIndex& sizes, int first, int count, int pos, bool pixel, int* offset)
{
    *offset = 0;
    // Entries are indexed from 0 to count - 1, so a `first` at or past `count` means there are no
    // scrollable entries and `first` is returned unchanged.
    const int last = count - 1;
    // A single entry still scrolls by pixels: it is then partly above the view.
    if (pos <= 0 || first > last || (first == last && !pixel))
        return first;
    // `pos` counts from the start of entry `first`, so `base` moves it onto the running totals
    // that `Prefix` and `LowerBound` use. For example, with 20-pixel entries, `first` 1 and `pos`
    // 30, the value looked up is 20 + 30 = 50.
    const long long base = sizes.Prefix(first);
    const int k = sizes.LowerBound(base + pos); // the first with its start at or past pos
    // Whole-entry mode returns the first entry starting at or past `pos`, so the view never opens
    // partway into an entry. In the example, entry 3 starts at 60, which is past 50, so 3 is
    // returned.
    if (!pixel)
        return std::min(k, last);
    // Here `pos` lies past the start of the last entry. The last entry stays on top, and its top
    // edge sits that many pixels above the view as a negative offset.
    if (k > last)
    {
        *offset = GridClampToInt(sizes.Prefix(last) - base - pos);
        return last;
    }
    // The start is relative to entry `first`, which makes it comparable with `pos`.
    const long long start = sizes.Prefix(k) - base;
    if (start == pos)
        return k;
    *offset = GridClampToInt(sizes.Prefix(k - 1) - base - pos); // the row above is partly visible
    // In the example, entry 3 starts 40 past `base`, which is not 30. So entry 2 is returned, with
    // offset 20 - 30 = -10, meaning its top 10 pixels are scrolled out of view.
    return k - 1;
}

} // namespace

SGridRect CGridCore::ClientRect() const
{
    // Without a host window there is no client area. Every layout query then sees an empty
    // rectangle instead of calling the host.
    if (!m_host || !m_host->HostIsWindow())
        return SGridRect{};
    return m_host->HostClientRect();
}

CGridCellPos CGridCore::GetTopLeftNonFixedCell()
{
    // The top-left cell is cached. A -1 in either coordinate marks it stale, and both coordinates
    // are then recomputed from the current scroll positions.
    if (m_topLeft.row != -1 && m_topLeft.col != -1)
        return m_topLeft;
    int unused = 0;
    // Columns always scroll in whole columns, so their offset is thrown away. Rows scroll by
    // pixels unless whole-row scrolling is set, and their offset is kept in `m_firstRowOffset`.
    m_topLeft.col = TopIndex(m_colWidths, m_fixedCols, m_cols, m_scrollPos[SB_HORZ], false, &unused);
    m_topLeft.row = TopIndex(m_rowHeights, m_fixedRows, m_rows, m_scrollPos[SB_VERT], !m_wholeRowScrolling,
                             &m_firstRowOffset);
    return m_topLeft;
}

int CGridCore::GetFirstRowOffset()
{
    // The call refreshes the cache first, since `m_firstRowOffset` is only valid after a
    // recompute.
    GetTopLeftNonFixedCell();
    return m_firstRowOffset;
}

CGridCellRange CGridCore::GetVisibleNonFixedCellRange(SGridRect* covered)
{
    const SGridRect client = ClientRect();
    const CGridCellPos topLeft = GetTopLeftNonFixedCell();
    const int fixedHeight = GetFixedRowHeight();
    const int fixedWidth = GetFixedColumnWidth();

    // `y0` is the top edge of the top-left row. The offset is zero or negative, so `y0` can lie
    // above the bottom of the fixed rows.
    const int y0 = fixedHeight + m_firstRowOffset;
    int maxRow = m_rows - 1;
    int bottom = client.bottom;
    if (topLeft.row < m_rows)
    {
        const long long base = m_rowHeights.Prefix(topLeft.row);
        // This finds the first row starting at or past the client bottom. The row before it is the
        // last one that reaches into view.
        const int k = m_rowHeights.LowerBound(base + (client.bottom - y0));
        // A `k` past `m_rows` means the rows end above the client bottom. The covered area then
        // stops at the last row's bottom edge instead of the client edge.
        if (k > m_rows)
            bottom = GridClampToInt(y0 + m_rowHeights.Total() - base);
        else
            maxRow = std::max(topLeft.row, k - 1);
    }
    else
        bottom = y0;

    // Widths add up from the end of the fixed columns. The column that first reaches the right
    // edge is the last one shown, possibly clipped. For example, with fixed width 50, columns of
    // 100 and a right edge of 320, the stop is at column 3 with x 350, cut back to 320.
    int x = fixedWidth;
    int col = topLeft.col;
    for (; col < m_cols; ++col)
    {
        x += GetColumnWidth(col);
        if (x >= client.right)
        {
            x = client.right;
            break;
        }
    }
    // If every column fits, the loop runs to `m_cols`, and this brings the value back to the last
    // real column.
    const int maxCol = std::min(col, m_cols - 1);
    if (covered)
        *covered = SGridRect{0, 0, x, bottom};
    return CGridCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

CGridCellPos CGridCore::GetCellFromPt(SGridPoint point, bool allowFixed)
{
    const CGridCellPos topLeft = GetTopLeftNonFixedCell();
    if (!allowFixed && !IsValid(topLeft))
        return CGridCellPos(-1, -1);
    const int fixedHeight = GetFixedRowHeight();
    const int fixedWidth = GetFixedColumnWidth();

    CGridCellPos cell;
    if (point.y < 0)
        cell.row = -1;
    else if (point.y < fixedHeight)
        cell.row = allowFixed ? m_rowHeights.LowerBound(point.y + 1LL) - 1 : -1;
    else
    {
        const long long base = m_rowHeights.Prefix(topLeft.row);
        const int y0 = fixedHeight + GetFirstRowOffset();
        // The point is measured from the top edge of the top-left row and then moved onto the
        // running totals, so a partly hidden first row is hit correctly.
        const int k = m_rowHeights.LowerBound(base + (point.y - y0) + 1);
        // A point below the last row hits no row.
        cell.row = k > m_rows ? -1 : std::max(topLeft.row, k - 1);
    }

    if (point.x < 0)
        cell.col = -1;
    else if (point.x < fixedWidth)
    {
        cell.col = -1;
        if (allowFixed)
        {
            int right = 0;
            for (int col = 0; col < m_fixedCols; ++col)
            {
                // Fixed-column widths are taken per row, so merged cells in this row count. A
                // negative width counts as zero.
                right += std::max(0, GetMergedColumnWidth(col, cell.row));
                if (point.x < right)
                {
                    cell.col = col;
                    break;
                }
            }
        }
    }
    else
    {
        cell.col = -1;
        int right = fixedWidth;
        for (int col = topLeft.col; col < m_cols; ++col)
        {
            // Only the leftmost body column is measured with `GetSpanWidthFrom`. Later columns use
            // their merged width, and columns of zero or negative width are skipped so a hidden
            // column is never hit.
            const int width =
                col == topLeft.col ? GetSpanWidthFrom(col, cell.row) : GetMergedColumnWidth(col, cell.row);
            if (width <= 0)
                continue;
            right += width;
            if (point.x < right)
            {
                cell.col = col;
                break;
            }
        }
    }
    // A hit inside a merged span is reported as the span's first column, so every part of the span
    // answers with the same cell.
    if (cell.row >= 0 && cell.col >= 0)
        if (const CGridCellBase* hit = GetCell(cell.row, cell.col); hit && hit->IsMerged())
            cell.col = hit->GetMergeStart();
    return cell;
}

int CGridCore::RowTop(int row)
{
    // Fixed rows never scroll and are placed from the top of the client area.
    if (row < m_fixedRows)
        return GridClampToInt(m_rowHeights.Prefix(row));
    const CGridCellPos topLeft = GetTopLeftNonFixedCell();
    // Body rows are placed from the top-left row. A row above it gets a negative top.
    return GetFixedRowHeight() + m_firstRowOffset +
           GridClampToInt(m_rowHeights.Prefix(row) - m_rowHeights.Prefix(topLeft.row));
}

int CGridCore::FixedWidthInRow(int row, int endCol) const
{
    int x = 0;
    // Only the fixed columns before `endCol` are counted. A body column passes `endCol` at or past
    // `m_fixedCols`, so every fixed column is counted.
    for (int c = 0; c < std::min(endCol, m_fixedCols); ++c)
        x += std::max(0, GetMergedColumnWidth(c, row));
    return x;
}

bool CGridCore::GetCellOrigin(int row, int col, SGridPoint* origin)
{
    if (!IsValid(row, col))
        return false;
    const CGridCellPos topLeft = GetTopLeftNonFixedCell();
    // A body row or column scrolled off above or to the left has no origin.
    if ((row >= m_fixedRows && row < topLeft.row) || (col >= m_fixedCols && col < topLeft.col))
        return false;
    int x = FixedWidthInRow(row, col);
    // For a body column, the widths of the columns between the top-left column and this one are
    // added.
    if (col >= m_fixedCols)
        x += GridClampToInt(m_colWidths.Prefix(col) - m_colWidths.Prefix(topLeft.col));
    if (origin)
        *origin = SGridPoint{x, RowTop(row)};
    return true;
}

bool CGridCore::GetMergedCellOrigin(int row, int col, SGridPoint* origin)
{
    if (!IsValid(row, col))
        return false;
    const CGridCellPos topLeft = GetTopLeftNonFixedCell();
    const CGridCellBase* cell = GetCell(row, col);
    // A span is still on screen while its last column reaches the top-left column, even if its
    // first column has scrolled off.
    const int spanEnd = cell && cell->IsMerged() ? cell->GetMergeEnd() : col;
    if ((row >= m_fixedRows && row < topLeft.row) || (col >= m_fixedCols && spanEnd < topLeft.col))
        return false;
    if (col < m_fixedCols || col >= topLeft.col)
        return GetCellOrigin(row, col, origin);
    // A span that begins left of the view: its origin lies left of the body.
    const int x = FixedWidthInRow(row, m_fixedCols) -
                  GridClampToInt(m_colWidths.Prefix(topLeft.col) - m_colWidths.Prefix(col));
    // For example, with fixed width 50, columns of 100, a span starting at column 1 and top-left
    // column 3, x is 50 - 200 = -150.
    if (origin)
        *origin = SGridPoint{x, RowTop(row)};
    return true;
}

bool CGridCore::GetPlainCellRect(int row, int col, SGridRect* rect)
{
    SGridPoint origin;
    if (!GetCellOrigin(row, col, &origin))
        return false;
    // Right and bottom are inclusive, which is why each is the origin plus the size minus one.
    if (rect)
        *rect = SGridRect{origin.x, origin.y, origin.x + GetColumnWidth(col) - 1,
                          origin.y + GetRowHeight(row) - 1};
    return true;
}

bool CGridCore::GetCellRect(int row, int col, SGridRect* rect)
{
    // A span is measured as its first cell.
    if (const CGridCellBase* cell = GetCell(row, col); cell && cell->IsMerged())
        col = cell->GetMergeStart();
    SGridPoint origin;
    if (!GetMergedCellOrigin(row, col, &origin))
        return false;
    // The rectangle covers the whole merged width from the span's first column.
    if (rect)
        *rect = SGridRect{origin.x, origin.y, origin.x + GetMergedColumnWidth(col, row) - 1,
                          origin.y + GetRowHeight(row) - 1};
    return true;
}

SGridPoint CGridCore::GetPointClicked(int row, int col, SGridPoint point)
{
    if (const CGridCellBase* cell = GetCell(row, col); cell && cell->IsMerged())
        col = cell->GetMergeStart();
    SGridPoint origin;
    // When the span has no origin on screen, the result is the zero point.
    if (!GetMergedCellOrigin(row, col, &origin))
        return SGridPoint{};
    return SGridPoint{point.x - origin.x, point.y - origin.y};
}

bool CGridCore::IsCellVisible(int row, int col)
{
    if (!m_host || !m_host->HostIsWindow())
        return false;
    const CGridCellPos topLeft = GetTopLeftNonFixedCell();
    if ((row >= m_fixedRows && row < topLeft.row) || (col >= m_fixedCols && col < topLeft.col))
        return false;
    const SGridRect client = ClientRect();
    // A negative row or column skips the check on that axis. Only the left or top edge is tested,
    // so a partly shown cell counts as visible.
    if (col >= 0)
    {
        const int x = col < m_fixedCols
                          ? GridClampToInt(m_colWidths.Prefix(col))
                          : GetFixedColumnWidth() +
                                GridClampToInt(m_colWidths.Prefix(col) - m_colWidths.Prefix(topLeft.col));
        if (x >= client.right)
            return false;
    }
    if (row >= 0)
    {
        const int y = row < m_fixedRows
                          ? GridClampToInt(m_rowHeights.Prefix(row))
                          : GetFixedRowHeight() + m_firstRowOffset +
                                GridClampToInt(m_rowHeights.Prefix(row) - m_rowHeights.Prefix(topLeft.row));
        if (y >= client.bottom)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- scroll bars

int CGridCore::ClampScrollPos(NGridScrollBar bar, int pos) const
{
    const int maximum = m_scrollMax[bar];
    const int page = m_scrollPage[bar];
    // As SetScrollInfo: the thumb never runs past the end of the range.
    const int highest = std::max(0, page > 0 ? maximum - page + 1 : maximum);
    return std::clamp(pos, 0, highest);
}

bool CGridCore::StoreScrollPos(NGridScrollBar bar, int pos)
{
    pos = ClampScrollPos(bar, pos);
    // The return value says whether the position moved, and callers use it to skip repainting. The
    // host only hears of the change while the bar is shown.
    if (pos == m_scrollPos[bar])
        return false;
    m_scrollPos[bar] = pos;
    ForgetTopLeft();
    if (IsScrollBarShown(bar))
        SendScrollBar(bar);
    return true;
}

void CGridCore::SendScrollBar(NGridScrollBar bar)
{
    if (!m_host)
        return;
    SSentBar& sent = m_sentBars[bar];
    const bool shown = IsScrollBarShown(bar);
    // `m_sentBars` holds what the host was last told, so the host is only called on a change. The
    // first call, before anything is known, always sends.
    if (!sent.known || sent.shown != shown)
        m_host->HostShowScrollBar(bar, shown);
    // Range, page and position are sent only for a shown bar, and again whenever it becomes shown.
    if (shown && (!sent.known || !sent.shown || sent.maximum != m_scrollMax[bar] ||
                  sent.page != m_scrollPage[bar] || sent.pos != m_scrollPos[bar]))
        m_host->HostSetScrollInfo(bar, m_scrollMax[bar], m_scrollPage[bar], m_scrollPos[bar]);
    sent = SSentBar{true, shown, m_scrollMax[bar], m_scrollPage[bar], m_scrollPos[bar]};
}

void CGridCore::SetScrollPos32(NGridScrollBar bar, int pos)
{
    ForgetTopLeft();
    // Repainting happens only if the position actually moved and drawing is allowed.
    if (StoreScrollPos(bar, pos) && m_allowDraw)
        InvalidateAll();
}

int CGridCore::GetRowScrollPos(int row) const
{
    const int count = m_rowHeights.Count();
    const int first = std::min(m_fixedRows, count);
    // The result is the pixel distance from the first body row to the top of `row`, with `row`
    // clamped into the body. For example, with 1 fixed row and 20-pixel rows, row 5 gives 80 - 20
    // = 60.
    return GridClampToInt(m_rowHeights.Prefix(std::clamp(row, first, count)) - m_rowHeights.Prefix(first));
}

void CGridCore::ResetScrollBars()
{
    ForgetTopLeft();
    if (!m_allowDraw || !m_host || !m_host->HostIsWindow())
        return;
    // An empty client area, such as a minimized window, leaves bars and positions as they are.
    if (m_host->HostClientRect().IsEmpty())
        return;
    // Decided from the area without bars alone, so that the same rows and
    // columns always give the same bars, whichever bars the window shows now.
    const SGridRect rect = m_host->HostClientRectWithoutBars();

    const int fixedHeight = GetFixedRowHeight();
    const int fixedWidth = GetFixedColumnWidth();
    SGridRect body{rect.left + fixedWidth, rect.top + fixedHeight, rect.right, rect.bottom};
    // When the fixed rows or columns fill the window, there is nothing to scroll. Both bars are
    // hidden and every range is zeroed.
    if (body.IsEmpty())
    {
        m_barsShown = 0;
        m_scrollMax = {0, 0};
        m_scrollPage = {0, 0};
        m_scrollPos = {0, 0};
        SendScrollBar(SB_HORZ);
        SendScrollBar(SB_VERT);
        return;
    }
    const int contentHeight = GetVirtualHeight() - fixedHeight;
    const int contentWidth = GetVirtualWidth() - fixedWidth;
    // Each bar takes room from the other direction and may bring the other
    // bar: decided again until neither changes. Bars only ever come, so
    // this settles within three rounds.
    bool vertical = false;
    bool horizontal = false;
    int visibleHeight = body.Height();
    int visibleWidth = body.Width();
    // For example, with a 400 x 300 body, content 390 wide and 500 high, and 17-pixel bars: the
    // first round needs the vertical bar, the second needs the horizontal one as 390 > 383, and
    // the third changes nothing.
    for (;;)
    {
        visibleWidth = body.Width() - (vertical ? m_host->HostScrollBarSize(SB_VERT) : 0);
        visibleHeight = body.Height() - (horizontal ? m_host->HostScrollBarSize(SB_HORZ) : 0);
        const bool needVertical = visibleHeight < contentHeight;
        const bool needHorizontal = visibleWidth < contentWidth;
        if (needVertical == vertical && needHorizontal == horizontal)
            break;
        vertical = needVertical;
        horizontal = needHorizontal;
    }
    // The range runs from 0 to the content size minus one, and the page is the visible size. In
    // the example, that gives maximum 499 and page 283.
    m_scrollMax[SB_VERT] = vertical ? contentHeight - 1 : 0;
    m_scrollMax[SB_HORZ] = horizontal ? contentWidth - 1 : 0;
    m_scrollPage[SB_VERT] = vertical ? visibleHeight : 0;
    m_scrollPage[SB_HORZ] = horizontal ? visibleWidth : 0;
    // Bit 1 marks the horizontal bar and bit 2 the vertical bar.
    m_barsShown = (horizontal ? 1 : 0) | (vertical ? 2 : 0);
    // A shrunken range may leave the old position past its new end, so positions are clamped
    // before they are sent.
    m_scrollPos[SB_HORZ] = ClampScrollPos(SB_HORZ, m_scrollPos[SB_HORZ]);
    m_scrollPos[SB_VERT] = ClampScrollPos(SB_VERT, m_scrollPos[SB_VERT]);
    for (NGridScrollBar bar : {SB_HORZ, SB_VERT})
        SendScrollBar(bar);
    ForgetTopLeft();
}

void CGridCore::OnSize(bool endEditing)
{
    // The guard belongs to this grid: one grid's resize must not block another's.
    if (m_inOnSize)
        return;
    // The flag is only cleared after `ResetScrollBars` returns, so a resize triggered by showing
    // or hiding bars inside it is ignored.
    m_inOnSize = true;
    if (endEditing)
        EndEditing();
    ResetScrollBars();
    m_inOnSize = false;
}

void CGridCore::OnHScroll(int code, int thumbPos)
{
    // Codes outside 0 to `SB_ENDSCROLL - 1` are ignored.
    if (code > SB_ENDSCROLL - 1 || code < 0)
        return;
    HideTooltip();
    EndEditing();
    const SGridRect client = ClientRect();
    const int fixedWidth = GetFixedColumnWidth();
    const SGridRect body{fixedWidth, 0, client.right, client.bottom};
    const CGridCellPos topLeft = GetTopLeftNonFixedCell();
    const int pos = m_scrollPos[SB_HORZ];
    const int maximum = m_scrollMax[SB_HORZ];
    switch (code)
    {
    case SB_LINELEFT:
        if (pos > 0 && topLeft.col > m_fixedCols)
        {
            // Scrolling left goes back by the width of the nearest shown column before the
            // top-left one, so the view lands on that column's left edge.
            int col = topLeft.col - 1;
            while (col > m_fixedCols && GetColumnWidth(col) == 0)
                --col;
            StoreScrollPos(SB_HORZ, std::max(0, pos - GetColumnWidth(col)));
            Invalidate(body);
        }
        break;
    case SB_LINERIGHT:
        if (pos < maximum && topLeft.col < m_cols)
        {
            // Scrolling right moves by the width of the top-left column, skipping hidden columns,
            // so the next column becomes the first.
            int col = topLeft.col;
            while (col < m_cols - 1 && GetColumnWidth(col) == 0)
                ++col;
            if (StoreScrollPos(SB_HORZ, pos + GetColumnWidth(col)))
                Invalidate(body);
        }
        break;
    case SB_PAGELEFT:
        if (pos > 0)
        {
            // A page is the body width without the fixed columns.
            StoreScrollPos(SB_HORZ, std::max(0, pos - (client.Width() - fixedWidth)));
            Invalidate(body);
        }
        break;
    case SB_PAGERIGHT:
        if (pos < maximum)
        {
            StoreScrollPos(SB_HORZ, std::min(maximum, pos + (client.Width() - fixedWidth)));
            Invalidate(body);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        StoreScrollPos(SB_HORZ, thumbPos);
        // Columns scroll whole, so dragging the thumb repaints only when the top-left column
        // changes.
        if (!(GetTopLeftNonFixedCell() == topLeft))
            Invalidate(body);
        break;
    case SB_LEFT:
        if (pos > 0)
        {
            StoreScrollPos(SB_HORZ, 0);
            // These jumps repaint the whole client area, not just the body.
            InvalidateAll();
        }
        break;
    case SB_RIGHT:
        if (pos < maximum)
        {
            StoreScrollPos(SB_HORZ, maximum);
            InvalidateAll();
        }
        break;
    default:
        break;
    }
}

void CGridCore::OnVScroll(int code, int thumbPos)
{
    if (code > SB_ENDSCROLL - 1 || code < 0)
        return;
    HideTooltip();
    EndEditing();
    const SGridRect client = ClientRect();
    const int fixedHeight = GetFixedRowHeight();
    const SGridRect body{0, fixedHeight, client.right, client.bottom};
    const CGridCellPos topLeft = GetTopLeftNonFixedCell();
    const int pos = m_scrollPos[SB_VERT];
    const int maximum = m_scrollMax[SB_VERT];
    const bool pixel = !m_wholeRowScrolling;
    // In pixel mode, one line moves at most 15 pixels, so a tall row takes several steps.
    constexpr int kPixelLineStep = 15;
    switch (code)
    {
    case SB_LINEUP:
        if (pos > 0)
        {
            // Scrolling up goes back by the height of the nearest shown row above the top-left
            // one.
            int row = std::max(m_fixedRows, topLeft.row - 1);
            while (row > m_fixedRows && GetRowHeight(row) == 0)
                --row;
            int step = std::max(0, GetRowHeight(row));
            if (pixel)
                step = std::min(step, kPixelLineStep);
            StoreScrollPos(SB_VERT, std::max(0, pos - step));
            ForgetTopLeft();
            Invalidate(body);
        }
        break;
    case SB_LINEDOWN:
        if (pos < maximum && topLeft.row < m_rows)
        {
            int row = topLeft.row;
            while (row < m_rows - 1 && GetRowHeight(row) == 0)
                ++row;
            int step = std::max(0, GetRowHeight(row));
            if (pixel)
                step = std::min(step, kPixelLineStep);
            const bool moved = StoreScrollPos(SB_VERT, pos + step);
            ForgetTopLeft();
            if (moved)
                Invalidate(body);
        }
        break;
    case SB_PAGEUP:
        if (pos > 0)
        {
            StoreScrollPos(SB_VERT, std::max(0, pos - (client.Height() - fixedHeight)));
            Invalidate(body);
        }
        break;
    case SB_PAGEDOWN:
        if (pos < maximum)
        {
            StoreScrollPos(SB_VERT, std::min(maximum, pos + (client.Height() - fixedHeight)));
            Invalidate(body);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        StoreScrollPos(SB_VERT, thumbPos);
        // In pixel mode, any thumb move shifts the partly hidden top row, so it always repaints.
        // In whole-row mode, it repaints only when the top row changes.
        if (pixel || !(GetTopLeftNonFixedCell() == topLeft))
            Invalidate(body);
        break;
    case SB_TOP:
        if (pos > 0)
        {
            StoreScrollPos(SB_VERT, 0);
            InvalidateAll();
        }
        break;
    case SB_BOTTOM:
        if (pos < maximum)
        {
            StoreScrollPos(SB_VERT, maximum);
            InvalidateAll();
        }
        break;
    default:
        break;
    }
}

void CGridCore::OnMouseWheel(int delta)
{
    // Without a host, three lines per notch are assumed.
    const int lines = m_host ? m_host->HostWheelScrollLines() : 3;
    if (lines == kGridWheelPageScroll)
    {
        // Each 120 units of `delta` are one notch, and a positive `delta` scrolls up.
        const int pages = delta / 120;
        for (int i = 0; i < std::abs(pages); ++i)
            OnVScroll(pages > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        return;
    }
    // Multiplying before dividing keeps partial notches. With 3 lines, a delta of 60 gives 180 /
    // 120 = 1 line, where dividing first would give none.
    const int steps = lines * delta / 120;
    for (int i = 0; i < std::abs(steps); ++i)
        OnVScroll(steps > 0 ? SB_LINEUP : SB_LINEDOWN);
}

void CGridCore::EnsureVisible(int row, int col)
{
    if (!m_allowDraw || !IsValid(row, col))
        return;
    const CGridCellRange visible = GetVisibleNonFixedCellRange();
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();

    // Whole columns into view, one step per visible column.
    for (int c = visible.maxCol + 1; c <= col; ++c)
        if (GetColumnWidth(c) > 0)
            OnHScroll(SB_LINERIGHT);
    // Each `SB_LINELEFT` or `SB_LINERIGHT` moves the view by one shown column, so one step per
    // shown column outside the visible range brings `col` to the edge.
    for (int c = visible.minCol - 1; c >= col && c >= m_fixedCols; --c)
        if (GetColumnWidth(c) > 0)
            OnHScroll(SB_LINELEFT);

    if (row >= m_fixedRows)
    {
        if (m_wholeRowScrolling)
        {
            for (int r = visible.maxRow + 1; r <= row; ++r)
                if (GetRowHeight(r) > 0)
                    OnVScroll(SB_LINEDOWN);
            // A row above the view is reached directly by jumping to its top.
            if (row < visible.minRow)
                SetScrollPos32(SB_VERT, GetRowScrollPos(row));
        }
        else if (row < visible.minRow || (row == visible.minRow && GetFirstRowOffset() != 0))
            SetScrollPos32(SB_VERT, GetRowScrollPos(row));
    }

    // Then the rest of the cell, as far as it goes.
    const SGridRect client = ClientRect();
    SGridRect rect;
    // The guards bound the loops by the column and row counts, and the loops stop once a step no
    // longer moves the position.
    for (int guard = 0; guard < m_cols && GetCellRect(row, col, &rect); ++guard)
    {
        // Scrolling stops once the cell's left edge reaches the body start. Scrolling further
        // would only hide its beginning.
        if (!(rect.right > client.right && rect.left > fixedWidth && IsScrollBarShown(SB_HORZ)))
            break;
        const int before = m_scrollPos[SB_HORZ];
        OnHScroll(SB_LINERIGHT);
        if (before == m_scrollPos[SB_HORZ])
            break;
    }
    for (int guard = 0; guard < m_rows && GetCellRect(row, col, &rect); ++guard)
    {
        if (!(rect.bottom > client.bottom && rect.top > fixedHeight && IsScrollBarShown(SB_VERT)))
            break;
        const int before = m_scrollPos[SB_VERT];
        if (m_wholeRowScrolling)
            OnVScroll(SB_LINEDOWN);
        else
            OnVScroll(SB_THUMBPOSITION, before + (rect.bottom - client.bottom));
        if (before == m_scrollPos[SB_VERT])
            break;
    }
}
