#pragma once
// A shown window sized and painted, for the tests that a window given no
// room (or a client area smaller than its borders) paints nothing and hands
// GTK no rectangle of negative size: how often it was painted, and what
// reached stderr meanwhile. It waits (a few seconds at most) for the paint
// at the asked size, or at the size a top-level window took instead.

#include <wx/gdicmn.h>

#include <string>

class wxWindow;

namespace TerrionTest
{

struct SPaintAtSize
{
    int paints = 0;
    std::string errors;
};

SPaintAtSize PaintAtSize(wxWindow& window, wxSize size);

/// Repaints a shown window and waits (a few seconds at most) until it has
/// been painted at the size it has, as a screenshot of what it shows now
/// needs; whether it was.
bool Repainted(wxWindow& window);

/// Whether stderr holds a complaint of GTK's regions about a rectangle of negative size.
bool HasInvalidRectangle(const std::string& errors);

} // namespace TerrionTest
