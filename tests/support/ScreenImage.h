#pragma once
// What the X server shows now, read straight from the server: a wxScreenDC
// on GTK 3 may hand back an older picture of the screen, for example a window
// that has since been destroyed.

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <functional>

namespace TerrionTest
{

/// The pixels of rect (screen coordinates), windows above others included;
/// an empty image when the display cannot be read.
wxImage ScreenImage(const wxRect& rect);

/// The pixels of rect once they show what `shows` looks for, with the events
/// pumped meanwhile: the X server takes the windows' paints in its own time.
/// When a generous bound passes first, the last picture read, whatever it shows.
wxImage ScreenImageShowing(const wxRect& rect, const std::function<bool(const wxImage&)>& shows);

} // namespace TerrionTest
