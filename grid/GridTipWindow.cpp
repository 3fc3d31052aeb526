/*
 * A borderless popup that shows a titled, wrapped balloon tip for one rectangle of its owner
 * window. SetTool gives it the rectangle and texts and sizes the window at once. RelayMouseMove
 * feeds pointer positions in the owner's client coordinates, and while the pointer rests inside
 * the rectangle the initial timer runs; when it fires, the tip is shown where CGridTipPlacement
 * puts it. The auto-pop timer hides the tip again and sets m_autoPopped, which keeps it hidden
 * until the pointer leaves the rectangle or the tool is set or removed.
 */
#include "grid/GridTipWindow.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include "grid/GridConstants.h"
#include "grid/GridTipPlacement.h"
#include "platform/wx/PaintableArea.h"

namespace
{

// Shared by Measure and PaintFace, so the size computed matches the face drawn.
constexpr int kPadding = 8;
constexpr int kIconSize = 16;
constexpr int kGap = 6;
SGridRect ToRect(const wxRect& rect)
{
    return SGridRect{rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(),
                     rect.GetTop() + rect.GetHeight()};
}

/// The desktop's monitors as the display reports them.
std::vector<SGridMonitor> Monitors()
{
    std::vector<SGridMonitor> monitors;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxDisplay display(i);
        // The full geometry becomes the bounds, and the client area, without panels, becomes the
        // work area.
        monitors.push_back(SGridMonitor{ToRect(display.GetGeometry()), ToRect(display.GetClientArea())});
    }
    return monitors;
}

wxFont TitleFont()
{
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
}

wxFont TextFont()
{
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

/// Breaks one paragraph into lines no wider than `width`, at blanks where it can.
void Wrap(wxDC& dc, const wxString& paragraph, int width, std::vector<wxString>* lines)
{
    wxString line;
    for (const wxString& word : wxSplit(paragraph, ' ', '\0'))
    {
        // The first word of a line is always taken, even when it alone is wider than width.
        const wxString candidate = line.empty() ? word : line + ' ' + word;
        if (line.empty() || dc.GetTextExtent(candidate).GetWidth() <= width)
        {
            line = candidate;
            continue;
        }
        lines->push_back(line);
        line = word;
    }
    // A single word wider than the tip is cut by characters.
    while (dc.GetTextExtent(line).GetWidth() > width && line.length() > 1)
    {
        // Backs off one character at a time until the prefix fits or one character is left, so
        // each round moves at least one character on: with five of eight characters fitting, abcde
        // is pushed and fgh is measured again.
        size_t fit = line.length() - 1;
        while (fit > 1 && dc.GetTextExtent(line.Left(fit)).GetWidth() > width)
            --fit;
        lines->push_back(line.Left(fit));
        line = line.Mid(fit);
    }
    lines->push_back(line);
}

} // namespace

CGridTipWindow::CGridTipWindow(wxWindow* owner) : wxPopupWindow(owner, wxBORDER_NONE), m_owner(owner)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_icon = wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX, wxSize(kIconSize, kIconSize));
    m_initialTimer.SetOwner(this);
    m_autoPopTimer.SetOwner(this);
    Bind(wxEVT_PAINT, &CGridTipWindow::HandlePaint, this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { ShowTip(); }, m_initialTimer.GetId());
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&)
        {
            Pop();
            // Keeps RelayMouseMove from restarting the delay while the pointer stays in the
            // rectangle.
            m_autoPopped = true;
        },
        m_autoPopTimer.GetId());
}

CGridTipWindow::~CGridTipWindow()
{
    m_initialTimer.Stop();
    m_autoPopTimer.Stop();
}

void CGridTipWindow::SetTool(const wxRect& rect, const wxString& title, const wxString& text)
{
    Pop();
    m_rect = rect;
    m_title = title;
    m_text = text;
    m_hasTool = true;
    m_autoPopped = false;
    Measure();
    // A pointer already inside the new rectangle starts the delay without waiting for a move.
    if (m_rect.Contains(m_pointer))
        m_initialTimer.StartOnce(kGridTipInitialDelay);
}

void CGridTipWindow::RemoveTool()
{
    Pop();
    m_hasTool = false;
    m_autoPopped = false;
}

void CGridTipWindow::Pop()
{
    m_initialTimer.Stop();
    m_autoPopTimer.Stop();
    if (IsShown())
        Hide();
}

void CGridTipWindow::RelayMouseMove(const wxPoint& point)
{
    m_pointer = point;
    if (!m_hasTool)
        return;
    if (!m_rect.Contains(point))
    {
        Pop();
        m_autoPopped = false;
        return;
    }
    // The pointer has to rest: every move inside the tool starts the delay again.
    if (!IsShown() && !m_autoPopped)
        m_initialTimer.StartOnce(kGridTipInitialDelay);
}

void CGridTipWindow::ShowTip()
{
    // The timer may fire after the tool was removed or the pointer left the rectangle.
    if (!m_hasTool || !m_rect.Contains(m_pointer) || !m_owner)
        return;
    const wxSize size = GetSize();
    // m_pointer is in the owner's client coordinates; placement works in screen coordinates.
    const wxPoint pointer = m_owner->ClientToScreen(m_pointer);
    const SGridPoint at = CGridTipPlacement::Place(SGridPoint{pointer.x, pointer.y},
                                                   SGridSize{size.GetWidth(), size.GetHeight()}, Monitors());
    Move(at.x, at.y);
    Show();
    Refresh();
    m_autoPopTimer.StartOnce(kGridTipAutoPop);
}

void CGridTipWindow::Measure()
{
    wxMemoryDC dc;
    // A 1×1 bitmap gives the memory DC something to measure on without a window.
    wxBitmap scratch(1, 1);
    dc.SelectObject(scratch);
    const int textWidth = kGridTipMaxWidth - 2 * kPadding;
    m_lines.clear();
    dc.SetFont(TextFont());
    wxString text = m_text;
    // Turning CRLF into LF keeps a trailing carriage return out of each paragraph; empty text
    // yields no lines.
    text.Replace("\r\n", "\n");
    if (!text.empty())
        for (const wxString& paragraph : wxSplit(text, '\n', '\0'))
            Wrap(dc, paragraph, textWidth, &m_lines);
    int width = 0;
    for (const wxString& line : m_lines)
        width = std::max(width, dc.GetTextExtent(line).GetWidth());
    const int lineHeight = dc.GetCharHeight();
    dc.SetFont(TitleFont());
    const int titleWidth = m_title.empty() ? 0 : kIconSize + kGap + dc.GetTextExtent(m_title).GetWidth();
    const int titleHeight = m_title.empty() ? 0 : std::max(kIconSize, dc.GetCharHeight()) + kGap;
    width = std::min(std::max(width, titleWidth) + 2 * kPadding, kGridTipMaxWidth);
    const int height = 2 * kPadding + titleHeight + static_cast<int>(m_lines.size()) * lineHeight;
    dc.SelectObject(wxNullBitmap);
    SetSize(width, height);
}

void CGridTipWindow::PaintFace(wxDC& dc)
{
    const wxSize size = GetSize();
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    const wxColour fore = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    dc.SetPen(wxPen(fore));
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    dc.SetTextForeground(fore);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int y = kPadding;
    if (!m_title.empty())
    {
        dc.SetFont(TitleFont());
        // The same title row height as Measure; the icon and the title are each centred in it.
        const int titleHeight = std::max(kIconSize, dc.GetCharHeight());
        if (m_icon.IsOk())
            dc.DrawBitmap(m_icon, kPadding, y + (titleHeight - kIconSize) / 2, true);
        dc.DrawText(m_title, kPadding + kIconSize + kGap, y + (titleHeight - dc.GetCharHeight()) / 2);
        y += titleHeight + kGap;
    }
    dc.SetFont(TextFont());
    for (const wxString& line : m_lines)
    {
        dc.DrawText(line, kPadding, y);
        y += dc.GetCharHeight();
    }
}

void CGridTipWindow::HandlePaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // A wxPaintDC is made in every paint handler, as wxWidgets requires; the face is drawn only
    // when some area needs it.
    if (!CPaintableArea(*this).IsEmpty())
        PaintFace(dc);
}
