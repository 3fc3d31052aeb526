/*
 * Keeps image placements sorted by sort key, and derives each one's rectangle in PlacementRect,
 * which Draw, OnClick and ImagesRight all share. ImagesOf picks a placement's own bitmap or the
 * cell's shared list. OnClick records the hit image in m_hitId for GetHitId.
 */
#include "views/GridCellMultiBmp.h"

#include <algorithm>

#include "grid/GridCore.h"
#include "grid/GridImageList.h"
#include "grid/GridSurface.h"
#include "views/CellExtent.h"

void CGridCellMultiBmp::AddBitmap(const MULTIBMPINFO& info)
{
    // Placing the new entry after equal keys keeps them in the order they were added: with keys 1,
    // 3, 3, a new 3 goes last.
    const auto at = std::upper_bound(m_placements.begin(), m_placements.end(), info.sortKey,
                                     [](int key, const MULTIBMPINFO& p) { return key < p.sortKey; });
    m_placements.insert(at, info);
}

void CGridCellMultiBmp::SetHidden(int image, bool hidden)
{
    // Only the first placement with this image changes.
    const auto it = std::find_if(m_placements.begin(), m_placements.end(),
                                 [image](const MULTIBMPINFO& p) { return p.image == image; });
    if (it != m_placements.end())
        it->hidden = hidden;
}

const CGridImageList* CGridCellMultiBmp::ImagesOf(const MULTIBMPINFO& info) const
{
    // A placement's own bitmap is always drawn as its image 0.
    return info.ownBitmap ? info.bitmap : m_images;
}

SGridRect CGridCellMultiBmp::PlacementRect(const MULTIBMPINFO& info, const SGridRect& cell) const
{
    const CGridImageList* images = ImagesOf(info);
    const int index = info.ownBitmap ? 0 : info.image;
    // An empty rectangle tells every caller to skip the placement.
    if (!images || index < 0 || index >= images->GetImageCount())
        return SGridRect{};
    const SGridSize size = images->GetTileSize();
    // With a 16-pixel tile and left 0: centred starts at -8, left-aligned at 0, otherwise at -16.
    // A percent offset of 50 in a 200-wide cell then adds 100.
    int x = info.centerX ? cell.left - size.cx / 2 : info.alignLeft ? cell.left : cell.left - size.cx;
    x += info.percentX ? static_cast<int>(info.offsetX * (cell.right - cell.left) / 100.0)
                       : static_cast<int>(info.offsetX);
    int y = info.centerY ? cell.top - size.cy / 2 : info.alignTop ? cell.top : cell.top - size.cy;
    y += info.percentY ? static_cast<int>(info.offsetY * (cell.bottom - cell.top) / 100.0)
                       : static_cast<int>(info.offsetY);
    return SGridRect{x, y, x + size.cx, y + size.cy};
}

int CGridCellMultiBmp::ImagesRight(int width) const
{
    int right = 0;
    for (const MULTIBMPINFO& info : m_placements)
    {
        // Only x matters here, so the rectangle has zero height.
        const SGridRect at = PlacementRect(info, SGridRect{0, 0, width, 0});
        if (!at.IsEmpty())
            right = std::max(right, at.right);
    }
    return right;
}

bool CGridCellMultiBmp::Draw(CGridSurface* dc, int row, int col, SGridRect rect, bool eraseBackground,
                             bool forPrinting)
{
    // A null surface draws nothing and reports success.
    if (!dc)
        return true;
    const bool printing = dc->IsPrinting();
    bool result = true;
    // When printing, the base cell is drawn only by PrintCell before this call.
    if (!printing)
        result = CGridCellGradient::Draw(dc, row, col, rect, eraseBackground, false);
    const bool blend = IsSelected() && GetInvertOnSelect();
    for (const MULTIBMPINFO& info : m_placements)
    {
        if (info.hidden || (printing && !info.printable))
            continue;
        const SGridRect at = PlacementRect(info, rect);
        if (at.IsEmpty())
            continue;
        // ImagesOf is not null here, because PlacementRect returned a non-empty rectangle.
        dc->DrawImage(*ImagesOf(info), info.ownBitmap ? 0 : info.image, at.left, at.top, blend);
    }
    if (!printing)
        DrawBorder(dc, row, col, rect, forPrinting);
    return result;
}

bool CGridCellMultiBmp::PrintCell(CGridSurface* dc, int row, int col, SGridRect rect)
{
    const bool result = CGridCellGradient::PrintCell(dc, row, col, rect);
    // Draw's result is ignored; only the base print decides the return value.
    Draw(dc, row, col, rect, true, false);
    return result;
}

SGridSize CGridCellMultiBmp::GetCellExtent(CGridSurface* dc)
{
    return CCellExtent::WithScrollBars(*this, CGridCell::GetCellExtent(dc), 2);
}

void CGridCellMultiBmp::OnClick(SGridPoint point)
{
    // Cleared first, so a click with no grid, or one that misses every image, reads -1.
    m_hitId = -1;
    const CGridCore* grid = GetGrid();
    if (!grid)
        return;
    // A merged cell is measured from its first column, so the rectangle spans the whole merged
    // width; the first shown placement in sort order that contains the point wins.
    const int col = IsMerged() ? GetMergeStart() : GetColumn();
    const SGridRect cell{0, 0, grid->GetMergedColumnWidth(col, GetRow()), grid->GetRowHeight(GetRow())};
    for (const MULTIBMPINFO& info : m_placements)
    {
        if (info.hidden)
            continue;
        if (PlacementRect(info, cell).Contains(point))
        {
            m_hitId = info.image;
            return;
        }
    }
}
