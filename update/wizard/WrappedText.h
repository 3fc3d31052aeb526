#pragma once
// A static text that shows its text whole within its width: broken into
// lines at spaces, and inside a word that is longer than a line (a path, a
// file name), so that nothing is cut at the page's edge (CTextWrap).

#include <wx/stattext.h>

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

private:
    void OnSize(wxSizeEvent& event);
    /// Breaks the text for the present width; when the lines change, the
    /// parent lays its children out again for the new height.
    void Rewrap();

    wxString m_text;
    int m_wrappedWidth = -1;
};

} // namespace Update
