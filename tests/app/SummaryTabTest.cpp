// The Summary tab in the main window: it shows an opened project's summary
// without changing the project, and an order click through the view is a
// change the Save command then offers.

#include "tests/app/AppTestSupport.h"
#include "tests/app/Screenshots.h"

#include "app/shell/ChildView.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "app/shell/TabSheet.h"
#include "tests/grid/GridGuiPump.h"
#include "views/wx/SummaryView.h"
#include "views/wx/TabSummary.h"

#include <wx/dcmemory.h>

#include <string>
#include <vector>

namespace TerrionTest
{
namespace
{

using CSummaryTabTest = CAppTest;

TEST_F(CSummaryTabTest, ShowingTheSummaryLeavesTheProjectUnchangedAndAnOrderClickChangesIt)
{
    Frame().SetSize(0, 0, 1000, 700);
    ASSERT_TRUE(Frame().Document().Open(ProjectFile("summary.vnr"), false));
    Frame().Document().SetAllInSummary(true);
    ASSERT_GE(Frame().Document().GetSummaryCount(), 2);
    CChildView* child = Frame().ChildView();
    auto* page = dynamic_cast<CTabSummary*>(child->SummaryPage());
    ASSERT_NE(page, nullptr);
    child->TabSheet()->SetSelection(1);
    Frame().Raise();
    CSummaryView* view = page->GetView();
    view->UpdateLayout();
    EXPECT_EQ(static_cast<int>(view->GetPage().GetLayout().diagram.bars.size()),
              Frame().Document().GetSummaryCount());
    EXPECT_FALSE(Frame().Document().IsModified());
    EXPECT_FALSE(Frame().IsCommandEnabled(AppIds::kProjectSave));
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kPrint));

    // The labels under the bars reach the screen whole: each one's pixels
    // there are those of the page painted off screen (where the summary
    // view's tests find them whole), none cut by the window's paint.
    struct SBand
    {
        std::wstring label;
        int ink = 0;
        int differ = 0;
    };
    std::vector<SBand> bands;
    wxSize client;
    const auto compare = [&](const wxImage& screen)
    {
        bands.clear();
        if (screen.GetSize() != client)
            return false;
        wxBitmap painted(client.GetWidth(), client.GetHeight(), 24);
        {
            wxMemoryDC dc(painted);
            view->RenderClient(dc);
        }
        const wxImage offScreen = painted.ConvertToImage();
        const SSummaryDiagramLayout& diagram = view->GetPage().GetLayout().diagram;
        if (!diagram.labels)
            return false;
        const int thickness = diagram.bars.front().rect.right - diagram.bars.front().rect.left;
        bool same = true;
        for (const SSummaryDiagramBar& bar : diagram.bars)
        {
            // Below the axis to the diagram's foot, across the bar and its label.
            const wxPoint top =
                view->CalcScrolledPosition(wxPoint(bar.labelAt.x - thickness, diagram.plot.bottom + 1));
            const wxRect band =
                wxRect(top, wxSize(3 * thickness, diagram.labelBand + 6)).Intersect(wxRect(client));
            SBand& counted = bands.emplace_back(SBand{bar.label, 0, 0});
            for (int y = band.GetTop(); y <= band.GetBottom(); ++y)
                for (int x = band.GetLeft(); x <= band.GetRight(); ++x)
                {
                    counted.ink += offScreen.GetRed(x, y) < 128;
                    counted.differ += screen.GetRed(x, y) != offScreen.GetRed(x, y) ||
                                      screen.GetGreen(x, y) != offScreen.GetGreen(x, y) ||
                                      screen.GetBlue(x, y) != offScreen.GetBlue(x, y);
                }
            same = same && counted.differ == 0;
        }
        return same;
    };
    // The frame's size and the page's paint reach the screen in the X server's time.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            client = view->GetClientSize();
            return compare(ScreenImage(wxRect(view->ClientToScreen(wxPoint(0, 0)), client)));
        }))
        << "the screen never showed the page as it paints";
    EXPECT_TRUE(SaveArtefact(ScreenImage(Frame().GetScreenRect()), L"main_window_summary.png"));
    ASSERT_TRUE(view->GetPage().GetLayout().diagram.labels);
    ASSERT_FALSE(bands.empty());
    for (const SBand& band : bands)
    {
        EXPECT_GT(band.ink, 0) << band.label;
        EXPECT_EQ(band.differ, 0) << band.label;
    }

    const SReportText& label = view->GetPage().GetLayout().diagram.orderLabel;
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(view->CalcScrolledPosition(wxPoint(label.at.x + 20, label.at.y + 4)));
    click.SetEventObject(view);
    view->HandleWindowEvent(click);
    Pump();
    EXPECT_EQ(Frame().Document().GetSummaryOrder(), 1);
    EXPECT_TRUE(Frame().Document().IsModified());
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kProjectSave));
}

} // namespace
} // namespace TerrionTest
