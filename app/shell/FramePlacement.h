#pragma once
// Where the main frame first opens: on the primary monitor, two pixels in
// from its top-left corner, as wide as the monitor less four pixels and 0.9
// of its height (at least 400 x 300). The place counts from that monitor's
// own corner, so the frame lies whole on it wherever the monitor sits on
// the desktop.

#include <vector>

class CFramePlacement
{
public:
    /// A rectangle in desktop coordinates.
    struct SRect
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const SRect&, const SRect&) = default;
    };
    struct SMonitor
    {
        SRect bounds;
        bool primary = false;
    };

    /// The frame's first rectangle on a desktop of `monitors`: on the primary
    /// monitor, else the first one; at the least size at (2, 2) without any.
    static SRect FirstPlace(const std::vector<SMonitor>& monitors);
};
