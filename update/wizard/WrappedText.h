#pragma once
// A static text that shows its text whole within its width: broken into
// lines at spaces, and inside a word that is longer than a line (a path, a
// file name), so that nothing is cut at the page's edge.

#include <wx/stattext.h>

#include <functional>

namespace Update
{

class CWrappedText : public wxStaticText
{
public:
    CWrappedText(wxWindow* parent, wxWindowID id);

    /// Shows text as it is given, line ends included; '&' is no mnemonic.
    void SetText(const wxString& text);
    /// The text as given, without the breaks of the layout.
    const wxString& Text() const { return m_text; }

    /// The text broken into lines no wider than width as measure gives
    /// them: at spaces where a line allows, inside a word where the word
    /// alone does not fit; every character is kept, a space where a line
    /// breaks gives way to the break. A line is never empty of characters
    /// because of the width: at least one character goes on it.
    static wxString Wrap(const wxString& text, int width, const std::function<int(const wxString&)>& measure);

private:
    void OnSize(wxSizeEvent& event);
    /// Breaks the text for the present width; when the lines change, the
    /// parent lays its children out again for the new height.
    void Rewrap();

    wxString m_text;
    int m_wrappedWidth = -1;
};

} // namespace Update
