#pragma once
// Text broken into lines no wider than a width, for texts that must show
// whole where their width is bounded: a page of the update wizard, a
// message box. Breaks at spaces, and inside a word longer than a line (a
// path, a file name), so that nothing is cut at an edge.

#include <wx/string.h>

#include <functional>

class CTextWrap
{
public:
    /// The width of a line of text, in the units of the width.
    using TMeasure = std::function<int(const wxString&)>;

    /// The text broken into lines no wider than width as measure gives
    /// them: at spaces where a line allows, inside a word where the word
    /// alone does not fit; every character is kept, a space where a line
    /// breaks gives way to the break. A line is never empty of characters
    /// because of the width: at least one character goes on it.
    static wxString Wrap(const wxString& text, int width, const TMeasure& measure);
};
