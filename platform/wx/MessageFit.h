#pragma once
// A message box's text made to fit the screen. GTK's box wraps a message
// at spaces only, so a long run without one (a path, a file name) makes it
// as wide as the run: wider than the screen, its buttons out of reach.
// Every run wider than a line is broken into lines of its own, held
// together by invisible word joiners so that the box breaks them no further;
// spaces are left to the box. Where even then the lines would be more than the screen
// holds, the middle of the longest run gives way to an ellipsis, its start
// and end kept. A text that fits is left as it is.

#include "platform/wx/TextWrap.h"

class wxFont;
class wxWindow;

class CMessageFit
{
public:
    /// The text in lines no wider than width and at most lines of them.
    static wxString Fit(const wxString& text, int width, int lines, const CTextWrap::TMeasure& measure);
    /// The text of a box shown over owner (on its display, or the first one
    /// without an owner)
    /// with font: lines of at most three quarters of the screen's width,
    /// and as many as its height holds beside the box's own parts.
    static wxString ForScreen(const wxString& text, const wxWindow* owner, const wxFont& font);
};
