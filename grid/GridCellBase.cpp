/*
 * Holds the shared behaviour of a grid cell: drawing, measuring and copying, built on the owning
 * CGridCore and its default cell for fixed or normal cells. Draw saves the surface state, then
 * paints background, focus frame, image, sort arrow and text in that order, and restores the
 * state. DrawText caches, per cell, how many characters fit the last measured width and which
 * ellipsis follows them, as well as the text height. These caches are cleared by Reset and
 * CopyFrom. A cell without a grid draws nothing and reports default sizes or white colours.
 */
#include "grid/GridCellBase.h"

#include <array>

#include "grid/GridContrast.h"
#include "grid/GridCore.h"
#include "grid/GridDefaultCell.h"
#include "grid/GridSurface.h"

namespace
{

/// Halving that drops the remainder toward minus infinity.
int FloorHalf(int value)
{
    // Worked values: 5 gives 2, -3 gives -2, -2 gives -1, where plain integer division would give
    // -1 for -3.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    const CGridCore* grid = GetGrid();
    if (!grid)
        return nullptr;
    // Fixed rows and fixed columns each have their own default cell in the grid.
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

bool CGridCellBase::IsFocusedInSpan(int row) const
{
    const CGridCore* grid = GetGrid();
    if (!IsMerged() || !grid)
        return IsFocused();
    // A merged cell counts as focused when any column of its span in this row has the focus state.
    for (int col = m_mergeStart; col <= m_mergeEnd; ++col)
        if (grid->GetItemState(row, col) & GCS_FOCUSED)
            return true;
    return false;
}

void CGridCellBase::CopyFrom(const CGridCellBase* source)
{
    // Copying from null or from itself does nothing.
    if (!source || source == this)
        return;
    SetGrid(source->GetGrid());
    SetText(source->GetText());
    SetImage(source->GetImage());
    SetData(source->GetData());
    SetState(source->GetState());
    SetFormat(source->GetFormat());
    SetTextColor(source->GetTextColor());
    SetBackColor(source->GetBackColor());
    // A source on the default font passes null, so the copy keeps using the default instead of a
    // fixed font object.
    SetFont(source->IsDefaultFont() ? nullptr : source->GetFont());
    SetMargin(source->GetMargin());
    m_mergeStart = source->m_mergeStart;
    m_mergeEnd = source->m_mergeEnd;
    m_rightImage = source->m_rightImage;
    // The cached fit and height belonged to the old text and font.
    ResetTextCache();
    ResetTextHeight();
}

void CGridCellBase::Reset()
{
    m_state = 0;
    m_mergeStart = -1;
    m_mergeEnd = -1;
    m_rightImage = 0;
    m_ellipsisKind = 3;
    ResetTextCache();
    ResetTextHeight();
}

bool CGridCellBase::Draw(CGridSurface* dc, int row, int col, SGridRect rect, bool /*eraseBackground*/,
                         bool forPrinting)
{
    // A rectangle with no width or height draws nothing and returns false.
    if (!GetGrid() || !dc || rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0)
        return false;
    // Saving first keeps this cell's colours, font and alignment from reaching the next cell
    // drawn.
    dc->SaveState();
    DrawBackground(dc, row, col, rect, forPrinting);
    DrawBorder(dc, row, col, rect, forPrinting);
    DrawImage(dc, row, col, rect, forPrinting);
    DrawSortArrow(dc, row, col, rect, forPrinting);
    DrawText(dc, row, col, rect, forPrinting);
    dc->RestoreState();
    return true;
}

bool CGridCellBase::DrawBackground(CGridSurface* dc, int /*row*/, int /*col*/, SGridRect rect,
                                   bool forPrinting)
{
    const CGridDefaultCell* def = GetDefaultCell();
    const CGridCore* grid = GetGrid();
    if (!dc || !def || !grid)
        return false;
    // Fixed cells take the default cell's colour. Normal cells use the alternative print colour
    // when printing, their own colour otherwise.
    TGridColor color =
        IsFixed() ? def->GetBackColor() : (dc->IsPrinting() ? GetEffectiveBackColor() : GetBackColor());
    if (IsSelected() && !forPrinting && GetInvertOnSelect())
        color = GridInvert(color);
    dc->FillSolidRect(rect, color);

    if (IsFixed() && grid->GetGridLines() != GGL_NONE)
    {
        // The raised edge stands in for the grid lines of fixed cells.
        const TGridColor light = grid->GetSysColor(NGridSysColor::BtnHighlight);
        const TGridColor dark = grid->GetSysColor(NGridSysColor::DkShadow3D);
        // Light lines on the top and left, dark on the right and bottom, give a raised look.
        dc->Line({rect.right, rect.top}, {rect.left, rect.top}, light);
        dc->Line({rect.left, rect.top}, {rect.left, rect.bottom}, light);
        dc->Line({rect.right, rect.top}, {rect.right, rect.bottom}, dark);
        dc->Line({rect.right, rect.bottom}, {rect.left, rect.bottom}, dark);
    }
    return true;
}

bool CGridCellBase::DrawBorder(CGridSurface* dc, int row, int /*col*/, SGridRect rect, bool forPrinting)
{
    if (!GetDrawFocusFrame())
        return true;
    const CGridDefaultCell* def = GetDefaultCell();
    const CGridCore* grid = GetGrid();
    if (!dc || !def || !grid)
        return false;
    const CGridCellBase* source = IsFixed() ? static_cast<const CGridCellBase*>(def) : this;
    TGridColor color = source->GetTextColor();
    if (IsSelected() && !forPrinting)
        color = GridInvert(color);
    SGridRect frame = rect;
    if (grid->GetGridLines() == GGL_NONE)
    {
        // Without grid lines the frame reaches one pixel further right and down, into the space a
        // line would take.
        ++frame.right;
        ++frame.bottom;
    }
    // The focus frame is drawn only on screen, for the focused span or a drop target.
    if (!forPrinting && (IsFocusedInSpan(row) || IsDropHighlighted()))
        dc->FrameRect(frame, color);
    return true;
}

bool CGridCellBase::DrawImage(CGridSurface* dc, int, int, SGridRect, bool)
{
    // The grid has no image list, so no cell image is ever drawn.
    return dc != nullptr;
}

bool CGridCellBase::DrawSortArrow(CGridSurface* dc, int row, int col, SGridRect rect, bool forPrinting)
{
    const CGridCore* grid = GetGrid();
    // The arrow is drawn only in heading row 0 of the grid's sort column; any other cell returns
    // true as nothing is due.
    if (!dc || !grid || row != 0 || col != grid->GetSortColumn())
        return true;
    const int x = rect.left + (rect.right - rect.left) / 2;
    const int y = rect.top;
    std::array<SGridPoint, 3> points{};
    // A triangle 8 pixels wide between y+1 and y+5 below the cell top: apex up for ascending, down
    // for descending.
    if (grid->GetSortAscending())
        points = {SGridPoint{x - 4, y + 5}, SGridPoint{x + 4, y + 5}, SGridPoint{x, y + 1}};
    else
        points = {SGridPoint{x - 4, y + 1}, SGridPoint{x + 4, y + 1}, SGridPoint{x, y + 5}};
    // Black edged blue, unless the heading is too dark for it (a dark desktop's button face).
    const TGridColor fill = GetShownBackColor(*dc, forPrinting);
    dc->Polygon(points.data(), points.size(),
                CGridContrast::Readable(GridRgb(0, 0, 0), fill, CGridContrast::kMark),
                CGridContrast::ReadableNear(0xFF0000, fill, CGridContrast::kMark));
    return true;
}

TGridColor CGridCellBase::GetShownBackColor(const CGridSurface& dc, bool forPrinting) const
{
    const CGridDefaultCell* def = GetDefaultCell();
    if (dc.IsPrinting())
    {
        const TGridColor back = GetEffectiveBackColor();
        // When printing, a fixed cell whose print colour is white takes the default cell's print
        // colour instead.
        return IsFixed() && back == kGridWhite && def ? def->GetEffectiveBackColor() : back;
    }
    TGridColor color = IsFixed() && def ? def->GetBackColor() : GetBackColor();
    if (IsSelected() && !forPrinting && GetInvertOnSelect())
        color = GridInvert(color);
    return color;
}

bool CGridCellBase::DrawText(CGridSurface* dc, int /*row*/, int /*col*/, SGridRect rect, bool forPrinting)
{
    const CGridDefaultCell* def = GetDefaultCell();
    if (!dc || !def)
        return false;
    const CGridCellBase* source = IsFixed() ? static_cast<const CGridCellBase*>(def) : this;
    TGridColor color = source->GetTextColor();
    if (IsSelected() && !forPrinting && GetInvertOnSelect())
        color = GridInvert(color);
    dc->SetTextColor(color);
    // When printing, the font is not set from the cell.
    if (!dc->IsPrinting())
        if (const SGridFont* font = GetFontObject())
            dc->SetFont(*font);

    const int margin = GetMargin();
    rect.left += margin;
    rect.right -= margin;
    GetTextRect(&rect);
    // The right and bottom edges are included in the text area.
    rect.right += 1;
    rect.bottom += 1;
    const int width = rect.right - rect.left;

    const std::wstring& text = GetDisplayText();
    const int length = static_cast<int>(text.size());
    // The fit is measured again only when the width changes or the cache was cleared (-1).
    if (m_measuredWidth != width || m_visibleChars == -1)
    {
        m_measuredWidth = width;
        m_visibleChars = length;
        m_ellipsisKind = 3;
        // Text exactly as wide as the area also counts as too wide.
        if (dc->GetTextExtent(text).cx >= width)
        {
            const int e1 = dc->GetTextExtent(L".").cx;
            const int e2 = dc->GetTextExtent(L"..").cx;
            const int e3 = dc->GetTextExtent(L"...").cx;
            m_visibleChars = 0;
            // The narrowest widths get fewer dots: narrower than "." gives nothing at all,
            // narrower than ".." one dot, narrower than "..." two.
            if (width < e1)
                m_ellipsisKind = 0;
            else if (width < e2)
                m_ellipsisKind = 1;
            else if (width < e3)
                m_ellipsisKind = 2;
            else
            {
                m_ellipsisKind = 3;
                // Takes the longest head of at most length-2 characters that fits with "...". With
                // width 50 and "..." 12 wide, the head must be at most 38 wide. If none fits, only
                // "..." remains.
                for (int n = length - 2; n >= 0; --n)
                {
                    const std::wstring_view head(text.data(), static_cast<std::size_t>(n));
                    if (dc->GetTextExtent(head).cx + e3 <= width)
                    {
                        m_visibleChars = n;
                        break;
                    }
                }
            }
        }
    }
    std::wstring drawn;
    if (m_visibleChars < length)
    {
        static constexpr const wchar_t* kEllipsis[] = {L"", L".", L"..", L"..."};
        drawn.assign(text, 0, static_cast<std::size_t>(m_visibleChars));
        drawn += kEllipsis[m_ellipsisKind];
    }
    else
        drawn = text;

    if (m_textHeight == -1)
        m_textHeight = dc->GetTextExtent(L"a").cy;
    // Centres vertically with FloorHalf: top 0, bottom 21 and height 13 give 10-6=4, drawn one
    // pixel higher at 3.
    const int y = FloorHalf(rect.top + rect.bottom) - FloorHalf(m_textHeight);
    const unsigned format = GetFormat();
    int x = rect.left;
    if (format & DT_RIGHT)
    {
        dc->SetTextAlign(NGridTextAlign::Right);
        // Right alignment anchors the text at the right edge, centring at the midpoint.
        x = rect.right;
    }
    else if (format & DT_CENTER)
    {
        dc->SetTextAlign(NGridTextAlign::Center);
        x = FloorHalf(rect.left + rect.right);
    }
    else
        dc->SetTextAlign(NGridTextAlign::Left);
    if (!drawn.empty())
        dc->TextOut(x, y - 1, drawn);
    return true;
}

bool CGridCellBase::GetTextRect(SGridRect*)
{
    // Without an image list there is no image to step over.
    return true;
}

SGridSize CGridCellBase::GetTextExtent(const std::wstring& text, CGridSurface* dc)
{
    const CGridDefaultCell* def = GetDefaultCell();
    const CGridCore* grid = GetGrid();
    std::unique_ptr<CGridSurface> own;
    // Without a surface of its own, one is borrowed from the grid's host; empty text needs none.
    if (!dc && !text.empty() && grid && grid->GetHost())
    {
        own = grid->GetHost()->HostMeasureSurface();
        dc = own.get();
    }
    if (!dc)
        return def ? SGridSize{def->GetWidth(), def->GetHeight()} : SGridSize{};

    dc->SaveState();
    if (const SGridFont* font = GetFontObject())
        dc->SetFont(*font);
    SGridSize size;
    const unsigned format = GetFormat();
    // Word-break text is measured per '\n' line: the widest line gives the width, and the line
    // heights are summed.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
    {
        std::size_t start = 0;
        int lines = 0;
        for (;;)
        {
            const std::size_t end = text.find(L'\n', start);
            const std::wstring_view line(text.data() + start,
                                         (end == std::wstring::npos ? text.size() : end) - start);
            const SGridSize extent = dc->GetTextExtent(line);
            size.cx = std::max(size.cx, extent.cx);
            size.cy += extent.cy;
            ++lines;
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
    }
    else
        size = dc->GetTextExtent(text);
    dc->RestoreState();

    const int margin = GetMargin();
    // A margin on each side: 40 by 13 with margin 2 becomes 44 by 17.
    size.cx += 2 * margin;
    size.cy += 2 * margin;
    const SGridFont* font = GetFont();
    if (font && (font->escapement == 900 || font->escapement == -900))
    {
        // A font turned by 90 degrees either way swaps the sides and adds four more margins to the
        // height: 44 by 17 becomes 17 by 52.
        std::swap(size.cx, size.cy);
        size.cy += 4 * margin;
    }
    return size;
}

SGridSize CGridCellBase::GetCellExtent(CGridSurface* dc)
{
    SGridSize size = GetTextExtent(GetText(), dc);
    size.cx += 1;
    size.cy += 1;
    if (IsFixed())
    {
        // Fixed cells get one more pixel each way than normal cells.
        size.cx += 1;
        size.cy += 1;
    }
    return size;
}

bool CGridCellBase::Edit(int, int, SGridRect, SGridPoint, unsigned, unsigned)
{
    // The base cell cannot be edited.
    return false;
}

bool CGridCellBase::ValidateEdit(const std::wstring&)
{
    return true;
}

bool CGridCellBase::OnSetCursor()
{
    if (const CGridCore* grid = GetGrid(); grid && grid->GetHost())
        grid->GetHost()->HostSetCursor(NGridCursor::Arrow);
    return true;
}

TGridColor CGridCellBase::GetEffectiveTextColor() const
{
    const CGridCore* grid = GetGrid();
    // A cell without a grid reports white.
    if (!grid)
        return kGridWhite;
    return grid->GetPrintWithAltColors() ? GetAltTextColor() : GetTextColor();
}

TGridColor CGridCellBase::GetEffectiveBackColor() const
{
    const CGridCore* grid = GetGrid();
    if (!grid)
        return kGridWhite;
    return grid->GetPrintWithAltColors() ? GetAltBackColor() : GetBackColor();
}

void CGridCellBase::RequestPostPaint()
{
    // Nothing is registered for a cell without a grid.
    if (CGridCore* grid = GetGrid())
        grid->AddPostPaint(this);
}
