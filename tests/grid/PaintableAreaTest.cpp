// What a window may paint or refresh while it has little or no room: the
// client area or a part of it, cut to the client area and empty rather than
// negative; and the grid window and its tip painted at such sizes hand GTK
// no rectangle of negative size.
#include "platform/wx/PaintableArea.h"
#include "grid/GridCtrl.h"
#include "grid/GridTipWindow.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/PaintAtSize.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <climits>
#include <string>

namespace
{

using TerrionTest::HasInvalidRectangle;
using TerrionTest::PaintAtSize;

class PaintableArea : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "paintable", wxDefaultPosition, wxSize(300, 200));
        frame->Show();
        Pump();
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump();
    }

    /// A borderless child whose client area is exactly size.
    wxWindow* Child(wxSize size)
    {
        auto* child = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), size, wxBORDER_NONE);
        EXPECT_EQ(child->GetClientSize(), size);
        return child;
    }

    wxFrame* frame = nullptr;
};

struct SPartCase
{
    const char* name;
    wxSize client;
    wxRect part;
    wxRect expected;
};

std::string Describe(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

TEST_F(PaintableArea, IsThePartInsideTheClientAreaAndNeverNegative)
{
    const wxRect none;
    const SPartCase cases[] = {
        {"whole 3x3", {3, 3}, {0, 0, 3, 3}, {0, 0, 3, 3}},
        {"whole 1x1", {1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"inside", {40, 20}, {5, 2, 10, 8}, {5, 2, 10, 8}},
        {"sticking out", {3, 3}, {2, 1, 10, 10}, {2, 1, 1, 2}},
        {"starting left of it", {10, 10}, {-4, -2, 6, 5}, {0, 0, 2, 3}},
        {"beyond it", {3, 3}, {5, 0, 3, 3}, none},
        {"negative width", {100, 20}, {10, 0, -5, 20}, none},
        {"negative height", {100, 20}, {10, 0, 5, -1}, none},
        {"a status field left no room", {100, 20}, {2, 2, -24, 16}, none},
        {"huge", {3, 3}, {0, 0, INT_MAX, INT_MAX}, {0, 0, 3, 3}},
        {"no client area", {0, 0}, {0, 0, 3, 3}, none},
    };
    for (const SPartCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxWindow* window = Child(c.client);
        const CPaintableArea area(*window, c.part);
        EXPECT_EQ(area.Rect(), c.expected) << Describe(area.Rect());
        EXPECT_EQ(area.IsEmpty(), c.expected.IsEmpty());
        EXPECT_EQ(CPaintableArea(*window).Rect(), wxRect(c.client));
        window->Destroy();
    }
}

// A window given a few pixels, or fewer than its borders take, is painted
// without a word from GTK's regions.
TEST_F(PaintableArea, TheGridAndItsTipPaintNothingWithoutRoom)
{
    auto* grid = new CGridCtrl(frame, 101);
    grid->SetRowCount(4);
    grid->SetColumnCount(3);
    grid->SetFixedRowCount(1);
    auto* tip = new CGridTipWindow(frame);
    tip->Show();
    Pump();
    for (wxWindow* window : {static_cast<wxWindow*>(grid), static_cast<wxWindow*>(tip)})
        for (const wxSize size : {wxSize(0, 0), wxSize(1, 1), wxSize(3, 3), wxSize(60, 40)})
        {
            SCOPED_TRACE(window->GetName() + wxString::Format(" at %dx%d", size.x, size.y));
            const TerrionTest::SPaintAtSize painted = PaintAtSize(*window, size);
            EXPECT_FALSE(HasInvalidRectangle(painted.errors)) << painted.errors;
            if (size.x >= 3)
            {
                EXPECT_GT(painted.paints, 0) << "the paint handler ran";
            }
        }
    tip->Hide();
}

} // namespace
