#pragma once
// A small modeless window with a progress bar (0 to 1000) and one line of
// text, shown while a long operation runs on the user-interface thread. The
// message loop does not run meanwhile, so its owner paints it through
// CProgressRepaint; the dialog forces no synchronous paint itself: on GTK 3
// that draws the old layout, and the bar then keeps its old length on the
// screen.
//
// It holds nothing that takes keys, so it never takes the keyboard from the
// window the user works in: on X11 it shows without being activated and
// refuses the focus; on Wayland, where a window of its own would be
// activated by the compositor whatever it asks, it is a part of its owner's
// window (a subsurface), as GTK's tool tips are. It refuses the window
// manager's close: its work goes on, and its owner closes it. It opens
// centred on its owner and inside the main window where it fits.

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

class CProgressDlg : public wxDialog
{
public:
    /// Created hidden; the caller shows and hides it.
    explicit CProgressDlg(wxWindow* parent);

    /// Shows without activating, the keyboard stays where it is.
    bool Show(bool show = true) override;
    /// Above its owner, without activating.
    void Raise() override;

    /// Moves the bar to position (0 to 1000).
    void SetPos(int position);
    /// Replaces the text line; an equal text changes nothing. A text too
    /// wide for the window is shortened in its middle: a path in it loses
    /// characters of its folders, so that its file name and the words after
    /// it stay whole.
    void SetText(const wxString& text);

    int GetPos() const;
    /// The text as given; GetShownText() as the line shows it.
    wxString GetText() const { return m_text; }
    wxString GetShownText() const;
    /// How often the bar was set, for the redraw rules (1000 sets it twice).
    int BarSets() const { return m_barSets; }
    /// Whether it is a part of its owner's window rather than a window of its own.
    bool IsPartOfOwner() const { return m_partOfOwner; }

private:
    /// Centred on its owner, within the main window.
    void Place();
    void SetBar(int value);
    /// head + tail with as few characters of head's middle as needed
    /// replaced by "...", so that it fits width; empty when none does.
    wxString ShortenedHead(const wxString& head, const wxString& tail, int width) const;
    /// text as it fits the line.
    wxString Fitted(const wxString& text) const;

    wxGauge* m_gauge = nullptr;
    wxStaticText* m_label = nullptr;
    int m_lastPos = -1;
    wxString m_text;
    int m_barSets = 0;
    bool m_partOfOwner = false;
};
