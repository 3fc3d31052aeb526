/*
 * Reads screen pixels straight from the X server over a connection of its own and turns them into
 * a wxImage. ScreenImageShowing repeats that read while pumping events, until the caller's
 * predicate accepts the picture or PumpUntil gives up.
 */
#include "tests/support/ScreenImage.h"

#include "tests/grid/GridGuiPump.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace TerrionTest
{
namespace
{

/// One colour channel of a pixel, scaled to 0..255 from its mask.
unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    // Shifts the mask down to its lowest set bit, then scales the masked value to 0..255. For
    // example, a mask 0xF800 becomes 0x1F with shift 11, so a raw value of 0x1F maps to 255 and
    // 0x10 maps to 16 * 255 / 31 = 131.
    int shift = 0;
    while (mask && !(mask & 1))
    {
        mask >>= 1;
        ++shift;
    }
    return static_cast<unsigned char>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
}

} // namespace

wxImage ScreenImage(const wxRect& rect)
{
    wxImage image;
    if (rect.IsEmpty())
        return image;
    // A connection of its own: the program's may hold requests not yet sent.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    XImage* shot =
        XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                  static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (shot)
    {
        image.Create(rect.width, rect.height);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
            {
                // XGetPixel takes the image's depth and byte order into account, so the masks
                // alone are enough to place each channel.
                const unsigned long pixel = XGetPixel(shot, x, y);
                image.SetRGB(x, y, Channel(pixel, shot->red_mask), Channel(pixel, shot->green_mask),
                             Channel(pixel, shot->blue_mask));
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

wxImage ScreenImageShowing(const wxRect& rect, const std::function<bool(const wxImage&)>& shows)
{
    wxImage image;
    PumpUntil(
        [&]
        {
            image = ScreenImage(rect);
            return image.IsOk() && shows(image);
        });
    return image;
}

} // namespace TerrionTest
