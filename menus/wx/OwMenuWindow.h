#pragma once
#include <wx/bitmap.h>
#include <wx/popupwin.h>

#include "menus/OwMenu.h"
#include "menus/OwMenuLayout.h"
#include "menus/OwMenuPlacement.h"

/// One open menu on the screen: a borderless popup that measures its menu
/// and paints it through the menus' own drawing. It takes no input itself;
/// OwMenuPopup holds the pointer and the keyboard and tells it what is
/// selected.
class OwMenuWindow : public wxPopupWindow
{
public:
    OwMenuWindow(wxWindow* parent, OwMenu& menu, const SOwMenuColors& colors, const SOwMenuMetrics& metrics);
    ~OwMenuWindow() override;

    /// The menu shown; null once detached.
    OwMenu* GetMenu() const { return m_menu; }
    const OwMenuLayout& GetLayout() const { return m_layout; }
    int GetSelection() const { return m_selection; }
    /// Selects `item` (-1 none) and repaints when that changes anything.
    void SetSelection(int item);
    /// Forgets the menu, which may go before the window does.
    void Detach();
    /// Item `item` in screen coordinates.
    wxRect GetItemScreenRect(int item) const;

    /// Whether the compositor places windows and the program cannot know
    /// where on the screen its windows are (Wayland): what GTK calls screen
    /// coordinates there start at a window, not at the screen.
    static bool IsPlacedByCompositor();
    /// Shows the window as a popup of `relativeTo` (a top window or an open
    /// menu's window) at `anchor` (screen coordinates), which the compositor
    /// may flip and slide to keep the whole menu on the screen.
    void ShowAnchored(const SOwMenuAnchor& anchor, wxWindow* relativeTo);
    /// Where `top` shows its contents, from its menu bar to its status bar,
    /// in the coordinates ShowAnchored takes: the part of the screen a
    /// window placed by the compositor knows to be its own.
    static wxRect ContentsArea(wxWindow* top);
    /// Takes the pointer and the keys back for this menu from a sub-menu
    /// that closed; for a window shown by ShowAnchored.
    void TakeInput();
    /// Ends the grab ShowAnchored or TakeInput took, before the window hides.
    void ReleaseInput();
    /// Whether a click outside the menus closed the window while it is
    /// meant to show: the compositor took it down (a click outside the
    /// program closes its popups), or the press landed on the decorations
    /// GTK draws around the top window (its title bar), which make no wx
    /// events.
    bool IsClosedOutside() const;
    /// Where the compositor put the window, relative to the window it was
    /// shown from; empty until the compositor has said.
    wxRect GetPlacedRect() const { return m_placed; }

    /// The face of `menu` with `selected` selected, as a window shows it
    /// on a screen of `scale` pixels per pixel of the program.
    static wxBitmap Render(OwMenu& menu, int selected, const SOwMenuColors& colors,
                           const SOwMenuMetrics& metrics, double scale = 1.0);

private:
    static OwMenuLayout Measure(OwMenu& menu, const SOwMenuMetrics& metrics);
    static void PaintFace(wxDC& dc, const OwMenuLayout& layout, OwMenu& menu, int selected,
                          const SOwMenuColors& colors);
    void HandlePaint(wxPaintEvent& event);
    /// GDK's "moved-to-rect": where the compositor put the window.
    static void HandleMovedToRect(void* window, const void* flipped, const void* placed, int flippedX,
                                  int flippedY, void* self);
    /// A pointer event the seat grab handed to the window itself rather
    /// than to its contents: one over a program window GDK lost track of.
    static int HandleGrabbedPointer(void* widget, void* event, void* self);
    /// A press on its way into the top window a menu was shown from:
    /// seen before the widgets it is for (the gesture), and before the
    /// window's own handlers where it is for the window itself (its event).
    static void HandleFramePress(void* gesture, int count, double x, double y, void* self);
    static int HandleFrameEvent(void* frame, void* event, void* self);
    /// Whether a GdkEvent is a press on what GTK draws around the
    /// contents of the GtkWindow frame.
    static bool PressedOutsideContents(void* frame, const void* event);
    /// Stops watching that window.
    void LeaveFrame();

    OwMenu* m_menu;
    SOwMenuColors m_colors;
    OwMenuLayout m_layout;
    int m_selection = -1;
    wxRect m_placed;
    /// The top window's GtkWindow, watched while this first menu shows;
    /// null once it is gone.
    void* m_frame = nullptr;
    void* m_framePress = nullptr; ///< the GtkGesture watching it
    bool m_decorationPressed = false;
};
