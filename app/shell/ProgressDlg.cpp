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
    m_label = new wxStaticText(this, 2067,
                               wxString(Resources::CStringTable::Text(Resources::Ids::kAppProgressWait)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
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
    m_label->SetLabel(text);
}
