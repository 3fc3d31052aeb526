// Where menus open: at the point asked for, but always on the screen.
#include <gtest/gtest.h>

#include "menus/OwMenuPlacement.h"

namespace
{

// One 1280x1024 screen at the origin; SGridRect reads left, top, right, bottom, as the second
// screen {1280, 0, 2560, 1024} shows.
const SGridRect kScreen{0, 0, 1280, 1024};
// A menu 200 wide and 150 high; every expected point below is worked out from these two numbers.
const SGridSize kMenu{200, 150};

struct SPopupCase
{
    const char* name;
    SGridPoint point;
    NOwMenuAlign align;
    // The area the popup must stay inside; it need not start at the origin, as the panel and
    // second-screen cases show.
    SGridRect workArea;
    SGridSize size;
    // The popup's top-left corner.
    SGridPoint expected;
};

TEST(OwMenuPlacement, APopupStaysOnTheScreen)
{
    // Worked cases: centred at x 500 gives 500 - 100 = 400; at x 1200, 1200 + 200 passes 1280, so
    // it opens leftwards at 1000; at y 1000 it opens upwards at 1000 - 150 = 850; in a 300-wide
    // area, 150 + 200 overflows and flipping gives -50, pushed back to 0.
    const SPopupCase cases[] = {
        {"room everywhere", {100, 100}, NOwMenuAlign::Left, kScreen, kMenu, {100, 100}},
        {"centred", {500, 100}, NOwMenuAlign::Center, kScreen, kMenu, {400, 100}},
        {"near the right edge opens to the left",
         {1200, 100},
         NOwMenuAlign::Left,
         kScreen,
         kMenu,
         {1000, 100}},
        {"near the bottom opens upwards", {100, 1000}, NOwMenuAlign::Left, kScreen, kMenu, {100, 850}},
        {"in the corner", {1279, 1023}, NOwMenuAlign::Left, kScreen, kMenu, {1079, 873}},
        {"centred at the left edge", {30, 100}, NOwMenuAlign::Center, kScreen, kMenu, {0, 100}},
        {"centred at the right edge", {1270, 100}, NOwMenuAlign::Center, kScreen, kMenu, {1080, 100}},
        {"asked for off the screen", {-300, -50}, NOwMenuAlign::Left, kScreen, kMenu, {0, 0}},
        {"a work area beside a panel", {5, 5}, NOwMenuAlign::Left, {40, 30, 1280, 1024}, kMenu, {40, 30}},
        {"on a second screen", {2500, 100}, NOwMenuAlign::Left, {1280, 0, 2560, 1024}, kMenu, {2300, 100}},
        {"larger than the screen keeps its corner on it",
         {600, 600},
         NOwMenuAlign::Left,
         kScreen,
         {300, 1500},
         {600, 0}},
        {"flipped too far left is pushed back",
         {150, 100},
         NOwMenuAlign::Left,
         {0, 0, 300, 1024},
         kMenu,
         {0, 100}},
    };
    for (const SPopupCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OwMenuPlacement::PlacePopup(c.point, c.size, c.align, c.workArea), c.expected);
    }
}

struct SSubCase
{
    const char* name;
    // The row of the item that opens the sub-menu, in screen coordinates.
    SGridRect item;
    SGridRect parent;
    // The sub-menu's top-left corner.
    SGridPoint expected;
};

// With 3 as the first item's offset, the sub-menu's top is item.top - 3: 140 - 3 = 137. Its left
// is parent.right, or parent.left - 200 = 800 when 1200 + 200 passes 1280. Near the bottom, 997 +
// 150 passes 1024, so it moves up to 1024 - 150 = 874.
TEST(OwMenuPlacement, ASubMenuOpensBesideItsItemAndStaysOnTheScreen)
{
    // Sub-menus of kMenu whose first item lies 3 pixels below their top.
    const SSubCase cases[] = {
        {"to the right", {101, 140, 299, 163}, {100, 100, 300, 300}, {300, 137}},
        {"no room on the right: to the left", {1001, 140, 1199, 163}, {1000, 100, 1200, 300}, {800, 137}},
        {"near the bottom: pushed up", {101, 1000, 299, 1020}, {100, 900, 300, 1024}, {300, 874}},
        {"no room either side: at the left edge", {1, 140, 1279, 163}, {0, 100, 1280, 300}, {0, 137}},
    };
    for (const SSubCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OwMenuPlacement::PlaceSubMenu(c.item, c.parent, kMenu, 3, kScreen), c.expected);
    }
}

struct SAnchorCase
{
    const char* name;
    SGridPoint point;
    NOwMenuAlign align;
    SGridRect area;
    // The anchor rectangle, the side to open on, whether it opens upwards, and an offset the menu
    // is shifted by.
    SOwMenuAnchor expected;
};

// Where the compositor places menus, the program knows only its own window:
// the anchor keeps the menu in it, and left alone it lands where the screen
// placement would put it in that window.
TEST(OwMenuPlacement, APopupIsAnchoredToOpenInsideTheWindow)
{
    const SGridRect window{0, 0, 600, 400};
    const SGridRect low{0, 0, 600, 200};
    // At point 120 in the 200-high area, neither 120 + 150 nor 120 - 150 fits, so it opens upwards
    // and is shifted down by 30 to reach the top.
    const SAnchorCase cases[] = {
        {"room below and right",
         {100, 100},
         NOwMenuAlign::Left,
         window,
         {{99, 100, 100, 101}, NOwMenuSide::Right, false, {0, 0}}},
        {"near the bottom opens upwards",
         {100, 380},
         NOwMenuAlign::Left,
         window,
         {{99, 379, 100, 380}, NOwMenuSide::Right, true, {0, 0}}},
        {"near the right edge opens to the left",
         {500, 100},
         NOwMenuAlign::Left,
         window,
         {{500, 100, 501, 101}, NOwMenuSide::Left, false, {0, 0}}},
        {"in the corner",
         {590, 390},
         NOwMenuAlign::Left,
         window,
         {{590, 389, 591, 390}, NOwMenuSide::Left, true, {0, 0}}},
        {"centred",
         {300, 100},
         NOwMenuAlign::Center,
         window,
         {{300, 100, 301, 101}, NOwMenuSide::Center, false, {-1, 0}}},
        {"centred at the edge is pushed in",
         {20, 100},
         NOwMenuAlign::Center,
         window,
         {{20, 100, 21, 101}, NOwMenuSide::Center, false, {79, 0}}},
        {"no room either way is pushed to the top",
         {100, 120},
         NOwMenuAlign::Left,
         low,
         {{99, 119, 100, 120}, NOwMenuSide::Right, true, {0, 30}}},
    };
    for (const SAnchorCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SOwMenuAnchor anchor = OwMenuPlacement::AnchorPopup(c.point, kMenu, c.align, c.area);
        EXPECT_EQ(anchor, c.expected);
        // Whatever the compositor does, the anchor left alone must resolve to the same corner as
        // the screen placement in that area.
        EXPECT_EQ(OwMenuPlacement::Position(anchor, kMenu),
                  OwMenuPlacement::PlacePopup(c.point, kMenu, c.align, c.area));
    }
}

TEST(OwMenuPlacement, ASubMenuIsAnchoredToTheRowOfItsItem)
{
    // The parent menu in its own coordinates, its item 40 pixels down.
    const SGridRect parent{0, 0, 200, 300};
    // The anchor row spans the parent's full width, 0 to 200, from 40 - 3 = 37 down to the item's
    // bottom at 63.
    const SGridRect item{1, 40, 199, 63};
    struct SCase
    {
        const char* name;
        SGridRect area;
        SOwMenuAnchor expected;
    } const cases[] = {
        {"room on the right", {-100, -100, 900, 700}, {{0, 37, 200, 63}, NOwMenuSide::Right, false, {0, 0}}},
        {"no room on the right",
         {-700, -100, 300, 700},
         {{0, 37, 200, 63}, NOwMenuSide::Left, false, {0, 0}}},
        {"near the bottom: pushed up",
         {-100, -100, 900, 150},
         {{0, 37, 200, 63}, NOwMenuSide::Right, false, {0, -37}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Near the bottom, 37 + 150 passes 150, so the offset is -37, which brings the sub-menu up
        // to the area's top.
        const SOwMenuAnchor anchor = OwMenuPlacement::AnchorSubMenu(item, parent, kMenu, 3, c.area);
        EXPECT_EQ(anchor, c.expected);
        EXPECT_EQ(OwMenuPlacement::Position(anchor, kMenu),
                  OwMenuPlacement::PlaceSubMenu(item, parent, kMenu, 3, c.area));
    }
}

} // namespace
