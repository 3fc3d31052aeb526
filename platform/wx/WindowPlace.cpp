/*
 * Reads the window's origin and size from its GDK window, and keeps wxWidgets' own screen
 * rectangle when no GDK window exists yet.
 */
#include "platform/wx/WindowPlace.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

wxRect CWindowPlace::OnScreen(const wxTopLevelWindow& window)
{
    wxRect place = window.GetScreenRect();
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    // A widget not yet realized has none.
    if (gdkWindow == nullptr)
        return place;
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    place.SetPosition(wxPoint(x, y));
    place.SetSize(wxSize(gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow)));
    return place;
}
