#include "app/shell/FramePlacement.h"

#include <algorithm>

namespace
{

constexpr int kInset = 2;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 300;

} // namespace

CFramePlacement::SRect CFramePlacement::FirstPlace(const std::vector<SMonitor>& monitors)
{
    if (monitors.empty())
        return SRect{kInset, kInset, kMinWidth, kMinHeight};
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const SMonitor& monitor) { return monitor.primary; });
    const SRect& screen = (primary != monitors.end() ? *primary : monitors.front()).bounds;
    return SRect{screen.x + kInset, screen.y + kInset, std::max(screen.width - 2 * kInset, kMinWidth),
                 std::max(screen.height * 9 / 10, kMinHeight)};
}
