/*
 * A toolbar control that draws one of two bitmaps, the pressed one while the left button is held,
 * and reports a press to the main frame as a logo-click command event. The logo text's first line
 * goes to the status bar on hover and the rest to the tooltip; leaving restores the frame's idle
 * message.
 */
#include "app/shell/Logo.h"

#include "app/shell/AppEvents.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ToolBarImages.h"
#include "platform/wx/PaintableArea.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>

namespace
{

wxString LogoText()
{
    return wxString(Resources::CStringTable::Text(Resources::Ids::kAppLogo));
}

wxFrame* MainFrame()
{
    // Null when there is no app or the top window is not a frame, so every caller checks it.
    return wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

} // namespace

CLogo::CLogo(wxWindow* parent)
    : wxControl(parent, AppIds::kLogo, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_normal(CToolBarImages::Logo(false)), m_pressed(CToolBarImages::Logo(true))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_HAND));
    SetInitialSize(m_normal.GetSize());
    UpdateTexts();
    Bind(wxEVT_PAINT, &CLogo::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CLogo::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CLogo::OnLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, &CLogo::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CLogo::OnLeave, this);
}

wxString CLogo::ToolTipText()
{
    const wxString text = LogoText();
    // With a newline, the tooltip takes what follows the first one; without one, the whole text,
    // which the status bar then shows too.
    return text.Contains(L"\n") ? text.AfterFirst(L'\n') : text;
}

void CLogo::UpdateTexts()
{
    SetToolTip(ToolTipText());
}

wxSize CLogo::DoGetBestSize() const
{
    return m_normal.GetSize();
}

void CLogo::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The buffered DC is made before the check because a paint handler must create one even when
    // it draws nothing.
    if (CPaintableArea(*this).IsEmpty())
        return;
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    dc.DrawBitmap(m_down ? m_pressed : m_normal, 0, 0, true);
}

void CLogo::OnLeftDown(wxMouseEvent&)
{
    m_down = true;
    Refresh();
    if (wxFrame* frame = MainFrame())
    {
        // Sent on press, not release, and handled at once through the frame's own handler.
        wxCommandEvent click(EVT_ON_LOGO_CLICK, GetId());
        click.SetEventObject(this);
        frame->GetEventHandler()->ProcessEvent(click);
    }
}

void CLogo::OnLeftUp(wxMouseEvent&)
{
    m_down = false;
    Refresh();
}

void CLogo::OnEnter(wxMouseEvent& event)
{
    event.Skip();
    if (wxFrame* frame = MainFrame(); frame && frame->GetStatusBar())
        frame->SetStatusText(LogoText().BeforeFirst(L'\n'), 0);
}

void CLogo::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    // Leaving clears the pressed look, since the button's release may happen outside the control.
    m_down = false;
    Refresh();
    if (auto* frame = dynamic_cast<CMainFrame*>(MainFrame()))
        frame->ShowIdleMessage();
}
