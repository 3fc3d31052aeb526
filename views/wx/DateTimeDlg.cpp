/*
 * Builds and runs the modal dialog that shifts a series' time stamp. Two read-only fields show the
 * current stamp and two date and time controls take the new one. ShowModal wraps the wx loop
 * between Start, which fills the fields, and Finish, which turns the picked local date and time
 * into the offset. Every text change checks again whether the picked time exists on the local
 * clock, and OK with unreadable text moves the focus to that field instead of closing. A static
 * test hook, when set, is asked through a one-shot timer which button to press, up to kHookAnswers
 * times.
 */
#include "views/wx/DateTimeDlg.h"

#include "platform/wx/DateTimeCtrl.h"
#include "resources/StringIds.h"
#include "resources/wx/WxText.h"
#include "views/DateTimeFormat.h"
#include "views/DateTimeShift.h"
#include "views/DateTimeWidth.h"
#include "views/wx/WindowTextMeasure.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <ctime>
#include <tuple>

using Resources::WxText;

namespace
{

namespace Ids = Resources::Ids;

constexpr int kTimeEditId = 2020;
constexpr int kDateEditId = 2025;
constexpr int kDatePickerId = 2010;
constexpr int kTimePickerId = 2011;
// Shown in both read-only fields when the current stamp cannot be converted to local time.
constexpr wchar_t kNoTime[] = L"--";

/// Widens a field to show `text` whole; true when it grew.
bool FitToText(wxTextCtrl& field, wxWindow& outer, const std::wstring& text)
{
    // The shortfall goes into outer's minimum width, with its minimum height kept. Example: 120
    // pixels needed and 100 present widen outer's minimum by 20.
    const int needed = field.GetSizeFromTextSize(field.GetTextExtent(text).GetWidth()).GetWidth();
    const int missing = needed - field.GetSize().GetWidth();
    if (missing <= 0)
        return false;
    outer.SetMinSize(wxSize(outer.GetSize().GetWidth() + missing, outer.GetMinSize().GetHeight()));
    return true;
}

CDateTimeShift::SLocal Picked(const std::tm& date, const std::tm& time)
{
    // std::tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    return CDateTimeShift::SLocal{date.tm_year + 1900, date.tm_mon + 1, date.tm_mday,
                                  time.tm_hour,        time.tm_min,     time.tm_sec};
}

CDateTimeDlg::TTestHook& DateTimeTestHook()
{
    // A function-local static: one hook shared by every dialog, set and cleared through
    // SetTestHook.
    static CDateTimeDlg::TTestHook hook;
    return hook;
}

} // namespace

CDateTimeDlg::CDateTimeDlg(wxWindow* parent, std::uint32_t dtFormat)
    : wxDialog(parent, wxID_ANY, WxText(Ids::kDateTimeDlgTitle), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_dtFormat(dtFormat)
{
    const int gap = ConvertDialogToPixels(wxSize(7, 0)).GetWidth();
    const auto labelled = [this](wxStaticBoxSizer* box, wxWindow* date, wxWindow* time)
    {
        // Two rows of two: the labels above, the fields below.
        auto* fields = new wxFlexGridSizer(2, 2, 2, 6);
        fields->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, WxText(Ids::kDateTimeDlgDate)));
        fields->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, WxText(Ids::kDateTimeDlgTime)));
        fields->Add(date, 0, wxEXPAND);
        fields->Add(time, 0, wxEXPAND);
        box->Add(fields, 0, wxALL, 4);
    };

    auto* current = new wxStaticBoxSizer(wxVERTICAL, this, WxText(Ids::kDateTimeDlgCurrent));
    m_date = new wxTextCtrl(current->GetStaticBox(), kDateEditId, wxEmptyString, wxDefaultPosition,
                            ConvertDialogToPixels(wxSize(47, 14)), wxTE_READONLY);
    m_time = new wxTextCtrl(current->GetStaticBox(), kTimeEditId, wxEmptyString, wxDefaultPosition,
                            ConvertDialogToPixels(wxSize(43, 14)), wxTE_READONLY);
    labelled(current, m_date, m_time);

    auto* adjusted = new wxStaticBoxSizer(wxVERTICAL, this, WxText(Ids::kDateTimeDlgAdjusted));
    m_datePicker =
        new CDateTimeCtrl(adjusted->GetStaticBox(), kDatePickerId, CDateTimeCtrl::kindDate, DatePattern());
    m_timePicker =
        new CDateTimeCtrl(adjusted->GetStaticBox(), kTimePickerId, CDateTimeCtrl::kindTime, TimePattern());
    labelled(adjusted, m_datePicker, m_timePicker);

    auto* stamps = new wxBoxSizer(wxHORIZONTAL);
    stamps->Add(current, 0, wxEXPAND);
    stamps->Add(new wxStaticText(this, wxID_ANY, WxText(Ids::kDateTimeDlgArrow)), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
    stamps->Add(adjusted, 0, wxEXPAND);

    auto* info = new wxStaticBoxSizer(wxVERTICAL, this, WxText(Ids::kDateTimeDlgInfo));
    info->Add(new wxStaticText(info->GetStaticBox(), wxID_ANY, WxText(Ids::kDateTimeDlgInfoText)), 0, wxALL,
              4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, WxText(Ids::kAppCancel)), 0, wxRIGHT, 6);
    auto* ok = new wxButton(this, wxID_OK, WxText(Ids::kAppOk));
    ok->SetDefault();
    buttons->Add(ok, 0);
    Bind(wxEVT_BUTTON, &CDateTimeDlg::OnOk, this, wxID_OK);
    // Either field's change can put the time into or out of the clock's gap.
    Bind(wxEVT_TEXT,
         [this](wxCommandEvent& event)
         {
             // Bound without an id, so text changes in any child trigger the check; Skip lets the
             // controls' own handlers still see the event.
             CheckOnClock();
             event.Skip();
         });
    m_hookTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AnswerByHook(); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(stamps, 0, wxEXPAND | wxALL, gap);
    column->Add(info, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, gap);
    // Fitted before SetSizerAndFit so the first size includes grown fields, and again on showing,
    // when the sizer's hints are applied once more if a field grew.
    FitFields();
    SetSizerAndFit(column);
    Bind(wxEVT_SHOW,
         [this](wxShowEvent& event)
         {
             if (event.IsShown() && FitFields())
                 GetSizer()->SetSizeHints(this);
             event.Skip();
         });
}

bool CDateTimeDlg::FitFields()
{
    // Every field holds the widest text of its pattern.
    const std::wstring date = DatePattern();
    const std::wstring time = TimePattern();
    bool grown = false;
    // Plain fields widen themselves, while for a picker the inner field is measured and the picker
    // widened.
    for (const auto& [field, outer, pattern] :
         {std::tuple<wxTextCtrl*, wxWindow*, std::wstring>{m_date, m_date, date},
          std::tuple<wxTextCtrl*, wxWindow*, std::wstring>{m_time, m_time, time},
          std::tuple<wxTextCtrl*, wxWindow*, std::wstring>{m_datePicker->Field(), m_datePicker, date},
          std::tuple<wxTextCtrl*, wxWindow*, std::wstring>{m_timePicker->Field(), m_timePicker, time}})
    {
        CWindowTextMeasure measure(*field);
        // FitToText comes before the || so every field is fitted even after one has grown.
        grown = FitToText(*field, *outer, CDateTimeWidth::WidestText(measure, pattern)) || grown;
    }
    return grown;
}

std::wstring CDateTimeDlg::DatePattern() const
{
    return CDateTimeFormat::GetDateFormatString(m_dtFormat);
}

std::wstring CDateTimeDlg::TimePattern() const
{
    // Seconds too: a series is moved to the second.
    return CDateTimeShift::WithSeconds(CDateTimeFormat::GetTimeFormatString(m_dtFormat));
}

void CDateTimeDlg::SetTestHook(TTestHook hook)
{
    DateTimeTestHook() = std::move(hook);
}

wxString CDateTimeDlg::ShownDate() const
{
    return m_date->GetValue();
}

wxString CDateTimeDlg::ShownTime() const
{
    return m_time->GetValue();
}

void CDateTimeDlg::Start()
{
    std::tm tm{};
    if (CDateTimeFormat::ToLocalTime(m_original, &tm))
    {
        // ChangeValue fills the read-only fields without a text event, so no check runs until the
        // explicit one at the end.
        m_date->ChangeValue(CDateTimeFormat::Format(DatePattern(), tm));
        m_time->ChangeValue(CDateTimeFormat::Format(TimePattern(), tm));
    }
    else
    {
        m_date->ChangeValue(kNoTime);
        m_time->ChangeValue(kNoTime);
    }

    // The new time's fields; a time without them starts from now.
    std::tm start{};
    // When the new time cannot be converted, the pickers start from the present moment.
    if (!CDateTimeFormat::ToLocalTime(m_adjusted, &start))
        CDateTimeFormat::ToLocalTime(static_cast<std::int64_t>(std::time(nullptr)), &start);
    m_datePicker->SetValue(start);
    m_timePicker->SetValue(start);
    CheckOnClock();
}

void CDateTimeDlg::Finish()
{
    // Only texts that name a date and a time move the series.
    std::tm date{};
    std::tm time{};
    // Also runs after Cancel; unreadable text gives an offset of 0.
    if (!m_datePicker->GetValue(&date) || !m_timePicker->GetValue(&time))
    {
        m_offset = 0;
        return;
    }
    m_offset = CDateTimeShift::Offset(m_original, Picked(date, time));
}

void CDateTimeDlg::CheckOnClock()
{
    std::tm date{};
    std::tm time{};
    std::int64_t instant = 0;
    // Refused only when both texts parse and the local time has no instant; unreadable text leaves
    // the flag clear and is caught by the validity check on OK.
    m_timePicker->SetRefused(m_datePicker->GetValue(&date) && m_timePicker->GetValue(&time) &&
                             !CDateTimeShift::FromLocal(Picked(date, time), &instant));
}

void CDateTimeDlg::OnOk(wxCommandEvent&)
{
    // Refreshes the time picker's refused state before the loop reads each picker's validity.
    CheckOnClock();
    for (CDateTimeCtrl* picker : {m_datePicker, m_timePicker})
        if (!picker->IsTextValid())
        {
            // The field is marked already: the focus goes to it, its text ready to be typed over.
            picker->Field()->SetFocus();
            picker->Field()->SelectAll();
            wxBell();
            return;
        }
    EndModal(wxID_OK);
}

void CDateTimeDlg::AnswerByHook()
{
    // The timer may fire after the dialog closed or after the hook was cleared.
    if (!IsModal() || !DateTimeTestHook())
        return;
    const int answer = DateTimeTestHook()(*this);
    // The hook may have ended the dialog itself, with a key.
    if (!IsModal())
        return;
    // A child with the answer's id gets a real click, so OK still passes through OnOk's checks;
    // any other answer ends the dialog with that value.
    if (wxWindow* button = FindWindow(answer))
    {
        wxCommandEvent click(wxEVT_BUTTON, answer);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    else
        EndModal(answer);
    if (!IsModal())
        return;
    // A refused press re-arms the timer. The third answer that leaves the dialog open cancels it,
    // since the count starts at 0.
    if (++m_hookAnswers < kHookAnswers)
        m_hookTimer.StartOnce(1);
    else
        EndModal(wxID_CANCEL);
}

int CDateTimeDlg::ShowModal()
{
    // The fields are filled before the window appears, and the one-shot timer started now fires
    // once the modal loop runs.
    Start();
    if (DateTimeTestHook())
    {
        m_hookAnswers = 0;
        m_hookTimer.StartOnce(1);
    }
    const int result = wxDialog::ShowModal();
    Finish();
    return result;
}
