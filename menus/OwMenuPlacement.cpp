/*
 * Works out where a menu window goes on the screen. PlacePopup and PlaceSubMenu return a top-left
 * corner that is already inside the work area, flipping the menu to the left or upwards when its
 * natural side would overflow. AnchorPopup and AnchorSubMenu describe the same result as an anchor
 * rectangle, a side and an offset. They do this through MovedTo, so Position of the anchor they
 * return gives back the corner the matching Place function computes.
 */
#include "menus/OwMenuPlacement.h"

#include <algorithm>

namespace
{

/// `start` moved so that [start, start + length) lies within [low, high) when
/// it can, else starting at `low`.
int Inside(int start, int length, int low, int high)
{
    // The upper bound is applied first, so an oversized menu ends up at `low`. For example, start
    // 900, length 200 in [0, 1000) gives min(900, 800) = 800; length 1200 gives min(900, -200) =
    // -200, then max(0, -200) = 0.
    return std::max(low, std::min(start, high - length));
}

} // namespace

SGridPoint OwMenuPlacement::PlacePopup(SGridPoint point, SGridSize size, NOwMenuAlign align,
                                       const SGridRect& workArea)
{
    // Only a left-aligned menu flips to the left of the point; a centred one overflowing either
    // side is just pushed back by Inside.
    int x = align == NOwMenuAlign::Center ? point.x - size.cx / 2 : point.x;
    if (align == NOwMenuAlign::Left && x + size.cx > workArea.right)
        x = point.x - size.cx;
    int y = point.y;
    // Unlike the horizontal flip, the upward flip applies to either alignment.
    if (y + size.cy > workArea.bottom)
        y = point.y - size.cy;
    return SGridPoint{Inside(x, size.cx, workArea.left, workArea.right),
                      Inside(y, size.cy, workArea.top, workArea.bottom)};
}

SGridPoint OwMenuPlacement::PlaceSubMenu(const SGridRect& item, const SGridRect& parent, SGridSize size,
                                         int firstItemTop, const SGridRect& workArea)
{
    int x = parent.right;
    if (x + size.cx > workArea.right)
        x = parent.left - size.cx;
    // The sub-menu's first item, not its top edge, lines up with `item`. For example, item.top 300
    // with firstItemTop 4 puts the window top at 296.
    const int y = item.top - firstItemTop;
    return SGridPoint{Inside(x, size.cx, workArea.left, workArea.right),
                      Inside(y, size.cy, workArea.top, workArea.bottom)};
}

SGridPoint OwMenuPlacement::Position(const SOwMenuAnchor& anchor, SGridSize size)
{
    // Right is the default side: the menu's left edge touches the rectangle's right edge.
    int x = anchor.rect.right;
    if (anchor.side == NOwMenuSide::Left)
        x = anchor.rect.left - size.cx;
    else if (anchor.side == NOwMenuSide::Center)
        x = anchor.rect.left + (anchor.rect.Width() - size.cx) / 2;
    // The offset is added after the side and direction are chosen, so it moves the menu away from
    // its natural spot.
    const int y = anchor.upwards ? anchor.rect.bottom - size.cy : anchor.rect.top;
    return SGridPoint{x + anchor.offset.x, y + anchor.offset.y};
}

namespace
{

/// `anchor` with the offset that takes it to `at`.
SOwMenuAnchor MovedTo(SOwMenuAnchor anchor, SGridPoint at, SGridSize size)
{
    // `anchor` still has its zero default offset here, so `natural` is the unshifted corner and
    // the stored offset is the whole push made by the Place function.
    const SGridPoint natural = OwMenuPlacement::Position(anchor, size);
    anchor.offset = SGridPoint{at.x - natural.x, at.y - natural.y};
    return anchor;
}

} // namespace

SOwMenuAnchor OwMenuPlacement::AnchorPopup(SGridPoint point, SGridSize size, NOwMenuAlign align,
                                           const SGridRect& area)
{
    // A one-pixel rectangle beside the point on the side the menu does not
    // open to, so that the menu's corner is the point, as PlacePopup has it.
    SOwMenuAnchor anchor;
    // These side and direction tests repeat PlacePopup's flip conditions, so the anchor opens the
    // same way the placed popup does.
    if (align == NOwMenuAlign::Center)
        anchor.side = NOwMenuSide::Center;
    else if (point.x + size.cx > area.right)
        anchor.side = NOwMenuSide::Left;
    anchor.upwards = point.y + size.cy > area.bottom;
    // For Right the one-pixel rectangle sits at point.x - 1, so its right edge, where the menu's
    // left edge goes, is the point. For Left its left edge is the point, which gives point.x -
    // size.cx, the same as PlacePopup's flip.
    const int x = anchor.side == NOwMenuSide::Right ? point.x - 1 : point.x;
    const int y = anchor.upwards ? point.y - 1 : point.y;
    anchor.rect = SGridRect{x, y, x + 1, y + 1};
    return MovedTo(anchor, PlacePopup(point, size, align, area), size);
}

SOwMenuAnchor OwMenuPlacement::AnchorSubMenu(const SGridRect& item, const SGridRect& parent, SGridSize size,
                                             int firstItemTop, const SGridRect& area)
{
    SOwMenuAnchor anchor;
    // The rectangle spans the parent's width from the row the sub-menu's top would take down to
    // the item's bottom. Side Right then puts the menu at parent.right and Left puts it at
    // parent.left - size.cx, using the same test PlaceSubMenu flips on.
    anchor.rect = SGridRect{parent.left, item.top - firstItemTop, parent.right, item.bottom};
    if (parent.right + size.cx > area.right)
        anchor.side = NOwMenuSide::Left;
    return MovedTo(anchor, PlaceSubMenu(item, parent, size, firstItemTop, area), size);
}
