/*
 * Reads and drives GTK and X11 directly for what wxWidgets does not show. Each message-box helper
 * starts from ShownBoxWindow, which finds the visible GtkMessageDialog among GTK's top-level
 * windows, and from BoxButtons, which puts its buttons in order by their x position. Labels are
 * compared after ReadLabel strips the mnemonic underscores. CBoxAnswerer and CBoxScript poll every
 * 50 ms with a wxTimer and answer whatever box is shown then. The stacking check climbs each
 * window up to its child of the root with XQueryTree, then compares their places in the root's
 * child list.
 */
#include "tests/support/NativeWindows.h"

#include <wx/app.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>

namespace TerrionTest
{
namespace
{

// Walks every top-level window; when several visible message dialogs exist, the last one in GTK's
// list is taken. Null when none is visible.
GtkWindow* ShownBoxWindow()
{
    GtkWindow* found = nullptr;
    // The caller owns the list but not the windows in it, so only the list itself is freed below.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
    {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_visible(widget))
            found = GTK_WINDOW(widget);
    }
    g_list_free(windows);
    return found;
}

/// The window below the root that holds window (itself without a window manager).
Window RootChild(Display* display, Window window)
{
    // Climbs parents until the parent is the root; with a window manager this ends at the frame it
    // put the window in. A failed query gives 0.
    for (;;)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        // XQueryTree allocates the child list; only the parent is needed here.
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
}

// Gives 0 when the window has no top-level parent, or that parent has no widget or no GdkWindow
// yet.
Window XWindowOf(wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top || !top->GetHandle())
        return 0;
    GdkWindow* gdk = gtk_widget_get_window(top->GetHandle());
    return gdk ? gdk_x11_window_get_xid(gdk) : 0;
}

/// The GTK toolbar itself, within what wxWidgets wraps it in.
GtkWidget* FindGtkToolbar(GtkWidget* widget)
{
    // Depth-first search that stops at the first toolbar found; a subtree that is not a container
    // gives null.
    if (!widget || GTK_IS_TOOLBAR(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    // gtk_container_get_children returns a new list, which is freed after the search.
    for (GList* item = children; item && !found; item = item->next)
        found = FindGtkToolbar(GTK_WIDGET(item->data));
    g_list_free(children);
    return found;
}

/// A button's label as the user reads it: GTK's mnemonic marks removed.
std::wstring ReadLabel(GtkWidget* button)
{
    const gchar* label = gtk_button_get_label(GTK_BUTTON(button));
    wxString text = wxString::FromUTF8(label ? label : "");
    if (gtk_button_get_use_underline(GTK_BUTTON(button)))
    {
        // A doubled underscore is a literal one: it is parked as \x01 so that the removal of
        // single underscores spares it, and then restored. E.g. "_Save__as" becomes "Save_as".
        text.Replace(L"__", L"\x01");
        text.Replace(L"_", L"");
        text.Replace(L"\x01", L"_");
    }
    return text.ToStdWstring();
}

/// The box's buttons, left to right.
std::vector<GtkWidget*> BoxButtons(GtkWindow* window)
{
    // wx gives a box's buttons these responses and no others.
    const gint responses[] = {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, GTK_RESPONSE_YES, GTK_RESPONSE_NO,
                              GTK_RESPONSE_HELP};
    // Pairs each visible response button with its x offset in the dialog, so sorting gives the
    // order on screen whatever the order of the responses array.
    std::vector<std::pair<int, GtkWidget*>> placed;
    for (const gint response : responses)
    {
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), response);
        // A response the box lacks gives null and is skipped, as is a hidden button.
        if (!button || !gtk_widget_get_visible(button))
            continue;
        int x = 0;
        int y = 0;
        gtk_widget_translate_coordinates(button, GTK_WIDGET(window), 0, 0, &x, &y);
        placed.emplace_back(x, button);
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GtkWidget*> buttons;
    for (const auto& [x, button] : placed)
        buttons.push_back(button);
    return buttons;
}

} // namespace

wxRect ShownMessageBoxRect()
{
    GtkWindow* window = ShownBoxWindow();
    GdkWindow* gdkWindow = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    // With no box, or a box that has no GdkWindow yet, the result is an empty rectangle.
    if (!gdkWindow)
        return wxRect();
    GdkRectangle frame{};
    // The frame extents include the window manager's decorations, which the GdkWindow's own
    // geometry leaves out.
    gdk_window_get_frame_extents(gdkWindow, &frame);
    return wxRect(frame.x, frame.y, frame.width, frame.height);
}

std::wstring ShownMessageBoxText()
{
    GtkWindow* window = ShownBoxWindow();
    if (!window)
        return std::wstring();
    wxString text;
    // Only visible labels that sit directly in the message area count, joined by newlines.
    GList* labels = gtk_container_get_children(
        GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(window))));
    for (GList* item = labels; item; item = item->next)
    {
        GtkWidget* label = GTK_WIDGET(item->data);
        if (!GTK_IS_LABEL(label) || !gtk_widget_get_visible(label))
            continue;
        if (!text.empty())
            text += L"\n";
        text += wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(label)));
    }
    g_list_free(labels);
    return text.ToStdWstring();
}

std::vector<std::wstring> ShownMessageBoxButtons()
{
    std::vector<std::wstring> labels;
    if (GtkWindow* window = ShownBoxWindow())
        for (GtkWidget* button : BoxButtons(window))
            labels.push_back(ReadLabel(button));
    return labels;
}

// Only buttons that BoxButtons finds are checked; the leftmost one that holds the default is
// returned.
std::wstring ShownMessageBoxDefaultButton()
{
    if (GtkWindow* window = ShownBoxWindow())
        for (GtkWidget* button : BoxButtons(window))
            if (gtk_widget_has_default(button))
                return ReadLabel(button);
    return std::wstring();
}

// The comparison is with the label as read, so a caller passes "Save_as" and not "_Save__as"; the
// first match from the left is clicked.
bool ClickShownMessageBoxButton(const std::wstring& label)
{
    GtkWindow* window = ShownBoxWindow();
    if (!window)
        return false;
    for (GtkWidget* button : BoxButtons(window))
        if (ReadLabel(button) == label)
        {
            // Emits the button's clicked signal, so the dialog's response handling runs as it
            // would for a click.
            gtk_button_clicked(GTK_BUTTON(button));
            return true;
        }
    return false;
}

bool PressEscapeInShownMessageBox()
{
    GtkWindow* window = ShownBoxWindow();
    GdkWindow* gdkWindow = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    if (!gdkWindow)
        return false;
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    // The event is marked as sent and takes its own reference on the window, because
    // gdk_event_free releases the event's window.
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = GDK_KEY_Escape;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // Looks up a hardware keycode for Escape so the event looks like a real key press; with no
    // keymap entry the keycode stays 0.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), GDK_KEY_Escape, &keys,
                                          &count) &&
        count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    // Attaches the default seat's keyboard as the event's device.
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    // GTK handles the event now, so the dialog's reaction to Escape has run by the time this
    // returns.
    gtk_main_do_event(event);
    gdk_event_free(event);
    return true;
}

bool CloseShownMessageBox()
{
    GtkWindow* window = ShownBoxWindow();
    if (!window)
        return false;
    gtk_window_close(window);
    return true;
}

void CloseAsTheWindowManager(wxWindow* topLevel)
{
    gtk_window_close(GTK_WINDOW(topLevel->GetHandle()));
}

unsigned long RealizedXWindow(wxWindow* topLevel)
{
    GtkWidget* widget = topLevel->GetHandle();
    // Realizing creates the GdkWindow, so the XID exists even for a window that has not been
    // shown.
    gtk_widget_realize(widget);
    return GDK_WINDOW_XID(gtk_widget_get_window(widget));
}

SShownBox ShownMessageBox()
{
    SShownBox box;
    if (GtkWindow* window = ShownBoxWindow())
    {
        box.shown = true;
        box.transientFor = GTK_WIDGET(gtk_window_get_transient_for(window));
    }
    return box;
}

bool AnswerShownMessageBox(bool affirmative)
{
    GtkWindow* window = ShownBoxWindow();
    if (!window)
        return false;
    // wx gives the box's buttons these responses: OK or Yes, Cancel or No.
    GtkDialog* dialog = GTK_DIALOG(window);
    const gint first = affirmative ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL;
    const gint second = affirmative ? GTK_RESPONSE_YES : GTK_RESPONSE_NO;
    // Prefers OK or Cancel; a box built with Yes and No has no widget for those responses, so the
    // second response is sent. The response is emitted directly and no button is clicked.
    gtk_dialog_response(dialog, gtk_dialog_get_widget_for_response(dialog, first) ? first : second);
    return true;
}

CBoxAnswerer::CBoxAnswerer(bool affirmative)
{
    // Each tick answers at most one box. The owner is the box's transient parent, read before
    // answering; a box without a parent adds null.
    m_timer.Bind(wxEVT_TIMER,
                 [this, affirmative](wxTimerEvent&)
                 {
                     const SShownBox box = ShownMessageBox();
                     if (box.shown && AnswerShownMessageBox(affirmative))
                         m_owners.push_back(box.transientFor);
                 });
    m_timer.Start(50);
}

CBoxAnswerer::~CBoxAnswerer()
{
    // Stopping here keeps the bound lambda, which captures this, from running after the object is
    // gone.
    m_timer.Stop();
}

CBoxScript::CBoxScript(std::vector<std::wstring> answers) : m_answers(std::move(answers))
{
    m_timer.Bind(wxEVT_TIMER,
                 [this](wxTimerEvent&)
                 {
                     // Does nothing once the script is used up or while no box is shown, so each
                     // answer waits for the next box.
                     if (m_next >= m_answers.size() || !ShownMessageBox().shown)
                         return;
                     // Buttons and default are read before answering, since the box can be gone
                     // afterwards.
                     const std::vector<std::wstring> buttons = ShownMessageBoxButtons();
                     const std::wstring defaultButton = ShownMessageBoxDefaultButton();
                     const std::wstring& answer = m_answers[m_next];
                     const bool given = answer == kEscape     ? PressEscapeInShownMessageBox()
                                        : answer == kCloseBox ? CloseShownMessageBox()
                                                              : ClickShownMessageBoxButton(answer);
                     // A box without the button is closed, lest the test wait for ever.
                     if (!given)
                     {
                         ++m_missed;
                         CloseShownMessageBox();
                     }
                     m_boxes.push_back(buttons);
                     m_defaults.push_back(defaultButton);
                     // Advancing even after a miss keeps each later answer paired with the next
                     // box. Boxes and Defaults gain one entry for each box handled.
                     ++m_next;
                 });
    m_timer.Start(50);
}

CBoxScript::~CBoxScript()
{
    m_timer.Stop();
}

WXWidget TransientParentOf(wxWindow* topLevel)
{
    // Null also when the handle is not a GtkWindow.
    if (!topLevel || !topLevel->GetHandle() || !GTK_IS_WINDOW(topLevel->GetHandle()))
        return nullptr;
    return GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(topLevel->GetHandle())));
}

bool WaitUntilActive(wxWindow* topLevel, int timeoutMs)
{
    auto* window = dynamic_cast<wxTopLevelWindow*>(topLevel);
    if (!window)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Lets pending events run and sleeps 10 ms between rounds until the window is active or
    // timeoutMs has passed; e.g. 500 gives at most about 50 rounds. The last check reports the
    // state after the loop.
    while (!window->IsActive() && std::chrono::steady_clock::now() < end)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return window->IsActive();
}

bool IsAboveOnScreen(wxWindow* upper, wxWindow* lower)
{
    GdkDisplay* gdk = gdk_display_get_default();
    // Only an X11 display has a stacking order to read here; any other display gives false.
    if (!gdk || !GDK_IS_X11_DISPLAY(gdk))
        return false;
    Display* display = gdk_x11_display_get_xdisplay(gdk);
    // XSync flushes pending requests and waits for the server, so the tree read next reflects
    // recent restacking.
    XSync(display, False);
    const Window a = RootChild(display, XWindowOf(upper));
    const Window b = RootChild(display, XWindowOf(lower));
    // Windows that are not found, or that share one frame, are neither above nor below each other.
    if (!a || !b || a == b)
        return false;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    // The root's children come bottom to top.
    int indexA = -1;
    int indexB = -1;
    // Since the children come bottom to top, a higher index is higher on screen; e.g. a at index 5
    // and b at index 2 gives true.
    for (unsigned i = 0; i < count; ++i)
    {
        if (children[i] == a)
            indexA = static_cast<int>(i);
        if (children[i] == b)
            indexB = static_cast<int>(i);
    }
    if (children)
        XFree(children);
    return indexA >= 0 && indexB >= 0 && indexA > indexB;
}

wxRect ToolScreenRect(wxToolBar* toolBar, int toolId)
{
    // The toolbar's wx handle can wrap the GtkToolbar, so the toolbar is searched for inside it.
    GtkWidget* widget = toolBar ? FindGtkToolbar(toolBar->GetHandle()) : nullptr;
    // GetToolPos gives -1 for an unknown id; otherwise the position indexes GTK's toolbar items.
    const int pos = toolBar ? toolBar->GetToolPos(toolId) : -1;
    if (!widget || pos < 0)
        return wxRect();
    GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(widget), pos);
    // An item that is not mapped has no place on screen, so the result is an empty rectangle.
    if (!item || !gtk_widget_get_mapped(GTK_WIDGET(item)))
        return wxRect();
    GtkAllocation area;
    gtk_widget_get_allocation(GTK_WIDGET(item), &area);
    // A tool has no window of its own: its place is within its toolbar's.
    int x = 0;
    int y = 0;
    // The screen origin of the window the tool draws into, plus the tool's allocation within it,
    // gives the tool's screen position.
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(item)), &x, &y);
    return wxRect(x + area.x, y + area.y, area.width, area.height);
}

double SetTextResolution(double dpi)
{
    GdkScreen* screen = gdk_screen_get_default();
    // Passing the returned value back to this function restores the earlier setting.
    const double before = gdk_screen_get_resolution(screen);
    gdk_screen_set_resolution(screen, dpi);
    return before;
}

int HiddenLabelWidth(wxWindow* staticBox)
{
    // The handle is taken to be a GtkFrame; a frame without a label widget gives -1.
    GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(staticBox->GetHandle()));
    if (!label)
        return -1;
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(label, &minimum, &natural);
    // Clamped at 0, because a label given more than its natural width hides nothing; e.g. natural
    // 120 and allocated 90 gives 30.
    return std::max(0, natural - gtk_widget_get_allocated_width(label));
}

bool HasKeyboardFocusWithin(wxWindow* window)
{
    wxWindow* topLevel = wxGetTopLevelParent(window);
    if (!topLevel || !topLevel->GetHandle() || !window->GetHandle())
        return false;
    // GTK keeps one focus widget per top-level window; it counts when it is window's own widget or
    // lies anywhere inside it.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(topLevel->GetHandle()));
    return focus != nullptr &&
           (focus == window->GetHandle() || gtk_widget_is_ancestor(focus, window->GetHandle()));
}

} // namespace TerrionTest
