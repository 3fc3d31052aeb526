#pragma once
#include "grid/GridTypes.h"

/// How a menu lies against the point it is opened at.
enum class NOwMenuAlign
{
    Left,   ///< its left edge at the point
    Center, ///< centred on the point
};

/// Which way a menu opens from the rectangle it is anchored to.
enum class NOwMenuSide
{
    Right,  ///< its left edge at the rectangle's right edge
    Left,   ///< its right edge at the rectangle's left edge
    Center, ///< centred on the rectangle
};

/// A menu placed against a rectangle, as a compositor that may flip it to
/// the other side and slide it along the screen's edges is asked to: where
/// the program cannot know where its windows are (Wayland), the compositor
/// finishes what this starts.
struct SOwMenuAnchor
{
    SGridRect rect; ///< the rectangle the menu is placed against
    NOwMenuSide side = NOwMenuSide::Right;
    bool upwards = false;    ///< its bottom at the rectangle's bottom, not its top at the top
    SGridPoint offset{0, 0}; ///< moved by this much from there

    bool operator==(const SOwMenuAnchor&) const = default;
};

/// Where an open menu goes on the screen: at the point it was asked for,
/// but never over the edge of the screen's work area.
class OwMenuPlacement
{
public:
    /// The top-left corner of a menu of `size` opened at `point`. A menu that
    /// would leave the work area on the right or at the bottom opens to the
    /// left of or above the point instead; what still does not fit is pushed
    /// inside, and a menu larger than the area keeps its top-left corner in it.
    static SGridPoint PlacePopup(SGridPoint point, SGridSize size, NOwMenuAlign align,
                                 const SGridRect& workArea);
    /// The top-left corner of a sub-menu of `size` opened from `item` of the
    /// menu at `parent` (screen rectangles): right of the parent with its
    /// first item beside `item`, else left of the parent, and inside the
    /// work area.
    static SGridPoint PlaceSubMenu(const SGridRect& item, const SGridRect& parent, SGridSize size,
                                   int firstItemTop, const SGridRect& workArea);

    /// The anchor of a menu that PlacePopup would put inside `area`: the
    /// point, the way the menu opens from it and the push that keeps it in
    /// the area. A compositor that flips and slides may move it further.
    static SOwMenuAnchor AnchorPopup(SGridPoint point, SGridSize size, NOwMenuAlign align,
                                     const SGridRect& area);
    /// The anchor of a sub-menu that PlaceSubMenu would put inside `area`:
    /// the row of `item` across the parent, opening to its right or left.
    static SOwMenuAnchor AnchorSubMenu(const SGridRect& item, const SGridRect& parent, SGridSize size,
                                       int firstItemTop, const SGridRect& area);
    /// The top-left corner of a menu of `size` at `anchor` when nothing
    /// flips or slides it.
    static SGridPoint Position(const SOwMenuAnchor& anchor, SGridSize size);
};
