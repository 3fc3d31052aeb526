// The series page in a font half as large again as the desktop's (text at
// 150 %): the object IDs keep clear of the rows' pictures and the headings
// start under the sort arrow, as in the default font.

#include "grid/GridCtrl.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/views/TabGridFixture.h"
#include "views/GridCellDetailGripper.h"
#include "views/wx/TabGrid.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <filesystem>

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

} // namespace
