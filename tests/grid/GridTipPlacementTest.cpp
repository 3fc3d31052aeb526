// Where the balloon tip opens, for layouts of monitors of different sizes:
// always on the monitor under the pointer, whatever monitor holds the window.
#include <gtest/gtest.h>

#include "grid/GridTipPlacement.h"

namespace
{

// The work area is the monitor's rectangle less a bottom panel of the given height; a panel of 28
// on a 768-high monitor leaves a work area ending at 740.
SGridMonitor Monitor(int x, int y, int width, int height, int panel = 0)
{
    return SGridMonitor{SGridRect{x, y, x + width, y + height},
                        SGridRect{x, y, x + width, y + height - panel}};
}

struct STipCase
{
    const char* name;
    std::vector<SGridMonitor> monitors;
    SGridPoint pointer;
    SGridSize tip;
    SGridPoint expected;
};

const SGridSize kTip{300, 80};
// A small monitor on the left, a big one on the right, and the other way round.
const std::vector<SGridMonitor> kSmallLeft{Monitor(0, 0, 1024, 768), Monitor(1024, 0, 1280, 1024)};
const std::vector<SGridMonitor> kBigLeft{Monitor(0, 0, 1280, 1024), Monitor(1280, 0, 1024, 768)};

// The tip opens 20 below the pointer. If its 80 rows would cross the work area's bottom, it opens
// above instead at pointer y - 80 - 20, so y 700 on a 768-high monitor gives 600. If it would
// cross the right edge, it moves left to end there: 1024 - 300 = 724.
const STipCase kCases[] = {
    {"below the pointer where it fits", kSmallLeft, {400, 300}, kTip, {400, 320}},
    {"low on the small monitor: above the pointer, not below its bottom",
     kSmallLeft,
     {500, 700},
     kTip,
     {500, 600}},
    {"as low on the big monitor: below, it fits there", kSmallLeft, {1500, 700}, kTip, {1500, 720}},
    {"at the small monitor's right edge: pushed left, not onto the big one",
     kSmallLeft,
     {1000, 300},
     kTip,
     {724, 320}},
    {"at the big monitor's right edge", kSmallLeft, {2250, 300}, kTip, {2004, 320}},
    {"low on a small monitor on the right", kBigLeft, {1500, 740}, kTip, {1500, 640}},
    {"at the boundary, on the small right monitor's first column", kBigLeft, {1280, 740}, kTip, {1280, 640}},
    {"at the boundary, on the big left monitor's last column", kBigLeft, {1279, 740}, kTip, {980, 760}},
    {"stacked: low on the upper monitor, not onto the lower one",
     {Monitor(0, 0, 1024, 768), Monitor(0, 768, 1280, 1024)},
     {100, 750},
     kTip,
     {100, 650}},
    {"a panel at the bottom bounds the tip", {Monitor(0, 0, 1024, 768, 28)}, {100, 700}, kTip, {100, 600}},
    {"a monitor left of the origin",
     {Monitor(-1024, 100, 1024, 768), Monitor(0, 0, 1280, 1024)},
     {-50, 300},
     kTip,
     {-300, 320}},
    {"taller than the room above and below: at the monitor's top",
     kSmallLeft,
     {100, 50},
     {300, 750},
     {100, 0}},
    {"no monitors known: below the pointer", {}, {100, 700}, kTip, {100, 720}},
};

} // namespace

TEST(GridTipPlacement, TheTipOpensOnTheMonitorUnderThePointer)
{
    for (const STipCase& c : kCases)
    {
        const SGridPoint at = CGridTipPlacement::Place(c.pointer, c.tip, c.monitors);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
        // Whole on the pointer's monitor wherever the tip fits there.
        const int index = CGridTipPlacement::MonitorAt(c.pointer, c.monitors);
        // The tip 750 high is left out, because it cannot fit whole above or below the pointer.
        if (index >= 0 && c.tip.cy <= 700)
        {
            const SGridRect& area = c.monitors[static_cast<std::size_t>(index)].workArea;
            // Containment is checked on the tip's last pixel, cx - 1 and cy - 1 past its origin.
            EXPECT_TRUE(area.Contains(at) &&
                        area.Contains(SGridPoint{at.x + c.tip.cx - 1, at.y + c.tip.cy - 1}))
                << c.name;
        }
    }
}

TEST(GridTipPlacement, APointerOffEveryMonitorTakesTheNearestOne)
{
    // Off every monitor the nearest one wins: (1000, 1000) is 232 below monitor 0 but only 24 left
    // of monitor 1. A monitor's right edge belongs to its neighbour, so (1024, 0) is on monitor 1,
    // while (1023, 767) is the last pixel of monitor 0. An empty list gives -1.
    EXPECT_EQ(CGridTipPlacement::MonitorAt({100, 900}, kSmallLeft), 0);
    EXPECT_EQ(CGridTipPlacement::MonitorAt({1000, 1000}, kSmallLeft), 1);
    EXPECT_EQ(CGridTipPlacement::MonitorAt({1024, 0}, kSmallLeft), 1);
    EXPECT_EQ(CGridTipPlacement::MonitorAt({1023, 767}, kSmallLeft), 0);
    EXPECT_EQ(CGridTipPlacement::MonitorAt({0, 0}, {}), -1);
}
