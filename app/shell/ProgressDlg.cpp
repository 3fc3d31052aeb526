#include "app/shell/ProgressDlg.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

bool OnWayland()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
}

} // namespace

CProgressDlg::CProgressDlg(wxWindow* parent)
{
    // On Wayland a window that is GTK's pop-up, transient for a shown
    // window, becomes a subsurface of it: never activated, never closed by
    // the compositor. wxWidgets builds its window on a GTK window made
    // before Create.
    if (OnWayland() && parent && wxGetTopLevelParent(parent))
    {
        m_widget = gtk_window_new(GTK_WINDOW_POPUP);
        g_object_ref(m_widget);
        m_partOfOwner = true;
    }
    Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED);
    // wxWidgets gives a window without a caption an empty title bar, so that
    // GTK draws its shadow around it: as a subsurface the shadow lies within
    // the surface, whose corner, not the window's, goes where the window is
    // placed. Without it the window sits where it is put.
    if (m_partOfOwner)
        gtk_window_set_titlebar(GTK_WINDOW(m_widget), nullptr);
    gtk_window_set_accept_focus(GTK_WINDOW(m_widget), FALSE);
    Bind(wxEVT_CLOSE_WINDOW,
         [](wxCloseEvent& event)
         {
             if (event.CanVeto())
                 event.Veto();
             else
                 event.Skip();
         });
    m_gauge = new wxGauge(this, 2066, 1000, wxDefaultPosition, wxSize(320, -1));
    // The line keeps the window's width, wide enough for the works' own
    // words: a longer text (a path) is fitted to it, not cut at the edge.
    m_label = new wxStaticText(this, 2067,
                               wxString(Resources::CStringTable::Text(Resources::Ids::kAppProgressWait)),
                               wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    int width = 320;
    for (const unsigned words :
         {Resources::Ids::kAppProgressWait, Resources::Ids::kPreparingExport, Resources::Ids::kCopyingSeries})
        width = std::max(width, m_label->GetTextExtent(wxString(Resources::CStringTable::Text(words))).x);
    m_label->SetMinSize(wxSize(width, m_label->GetBestSize().y));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    Place();
}

void CProgressDlg::Place()
{
    CentreOnParent();
    // Inside the main window where it fits, its left and top edges first.
    wxWindow* top = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    if (!top)
        return;
    const wxRect inside(top->ClientToScreen(wxPoint(0, 0)), top->GetClientSize());
    const wxSize size = GetSize();
    const int x = std::max(inside.x, std::min(GetPosition().x, inside.GetRight() + 1 - size.x));
    const int y = std::max(inside.y, std::min(GetPosition().y, inside.GetBottom() + 1 - size.y));
    Move(x, y);
}

bool CProgressDlg::Show(bool show)
{
    // Mapped without the focus: the window manager leaves the keyboard with
    // the window that has it (GTK sets it back after the mapping).
    if (show && !IsShown())
        gtk_window_set_focus_on_map(GTK_WINDOW(m_widget), FALSE);
    return wxDialog::Show(show);
}

void CProgressDlg::Raise()
{
    // Not gtk_window_present(), wxWidgets' Raise: that asks for the focus.
    if (GdkWindow* window = gtk_widget_get_window(m_widget); window && !m_partOfOwner)
        gdk_window_raise(window);
}

int CProgressDlg::GetPos() const
{
    return m_gauge->GetValue();
}

void CProgressDlg::SetBar(int value)
{
    m_gauge->SetValue(value);
    ++m_barSets;
}

void CProgressDlg::SetPos(int position)
{
    position = std::clamp(position, 0, 1000);
    if (position == m_lastPos && position != 1000)
        return;
    if (position == 1000)
    {
        // Drawn full at once rather than animated towards the end.
        SetBar(999);
        SetBar(1000);
    }
    else
    {
        SetBar(position);
    }
    m_lastPos = position;
}

void CProgressDlg::SetText(const wxString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_label->SetLabelText(Fitted(text)); // a '&' in a path is no mnemonic
}

wxString CProgressDlg::GetShownText() const
{
    return m_label->GetLabelText();
}

wxString CProgressDlg::ShortenedHead(const wxString& head, const wxString& tail, int width) const
{
    const auto with = [&](std::size_t keep)
    { return head.Left((keep + 1) / 2) + L"..." + head.Right(keep / 2) + tail; };
    if (m_label->GetTextExtent(with(0)).x > width)
        return {};
    // The most characters of head that still fit.
    std::size_t fits = 0;
    std::size_t tooMany = head.length();
    while (tooMany - fits > 1)
    {
        const std::size_t keep = fits + (tooMany - fits) / 2;
        (m_label->GetTextExtent(with(keep)).x <= width ? fits : tooMany) = keep;
    }
    return with(fits);
}

wxString CProgressDlg::Fitted(const wxString& text) const
{
    const int width = m_label->GetSize().x;
    if (width <= 0 || m_label->GetTextExtent(text).x <= width)
        return text;
    // The file name is what follows the path's last separator.
    if (const int name = text.Find(L'/', true); name != wxNOT_FOUND)
    {
        const wxString fitted = ShortenedHead(text.Left(static_cast<std::size_t>(name)),
                                              text.Mid(static_cast<std::size_t>(name)), width);
        if (!fitted.empty())
            return fitted;
    }
    const wxString fitted = ShortenedHead(text, {}, width);
    return fitted.empty() ? wxString(L"...") : fitted;
}
