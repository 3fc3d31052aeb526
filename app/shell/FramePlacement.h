#pragma once
// Where the main frame first opens: on the primary monitor, two pixels in
// from its top-left corner, as wide as the monitor less four pixels and 0.9
// of its height (at least 400 x 300). The place counts from that monitor's
// own corner, so the frame lies whole on it wherever the monitor sits on
// the desktop. Some window managers (Weston's for X) put a new window
// where they like and keep only its size: a frame then found lying across
// monitors is fitted, by size, to the one that holds most of it.

#include <optional>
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
    /// Where a frame found at `frame` goes: none where it lies whole on one
    /// monitor (or there are none), else on the monitor holding the most of
    /// it (the primary one where none holds any): where its corner already
    /// lies on that monitor, sized to end on it from there (a window manager
    /// that put it there may not move it), else as FirstPlace places it.
    static std::optional<SRect> Refit(const SRect& frame, const std::vector<SMonitor>& monitors);

private:
    static SRect PlaceOn(const SRect& screen);
};
