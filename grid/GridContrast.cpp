/*
 * Measures how well one colour reads on another. Each channel is linearized and weighted into a
 * luminance, and two luminances give a ratio. The pickers test that ratio against a minimum. If it
 * fails they fall back to black or white, or for ReadableNear to the first of 63 even steps toward
 * it that passes.
 */
#include "grid/GridContrast.h"

#include <cmath>

namespace
{

double Channel(unsigned value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Integer interpolation of one channel, truncated toward zero: step 32 of 64 from 0 to 255 gives
// 255 * 32 / 64 = 127.
unsigned Mix(unsigned from, unsigned to, int step, int steps)
{
    const int moved = static_cast<int>(from) + (static_cast<int>(to) - static_cast<int>(from)) * step / steps;
    return static_cast<unsigned>(moved);
}

} // namespace

double CGridContrast::Luminance(TGridColor color)
{
    return 0.2126 * Channel(GridRed(color)) + 0.7152 * Channel(GridGreen(color)) +
           0.0722 * Channel(GridBlue(color));
}

double CGridContrast::Ratio(TGridColor a, TGridColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

TGridColor CGridContrast::BlackOrWhite(TGridColor background)
{
    const TGridColor black = GridRgb(0, 0, 0);
    // A tie goes to black.
    return Ratio(black, background) >= Ratio(kGridWhite, background) ? black : kGridWhite;
}

TGridColor CGridContrast::Readable(TGridColor preferred, TGridColor background, double minimum)
{
    return Ratio(preferred, background) >= minimum ? preferred : BlackOrWhite(background);
}

TGridColor CGridContrast::ReadableNear(TGridColor preferred, TGridColor background, double minimum)
{
    if (Ratio(preferred, background) >= minimum)
        return preferred;
    const TGridColor end = BlackOrWhite(background);
    constexpr int kSteps = 64;
    // If none of the 63 partial steps reaches the minimum, the full black or white is returned.
    for (int step = 1; step < kSteps; ++step)
    {
        const TGridColor moved = GridRgb(Mix(GridRed(preferred), GridRed(end), step, kSteps),
                                         Mix(GridGreen(preferred), GridGreen(end), step, kSteps),
                                         Mix(GridBlue(preferred), GridBlue(end), step, kSteps));
        if (Ratio(moved, background) >= minimum)
            return moved;
    }
    return end;
}
