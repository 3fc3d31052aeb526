#pragma once
// How well one colour reads on another, by the WCAG 2 measure: relative
// luminance and the contrast ratio of two colours (1:1 to 21:1). Text asks
// for 4.5:1, marks and outlines for 3:1.
#include "grid/GridTypes.h"

class CGridContrast
{
public:
    /// What text needs to read, and what a mark or an outline needs.
    static constexpr double kText = 4.5;
    static constexpr double kMark = 3.0;

    /// The relative luminance of a colour, 0 (black) to 1 (white).
    static double Luminance(TGridColor color);
    /// The contrast ratio of two colours, the lighter over the darker.
    static double Ratio(TGridColor a, TGridColor b);
    /// Black or white, whichever reads better on `background`: at least
    /// 4.58:1 on any colour.
    static TGridColor BlackOrWhite(TGridColor background);
    /// `preferred` when it reads at `minimum` on `background`; otherwise
    /// black or white, whichever reads better.
    static TGridColor Readable(TGridColor preferred, TGridColor background, double minimum);
    /// `preferred` when it reads at `minimum` on `background`; otherwise
    /// `preferred` moved toward black or white, whichever reads better, just
    /// as far as it takes to read at `minimum`, so that it keeps as much of
    /// its own tone as it can.
    static TGridColor ReadableNear(TGridColor preferred, TGridColor background, double minimum);
};
