#pragma once
#include <vector>

#include "grid/GridTypes.h"

/// One monitor of the desktop, in screen coordinates: all of it, and the
/// part windows may use (without panels and docks).
struct SGridMonitor
{
    SGridRect bounds;
    SGridRect workArea;
};

/// Where the grid's balloon tip opens: below the pointer, on the monitor
/// under the pointer, pushed left where it would run past that monitor's
/// right edge and put above the pointer where it would run past its bottom.
/// The monitor holding most of the grid's window is not the one to fit: a
/// window across two monitors shows its hot spots on both.
class CGridTipPlacement
{
public:
    /// How far below the pointer the tip opens, so it never lies under the pointer.
    static constexpr int kPointerOffset = 20;

    /// The tip's top-left for a tip of `size` with the pointer at `pointer`
    /// (screen coordinates). Without monitors the tip opens below the pointer.
    static SGridPoint Place(SGridPoint pointer, SGridSize size, const std::vector<SGridMonitor>& monitors);
    /// The monitor whose bounds hold `point`, else the nearest one; -1 without monitors.
    static int MonitorAt(SGridPoint point, const std::vector<SGridMonitor>& monitors);
};
