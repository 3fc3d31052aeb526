#include "update/wizard/WrappedText.h"

#include "platform/wx/TextWrap.h"

namespace Update
{

// The control keeps the size its sizer gives it; the lines follow that size.
CWrappedText::CWrappedText(wxWindow* parent, wxWindowID id)
    : wxStaticText(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE)
{
    Bind(wxEVT_SIZE, &CWrappedText::OnSize, this);
}

void CWrappedText::SetText(const wxString& text)
{
    m_text = text;
    m_wrappedWidth = -1;
    Rewrap();
}

void CWrappedText::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (GetClientSize().x != m_wrappedWidth)
        CallAfter(&CWrappedText::Rewrap); // not inside the parent's layout
}

void CWrappedText::Rewrap()
{
    int width = GetClientSize().x;
    if (width <= 1 && GetParent() != nullptr) // not laid out yet: the parent's width
        width = GetParent()->GetClientSize().x;
    m_wrappedWidth = GetClientSize().x;
    const wxString lines =
        width > 1
            ? CTextWrap::Wrap(m_text, width, [this](const wxString& line) { return GetTextExtent(line).x; })
            : m_text;
    if (lines == GetLabelText())
        return;
    SetLabelText(lines);
    InvalidateBestSize();
    if (GetParent() != nullptr)
        GetParent()->Layout();
}

} // namespace Update
