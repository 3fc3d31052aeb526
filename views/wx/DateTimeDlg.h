#pragma once
// The dialog that picks a new date and time for a series: it shows the
// series' current time stamp and two fields for the new one in the chosen
// patterns, and returns the shift between them, which the page adds to every
// selected series. OK is refused while a field's text is no date or time,
// or the time is one the clock skips on the picked date.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <string>

class CDateTimeCtrl;
class wxCommandEvent;
class wxTextCtrl;

class CDateTimeDlg : public wxDialog
{
public:
    /// dtFormat: the "DTFormat" setting whose patterns show the current time stamp.
    CDateTimeDlg(wxWindow* parent, std::uint32_t dtFormat);

    /// The series' current time (seconds since 1970, UTC).
    void SetOriginalTime(std::int64_t time) { m_original = time; }
    /// The time the fields start from.
    void SetNewTime(std::int64_t time) { m_adjusted = time; }
    /// The picked time minus the current time in seconds, as the dialog
    /// ended (for OK and Cancel alike): the picked date and time of day on
    /// the local clock, whatever the daylight saving on either date; 0 when
    /// a field's text names no date or time.
    std::int64_t GetOffset() const { return m_offset; }

    /// Shows the dialog; wxID_OK or wxID_CANCEL.
    int ShowModal() override;

    /// Answers the dialog in place of the user while set (tests): called with
    /// the dialog once it is on the screen, returns the button to press. A
    /// press the dialog refuses (OK with a text that is no date or time)
    /// leaves it open and the hook is asked again, up to kHookAnswers times;
    /// then the dialog is cancelled.
    using TTestHook = std::function<int(CDateTimeDlg& dialog)>;
    static void SetTestHook(TTestHook hook);
    static constexpr int kHookAnswers = 3;

    wxTextCtrl* CurrentDateField() const { return m_date; }
    wxTextCtrl* CurrentTimeField() const { return m_time; }
    CDateTimeCtrl* DatePicker() const { return m_datePicker; }
    CDateTimeCtrl* TimePicker() const { return m_timePicker; }
    /// The current time stamp as shown: date, and time with seconds ("--" when it cannot be shown).
    wxString ShownDate() const;
    wxString ShownTime() const;

private:
    /// The chosen date pattern, and the chosen time pattern with seconds.
    std::wstring DatePattern() const;
    std::wstring TimePattern() const;
    /// The current time stamp into the two read-only fields, the new one into the others.
    void Start();
    /// The offset from the new date and time.
    void Finish();
    /// Refuses the time of day while the clock skips it on the picked date.
    void CheckOnClock();
    /// OK ends the dialog only when both fields name a date and a time.
    void OnOk(wxCommandEvent& event);
    /// The hook's answer, as a click on that button.
    void AnswerByHook();
    /// Widens every field that cannot show its widest text; true when one grew.
    /// GTK knows a field's borders only once it is on screen.
    bool FitFields();

    std::uint32_t m_dtFormat;
    std::int64_t m_original = 0;
    std::int64_t m_adjusted = 0;
    std::int64_t m_offset = 0;
    wxTextCtrl* m_date = nullptr;
    wxTextCtrl* m_time = nullptr;
    CDateTimeCtrl* m_datePicker = nullptr;
    CDateTimeCtrl* m_timePicker = nullptr;
    /// Asks the hook from the display's own timer: it comes even while the
    /// dialog runs inside another handler's queued call.
    wxTimer m_hookTimer;
    int m_hookAnswers = 0;
};
