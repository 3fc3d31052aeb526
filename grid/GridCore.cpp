/*
 * Owns a grid's cells as rows of owned pointers, or asks for them in virtual mode. It also holds
 * row heights and column widths as lists with prefix sums, four default cells chosen by
 * fixed-ness, and the focus and selection state. Structural changes first forget positions, focus
 * and edits, then rebuild cells through the cell factory, and finish by resetting scroll bars and
 * invalidating. Selection lives both in each cell's GCS_SELECTED bit and in a running count with a
 * bounding range, which SetItemState and SetSelectedRange keep in step. A CLightPalette object
 * swaps the default cells to a light palette for as long as it lives.
 */
#include "grid/GridCore.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "grid/GridCell.h"
#include "grid/GridLightPalette.h"

CGridCore::CGridCore(int rows, int cols, int fixedRows, int fixedCols)
    : m_cellFactory([] { return std::unique_ptr<CGridCellBase>(new CGridCell()); })
{
    // The default cells are set up before any cell exists, because CreateCell copies a new cell's
    // format from them.
    SetupDefaultCells();
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCore::~CGridCore()
{
    // Editing is cancelled while the cells it may refer to still exist, and the post-paint lists
    // are emptied before the cells are freed.
    CancelEditing();
    m_host = nullptr; // the window is going; nothing more reaches it
    m_postPaint.clear();
    m_postPaintPass.clear();
    m_cells.clear();
}

void CGridCore::AttachHost(CGridHost* host, int controlId)
{
    m_host = host;
    m_sentBars = {}; // a new window has been told nothing
    m_controlId = controlId;
    // The default cells are rebuilt from the new host's colours, since GetSysColor reads them
    // through m_host, and they take the host's default font.
    SetupDefaultCells();
    if (m_host)
        SetGridFont(m_host->HostDefaultFont());
}

void CGridCore::OnCreate()
{
    // Both size lists are emptied and rebuilt at the current counts from the body default cell's
    // height and width.
    m_rowHeights.Resize(0, 0);
    m_rowHeights.Resize(m_rows, m_cellDefault.GetHeight());
    m_colWidths.Resize(0, 0);
    m_colWidths.Resize(m_cols, m_cellDefault.GetWidth());
    ForgetTopLeft();
    ResetScrollBars();
}

TGridColor CGridCore::GetSysColor(NGridSysColor which) const
{
    // While any CLightPalette is alive, or when there is no host, the fixed light palette answers
    // instead of the host's system colours.
    return m_host && m_lightPalettes == 0 ? m_host->HostSysColor(which) : CGridLightPalette::Color(which);
}

CGridCore::CLightPalette::CLightPalette(CGridCore& grid) : m_grid(grid)
{
    // Nesting is counted, and only the first palette object swaps colours. Each default cell's
    // four colours are saved whole. Then any colour still equal to the recorded desktop value is
    // replaced by its light counterpart, so colours the owner set are kept.
    if (m_grid.m_lightPalettes++ > 0)
        return;
    const std::array<CGridDefaultCell*, 4> cells{&m_grid.m_cellDefault, &m_grid.m_cellFixedColDef,
                                                 &m_grid.m_cellFixedRowDef, &m_grid.m_cellFixedRowColDef};
    // m_sysColors holds text, window, button face and grid background in that order, as
    // SetupDefaultCells records them.
    const std::array<TGridColor, 4>& desktop = m_grid.m_sysColors;
    const TGridColor text = CGridLightPalette::Color(NGridSysColor::WindowText);
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        CGridDefaultCell& cell = *cells[i];
        m_grid.m_paletteSaved[i] = {cell.GetTextColor(), cell.GetBackColor(), cell.GetAltTextColor(),
                                    cell.GetAltBackColor()};
        // The body's default cell takes its background from the window, the fixed ones from the buttons.
        const bool body = i == 0;
        const TGridColor desktopBack = body ? desktop[1] : desktop[2];
        const TGridColor back =
            CGridLightPalette::Color(body ? NGridSysColor::Window : NGridSysColor::BtnFace);
        if (cell.GetTextColor() == desktop[0])
            cell.SetTextColor(text);
        if (cell.GetAltTextColor() == desktop[0])
            cell.SetAltTextColor(text);
        if (cell.GetBackColor() == desktopBack)
            cell.SetBackColor(back);
        if (cell.GetAltBackColor() == desktopBack)
            cell.SetAltBackColor(back);
    }
    m_grid.m_paletteSavedBk = m_grid.m_gridBkColor;
    // The grid background follows the same rule: only the recorded desktop shadow colour is
    // swapped.
    if (m_grid.m_gridBkColor == desktop[3])
        m_grid.m_gridBkColor = CGridLightPalette::Color(NGridSysColor::BtnShadow);
}

CGridCore::CLightPalette::~CLightPalette()
{
    // Only the last palette object to go restores. It writes back all four saved colours of every
    // default cell, which also undoes colour changes made while the palette was active.
    if (--m_grid.m_lightPalettes > 0)
        return;
    const std::array<CGridDefaultCell*, 4> cells{&m_grid.m_cellDefault, &m_grid.m_cellFixedColDef,
                                                 &m_grid.m_cellFixedRowDef, &m_grid.m_cellFixedRowColDef};
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        const std::array<TGridColor, 4>& saved = m_grid.m_paletteSaved[i];
        cells[i]->SetTextColor(saved[0]);
        cells[i]->SetBackColor(saved[1]);
        cells[i]->SetAltTextColor(saved[2]);
        cells[i]->SetAltBackColor(saved[3]);
    }
    m_grid.m_gridBkColor = m_grid.m_paletteSavedBk;
}

void CGridCore::SetupDefaultCells()
{
    // The body's default cell gets the window colour as its background and the three fixed ones
    // the button face. The values used are recorded in m_sysColors so that later system colour
    // changes and light palettes can tell untouched colours from the owner's.
    const TGridColor text = GetSysColor(NGridSysColor::WindowText);
    const TGridColor window = GetSysColor(NGridSysColor::Window);
    const TGridColor face = GetSysColor(NGridSysColor::BtnFace);
    for (CGridDefaultCell* cell :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
    {
        cell->SetGrid(this);
        cell->SetTextColor(text);
        cell->SetAltTextColor(text);
        const TGridColor back = cell == &m_cellDefault ? window : face;
        cell->SetBackColor(back);
        cell->SetAltBackColor(back);
    }
    m_gridBkColor = GetSysColor(NGridSysColor::BtnShadow);
    m_sysColors = {text, window, face, m_gridBkColor};
}

CGridDefaultCell* CGridCore::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    auto* self = const_cast<CGridCore*>(this);
    // Both flags pick the corner cell. The const_cast lets a const grid hand out its default
    // cells.
    if (fixedRow && fixedCol)
        return &self->m_cellFixedRowColDef;
    if (fixedRow)
        return &self->m_cellFixedRowDef;
    if (fixedCol)
        return &self->m_cellFixedColDef;
    return &self->m_cellDefault;
}

bool CGridCore::IsValid(const CGridCellRange& range) const
{
    // A range fits this grid when range.IsValid() holds and its maximum row and column lie inside
    // the current counts.
    return range.IsValid() && range.maxRow < m_rows && range.maxCol < m_cols;
}

// ---------------------------------------------------------------- structure

std::unique_ptr<CGridCellBase> CGridCore::CreateCell(int row, int col)
{
    // No factory, or a factory that returns null, leaves the slot empty, and GetCell later returns
    // null for it.
    if (!m_cellFactory)
        return nullptr;
    std::unique_ptr<CGridCellBase> cell = m_cellFactory();
    if (!cell)
        return nullptr;
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    // The fixed bits are set from the position before the format is read, because GetDefaultCell
    // chooses among the four default cells by those bits. With one fixed row and one fixed column,
    // cell (0, 0) gets GCS_FIXED, GCS_FIXEDCOL and GCS_FIXEDROW and takes the corner cell's
    // format.
    unsigned state = cell->GetState();
    if (col < m_fixedCols)
        state |= GCS_FIXED | GCS_FIXEDCOL;
    if (row < m_fixedRows)
        state |= GCS_FIXED | GCS_FIXEDROW;
    cell->SetState(state);
    if (const CGridDefaultCell* def = cell->GetDefaultCell())
        cell->SetFormat(def->GetFormat());
    return cell;
}

void CGridCore::DestroyCell(int row, int col)
{
    if (m_virtualMode)
        return; // no cell is stored
    // Clearing the state first takes a selected cell out of m_selectedCount. The edit is cancelled
    // and the pointer forgotten before the cell is freed.
    SetItemState(row, col, 0);
    auto& slot = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    CancelCellEdit(slot.get());
    ForgetCell(slot.get());
    slot.reset();
}

void CGridCore::ForgetCell(const CGridCellBase* cell)
{
    if (!cell)
        return;
    if (cell == m_editCell)
        m_editCell = nullptr;
    // A deleted cell must never be called back after the paint.
    std::erase(m_postPaint, cell);
    // Entries in the current pass list are nulled rather than erased, so the other entries keep
    // their positions.
    std::replace(m_postPaintPass.begin(), m_postPaintPass.end(), const_cast<CGridCellBase*>(cell),
                 static_cast<CGridCellBase*>(nullptr));
}

bool CGridCore::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    ForgetTopLeft();
    if (rows == m_rows)
        return true;
    bool result = true;
    // Before any cell goes, positions past the new end are forgotten, the fixed count is clamped
    // and a focus inside the removed rows is cleared.
    if (rows < m_rows)
        ForgetPositionsFrom(rows, m_cols);
    if (rows < m_fixedRows)
        m_fixedRows = rows;
    if (m_focusCell.row >= rows)
        SetFocusCell(-1, -1);
    // In virtual mode only the count changes, because no cells are stored.
    if (m_virtualMode)
        return SetVirtualCount(true, rows);

    // Shrinking destroys the removed rows' cells and sets m_rows here, so the block below only
    // trims the height list.
    if (rows < m_rows)
    {
        for (int row = rows; row < m_rows; ++row)
            for (int col = 0; col < m_cols; ++col)
                DestroyCell(row, col);
        m_cells.resize(static_cast<std::size_t>(rows));
        m_rows = rows;
    }
    try
    {
        m_rowHeights.Resize(rows, m_cellDefault.GetHeight());
        m_cells.resize(static_cast<std::size_t>(rows));
        // m_rows rises one row at a time, so after a failed allocation it counts exactly the rows
        // fully built. Going from 5 to 10 rows and failing while building row index 7 leaves
        // m_rows at 7 and returns false.
        for (int row = m_rows; row < rows; ++row)
        {
            TRow& cells = m_cells[static_cast<std::size_t>(row)];
            cells.resize(static_cast<std::size_t>(m_cols));
            for (int col = 0; col < m_cols; ++col)
                cells[static_cast<std::size_t>(col)] = CreateCell(row, col);
            ++m_rows;
        }
    }
    catch (const std::bad_alloc&)
    {
        // The rows finished so far stay.
        m_cells.resize(static_cast<std::size_t>(m_rows));
        m_rowHeights.Resize(m_rows, m_cellDefault.GetHeight());
        result = false;
    }
    // Any change of the count drops the sort column, marks the grid modified and recomputes the
    // scroll bars.
    SetSortColumn(-1);
    m_modified = true;
    ResetScrollBars();
    if (m_allowDraw)
        InvalidateAll();
    return result;
}

bool CGridCore::SetColumnCount(int cols)
{
    if (cols < 0)
        return false;
    ForgetTopLeft();
    if (cols == m_cols)
        return true;
    bool result = true;
    if (cols < m_cols)
        ForgetPositionsFrom(m_rows, cols);
    if (cols < m_fixedCols)
        m_fixedCols = cols;
    if (m_focusCell.col >= cols)
        SetFocusCell(-1, -1);
    if (m_virtualMode)
        return SetVirtualCount(false, cols);

    // The removed columns' cells are destroyed row by row, and each row is trimmed before its
    // spans are clamped.
    if (cols < m_cols)
    {
        for (int row = 0; row < m_rows; ++row)
        {
            for (int col = cols; col < m_cols; ++col)
                DestroyCell(row, col);
            TRow& cells = m_cells[static_cast<std::size_t>(row)];
            cells.resize(static_cast<std::size_t>(cols));
            // Spans that reached into the removed columns end at the new last column.
            for (auto& cell : cells)
                if (cell && cell->IsMerged() && cell->GetMergeEnd() >= cols)
                    cell->SetMergeRange(cell->GetMergeStart(), cols - 1);
        }
    }
    // m_cols is set only after every row has been widened. On bad_alloc every row and the width
    // list go back to oldCols, which is the smaller of the old and new counts. Growing from 4 to 6
    // columns and failing keeps 4.
    const int oldCols = std::min(m_cols, cols);
    try
    {
        // New columns take the fixed-column default cell's width.
        m_colWidths.Resize(cols, m_cellFixedColDef.GetWidth());
        for (int row = 0; row < m_rows; ++row)
        {
            TRow& cells = m_cells[static_cast<std::size_t>(row)];
            cells.resize(static_cast<std::size_t>(cols));
            for (int col = oldCols; col < cols; ++col)
                cells[static_cast<std::size_t>(col)] = CreateCell(row, col);
        }
    }
    catch (const std::bad_alloc&)
    {
        for (TRow& cells : m_cells)
            cells.resize(static_cast<std::size_t>(oldCols));
        m_colWidths.Resize(oldCols, 0);
        m_cols = oldCols;
        result = false;
    }
    if (result)
        m_cols = cols;
    SetSortColumn(-1);
    m_modified = true;
    ResetScrollBars();
    if (m_allowDraw)
        InvalidateAll();
    return result;
}

bool CGridCore::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0)
        return false;
    if (fixedRows == m_fixedRows)
        return true;
    EndEditing();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
    ForgetTopLeft();
    // Growing the fixed rows past the row count first adds rows; if that fails, the fixed count
    // stays as it was.
    if (m_rows < fixedRows && !SetRowCount(fixedRows))
        return false;

    const TGridColor normalText = m_cellDefault.GetTextColor();
    const TGridColor normalBack = m_cellDefault.GetBackColor();
    // Rows joining the fixed area get the fixed bits and white text and back colours. PrintCell
    // treats a white fixed cell as having no colours of its own and uses its default cell's
    // colours instead.
    for (int row = m_fixedRows; row < fixedRows; ++row)
        for (int col = 0; col < m_cols; ++col)
            if (CGridCellBase* cell = GetCell(row, col))
            {
                cell->SetState(cell->GetState() | GCS_FIXED | GCS_FIXEDROW);
                cell->SetBackColor(kGridWhite);
                cell->SetTextColor(kGridWhite);
            }
    // A row leaving the fixed area keeps GCS_FIXED where it is still in a fixed column and loses
    // only GCS_FIXEDROW there. Its other cells become body cells again with the body default's
    // colours.
    for (int row = fixedRows; row < m_fixedRows && row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col)
            if (CGridCellBase* cell = GetCell(row, col))
            {
                if (col < m_fixedCols)
                    cell->SetState(cell->GetState() & ~static_cast<unsigned>(GCS_FIXEDROW));
                else
                {
                    // A cell leaving the fixed area draws with its own colours: give it the
                    // normal ones, not the white marker.
                    cell->SetState(cell->GetState() & ~static_cast<unsigned>(GCS_FIXED | GCS_FIXEDROW));
                    cell->SetBackColor(normalBack);
                    cell->SetTextColor(normalText);
                }
            }
    m_fixedRows = fixedRows;
    ForgetTopLeft();
    ResetScrollBars();
    if (m_allowDraw)
        InvalidateAll();
    return true;
}

bool CGridCore::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols < 0)
        return false;
    if (fixedCols == m_fixedCols)
        return true;
    // Follows the same scheme as SetFixedRowCount, by column.
    EndEditing();
    if (m_cols < fixedCols && !SetColumnCount(fixedCols))
        return false;
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
    ForgetTopLeft();

    const TGridColor normalText = m_cellDefault.GetTextColor();
    const TGridColor normalBack = m_cellDefault.GetBackColor();
    for (int row = 0; row < m_rows; ++row)
    {
        for (int col = m_fixedCols; col < fixedCols; ++col)
            if (CGridCellBase* cell = GetCell(row, col))
            {
                cell->SetState(cell->GetState() | GCS_FIXED | GCS_FIXEDCOL);
                cell->SetBackColor(kGridWhite);
                cell->SetTextColor(kGridWhite);
            }
        for (int col = fixedCols; col < m_fixedCols && col < m_cols; ++col)
            if (CGridCellBase* cell = GetCell(row, col))
            {
                if (row < m_fixedRows)
                    cell->SetState(cell->GetState() & ~static_cast<unsigned>(GCS_FIXEDCOL));
                else
                {
                    cell->SetState(cell->GetState() & ~static_cast<unsigned>(GCS_FIXED | GCS_FIXEDCOL));
                    cell->SetBackColor(normalBack);
                    cell->SetTextColor(normalText);
                }
            }
    }
    m_fixedCols = fixedCols;
    ResetScrollBars();
    if (m_allowDraw)
        InvalidateAll();
    return true;
}

void CGridCore::DeleteAllItems()
{
    // Positions, post-paint entries, selection and focus are dropped before the cells are
    // destroyed, and every count returns to zero. The pass list is nulled in place rather than
    // cleared.
    ForgetPositionsFrom(0, 0);
    m_postPaint.clear();
    std::fill(m_postPaintPass.begin(), m_postPaintPass.end(), nullptr);
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
    m_rowHeights.Resize(0, 0);
    m_colWidths.Resize(0, 0);
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col)
            DestroyCell(row, col);
    m_cells.clear();
    m_focusCell = CGridCellPos(-1, -1);
    m_rows = m_cols = m_fixedRows = m_fixedCols = 0;
    m_previousVisible = CGridCellRange();
    m_selectedCount = 0;
    m_selectionBounds = CGridCellRange();
    ForgetTopLeft();
    ResetScrollBars();
    SetSortColumn(-1);
    m_modified = true;
}

CGridCellBase* CGridCore::GetCell(int row, int col) const
{
    // An out-of-range position gives null. In virtual mode the cell comes from GetVirtualCell and
    // is not kept in m_cells.
    if (!IsValid(row, col))
        return nullptr;
    if (m_virtualMode)
        return GetVirtualCell(row, col);
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

bool CGridCore::SetCell(int row, int col, std::unique_ptr<CGridCellBase> cell)
{
    // Virtual mode has no slots, so replacement is refused there and the passed cell is destroyed
    // with the argument.
    if (!IsValid(row, col) || !cell || m_virtualMode)
        return false;
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    auto& slot = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // The old cell is moved out and stays alive until return, so its edit can be cancelled and its
    // pointer forgotten after the new cell is already in place.
    std::unique_ptr<CGridCellBase> old = std::move(slot);
    slot = std::move(cell);
    CancelCellEdit(old.get());
    ForgetCell(old.get());
    return true;
}

bool CGridCore::SetCellType(int row, int col, const TGridCellFactory& factory)
{
    if (!IsValid(row, col) || !factory)
        return false;
    std::unique_ptr<CGridCellBase> cell = factory();
    if (!cell)
        return false;
    // The new cell takes over the old one's attributes through CopyFrom. If SetCell refuses, as in
    // virtual mode, the new cell is discarded.
    if (const CGridCellBase* old = GetCell(row, col))
        cell->CopyFrom(old);
    return SetCell(row, col, std::move(cell));
}

bool CGridCore::MergeCells(int row, int firstCol, int lastCol)
{
    if (row < 0 || row >= m_rows || firstCol < 0 || lastCol >= m_cols || firstCol > lastCol)
        return false;
    // Every cell from firstCol to lastCol in the row records the same span. firstCol equal to
    // lastCol is accepted and still counts as merged.
    for (int col = firstCol; col <= lastCol; ++col)
        if (CGridCellBase* cell = GetCell(row, col))
            cell->SetMergeRange(firstCol, lastCol);
    return true;
}

// ---------------------------------------------------------------- sizes

bool CGridCore::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rows || height < 0)
        return false;
    // A size change shifts the scroll positions, so the cached top-left is forgotten and the
    // scroll bars are reset.
    m_rowHeights.Set(row, height);
    ForgetTopLeft();
    ResetScrollBars();
    return true;
}

bool CGridCore::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_cols || width < 0)
        return false;
    m_colWidths.Set(col, width);
    ForgetTopLeft();
    ResetScrollBars();
    return true;
}

int CGridCore::GetRowHeight(int row) const
{
    // -1 means there is no such row, including when the height list is shorter than m_rows.
    if (row < 0 || row >= m_rows || row >= m_rowHeights.Count())
        return -1;
    return m_rowHeights.Get(row);
}

int CGridCore::GetColumnWidth(int col) const
{
    if (col < 0 || col >= m_cols || col >= m_colWidths.Count())
        return -1;
    return m_colWidths.Get(col);
}

int CGridCore::GetMergedColumnWidth(int col, int row) const
{
    if (col < 0 || col >= m_cols)
        return -1;
    const CGridCellBase* cell = GetCell(row, col);
    if (!cell || !cell->IsMerged())
        return GetColumnWidth(col);
    // Inside a span only its first column answers, with the whole span's width; the span's other
    // columns give -1.
    if (col != cell->GetMergeStart())
        return -1;
    return GetSpanWidthFrom(col, row);
}

int CGridCore::GetSpanWidthFrom(int col, int row) const
{
    const CGridCellBase* cell = GetCell(row, col);
    if (!cell || !cell->IsMerged())
        return GetColumnWidth(col);
    // The width is a difference of prefix sums: columns 50, 60 and 70 wide merged from 0 to 2 give
    // Prefix(3) - Prefix(0) = 180. The end is clamped to the last column and the sum to int.
    const int last = std::min(cell->GetMergeEnd(), m_cols - 1);
    return GridClampToInt(m_colWidths.Prefix(last + 1) - m_colWidths.Prefix(col));
}

int CGridCore::GetFixedRowHeight() const
{
    // The sum of the fixed rows' heights, bounded by the length of the list.
    return GridClampToInt(m_rowHeights.Prefix(std::min(m_fixedRows, m_rowHeights.Count())));
}

int CGridCore::GetFixedColumnWidth() const
{
    return GridClampToInt(m_colWidths.Prefix(std::min(m_fixedCols, m_colWidths.Count())));
}

int CGridCore::GetVirtualWidth() const
{
    return GridClampToInt(m_colWidths.Total());
}

int CGridCore::GetVirtualHeight() const
{
    return GridClampToInt(m_rowHeights.Total());
}

bool CGridCore::AutoSizeColumn(int col, int style, bool resetScrollBars)
{
    // Hidden columns (width 0 or less) are not sized.
    if (col < 0 || col >= m_cols || GetColumnWidth(col) <= 0 || !m_host)
        return false;
    std::unique_ptr<CGridSurface> dc = m_host->HostMeasureSurface();
    if (!dc)
        return false;
    if (style == 0)
        style = m_autoSizeStyle;
    // Style 0 means m_autoSizeStyle. GAS_FIXED alone covers the fixed rows, GAS_UNFIXED alone the
    // body rows, and both together the whole column.
    const int first = (style & GAS_FIXED) ? 0 : m_fixedRows;
    const int last = (style & GAS_UNFIXED) ? m_rows - 1 : m_fixedRows - 1;
    // In virtual mode the owner is told which cells will be asked for, and told again with an
    // empty range when measuring is done.
    if (m_virtualMode)
        SendCacheHint(CGridCellRange(first, col, last, col));
    int width = 0;
    for (int row = first; row <= last; ++row)
    {
        CGridCellBase* cell = GetCell(row, col);
        if (!cell || GetRowHeight(row) <= 0)
            continue;
        int extent = 0;
        if (cell->IsMerged())
        {
            // A merged cell is measured through its span's first cell. An extent over 100 is
            // shared out: a span from column 2 to 4 with extent 228 gives (228 - 28) / 2 = 100.
            CGridCellBase* head = GetCell(row, cell->GetMergeStart());
            extent = (head ? head : cell)->GetCellExtent(dc.get()).cx;
            const int columns = cell->GetMergeEnd() - cell->GetMergeStart();
            // A span of one column keeps its extent (nothing to share it with).
            if (extent > 100 && columns > 0)
                extent = (extent - 28) / columns;
        }
        else
            extent = cell->GetCellExtent(dc.get()).cx;
        width = std::max(width, extent);
    }
    if (m_virtualMode)
        SendCacheHint(CGridCellRange());
    // The widest extent wins, and it replaces the column width even when it is smaller.
    m_colWidths.Set(col, width);
    ForgetTopLeft();
    if (resetScrollBars)
        ResetScrollBars();
    return true;
}

bool CGridCore::AutoSizeRow(int row)
{
    if (row < 0 || row >= m_rows || GetRowHeight(row) <= 0 || !m_host)
        return false;
    std::unique_ptr<CGridSurface> dc = m_host->HostMeasureSurface();
    if (!dc)
        return false;
    if (m_virtualMode)
        SendCacheHint(CGridCellRange(row, 0, row, m_cols - 1));
    int height = 0;
    // The row height is the tallest extent among the visible columns.
    for (int col = 0; col < m_cols; ++col)
        if (CGridCellBase* cell = GetCell(row, col); cell && GetColumnWidth(col) > 0)
            height = std::max(height, cell->GetCellExtent(dc.get()).cy);
    m_rowHeights.Set(row, height);
    ForgetTopLeft();
    ResetScrollBars();
    return true;
}

void CGridCore::AutoSizeColumns(int style)
{
    // Each column skips its own scroll bar reset, and the scroll bars are reset once at the end.
    for (int col = 0; col < m_cols; ++col)
        if (GetColumnWidth(col) > 0)
            AutoSizeColumn(col, style, false);
    ResetScrollBars();
}

void CGridCore::SetDefaultCellWidth(int width)
{
    for (CGridDefaultCell* cell :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
        cell->SetWidth(width);
}

void CGridCore::SetDefaultCellHeight(int height)
{
    for (CGridDefaultCell* cell :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
        cell->SetHeight(height);
}

// ---------------------------------------------------------------- contents

bool CGridCore::SetItemText(int row, int col, const std::wstring& text)
{
    // Virtual mode has no stored text to set, so this fails there. Setting text marks the cell
    // modified and may drop the sort column.
    CGridCellBase* cell = m_virtualMode ? nullptr : GetCell(row, col);
    if (!cell)
        return false;
    cell->SetText(text);
    SetModified(row, col);
    return true;
}

std::wstring CGridCore::GetItemText(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : std::wstring();
}

bool CGridCore::SetItemState(int row, int col, unsigned state)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    // m_selectedCount and m_selectionBounds follow changes of GCS_SELECTED. Selecting widens the
    // bounds, and a side still at -1 takes the cell's own index. Deselecting lowers the count,
    // floored at 0, but never narrows the bounds.
    const bool wasSelected = (cell->GetState() & GCS_SELECTED) != 0;
    const bool isSelected = (state & GCS_SELECTED) != 0;
    if (wasSelected && !isSelected)
        m_selectedCount = std::max(0, m_selectedCount - 1);
    else if (!wasSelected && isSelected)
    {
        ++m_selectedCount;
        CGridCellRange& b = m_selectionBounds;
        b.minRow = b.minRow < 0 ? row : std::min(b.minRow, row);
        b.minCol = b.minCol < 0 ? col : std::min(b.minCol, col);
        b.maxRow = b.maxRow < 0 ? row : std::max(b.maxRow, row);
        b.maxCol = b.maxCol < 0 ? col : std::max(b.maxCol, col);
    }
    cell->SetState(state);
    return true;
}

unsigned CGridCore::GetItemState(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

bool CGridCore::SetItemFormat(int row, int col, unsigned format)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetFormat(format);
    return true;
}

unsigned CGridCore::GetItemFormat(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetFormat() : 0;
}

bool CGridCore::SetItemBackColor(int row, int col, TGridColor color)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->SetBackColor(color);
    return true;
}

void CGridCore::SetModified(int row, int col)
{
    // A change in the sorted column, or one not tied to a column (col < 0), drops the sort column.
    if (col < 0 || col == m_sortColumn)
        SetSortColumn(-1);
    if (CGridCellBase* cell = GetCell(row, col))
        cell->SetState(cell->GetState() | GCS_MODIFIED);
    m_modified = true;
}

bool CGridCore::IsCellSelected(int row, int col) const
{
    return (GetItemState(row, col) & GCS_SELECTED) != 0;
}

bool CGridCore::IsCellEditable(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    // A cell is editable only when the grid allows editing, the cell exists and it is not
    // read-only.
    return m_editable && cell && !cell->IsReadOnly();
}

// ---------------------------------------------------------------- settings

void CGridCore::SetListMode(bool listMode)
{
    // Any edit is ended and selection, focus, sort and fixed-row selection are cleared before the
    // mode flag changes.
    EndEditing();
    ResetSelectedRange();
    SetSortColumn(-1);
    m_listMode = listMode;
    m_fixedRowSelection = false;
    InvalidateAll();
}

bool CGridCore::SetWholeRowScrolling(bool wholeRows)
{
    // Returns the previous setting.
    const bool old = m_wholeRowScrolling;
    m_wholeRowScrolling = wholeRows;
    ForgetTopLeft();
    return old;
}

void CGridCore::SetRedraw(bool allow, bool resetScrollBars)
{
    // Turning drawing on repaints everything; turning it off only silences later invalidations
    // that check m_allowDraw.
    m_allowDraw = allow;
    if (allow)
    {
        InvalidateAll();
        if (resetScrollBars)
            ResetScrollBars();
    }
}

void CGridCore::Refresh()
{
    if (m_allowDraw)
        InvalidateAll();
}

void CGridCore::SetSortColumn(int col)
{
    // The row-0 cells of both the old and the new sort column are invalidated so the arrow is
    // redrawn.
    if (m_sortColumn >= 0)
        InvalidateCellRect(0, m_sortColumn);
    m_sortColumn = col;
    if (col >= 0)
        InvalidateCellRect(0, col);
}

bool CGridCore::SetCopyRowSeparator(bool on)
{
    // Each of these three setters returns the previous value.
    return std::exchange(m_copyRowSeparator, on);
}

bool CGridCore::SetCopyCellSeparator(bool on)
{
    return std::exchange(m_copyCellSeparator, on);
}

bool CGridCore::SetPrintWithAltColors(bool on)
{
    return std::exchange(m_printWithAltColors, on);
}

void CGridCore::SetGridFont(const SGridFont& font)
{
    // All four default cells take the font, and cells without a font of their own draw in it.
    for (CGridDefaultCell* cell :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
        cell->SetFont(&font);
    if (m_allowDraw)
        InvalidateAll();
}

const SGridFont& CGridCore::GetGridFont() const
{
    // Expects the body default cell to have a font, as SetGridFont gives it.
    return *m_cellDefault.GetFont();
}

void CGridCore::OnSysColorChange()
{
    const TGridColor text = GetSysColor(NGridSysColor::WindowText);
    const TGridColor window = GetSysColor(NGridSysColor::Window);
    const TGridColor shadow = GetSysColor(NGridSysColor::BtnShadow);
    for (CGridDefaultCell* cell :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
    {
        // Only default colours still equal to the recorded system values take the new ones, so
        // colours the owner set stay. The recorded values are then refreshed.
        if (cell->GetTextColor() == m_sysColors[0])
            cell->SetTextColor(text);
        if (cell->GetBackColor() == m_sysColors[1])
            cell->SetBackColor(window);
    }
    if (m_gridBkColor == m_sysColors[3])
        m_gridBkColor = shadow;
    m_sysColors = {text, window, GetSysColor(NGridSysColor::BtnFace), shadow};
}

// ---------------------------------------------------------------- focus and selection

CGridCellPos CGridCore::SetFocusCell(int row, int col)
{
    // Setting the current focus again does nothing, not even a notification.
    if (CGridCellPos(row, col) == m_focusCell)
        return m_focusCell;
    // An edit open on the old focus cell must not stay over it while the focus moves on.
    EndEditing();
    // A row or column inside the fixed area moves to the first body one, while -1 (no focus)
    // stays: with one fixed row, row 0 becomes 1.
    if (row != -1)
        row = std::max(row, m_fixedRows);
    if (col != -1)
        col = std::max(col, m_fixedCols);
    const CGridCellPos old = m_focusCell;
    m_focusCell = CGridCellPos(row, col);
    // The owner is notified before the focus bits move, and the previous focus is returned.
    SendNotify(row, col, GRIDN_FOCUSCHANGED);
    if (IsValid(old))
        SetItemState(old.row, old.col, GetItemState(old.row, old.col) & ~static_cast<unsigned>(GCS_FOCUSED));
    if (IsValid(m_focusCell))
        SetItemState(row, col, GetItemState(row, col) | GCS_FOCUSED);
    InvalidateAll();
    return old;
}

void CGridCore::SetSelectedRange(const CGridCellRange& range, bool forceRepaint, bool selectCells)
{
    SetSelectedRange(range.minRow, range.minCol, range.maxRow, range.maxCol, forceRepaint, selectCells);
}

void CGridCore::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint,
                                 bool selectCells)
{
    // All -1 clears the selection: it always runs the cell loop and never adds to the old
    // selection.
    if (minRow == -1 && minCol == -1 && maxRow == -1 && maxCol == -1)
    {
        m_addToSelection = false;
        selectCells = true;
    }
    std::unique_ptr<CGridSurface> dc;
    // With forceRepaint and drawing allowed, changed cells are redrawn at once on a window
    // surface; otherwise they are invalidated.
    if (forceRepaint && m_host && m_allowDraw)
        dc = m_host->HostWindowSurface();
    // Without a window the visible range is empty, so no cell is repainted one by one.
    const CGridCellRange visible =
        m_host && m_host->HostIsWindow() ? GetVisibleNonFixedCellRange() : CGridCellRange();

    // Non-negative indices are lifted out of the fixed area and -1 is kept: with two fixed
    // columns, a minCol of 0 becomes 2.
    auto raise = [](int value, int floor) { return value >= 0 ? std::max(value, floor) : value; };
    const CGridCellRange requested(raise(minRow, m_fixedRows), raise(minCol, m_fixedCols),
                                   raise(maxRow, m_fixedRows), raise(maxCol, m_fixedCols));
    const CGridCellRange oldBounds = m_selectionBounds;
    // In add mode the new bounds also cover the old selection.
    if (selectCells)
        m_selectionBounds = m_addToSelection && oldBounds.IsValid() ? oldBounds.Union(requested) : requested;

    // Unset sides of a range become the first body row or column, so that the old and new bounds
    // can be unioned.
    auto orFirst = [this](CGridCellRange r)
    {
        if (r.minRow < 0)
            r.minRow = m_fixedRows;
        if (r.minCol < 0)
            r.minCol = m_fixedCols;
        if (r.maxRow < 0)
            r.maxRow = m_fixedRows;
        if (r.maxCol < 0)
            r.maxCol = m_fixedCols;
        return r;
    };
    // Only cells inside the old and new bounds are visited, which relies on m_selectionBounds
    // covering every selected cell. The result is clipped to the grid.
    CGridCellRange examined = orFirst(oldBounds).Union(orFirst(m_selectionBounds));
    examined.maxRow = std::min(examined.maxRow, m_rows - 1);
    examined.maxCol = std::min(examined.maxCol, m_cols - 1);

    auto repaint = [&](int row, int col)
    {
        if (!visible.InRange(row, col))
            return;
        if (dc)
            RedrawCell(row, col, dc.get());
        else
            InvalidateCellRect(row, col);
    };

    if (selectCells && examined.IsValid())
    {
        // The count is rebuilt from the visited cells. Outside the request, selected cells are
        // counted in add mode and deselected otherwise. Inside it, every cell ends up selected and
        // counted. Only cells whose bit changes are repainted.
        m_selectedCount = 0;
        for (int row = examined.minRow; row <= examined.maxRow; ++row)
            for (int col = examined.minCol; col <= examined.maxCol; ++col)
            {
                CGridCellBase* cell = GetCell(row, col);
                if (!cell)
                    continue;
                const unsigned state = cell->GetState();
                const bool selected = (state & GCS_SELECTED) != 0;
                if (!requested.InRange(row, col))
                {
                    if (m_addToSelection)
                    {
                        if (selected)
                            ++m_selectedCount;
                    }
                    else if (selected)
                    {
                        cell->SetState(state & ~static_cast<unsigned>(GCS_SELECTED));
                        repaint(row, col);
                    }
                    continue;
                }
                if (!selected)
                {
                    cell->SetState(state | GCS_SELECTED);
                    repaint(row, col);
                }
                ++m_selectedCount;
            }
    }
    else if (!selectCells && requested.IsValid())
    {
        // With selectCells false, the requested cells are deselected instead, and the count drops
        // by one for each.
        const int lastRow = std::min(requested.maxRow, m_rows - 1);
        const int lastCol = std::min(requested.maxCol, m_cols - 1);
        for (int row = requested.minRow; row <= lastRow; ++row)
            for (int col = requested.minCol; col <= lastCol; ++col)
                if (CGridCellBase* cell = GetCell(row, col); cell && cell->IsSelected())
                {
                    cell->SetState(cell->GetState() & ~static_cast<unsigned>(GCS_SELECTED));
                    m_selectedCount = std::max(0, m_selectedCount - 1);
                    repaint(row, col);
                }
    }
    // Add mode lasts for one call only.
    m_addToSelection = false;
    if (forceRepaint)
        InvalidateAll();
}

void CGridCore::SelectAllCells()
{
    // The changing notice carries the last click-down cell and the changed notice the focus cell.
    SendNotify(m_clickDownCell.row, m_clickDownCell.col, GRIDN_SELCHANGING);
    SetSelectedRange(m_fixedRows, m_fixedCols, m_rows - 1, m_cols - 1);
    SendNotify(m_focusCell.row, m_focusCell.col, GRIDN_SELCHANGED);
}

void CGridCore::SelectRows(int row, int col, bool forceRepaint, bool selectCells, bool add)
{
    if (row < m_fixedRows || row >= m_rows || col < 0 || col >= m_cols)
        return;
    int first = row;
    int last = row;
    // With add, only this row is added. Otherwise the rows run from the anchor row, when there is
    // one, to `row`. The columns always run from the first body column to the last.
    if (add)
        m_addToSelection = true;
    else if (m_anchorCell.row >= 0)
    {
        first = std::min(m_anchorCell.row, row);
        last = std::max(m_anchorCell.row, row);
    }
    SetSelectedRange(first, m_fixedCols, last, m_cols - 1, forceRepaint, selectCells);
}

void CGridCore::ResetSelectedRange()
{
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
}

void CGridCore::SelectCells(CGridCellPos cell, bool forceRepaint, bool selectCells)
{
    if (cell.row < m_fixedRows || cell.row >= m_rows || cell.col < m_fixedCols || cell.col >= m_cols)
        return;
    // Without an anchor the rectangle is the cell alone, not a span from -1.
    const CGridCellPos anchor = IsValid(m_anchorCell) ? m_anchorCell : cell;
    SetSelectedRange(std::min(anchor.row, cell.row), std::min(anchor.col, cell.col),
                     std::max(anchor.row, cell.row), std::max(anchor.col, cell.col), forceRepaint,
                     selectCells);
}

void CGridCore::OnSelecting(const CGridCellPos& cell)
{
    if (m_mouseMode == GMM_SELECT_ROWS)
    {
        if (cell.row >= m_fixedRows && cell.row < m_rows && cell.col >= 0 && cell.col < m_cols)
        {
            // An anchor inside the fixed rows or unset is replaced by the cell's own row, so the
            // drag covers whole body rows from there. The owner is notified in every mode.
            const int anchorRow = m_anchorCell.row >= m_fixedRows ? m_anchorCell.row : cell.row;
            SetSelectedRange(std::min(anchorRow, cell.row), m_fixedCols, std::max(anchorRow, cell.row),
                             m_cols - 1);
        }
    }
    else if (m_mouseMode == GMM_SELECT_CELLS)
        SelectCells(cell, false, true);
    SendNotify(cell.row, cell.col, GRIDN_SELCHANGING);
}

CGridCellRange CGridCore::GetSelectedCellRange()
{
    // The range starts inverted so that any selected cell narrows it; with nothing selected it
    // stays (m_rows, m_cols, -1, -1). The scan also rewrites m_selectionBounds to the exact
    // bounds.
    CGridCellRange range(m_rows, m_cols, -1, -1);
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col)
            if (IsCellSelected(row, col))
            {
                range.minRow = std::min(range.minRow, row);
                range.minCol = std::min(range.minCol, col);
                range.maxRow = std::max(range.maxRow, row);
                range.maxCol = std::max(range.maxCol, col);
            }
    m_selectionBounds = range;
    return range;
}

long CGridCore::SendNotify(int row, int col, int code)
{
    // Without a window host nothing is sent and 0 is returned; otherwise the host's answer is
    // returned.
    if (!m_host || !m_host->HostIsWindow())
        return 0;
    SGridNotify notify;
    notify.hdr = SGridNotifyHeader{this, m_controlId, code};
    notify.row = row;
    notify.col = col;
    return m_host->HostNotify(notify);
}

void CGridCore::AddPostPaint(CGridCellBase* cell)
{
    // Null is ignored, and the same cell can be queued more than once.
    if (cell)
        m_postPaint.push_back(cell);
}

bool CGridCore::IsInPostPaint(const CGridCellBase* cell) const
{
    // Searches only the waiting list, not the pass list.
    return std::find(m_postPaint.begin(), m_postPaint.end(), cell) != m_postPaint.end();
}
