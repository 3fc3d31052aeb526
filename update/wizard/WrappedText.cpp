#include "update/wizard/WrappedText.h"

#include <vector>

namespace Update
{
namespace
{

/// The parts of text between separators, empty ones included.
std::vector<wxString> Split(const wxString& text, wxUniChar separator)
{
    std::vector<wxString> parts(1);
    for (const wxUniChar c : text)
    {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() << c;
    }
    return parts;
}

} // namespace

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
        width > 1 ? Wrap(m_text, width, [this](const wxString& line) { return GetTextExtent(line).x; })
                  : m_text;
    if (lines == GetLabelText())
        return;
    SetLabelText(lines);
    InvalidateBestSize();
    if (GetParent() != nullptr)
        GetParent()->Layout();
}

wxString CWrappedText::Wrap(const wxString& text, int width,
                            const std::function<int(const wxString&)>& measure)
{
    wxString out;
    const std::vector<wxString> paragraphs = Split(text, '\n');
    for (std::size_t p = 0; p < paragraphs.size(); ++p)
    {
        if (p > 0)
            out << '\n';
        wxString line;
        bool lineStarted = false; // a line of one empty word (a leading space) is started
        for (wxString word : Split(paragraphs[p], ' '))
        {
            if (lineStarted)
            {
                const wxString longer = line + ' ' + word;
                if (measure(longer) <= width)
                {
                    line = longer;
                    continue;
                }
                out << line << '\n';
                line.clear();
            }
            // The word opens a line; what of it does not fit goes on further lines.
            while (word.length() > 1 && measure(word) > width)
            {
                std::size_t fits = 1;
                while (fits + 1 < word.length() && measure(word.Left(fits + 1)) <= width)
                    ++fits;
                out << word.Left(fits) << '\n';
                word = word.Mid(fits);
            }
            line = word;
            lineStarted = true;
        }
        out << line;
    }
    return out;
}

} // namespace Update
