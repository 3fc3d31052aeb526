#pragma once
// A message box's text made to fit the screen. GTK's box wraps a message
// at spaces only, so a long run without one (a path, a file name) makes it
// as wide as the run: wider than the screen, its buttons out of reach.
// Every run wider than a line is broken into lines of its own, held
// together by invisible word joiners so that the box breaks them no further;
// spaces are left to the box. Where even then the lines would be more than
// the screen holds, the middles of the runs wider than a line give way to
// an ellipsis, their starts and ends kept, the longest first; where the text
// does not fit even so, it gives way inside: its last paragraph, which
// holds what a question asks or what caused an error, stays whole below
// as many of its first lines as the rest of the room holds, these ending
// in an ellipsis; a last paragraph too long by itself keeps its end, below
// the text's first line. A text that fits is left as it is. The work grows
// with the text's length times the log of its longest run.

#include "platform/wx/TextWrap.h"

class wxFont;
class wxWindow;

class CMessageFit
{
public:
    /// The text in lines no wider than width and at most lines of them.
    static wxString Fit(const wxString& text, int width, int lines, const CTextWrap::TMeasure& measure);
    /// The same for a box that wraps prose at proseWidth but widens for a
    /// run it cannot break, up to runWidth.
    static wxString Fit(const wxString& text, int proseWidth, int runWidth, int lines,
                        const CTextWrap::TMeasure& measure);
    /// The text of a box shown over owner (on its display, or the first one
    /// without an owner) with font: prose in lines as wide as GTK's box
    /// makes them (60 of the font's average characters), runs in lines of
    /// at most three quarters of the screen's width, and as many lines as
    /// its height holds beside the box's own parts.
    static wxString ForScreen(const wxString& text, const wxWindow* owner, const wxFont& font);
};
