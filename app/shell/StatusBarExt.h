#pragma once
// The main window's status bar. A new text refreshes only the field it went
// to, and only when that field has room: while the frame is allocated a few
// pixels for a moment (under a window manager, at every start) the fixed
// fields leave the first one a negative width, and GTK's regions would be
// handed a rectangle of negative size. The text is kept; the field shows
// it once it has room, which it gets with a repaint.

#include <wx/statusbr.h>

class CStatusBarExt : public wxStatusBar
{
public:
    explicit CStatusBarExt(wxWindow* parent);

protected:
    void DoUpdateStatusText(int number) override;
};
