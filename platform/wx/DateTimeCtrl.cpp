#include "platform/wx/DateTimeCtrl.h"

#include "platform/DatePicture.h"

#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

namespace
{
/// The up-down button counts clicks only by their direction: a range no user reaches.
constexpr int kUpDownRange = 1000000;
/// A field whose text names no date or time: a light red that any text stays legible on.
const wxColour kMarkColour(255, 210, 210);
} // namespace

class CDateTimeCtrl::CCalendarPopup : public wxComboPopup
{
public:
    explicit CCalendarPopup(CDateTimeCtrl& owner) : m_owner(owner) {}

    wxCalendarCtrl* Calendar() const { return m_calendar; }

    // The calendar is made on the first drop-down only.
    bool LazyCreate() override { return true; }

    bool Create(wxWindow* parent) override
    {
        m_calendar = new wxCalendarCtrl(parent, wxID_ANY);
        m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED,
                         [this](wxCalendarEvent& event) { Picked(event, false); });
        m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED,
                         [this](wxCalendarEvent& event) { Picked(event, true); });
        return true;
    }

    wxWindow* GetControl() override { return m_calendar; }

    // The field's text stays the value: the box never writes a text of its own.
    wxString GetStringValue() const override { return m_owner.m_field->GetValue(); }

    // Just before the calendar drops down: it opens on the field's date, or
    // on the last one the field named while its text names none.
    void SetStringValue(const wxString&) override
    {
        std::tm value = m_owner.m_value;
        m_owner.GetValue(&value);
        m_setting = true;
        m_calendar->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(value.tm_mday),
                                       static_cast<wxDateTime::Month>(std::clamp(value.tm_mon, 0, 11)),
                                       value.tm_year + 1900));
        m_setting = false;
    }

    wxSize GetAdjustedSize(int minWidth, int, int) override
    {
        const wxSize best = m_calendar->GetBestSize();
        return wxSize(std::max(minWidth, best.GetWidth()), best.GetHeight());
    }

private:
    void Picked(const wxCalendarEvent& event, bool close)
    {
        const wxDateTime date = event.GetDate();
        if (m_setting || !date.IsValid())
            return;
        m_owner.PickDate(date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay());
        if (close)
            Dismiss();
    }

    CDateTimeCtrl& m_owner;
    wxCalendarCtrl* m_calendar = nullptr;
    bool m_setting = false;
};

CDateTimeCtrl::CDateTimeCtrl(wxWindow* parent, wxWindowID id, NKind kind, const std::wstring& picture)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), m_picture(picture)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (kind == kindDate)
    {
        m_dropDown = new wxComboCtrl(this, wxID_ANY);
        m_popup = new CCalendarPopup(*this);
        m_dropDown->SetPopupControl(m_popup);
        m_field = m_dropDown->GetTextCtrl();
        row->Add(m_dropDown, 1, wxALIGN_CENTER_VERTICAL);
    }
    else
    {
        m_field = new wxTextCtrl(this, wxID_ANY);
        m_upDown = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        m_upDown->SetRange(-kUpDownRange, kUpDownRange);
        m_upDown->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Step(1); });
        m_upDown->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Step(-1); });
        row->Add(m_field, 1, wxALIGN_CENTER_VERTICAL);
        row->Add(m_upDown, 0, wxEXPAND);
    }
    // The text's changes reach the panel from the field, or from the box that holds it.
    Bind(wxEVT_TEXT,
         [this](wxCommandEvent& event)
         {
             UpdateMark();
             event.Skip();
         });
    m_field->Bind(wxEVT_KEY_DOWN, &CDateTimeCtrl::OnKeyDown, this);
    m_field->Bind(wxEVT_KILL_FOCUS, &CDateTimeCtrl::OnKillFocus, this);
    SetSizerAndFit(row);
}

wxCalendarCtrl* CDateTimeCtrl::Calendar() const
{
    return m_popup ? m_popup->Calendar() : nullptr;
}

bool CDateTimeCtrl::FieldHasFocus() const
{
    const wxWindow* focus = FindFocus();
    return focus && (focus == m_field || focus == m_dropDown);
}

void CDateTimeCtrl::SetValue(const std::tm& value)
{
    m_value = value;
    m_field->ChangeValue(CDatePicture::Format(m_picture, m_value));
    UpdateMark();
}

bool CDateTimeCtrl::GetValue(std::tm* value) const
{
    std::tm read = m_value;
    if (!CDatePicture::Parse(m_picture, m_field->GetValue().ToStdWstring(), &read))
        return false;
    *value = read;
    return true;
}

bool CDateTimeCtrl::IsTextValid() const
{
    std::tm value{};
    return !m_refused && GetValue(&value);
}

void CDateTimeCtrl::SetRefused(bool refused)
{
    m_refused = refused;
    UpdateMark();
}

void CDateTimeCtrl::UpdateMark()
{
    std::tm value{};
    const bool named = GetValue(&value);
    if (named)
        m_value = value;
    const bool marked = !named || m_refused;
    if (m_marked == marked)
        return;
    m_marked = marked;
    m_field->SetBackgroundColour(marked ? kMarkColour : wxNullColour);
    m_field->Refresh();
}

int CDateTimeCtrl::ElementAtCaret() const
{
    std::tm value = m_value;
    std::vector<CDatePicture::SSpan> spans;
    if (!CDatePicture::Parse(m_picture, m_field->GetValue().ToStdWstring(), &value, &spans) || spans.empty())
        return m_lastElement;
    const auto count = static_cast<int>(spans.size());
    const auto at = [&spans](int i) { return spans[static_cast<std::size_t>(i)]; };
    long from = 0;
    long to = 0;
    m_field->GetSelection(&from, &to);
    if (from != to)
    {
        for (int i = 0; i < count; ++i)
            if (at(i).begin <= static_cast<std::size_t>(from) && static_cast<std::size_t>(from) < at(i).end)
                return i;
    }
    // The element the caret stands in or has just left, else the one it stands before.
    const auto caret = static_cast<std::size_t>(std::max(0L, m_field->GetInsertionPoint()));
    for (int i = 0; i < count; ++i)
        if (at(i).begin < caret && caret <= at(i).end)
            return i;
    for (int i = 0; i < count; ++i)
        if (at(i).begin == caret)
            return i;
    for (int i = count - 1; i >= 0; --i)
        if (at(i).end <= caret)
            return i;
    return 0;
}

void CDateTimeCtrl::Step(int steps)
{
    std::tm value = m_value;
    std::vector<CDatePicture::SSpan> spans;
    if (!CDatePicture::Parse(m_picture, m_field->GetValue().ToStdWstring(), &value, &spans) || spans.empty())
    {
        wxBell();
        return;
    }
    const int element =
        std::clamp(FieldHasFocus() ? ElementAtCaret() : m_lastElement, 0, static_cast<int>(spans.size()) - 1);
    CDatePicture::Step(spans[static_cast<std::size_t>(element)].element, steps, &value);
    m_value = value;
    // As typed: the owner hears of the change.
    m_field->SetValue(CDatePicture::Format(m_picture, m_value));
    // The stepped element stays selected, for the next step or for typing over it.
    value = m_value;
    CDatePicture::Parse(m_picture, m_field->GetValue().ToStdWstring(), &value, &spans);
    m_lastElement = element;
    if (!FieldHasFocus())
        m_field->SetFocus();
    const CDatePicture::SSpan& span = spans[static_cast<std::size_t>(element)];
    m_field->SetSelection(static_cast<long>(span.begin), static_cast<long>(span.end));
}

void CDateTimeCtrl::PickDate(int year, int month, int day)
{
    std::tm value = m_value;
    GetValue(&value);
    value.tm_year = year - 1900;
    value.tm_mon = month - 1;
    value.tm_mday = day;
    value.tm_wday = CDatePicture::Weekday(year, month, day);
    // As typed: the box and the page hear of the change.
    m_field->SetValue(CDatePicture::Format(m_picture, value));
}

void CDateTimeCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool up = key == WXK_UP || key == WXK_NUMPAD_UP;
    const bool down = key == WXK_DOWN || key == WXK_NUMPAD_DOWN;
    // Alt+Down is the drop-down box's own.
    if ((up || down) && !event.AltDown())
        Step(up ? 1 : -1);
    else
        event.Skip();
}

void CDateTimeCtrl::OnKillFocus(wxFocusEvent& event)
{
    m_lastElement = ElementAtCaret();
    // A date or time the field takes is shown back in the picture, as it was understood.
    std::tm value = m_value;
    if (GetValue(&value))
    {
        const wxString shown = CDatePicture::Format(m_picture, value);
        if (shown != m_field->GetValue())
            m_field->ChangeValue(shown);
    }
    event.Skip();
}
