#pragma once
// Our date and time field in place of the Windows date and time picker with a
// format of its own: a text field that shows and takes the value in a picture
// of the date and time formatting functions (CDatePicture), whatever the
// process locale; a date drops a calendar down, a time has an up-down button.
// The Up and Down keys and the button step the element under the caret. Text
// that is no valid date or time in the picture is marked, and the field's
// value is then not taken for any other date or time; so is a value the owner
// refuses.

#include <wx/calctrl.h>
#include <wx/panel.h>

#include <ctime>
#include <string>

class wxComboCtrl;
class wxFocusEvent;
class wxKeyEvent;
class wxSpinButton;
class wxTextCtrl;

class CDateTimeCtrl : public wxPanel
{
public:
    enum NKind
    {
        kindDate, ///< with a drop-down calendar
        kindTime, ///< with an up-down button
    };

    CDateTimeCtrl(wxWindow* parent, wxWindowID id, NKind kind, const std::wstring& picture);

    /// Shows `value` in the picture; the fields the picture does not show
    /// are kept and come back from GetValue.
    void SetValue(const std::tm& value);
    /// The value the text names; false, with *value untouched, when the text
    /// is no valid date or time in the picture.
    bool GetValue(std::tm* value) const;
    /// The text names a value, and the owner has not refused it.
    bool IsTextValid() const;
    /// Marks the field while `refused`, as a text that names no value, for a
    /// value the owner cannot take with its other fields (a time of day the
    /// clock skips on the picked date).
    void SetRefused(bool refused);

    /// Moves the element under the caret (or where the caret last was) by
    /// `steps`; a text that names no value is left as it is.
    void Step(int steps);

    /// The text field (inside the drop-down box for a date).
    wxTextCtrl* Field() const { return m_field; }
    /// The field has the keyboard focus (the drop-down box reports it as its own).
    bool FieldHasFocus() const;
    /// The drop-down box of a date; null for a time.
    wxComboCtrl* DropDown() const { return m_dropDown; }
    /// The up-down button of a time; null for a date.
    wxSpinButton* UpDown() const { return m_upDown; }
    /// The calendar of the drop-down box once it has been shown; else null.
    wxCalendarCtrl* Calendar() const;

private:
    class CCalendarPopup;

    /// The calendar picked a day: the text shows it, the time of day kept.
    void PickDate(int year, int month, int day);
    /// Marks the field while its text names no value or the value is refused.
    void UpdateMark();
    /// The index of the picture's element under the caret or the selection.
    int ElementAtCaret() const;
    void OnKeyDown(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    std::wstring m_picture;
    /// The value last shown or read: the fields the picture lacks come from here.
    std::tm m_value{};
    wxTextCtrl* m_field = nullptr;
    wxComboCtrl* m_dropDown = nullptr;
    CCalendarPopup* m_popup = nullptr;
    wxSpinButton* m_upDown = nullptr;
    /// The element the caret stood in when the field lost the focus.
    int m_lastElement = 0;
    bool m_marked = false;
    bool m_refused = false;
};
