// The series page in a font half as large again as the desktop's (text at
// 150 %): the object IDs keep clear of the rows' pictures and the headings
// start under the sort arrow, as in the default font. In a doubled font (a
// font twice the size, or the desktop's text resolution doubled as Xft.dpi
// 192 does) the heading and the series rows grow with their text.

#include "grid/GridCtrl.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/NativeWindows.h"
#include "tests/views/TabGridFixture.h"
#include "views/GridCellDetailGripper.h"
#include "views/wx/TabGrid.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{

using TerrionTest::Object;
using CTabGridLargerTextTest = TerrionTest::CTabGridFixture;

/// A cell's text stands between margins of 3.
constexpr int kMargin = 3;
/// The grid draws the sort arrow in the heading's rows 1 to 5.
constexpr int kArrowBottom = 6;

wxSize TextSize(const wxFont& font, const wxString& text)
{
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}

TEST_F(CTabGridLargerTextTest, ObjectIdsAndHeadingsKeepClearOfThePicturesAndTheSortArrow)
{
    doc.AddSeries({Object(7, {3, 5}), Object(123, {2}), Object(888, {7, 8, 9})}, false);
    Pump();
    page->SortByColumn(CTabGrid::colMean);
    Pump();
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont large = normal;
    large.SetPointSize(normal.GetPointSize() * 3 / 2);
    for (const wxFont& font : {normal, large})
    {
        page->SetFont(font);
        for (int i = 0; i < 5; ++i)
            Pump();
        SCOPED_TRACE(testing::Message() << font.GetPointSize() << " pt");
        ASSERT_EQ(Grid().GetSortColumn(), CTabGrid::colMean);

        // Each ID, right-aligned in its cell, starts right of the pictures.
        const int idWidth = Grid().GetColumnWidth(CTabGrid::colId);
        for (int row = 1; row < Grid().GetRowCount(); row += 2)
        {
            const auto* gripper = dynamic_cast<CGridCellDetailGripper*>(Grid().GetCell(row, CTabGrid::colId));
            ASSERT_NE(gripper, nullptr);
            const wxString id = Grid().GetItemText(row, CTabGrid::colId);
            const int textLeft = idWidth - kMargin - TextSize(font, id).GetWidth();
            EXPECT_GE(textLeft, gripper->ImagesRight(idWidth)) << id;
        }

        // Every heading's capitals (its line below a top band as high as the
        // descent), centred in the row, start under the arrow.
        const int height = Grid().GetRowHeight(0);
        wxBitmap bitmap(1, 1);
        wxMemoryDC measure(bitmap);
        measure.SetFont(font);
        const int descent = measure.GetFontMetrics().descent;
        for (int col = 0; col < CTabGrid::kColumnCount; ++col)
        {
            const wxString heading = Grid().GetItemText(0, col);
            const int textHeight = TextSize(font, heading).GetHeight();
            EXPECT_GE(height / 2 - textHeight / 2 - 1 + descent, kArrowBottom) << heading;
            EXPECT_LE(height / 2 - textHeight / 2 - 1 + textHeight, height) << heading;
        }
    }
    // The default font keeps the widths made for it.
    page->SetFont(normal);
    for (int i = 0; i < 5; ++i)
        Pump();
    EXPECT_EQ(Grid().GetColumnWidth(CTabGrid::colId), 80);
    EXPECT_EQ(Grid().GetRowHeight(0), 26);

    page->SetFont(large);
    for (int i = 0; i < 5; ++i)
        Pump();
    const wxSize client = Grid().GetClientSize();
    wxBitmap shot(client.GetWidth(), client.GetHeight(), 24);
    {
        wxMemoryDC dc(shot);
        Grid().RenderClient(dc);
    }
    std::filesystem::create_directories(TERRION_VIEWS_ARTEFACTS);
    EXPECT_TRUE(shot.SaveFile(TERRION_VIEWS_ARTEFACTS "/series_page_150_percent.png", wxBITMAP_TYPE_PNG));
}

/// The rows of `image` within `band` that hold ink (clearly darker than the
/// light cells): first and last, or an empty pair.
std::pair<int, int> InkRows(const wxImage& image, const wxRect& band)
{
    const wxRect inside = band.Intersect(wxRect(image.GetSize()));
    int top = -1;
    int bottom = -1;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 160)
            {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return {top, bottom};
}

/// How many rows of ink a text takes in a font, drawn whole on white.
int InkHeight(const wxFont& font, const wxString& text)
{
    const wxSize size = TextSize(font, text);
    wxBitmap bitmap(size.GetWidth() + 4, size.GetHeight() + 4, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(wxColour(34, 36, 76));
        dc.DrawText(text, 2, 2);
    }
    const auto [top, bottom] = InkRows(bitmap.ConvertToImage(), wxRect(bitmap.GetSize()));
    return top < 0 ? 0 : bottom - top + 1;
}

/// Checks that the page's heading and series rows are as tall as its text
/// needs and show their texts whole; keeps a screenshot under `name`.
void ExpectRowsFitTheirText(CTabGrid& page, const std::string& name)
{
    CGridCtrl& grid = page.Grid();
    const wxFont font = grid.GetFont();
    const int textHeight = TextSize(font, "a").GetHeight();
    ASSERT_GE(textHeight, 30); // the text did double

    // The heights given for the normal text leave it 5 and 9 pixels of room.
    EXPECT_EQ(grid.GetRowHeight(CTabGrid::SeriesRow(0)), textHeight + 5);
    EXPECT_GE(grid.GetRowHeight(0), textHeight + 9);

    const wxSize client = grid.GetClientSize();
    wxBitmap shot(client.GetWidth(), client.GetHeight(), 24);
    {
        wxMemoryDC dc(shot);
        grid.RenderClient(dc);
    }
    const wxImage image = shot.ConvertToImage();
    std::filesystem::create_directories(TERRION_VIEWS_ARTEFACTS);
    EXPECT_TRUE(
        image.SaveFile(wxString(TERRION_VIEWS_ARTEFACTS "/series_page_") + name + ".png", wxBITMAP_TYPE_PNG));

    // Every heading and every series row's texts lie whole inside their
    // rows: as many rows of ink as the text has drawn on its own, clear of
    // the row's edges.
    std::vector<int> rows{0};
    for (int series = 0; series < 3; ++series)
        rows.push_back(CTabGrid::SeriesRow(series));
    for (const int row : rows)
        for (const int col : {int{CTabGrid::colName}, int{CTabGrid::colDateTime}})
        {
            SGridRect cell;
            ASSERT_TRUE(grid.GetCellRect(row, col, &cell));
            ASSERT_LT(cell.right, client.GetWidth());
            ASSERT_LT(cell.bottom, client.GetHeight());
            const wxString text = grid.GetItemText(row, col);
            SCOPED_TRACE(testing::Message() << "row " << row << " " << text);
            const wxRect inside(cell.left + 2, cell.top + 1, cell.right - cell.left - 4,
                                cell.bottom - cell.top - 1);
            const auto [top, bottom] = InkRows(image, inside);
            ASSERT_GE(top, 0);
            EXPECT_GT(top, cell.top);
            EXPECT_LT(bottom, cell.bottom);
            EXPECT_EQ(bottom - top + 1, InkHeight(font, text));
        }
}

TEST_F(CTabGridLargerTextTest, RowsAreAsTallAsADoubledFontNeedsAndShowTheirTextsWhole)
{
    doc.AddSeries({Object(7, {3, 5}), Object(123, {2}), Object(888, {7, 8, 9})}, false);
    for (int i = 0; i < 3; ++i)
        doc.SetName(i, L"Pier " + std::to_wstring(i + 1));
    // Room for the columns of the doubled text.
    Frame()->SetSize(1250, 900);
    Pump();
    page->SortByColumn(CTabGrid::colMean);
    Pump();

    {
        // As Xft.dpi 192 without GDK_SCALE: the desktop's own font, its text
        // twice as large, from the page's start.
        SCOPED_TRACE("text resolution 192");
        const double resolution = TerrionTest::SetTextResolution(192);
        auto* frame = new wxFrame(nullptr, wxID_ANY, L"Series page", wxDefaultPosition, wxSize(1250, 900));
        auto* started = new CTabGrid(frame, doc, services);
        frame->Show();
        Pump();
        started->Fill(-1);
        for (int i = 0; i < 5; ++i)
            Pump();
        ExpectRowsFitTheirText(*started, "text_resolution_192");
        frame->Destroy();
        Pump();
        TerrionTest::SetTextResolution(resolution);
    }

    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont doubled = normal;
    doubled.SetPointSize(normal.GetPointSize() * 2);
    {
        SCOPED_TRACE("font twice as large");
        page->SetFont(doubled);
        for (int i = 0; i < 5; ++i)
            Pump();
        ExpectRowsFitTheirText(*page, "font_twice_as_large");
    }

    // Back at the normal text: the heights given.
    page->SetFont(normal);
    for (int i = 0; i < 5; ++i)
        Pump();
    EXPECT_EQ(Grid().GetRowHeight(0), 26);
    EXPECT_EQ(Grid().GetRowHeight(CTabGrid::SeriesRow(0)), 22);
}

} // namespace
