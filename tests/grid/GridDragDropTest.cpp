// Drag-and-drop between two grid windows with the display's real pointer,
// and sorting by clicks on a heading. The pointer is shared by every window
// on the display, so these cases run alone.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include "grid/GridCtrl.h"
#include "tests/grid/GridWindowPair.h"
#include "tests/support/PointerScript.h"

namespace
{

using TerrionTest::CPointerScript;

// Each case gets two filled grid windows, the left one as `source` and the right one as `target`.
// The expectations show an untouched row reading as prefix, row and column, such as target row 2
// as t2c0|t2c1|t2c2|t2c3.
class GridDragDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pair.Open("grid drag test");
        source = pair.left;
        target = pair.right;
        SGridWindowPair::Fill(source, L"s");
        SGridWindowPair::Fill(target, L"t");
    }
    void TearDown() override
    {
        // Resuming comes first because a detour drag suspends pending events in one step and
        // resumes them only in a later one. A case that stops in between would otherwise leave the
        // app suspended for the next case.
        wxTheApp->ResumeProcessingOfPendingEvents();
        mouse.MouseMove(wxPoint(1200, 1000));
        pair.Close();
    }
    static wxPoint Screen(CGridCtrl* grid, int row, int col)
    {
        return SGridWindowPair::Screen(grid, row, col);
    }
    static std::wstring Row(CGridCtrl* grid, int row) { return SGridWindowPair::Row(grid, row); }
    /// Presses on the source's cell (1, 1), drags to the target's cell (2, 0)
    /// and releases, with Ctrl held over the target when `copy`. With
    /// `detour` the pointer leaves the target below the window and comes
    /// straight back before the release: what the target queued when the drag
    /// left runs only after the drag came back, as when the two come quicker
    /// than the main loop turns.
    std::vector<std::function<void()>> DragSteps(bool copy = false, bool detour = false)
    {
        // Both points are taken when the steps are built, not when they run, so the windows must
        // stay where they are until the script has finished.
        const wxPoint from = Screen(source, 1, 1);
        const wxPoint to = Screen(target, 2, 0);
        // The press and two short moves near the source cell come before any travel, so the source
        // sees the drag begin while the pointer is still over it.
        std::vector<std::function<void()>> steps = {
            [=, this] { mouse.MouseMove(from); },
            [this] { mouse.MouseDown(); },
            [=, this] { mouse.MouseMove(from + wxPoint(8, 0)); },
            [=, this] { mouse.MouseMove(from + wxPoint(30, 2)); },
        };
        // Ctrl goes down after the drag has started and before the pointer reaches the target, so
        // the target sees it held for the whole time the pointer is over it.
        if (copy)
            steps.push_back([this] { mouse.KeyDown(WXK_CONTROL); });
        // Four even steps from `from` to `to`; for i = 2, `(to - from) * 2 / 4` is half the
        // distance, with each coordinate divided as an integer.
        for (int i = 1; i <= 4; ++i)
            steps.push_back([=, this] { mouse.MouseMove(from + (to - from) * i / 4); });
        // The pointer lands one pixel off `to` first; the move onto `to` just before the release
        // then gives the target a last move to answer.
        steps.push_back([=, this] { mouse.MouseMove(to + wxPoint(1, 1)); });
        if (detour)
        {
            steps.push_back(
                [=, this]
                {
                    // Suspending before the pointer leaves holds back whatever the target posts on
                    // leaving. Resuming only after the return move makes that leave handling run
                    // once the drag is already back.
                    wxTheApp->SuspendProcessingOfPendingEvents();
                    mouse.MouseMove(to + wxPoint(0, 200));
                });
            steps.push_back([=, this] { mouse.MouseMove(to + wxPoint(1, 1)); });
            steps.push_back([] { wxTheApp->ResumeProcessingOfPendingEvents(); });
        }
        steps.push_back([=, this] { mouse.MouseMove(to); });
        steps.push_back([this] { mouse.MouseUp(); });
        if (copy)
            steps.push_back([this] { mouse.KeyUp(WXK_CONTROL); });
        steps.push_back([] {}); // time for the drop's data to arrive
        return steps;
    }
    SGridWindowPair pair;
    CGridCtrl* source = nullptr;
    CGridCtrl* target = nullptr;
    // Every step lambda drives this one simulator through the captured `this`, so the fixture must
    // outlive the script.
    wxUIActionSimulator mouse;
};

TEST_F(GridDragDrop, ADropMovesTheSelectedTextsIntoTheOtherGrid)
{
    source->SetDragAndDrop(true);
    target->SetDragAndDrop(true);
    source->SetSelectedRange(1, 1, 1, 2);
    CPointerScript script(DragSteps());
    // Waiting for target row 2 to change, not only for the script to finish, covers the drop's
    // data arriving late. The extra `Pump` lets the source finish its side of the move.
    ASSERT_TRUE(PumpUntil([&] { return script.Done() && Row(target, 2) != L"t2c0|t2c1|t2c2|t2c3"; }));
    Pump();
    // The two selected source texts, from columns 1 and 2, land from the drop cell's column 0
    // onward, so columns 2 and 3 of the target keep their own texts.
    EXPECT_EQ(Row(target, 2), L"s1c1|s1c2|t2c2|t2c3");
    EXPECT_EQ(Row(source, 1), L"s1c0|||s1c3") << "a move takes the texts away from the source";
    // After the drop, the target has no selection and no cell left highlighted, and the source has
    // left its mouse mode.
    EXPECT_EQ(target->GetSelectedCount(), 0);
    EXPECT_EQ(target->GetItemState(2, 0) & GCS_DROPHILITED, 0u);
    EXPECT_EQ(source->GetMouseMode(), GMM_NONE);
}

TEST_F(GridDragDrop, ADragThatLeftAndCameStraightBackStillDrops)
{
    source->SetDragAndDrop(true);
    target->SetDragAndDrop(true);
    source->SetSelectedRange(1, 1, 1, 2);
    // Same as the plain move, but with the detour, so the queued leave runs after the drag is
    // already back over the target.
    CPointerScript script(DragSteps(false, true));
    ASSERT_TRUE(PumpUntil([&] { return script.Done() && Row(target, 2) != L"t2c0|t2c1|t2c2|t2c3"; }));
    Pump();
    EXPECT_EQ(Row(target, 2), L"s1c1|s1c2|t2c2|t2c3");
    EXPECT_EQ(Row(source, 1), L"s1c0|||s1c3");
}

TEST_F(GridDragDrop, WithCtrlHeldTheDropCopies)
{
    source->SetDragAndDrop(true);
    target->SetDragAndDrop(true);
    source->SetSelectedRange(1, 1, 1, 2);
    CPointerScript script(DragSteps(true));
    ASSERT_TRUE(PumpUntil([&] { return script.Done() && Row(target, 2) != L"t2c0|t2c1|t2c2|t2c3"; }));
    Pump();
    EXPECT_EQ(Row(target, 2), L"s1c1|s1c2|t2c2|t2c3");
    EXPECT_EQ(Row(source, 1), L"s1c0|s1c1|s1c2|s1c3") << "a copy leaves the source as it was";
}

TEST_F(GridDragDrop, AGridWithDragAndDropOffRefusesTheDrop)
{
    // Only the source has drag-and-drop switched on; the target keeps its default. Because no
    // change is expected, the wait is for the script alone.
    source->SetDragAndDrop(true);
    source->SetSelectedRange(1, 1, 1, 2);
    CPointerScript script(DragSteps());
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));
    Pump();
    EXPECT_EQ(Row(target, 2), L"t2c0|t2c1|t2c2|t2c3");
    EXPECT_EQ(Row(source, 1), L"s1c0|s1c1|s1c2|s1c3") << "a refused drop moves nothing";
}

TEST_F(GridDragDrop, ClicksOnAHeadingSortUpAndDown)
{
    // The keys are out of order in column 1 of rows 1–4. Ascending order puts "alpha" (row 2)
    // first, so row 1 then shows "s2c0" in column 0.
    const std::vector<std::wstring> keys = {L"kilo", L"alpha", L"zulu", L"lima"};
    for (int row = 1; row < 5; ++row)
        source->SetItemText(row, 1, keys[static_cast<std::size_t>(row - 1)]);
    source->SetSortOnHeadingClick(true);
    auto column = [&]
    {
        std::vector<std::wstring> texts;
        for (int row = 1; row < 5; ++row)
            texts.push_back(source->GetItemText(row, 1));
        return texts;
    };
    // Clicking on row 0, column 1 is clicking on that column's heading.
    ASSERT_TRUE(mouse.MouseMove(Screen(source, 0, 1)));
    Pump();
    ASSERT_TRUE(mouse.MouseClick());
    ASSERT_TRUE(PumpUntil([&] { return source->GetSortColumn() == 1; }));
    EXPECT_EQ(column(), (std::vector<std::wstring>{L"alpha", L"kilo", L"lima", L"zulu"}));
    EXPECT_EQ(source->GetItemText(1, 0), L"s2c0") << "whole rows move";

    // Past the double-click time: this is a click of its own.
    wxMilliSleep(800);
    Pump();
    ASSERT_TRUE(mouse.MouseClick());
    // The second single click flips the same column to descending order, without changing the sort
    // column.
    ASSERT_TRUE(PumpUntil([&] { return !source->GetSortAscending(); }));
    EXPECT_EQ(column(), (std::vector<std::wstring>{L"zulu", L"lima", L"kilo", L"alpha"}));

    Pump();
    // The memory DC is closed by its scope before the bitmap is converted, so the bitmap is no
    // longer selected into it when it is saved as an artefact.
    wxBitmap shot(source->GetClientSize());
    {
        wxMemoryDC dc(shot);
        source->RenderClient(dc);
    }
    ASSERT_TRUE(shot.ConvertToImage().SaveFile(TERRION_GRID_ARTEFACTS "/grid_sorted.png", wxBITMAP_TYPE_PNG));
}

} // namespace
