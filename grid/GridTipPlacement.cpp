/*
 * Chooses where the balloon tip opens on screen. MonitorAt picks the monitor whose bounds hold the
 * pointer, or else the nearest one by squared distance. Place starts the tip just below the
 * pointer and keeps it inside that monitor's work area, moving it left or above the pointer where
 * needed.
 */
#include "grid/GridTipPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{

/// The squared distance from `point` to the nearest pixel of `rect` (0 inside).
std::int64_t DistanceSquared(SGridPoint point, const SGridRect& rect)
{
    // Right and bottom are exclusive, so a point past the right edge is measured from right - 1: x
    // 1930 with right 1920 gives dx 11.
    const std::int64_t dx = point.x < rect.left     ? rect.left - point.x
                            : point.x >= rect.right ? point.x - (rect.right - 1)
                                                    : 0;
    const std::int64_t dy = point.y < rect.top       ? rect.top - point.y
                            : point.y >= rect.bottom ? point.y - (rect.bottom - 1)
                                                     : 0;
    return dx * dx + dy * dy;
}

} // namespace

int CGridTipPlacement::MonitorAt(SGridPoint point, const std::vector<SGridMonitor>& monitors)
{
    int nearest = -1;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i)
    {
        const std::int64_t distance = DistanceSquared(point, monitors[i].bounds);
        // Strictly less, so on a tie the earlier monitor wins.
        if (distance < best)
        {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

SGridPoint CGridTipPlacement::Place(SGridPoint pointer, SGridSize size,
                                    const std::vector<SGridMonitor>& monitors)
{
    SGridPoint at{pointer.x, pointer.y + kPointerOffset};
    const int index = MonitorAt(pointer, monitors);
    if (index < 0)
        return at;
    const SGridMonitor& monitor = monitors[static_cast<std::size_t>(index)];
    // A work area the pointer lies outside of (over a panel) still bounds the tip.
    const SGridRect area = monitor.workArea.IsEmpty() ? monitor.bounds : monitor.workArea;
    if (at.x + size.cx > area.right)
        at.x = std::max(area.left, area.right - size.cx);
    at.x = std::max(at.x, area.left);
    // E.g. bottom 1040, pointer y 1070, tip 100 tall: 1090 + 100 runs past, so y becomes 1070 - 20
    // - 100 = 950.
    if (at.y + size.cy > area.bottom)
        at.y = std::max(area.top, pointer.y - kPointerOffset - size.cy); // above the pointer
    return at;
}
