#include "platform/wx/WaitingInputDrop.h"

#include <gdk/gdk.h>

#include <vector>

namespace
{

bool IsInput(const GdkEvent& event)
{
    switch (event.type)
    {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
    case GDK_PAD_BUTTON_PRESS:
    case GDK_PAD_BUTTON_RELEASE:
    case GDK_PAD_RING:
    case GDK_PAD_STRIP:
    case GDK_DELETE: // the window manager's close
        return true;
    default:
        return false;
    }
}

} // namespace

void CWaitingInputDrop::Now()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return;
    // X11: the reply comes after every event sent before it, which GDK then
    // reads; Wayland: the round trip turns them into GDK's events.
    gdk_display_sync(display);
    // Keys go before an input method of GTK's sees them. The rest goes back
    // in its order; only a last pointer move, which GDK keeps back to join
    // it with the next, then stays ahead of it.
    std::vector<GdkEvent*> kept;
    while (GdkEvent* event = gdk_display_get_event(display))
    {
        if (IsInput(*event))
            gdk_event_free(event);
        else
            kept.push_back(event);
    }
    for (GdkEvent* event : kept)
    {
        gdk_display_put_event(display, event);
        gdk_event_free(event);
    }
}
