// How well colours read on each other (WCAG contrast), and the heading's
// sort triangle, which keeps to its black-edged blue where that reads and
// stays visible on a dark desktop's heading.
#include <gtest/gtest.h>

#include "grid/GridContrast.h"
#include "tests/grid/GridTestCells.h"

namespace
{

using NOp = CFakeGridSurface::NOp;

constexpr TGridColor kArrowEdge = GridRgb(0, 0, 0);
constexpr TGridColor kArrowBlue = GridRgb(0, 0, 255);

TEST(GridContrast, RatiosByTheWcagMeasure)
{
    EXPECT_DOUBLE_EQ(CGridContrast::Ratio(kArrowEdge, kGridWhite), 21.0);
    EXPECT_DOUBLE_EQ(CGridContrast::Ratio(kGridWhite, kArrowEdge), 21.0);
    EXPECT_DOUBLE_EQ(CGridContrast::Ratio(GridRgb(90, 120, 30), GridRgb(90, 120, 30)), 1.0);
    // The figures of a dark desktop's menu: near-white text on the lightened highlight.
    EXPECT_NEAR(CGridContrast::Ratio(GridRgb(238, 238, 236), GridRgb(184, 203, 225)), 1.43, 0.01);
    EXPECT_NEAR(CGridContrast::Ratio(GridRgb(118, 118, 118), kGridWhite), 4.54, 0.01);
    EXPECT_NEAR(CGridContrast::Luminance(GridRgb(128, 128, 128)), 0.2159, 0.0001);
}

TEST(GridContrast, AColourIsKeptWhereItReadsAndMadeToReadWhereNot)
{
    struct SCase
    {
        TGridColor preferred;
        TGridColor background;
    };
    const SCase cases[] = {
        {GridRgb(46, 52, 54), GridRgb(250, 250, 250)},    // dark text on white: kept
        {GridRgb(238, 238, 236), GridRgb(184, 203, 225)}, // light text on light blue
        {GridRgb(146, 149, 149), GridRgb(250, 250, 250)}, // grey on white
        {GridRgb(145, 145, 144), GridRgb(44, 44, 44)},    // grey on dark grey
        {kArrowBlue, GridRgb(51, 51, 51)},                // blue on dark grey
        {GridRgb(128, 128, 128), GridRgb(119, 119, 119)}, // grey on the middle grey
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.preferred << " on " << c.background);
        const bool reads = CGridContrast::Ratio(c.preferred, c.background) >= CGridContrast::kText;
        const TGridColor readable = CGridContrast::Readable(c.preferred, c.background, CGridContrast::kText);
        const TGridColor near = CGridContrast::ReadableNear(c.preferred, c.background, CGridContrast::kText);
        EXPECT_GE(CGridContrast::Ratio(readable, c.background), CGridContrast::kText);
        EXPECT_GE(CGridContrast::Ratio(near, c.background), CGridContrast::kText);
        if (reads)
        {
            EXPECT_EQ(readable, c.preferred);
            EXPECT_EQ(near, c.preferred);
            continue;
        }
        const TGridColor end = CGridContrast::BlackOrWhite(c.background);
        EXPECT_EQ(readable, end);
        // Moved toward that end no further than it takes: a step back would not read.
        EXPECT_LT(CGridContrast::Ratio(near, c.background), CGridContrast::Ratio(end, c.background));
        const auto back = [&](unsigned now, unsigned from)
        { return now + (now < from ? 5u : 0u) - (now > from ? 5u : 0u); };
        const TGridColor stepBack =
            GridRgb(back(GridRed(near), GridRed(c.preferred)), back(GridGreen(near), GridGreen(c.preferred)),
                    back(GridBlue(near), GridBlue(c.preferred)));
        EXPECT_LT(CGridContrast::Ratio(stepBack, c.background), CGridContrast::kText);
    }
}

/// The heading cell of column 1 is sorted descending over `fill`; the
/// triangle's pixels: its edge at the left corner and its inside.
struct SArrow
{
    TGridColor edge;
    TGridColor inside;
};
SArrow DrawArrowOn(TGridColor fill)
{
    SGridFixture f;
    f.Shape(2, 2, 1, 0, 20, 60);
    f.grid.GetDefaultCell(true, false)->SetBackColor(fill);
    f.grid.SetSortColumn(1);
    f.grid.SetSortAscending(false);
    CFakeGridSurface dc({0, 0, 400, 300});
    dc.KeepPixels(kGridWhite);
    f.grid.OnDraw(dc, false);
    EXPECT_EQ(dc.Of(NOp::Polygon).size(), 1u);
    // Column 1 from x 60 to 119: the triangle's top corners at (85, 1) and (93, 1), its point at (89, 5).
    return SArrow{dc.Pixel(85, 1), dc.Pixel(89, 2)};
}

TEST(GridContrast, TheSortTriangleStaysVisibleOnAnyHeading)
{
    // Light headings keep the black-edged blue triangle.
    for (const TGridColor light : {GridRgb(240, 240, 240), GridRgb(241, 240, 238), kGridWhite})
    {
        const SArrow arrow = DrawArrowOn(light);
        EXPECT_EQ(arrow.edge, kArrowEdge);
        EXPECT_EQ(arrow.inside, kArrowBlue);
    }
    // Every heading: both the edge and the inside stand out from it.
    for (const TGridColor fill :
         {GridRgb(240, 240, 240), GridRgb(51, 51, 51), GridRgb(53, 53, 53), kArrowEdge,
          GridRgb(128, 128, 128), GridRgb(0, 0, 128), GridRgb(40, 60, 200)})
    {
        SCOPED_TRACE(testing::Message() << std::hex << fill);
        const SArrow arrow = DrawArrowOn(fill);
        EXPECT_GE(CGridContrast::Ratio(arrow.edge, fill), CGridContrast::kMark);
        EXPECT_GE(CGridContrast::Ratio(arrow.inside, fill), CGridContrast::kMark);
    }
    // A dark desktop's heading: a light edge, the blue lightened.
    const SArrow dark = DrawArrowOn(GridRgb(51, 51, 51));
    EXPECT_EQ(dark.edge, kGridWhite);
    EXPECT_GT(GridBlue(dark.inside), GridRed(dark.inside));
}

} // namespace
