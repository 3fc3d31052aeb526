/*
 * Computes the frame's rectangles from plain monitor bounds, with no window calls, so the
 * placement rests on numbers alone. FirstPlace and Refit both end in PlaceOn for the chosen
 * monitor, though Refit keeps the frame's corner when it already lies on that monitor.
 */
#include "app/shell/FramePlacement.h"

#include <algorithm>

namespace
{

constexpr int kInset = 2;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 300;
/// Room kept for a window manager's frame beside the right and bottom edges.
constexpr int kBorder = 8;

} // namespace

CFramePlacement::SRect CFramePlacement::FirstPlace(const std::vector<SMonitor>& monitors)
{
    if (monitors.empty())
        return SRect{kInset, kInset, kMinWidth, kMinHeight};
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const SMonitor& monitor) { return monitor.primary; });
    return PlaceOn((primary != monitors.end() ? *primary : monitors.front()).bounds);
}

CFramePlacement::SRect CFramePlacement::PlaceOn(const SRect& screen)
{
    // On a 1920 x 1080 monitor at (1920, 0) this gives (1922, 2) with width 1916 and height 972; a
    // screen only 300 high still yields the 300 minimum.
    return SRect{screen.x + kInset, screen.y + kInset, std::max(screen.width - 2 * kInset, kMinWidth),
                 std::max(screen.height * 9 / 10, kMinHeight)};
}

std::optional<CFramePlacement::SRect> CFramePlacement::Refit(const SRect& frame,
                                                             const std::vector<SMonitor>& monitors)
{
    const auto overlap = [&frame](const SRect& b) -> long long
    {
        // A negative width or height means no overlap and counts as 0; long long keeps w * h clear
        // of int overflow.
        const long long w = std::min(frame.x + frame.width, b.x + b.width) - std::max(frame.x, b.x);
        const long long h = std::min(frame.y + frame.height, b.y + b.height) - std::max(frame.y, b.y);
        return w > 0 && h > 0 ? w * h : 0;
    };
    const SMonitor* most = nullptr;
    for (const SMonitor& monitor : monitors)
    {
        const SRect& b = monitor.bounds;
        // A frame lying whole on any monitor ends the search at once, whatever was gathered before
        // it.
        if (frame.x >= b.x && frame.y >= b.y && frame.x + frame.width <= b.x + b.width &&
            frame.y + frame.height <= b.y + b.height)
            return std::nullopt;
        // Equal overlaps go to a primary monitor, so with no overlap anywhere the primary wins;
        // among non-primary ties the first one stays.
        if (most == nullptr || overlap(b) > overlap(most->bounds) ||
            (overlap(b) == overlap(most->bounds) && monitor.primary))
            most = &monitor;
    }
    if (most == nullptr)
        return std::nullopt;
    const SRect& b = most->bounds;
    const SRect place = PlaceOn(b);
    // A corner outside the chosen monitor means the frame is moved and sized as on first
    // placement.
    if (frame.x < b.x || frame.y < b.y || frame.x >= b.x + b.width || frame.y >= b.y + b.height)
        return place;
    // Sized from where it is, since a window manager that put it there may
    // not move it; with room for a border it does not tell of.
    return SRect{frame.x, frame.y,
                 std::max(std::min(place.width, b.x + b.width - frame.x - kBorder), kMinWidth),
                 std::max(std::min(place.height, b.y + b.height - frame.y - kBorder), kMinHeight)};
}
