#pragma once
// The part of a window that a paint or a refresh may touch: empty while the
// window has no room. Under a window manager a new frame is allocated a few
// pixels for a moment before it gets its size; a client area, a status
// field or a margin's inside computed from that goes empty or negative, and
// a rectangle of negative size handed on to GTK's regions makes pixman cry
// "Invalid rectangle passed" on stderr. Whoever paints or refreshes asks
// first and does nothing, setting no clip either, when it is empty.

#include <wx/gdicmn.h>

class wxWindow;

class CPaintableArea
{
public:
    /// The window's whole client area.
    explicit CPaintableArea(const wxWindow& window);
    /// A part of it, such as a status field; what lies outside is cut off.
    CPaintableArea(const wxWindow& window, const wxRect& part);

    /// Nothing to paint or refresh.
    bool IsEmpty() const { return m_rect.IsEmpty(); }
    /// In client coordinates; all zero when empty.
    const wxRect& Rect() const { return m_rect; }

private:
    wxRect m_rect;
};
