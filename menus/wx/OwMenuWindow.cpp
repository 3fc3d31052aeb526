#include "menus/wx/OwMenuWindow.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "menus/wx/OwMenuDcSurface.h"
#include "platform/wx/PaintableArea.h"

OwMenuWindow::OwMenuWindow(wxWindow* parent, OwMenu& menu, const SOwMenuColors& colors,
                           const SOwMenuMetrics& metrics)
    : wxPopupWindow(parent, wxBORDER_NONE), m_menu(&menu), m_colors(colors), m_layout(Measure(menu, metrics))
{
    menu.BuildImageVariants(colors);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetSize(m_layout.GetSize().cx, m_layout.GetSize().cy);
    Bind(wxEVT_PAINT, &OwMenuWindow::HandlePaint, this);
}

OwMenuWindow::~OwMenuWindow()
{
    LeaveFrame();
    if (GdkWindow* window = m_widget != nullptr ? gtk_widget_get_window(m_widget) : nullptr)
        g_signal_handlers_disconnect_by_data(window, this);
    if (m_widget != nullptr)
        g_signal_handlers_disconnect_by_data(m_widget, this);
}

bool OwMenuWindow::IsPlacedByCompositor()
{
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display);
}

namespace
{

/// The corner or edge centre of the anchor rectangle, and the one of the
/// menu placed on it, for a menu opening to `side`, down or up.
GdkGravity Gravity(NOwMenuSide side, bool upwards, bool ofRect)
{
    switch (side)
    {
    case NOwMenuSide::Right:
        if (ofRect)
            return upwards ? GDK_GRAVITY_SOUTH_EAST : GDK_GRAVITY_NORTH_EAST;
        return upwards ? GDK_GRAVITY_SOUTH_WEST : GDK_GRAVITY_NORTH_WEST;
    case NOwMenuSide::Left:
        if (ofRect)
            return upwards ? GDK_GRAVITY_SOUTH_WEST : GDK_GRAVITY_NORTH_WEST;
        return upwards ? GDK_GRAVITY_SOUTH_EAST : GDK_GRAVITY_NORTH_EAST;
    case NOwMenuSide::Center:
        break;
    }
    return upwards ? GDK_GRAVITY_SOUTH : GDK_GRAVITY_NORTH;
}

} // namespace

void OwMenuWindow::ShowAnchored(const SOwMenuAnchor& anchor, wxWindow* relativeTo)
{
    // A popup menu with a parent is an xdg_popup, which the compositor
    // places against a rectangle of its parent and keeps on the screen; a
    // plain popup window would be a sub-surface, placed where it is asked.
    GtkWidget* parent = gtk_widget_get_toplevel(static_cast<GtkWidget*>(relativeTo->GetHandle()));
    gtk_window_set_transient_for(GTK_WINDOW(m_widget), GTK_WINDOW(parent));
    gtk_window_set_type_hint(GTK_WINDOW(m_widget), GDK_WINDOW_TYPE_HINT_POPUP_MENU);
    // Mutter gives the keys to the topmost grabbing popup (Weston and sway
    // leave them with the top window). A GtkWindow hands keys on to its
    // focus widget only: with the drawing area as that, they become this
    // window's key events, which the menus' filter takes.
    gtk_widget_set_can_focus(m_wxwindow, TRUE);
    gtk_window_set_focus(GTK_WINDOW(m_widget), m_wxwindow);
    gtk_widget_realize(m_widget);
    GdkWindow* window = gtk_widget_get_window(m_widget);
    g_signal_connect(window, "moved-to-rect", G_CALLBACK(&OwMenuWindow::HandleMovedToRect), this);
    g_signal_connect(m_widget, "event", G_CALLBACK(&OwMenuWindow::HandleGrabbedPointer), this);
    // The compositor sends a press on the top window's own title bar to
    // the program, and GTK hands it to the title bar, its buttons or the
    // window itself, never to wx: the first menu watches that window for
    // it, ahead of its widgets (a gesture that sees the press on its way
    // to them) and ahead of the window's own handlers.
    if (dynamic_cast<OwMenuWindow*>(relativeTo) == nullptr)
    {
        m_frame = parent;
        g_object_add_weak_pointer(G_OBJECT(parent), &m_frame);
        GtkGesture* press = gtk_gesture_multi_press_new(parent);
        gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), 0);
        gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
        g_signal_connect(press, "pressed", G_CALLBACK(&OwMenuWindow::HandleFramePress), this);
        m_framePress = press;
        g_signal_connect(parent, "event", G_CALLBACK(&OwMenuWindow::HandleFrameEvent), this);
    }
    // The rectangle counts from the parent's own window.
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(parent), &originX, &originY);
    const GdkRectangle rect{anchor.rect.left - originX, anchor.rect.top - originY, anchor.rect.Width(),
                            anchor.rect.Height()};
    gdk_window_move_to_rect(window, &rect, Gravity(anchor.side, anchor.upwards, true),
                            Gravity(anchor.side, anchor.upwards, false),
                            static_cast<GdkAnchorHints>(GDK_ANCHOR_FLIP | GDK_ANCHOR_SLIDE), anchor.offset.x,
                            anchor.offset.y);
    // Shown inside the seat grab, so that it maps as a grabbing popup: the
    // compositor then sends it the pointer and the keys, and closes it on a
    // click anywhere else.
    const auto show = [](GdkSeat*, GdkWindow*, gpointer self) { static_cast<OwMenuWindow*>(self)->Show(); };
    if (gdk_seat_grab(gdk_display_get_default_seat(gdk_window_get_display(window)), window,
                      GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, show, this) != GDK_GRAB_SUCCESS)
        Show();
}

wxRect OwMenuWindow::ContentsArea(wxWindow* top)
{
    // A frame's client area leaves out its menu bar, tool bar and status
    // bar, all of which are on the screen with it; its window's one child
    // holds them all, inside the decorations the window draws itself.
    auto* widget = static_cast<GtkWidget*>(top->GetHandle());
    GtkWidget* contents = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (contents == nullptr || window == nullptr)
        return wxRect(top->ClientToScreen(wxPoint(0, 0)), top->GetClientSize());
    GtkAllocation allocation;
    gtk_widget_get_allocation(contents, &allocation);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    return wxRect(originX + allocation.x, originY + allocation.y, allocation.width, allocation.height);
}

void OwMenuWindow::TakeInput()
{
    GdkWindow* window = gtk_widget_get_window(m_widget);
    if (window != nullptr && gdk_window_is_visible(window))
        gdk_seat_grab(gdk_display_get_default_seat(gdk_window_get_display(window)), window,
                      GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, nullptr, nullptr);
}

void OwMenuWindow::ReleaseInput()
{
    LeaveFrame();
    GdkWindow* window = m_widget != nullptr ? gtk_widget_get_window(m_widget) : nullptr;
    if (window != nullptr && IsPlacedByCompositor())
        gdk_seat_ungrab(gdk_display_get_default_seat(gdk_window_get_display(window)));
}

bool OwMenuWindow::IsClosedOutside() const
{
    GdkWindow* window = m_widget != nullptr ? gtk_widget_get_window(m_widget) : nullptr;
    return m_decorationPressed ||
           (IsPlacedByCompositor() && IsShown() && window != nullptr && !gdk_window_is_visible(window));
}

void OwMenuWindow::LeaveFrame()
{
    // (the gesture leaves the window as it goes; one whose window went
    // before it is left alone)
    if (m_frame == nullptr)
        return;
    g_signal_handlers_disconnect_by_data(m_frame, this);
    g_object_unref(m_framePress);
    m_framePress = nullptr;
    g_object_remove_weak_pointer(G_OBJECT(m_frame), &m_frame);
    m_frame = nullptr;
}

bool OwMenuWindow::PressedOutsideContents(void* frame, const void* gdkEvent)
{
    // A press on the window's contents becomes a wx event, which the
    // menus' filter takes; one on what GTK draws around them (the title
    // bar, its buttons, the resize edges) closes the menus and, as with
    // GTK's own menus, goes no further.
    auto* event = static_cast<GdkEvent*>(const_cast<void*>(gdkEvent));
    if (event == nullptr || (event->type != GDK_BUTTON_PRESS && event->type != GDK_2BUTTON_PRESS &&
                             event->type != GDK_3BUTTON_PRESS && event->type != GDK_TOUCH_BEGIN))
        return false;
    GtkWidget* contents = GTK_IS_BIN(frame) ? gtk_bin_get_child(GTK_BIN(frame)) : nullptr;
    GtkWidget* target = gtk_get_event_widget(event);
    return contents == nullptr || target == nullptr ||
           (target != contents && !gtk_widget_is_ancestor(target, contents));
}

void OwMenuWindow::HandleFramePress(void* gesture, int, double, double, void* self)
{
    // The title bar's buttons: claimed, the press reaches none of them.
    auto* press = static_cast<GtkGesture*>(gesture);
    const GdkEvent* event =
        gtk_gesture_get_last_event(press, gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(press)));
    if (!PressedOutsideContents(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(press)), event))
    {
        gtk_gesture_set_state(press, GTK_EVENT_SEQUENCE_DENIED);
        return;
    }
    static_cast<OwMenuWindow*>(self)->m_decorationPressed = true;
    wxWakeUpIdle();
    gtk_gesture_set_state(press, GTK_EVENT_SEQUENCE_CLAIMED);
}

int OwMenuWindow::HandleFrameEvent(void* frame, void* event, void* self)
{
    // The title bar itself and the edges are the window's own: the
    // gesture does not see a press there, and its handlers come after.
    if (!PressedOutsideContents(frame, event))
        return FALSE;
    static_cast<OwMenuWindow*>(self)->m_decorationPressed = true;
    wxWakeUpIdle();
    return TRUE;
}

void OwMenuWindow::HandleMovedToRect(void*, const void*, const void* placed, int, int, void* self)
{
    const auto* rect = static_cast<const GdkRectangle*>(placed);
    static_cast<OwMenuWindow*>(self)->m_placed = wxRect(rect->x, rect->y, rect->width, rect->height);
}

int OwMenuWindow::HandleGrabbedPointer(void*, void* gdkEvent, void* self)
{
    // Taking the grab, GDK counts the pointer as moved into the menu. Sway
    // and mutter move no pointer focus as the menu maps, so no enter
    // corrects that, and GDK hands what happens over the program's own
    // windows to the grab window, the menu's GtkWindow, where wx makes no
    // mouse events: the click that should close the menu was lost. The
    // root coordinates are still those of the window the pointer is over;
    // x and y are not.
    auto* menu = static_cast<OwMenuWindow*>(self);
    const auto* event = static_cast<const GdkEvent*>(gdkEvent);
    if (event->any.window != gtk_widget_get_window(menu->m_widget))
        return FALSE; // over the menu itself: its contents had it
    wxEventType type = wxEVT_NULL;
    double rootX = 0;
    double rootY = 0;
    if (event->type == GDK_MOTION_NOTIFY)
    {
        type = wxEVT_MOTION;
        rootX = event->motion.x_root;
        rootY = event->motion.y_root;
    }
    else if (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE)
    {
        const bool down = event->type == GDK_BUTTON_PRESS;
        switch (event->button.button)
        {
        case 1:
            type = down ? wxEVT_LEFT_DOWN : wxEVT_LEFT_UP;
            break;
        case 2:
            type = down ? wxEVT_MIDDLE_DOWN : wxEVT_MIDDLE_UP;
            break;
        case 3:
            type = down ? wxEVT_RIGHT_DOWN : wxEVT_RIGHT_UP;
            break;
        default:
            break;
        }
        rootX = event->button.x_root;
        rootY = event->button.y_root;
    }
    if (type == wxEVT_NULL)
        return FALSE;
    wxMouseEvent mouse(type);
    mouse.SetEventObject(menu);
    mouse.SetId(menu->GetId());
    mouse.SetPosition(menu->ScreenToClient(wxPoint(wxRound(rootX), wxRound(rootY))));
    menu->HandleWindowEvent(mouse);
    return TRUE;
}

OwMenuLayout OwMenuWindow::Measure(OwMenu& menu, const SOwMenuMetrics& metrics)
{
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    CGridDcSurface measurer(dc, SGridRect{0, 0, 1, 1});
    return OwMenuLayout(menu, measurer, metrics);
}

void OwMenuWindow::SetSelection(int item)
{
    if (item == m_selection)
        return;
    m_selection = item;
    Refresh(false);
}

void OwMenuWindow::Detach()
{
    m_menu = nullptr;
}

wxRect OwMenuWindow::GetItemScreenRect(int item) const
{
    const SGridRect rect = m_layout.GetItemRect(item);
    return wxRect(ClientToScreen(wxPoint(rect.left, rect.top)), wxSize(rect.Width(), rect.Height()));
}

void OwMenuWindow::PaintFace(wxDC& dc, const OwMenuLayout& layout, OwMenu& menu, int selected,
                             const SOwMenuColors& colors)
{
    OwMenuDcSurface surface(dc, SGridRect{0, 0, layout.GetSize().cx, layout.GetSize().cy});
    layout.Paint(surface, menu, selected, colors);
}

wxBitmap OwMenuWindow::Render(OwMenu& menu, int selected, const SOwMenuColors& colors,
                              const SOwMenuMetrics& metrics, double scale)
{
    menu.BuildImageVariants(colors);
    const OwMenuLayout layout = Measure(menu, metrics);
    wxBitmap face;
    face.CreateWithDIPSize(layout.GetSize().cx, layout.GetSize().cy, scale, 24);
    {
        wxMemoryDC dc(face);
        PaintFace(dc, layout, menu, selected, colors);
    }
    return face;
}

void OwMenuWindow::HandlePaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    if (m_menu != nullptr && !CPaintableArea(*this).IsEmpty())
        PaintFace(dc, m_layout, *m_menu, m_selection, m_colors);
}
