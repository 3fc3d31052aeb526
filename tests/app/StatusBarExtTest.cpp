// The main window while a window manager has given it only a few pixels, as
// it does for a moment at every start: opening a project then sets the
// status pane's counts into a field with no room, and the logo is painted
// smaller than its picture; neither hands GTK a rectangle of negative size,
// and the counts show once the frame has its size.

#include "tests/app/AppTestSupport.h"

#include "app/shell/ChildView.h"
#include "app/shell/Logo.h"
#include "app/shell/MainFrame.h"
#include "data/TerrionDoc.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/PaintAtSize.h"
#include "tests/support/StderrCapture.h"
#include "views/wx/TabGrid.h"

#include <wx/statusbr.h>

namespace TerrionTest
{
namespace
{

class CStatusBarExtTest : public CAppTest
{
};

TEST_F(CStatusBarExtTest, AProjectOpenedInAFrameWithoutRoomSetsItsCountsQuietly)
{
    wxStatusBar* status = Frame().GetStatusBar();
    ASSERT_NE(status, nullptr);
    // GTK keeps the frame wider than a window manager's first few pixels:
    // fixed fields as wide as the bar leave the first one a negative width,
    // as the real ones do then.
    Frame().SetSize(200, 150);
    Pump();
    const int fixed = status->GetSize().x;
    const int widths[3] = {-1, fixed, fixed};
    status->SetStatusWidths(3, widths);
    wxRect first;
    ASSERT_TRUE(status->GetFieldRect(0, first));
    ASSERT_LT(first.width, 0) << "the case needs a field without room";
    std::string errors;
    {
        const CStderrCapture capture;
        ASSERT_TRUE(Frame().Document().Open(ProjectFile("summary.vnr"), false));
        Pump();
        Frame().Update();
        errors = capture.Text();
    }
    EXPECT_FALSE(HasInvalidRectangle(errors)) << errors;
    const wxString counts = Frame().ChildView()->GridPage()->StatusText();
    EXPECT_FALSE(counts.empty());
    EXPECT_EQ(status->GetStatusText(0), counts) << "the text is kept";

    const int usual[3] = {-1, 60, 60};
    status->SetStatusWidths(3, usual);
    Frame().SetSize(900, 600);
    // The bar takes the frame's new width when the X server has sized the frame.
    PumpUntil([&] { return status->GetFieldRect(0, first) && first.width > 0; });
    ASSERT_TRUE(status->GetFieldRect(0, first));
    EXPECT_GT(first.width, 0);
    EXPECT_EQ(status->GetStatusText(0), counts);
}

TEST_F(CStatusBarExtTest, TheLogoWithoutRoomPaintsNothingAmiss)
{
    CLogo& logo = *Frame().Logo();
    for (const wxSize size : {wxSize(0, 0), wxSize(1, 1), wxSize(3, 3)})
    {
        SCOPED_TRACE(wxString::Format("%dx%d", size.x, size.y));
        const SPaintAtSize painted = PaintAtSize(logo, size);
        EXPECT_FALSE(HasInvalidRectangle(painted.errors)) << painted.errors;
        if (size.x > 0)
        {
            EXPECT_GT(painted.paints, 0) << "the paint handler ran";
        }
    }
}

} // namespace
} // namespace TerrionTest
