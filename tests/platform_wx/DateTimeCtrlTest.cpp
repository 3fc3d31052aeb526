// The date and time field on the display: it shows and takes the value in its
// picture whatever the process locale, marks a text that names no value and
// never takes it for another, steps the element under the caret with the real
// Up and Down keys and its up-down button, and drops a calendar down.

#include "platform/wx/DateTimeCtrl.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/LocalFields.h"
#include "tests/support/TypedText.h"

#include <gtest/gtest.h>
#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <ctime>
#include <string>

namespace
{

const wchar_t* const kDatePictures[] = {L"MM/dd/yyyy", L"dd-MM-yyyy", L"dd/MM/yyyy", L"dd.MM.yyyy"};
const wchar_t* const kTimePictures[] = {L"h:mm:ss tt", L"h:mm:sst", L"H:mm:ss", L"HH:mm:ss"};

using TerrionTest::FieldsText;
using TerrionTest::LocalFields;

/// A date field, a time field and a plain field to move the focus to, in a frame of their own.
class CDateTimeCtrlTest : public ::testing::Test
{
protected:
    void Open(const std::wstring& datePicture, const std::wstring& timePicture)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, L"Date and time fields", wxPoint(40, 40));
        auto* column = new wxBoxSizer(wxVERTICAL);
        date = new CDateTimeCtrl(m_frame, 2010, CDateTimeCtrl::kindDate, datePicture);
        time = new CDateTimeCtrl(m_frame, 2011, CDateTimeCtrl::kindTime, timePicture);
        other = new wxTextCtrl(m_frame, wxID_ANY);
        column->Add(date, 0, wxEXPAND | wxALL, 4);
        column->Add(time, 0, wxEXPAND | wxALL, 4);
        column->Add(other, 0, wxEXPAND | wxALL, 4);
        m_frame->SetSizerAndFit(column);
        m_frame->Show();
        Pump();
    }

    void Close()
    {
        if (m_frame)
            m_frame->Destroy();
        m_frame = nullptr;
        Pump();
    }

    void TearDown() override { Close(); }

    /// The caret put into a field, then a real key.
    void KeyAt(CDateTimeCtrl& control, long caret, int key)
    {
        wxTextCtrl& field = *control.Field();
        if (!control.FieldHasFocus())
        {
            ASSERT_TRUE(TerrionTest::FocusOn(field));
        }
        field.SetInsertionPoint(caret);
        const wxString before = field.GetValue();
        wxUIActionSimulator keys;
        keys.Char(key);
        PumpUntil([&] { return field.GetValue() != before; });
    }

    CDateTimeCtrl* date = nullptr;
    CDateTimeCtrl* time = nullptr;
    wxTextCtrl* other = nullptr;

private:
    wxFrame* m_frame = nullptr;
};

TEST_F(CDateTimeCtrlTest, EachPatternIsShownAndTakenWhateverTheLocaleAndBadTextIsMarkedNotTaken)
{
    // A locale whose own date order and separators are others than the pictures'.
    const TerrionTest::CCommaLocale locale;
    ASSERT_TRUE(locale.IsActive()) << "no locale with a decimal comma";
    struct SCase
    {
        bool isDate;
        const wchar_t* picture;
        const wchar_t* shown; ///< 6 March 2024, 14:30:15
        const wchar_t* typed; ///< 3 May 2024, 09:05:07
        const wchar_t* bad;
    };
    const SCase cases[] = {
        {true, kDatePictures[0], L"03/06/2024", L"05/03/2024", L"13/03/2024"},
        {true, kDatePictures[1], L"06-03-2024", L"03-05-2024", L"03/05/2024"},
        {true, kDatePictures[2], L"06/03/2024", L"03/05/2024", L"31/04/2024"},
        {true, kDatePictures[3], L"06.03.2024", L"03.05.2024", L"30.02.2024"},
        {false, kTimePictures[0], L"2:30:15 PM", L"9:05:07 AM", L"9:05:07"},
        {false, kTimePictures[1], L"2:30:15P", L"9:05:07A", L"13:05:07P"},
        {false, kTimePictures[2], L"14:30:15", L"9:05:07", L"24:05:07"},
        {false, kTimePictures[3], L"14:30:15", L"09:05:07", L"09:60:07"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.picture);
        Open(c.isDate ? c.picture : kDatePictures[0], c.isDate ? kTimePictures[0] : c.picture);
        CDateTimeCtrl& control = c.isDate ? *date : *time;
        wxTextCtrl& field = *control.Field();
        control.SetValue(LocalFields(2024, 3, 6, 14, 30, 15));
        EXPECT_EQ(field.GetValue(), c.shown);
        const wxColour plain = field.GetBackgroundColour();

        field.SetValue(c.typed);
        std::tm value = LocalFields(1999, 1, 1, 0, 0, 0);
        ASSERT_TRUE(control.GetValue(&value));
        // A date keeps the time of day it was given, a time the date.
        EXPECT_EQ(FieldsText(value), c.isDate ? "2024-05-03 14:30:15" : "2024-03-06 09:05:07");

        field.SetValue(c.bad);
        EXPECT_FALSE(control.IsTextValid());
        EXPECT_FALSE(control.GetValue(&value));
        EXPECT_EQ(FieldsText(value), c.isDate ? "2024-05-03 14:30:15" : "2024-03-06 09:05:07")
            << "left alone";
        EXPECT_NE(field.GetBackgroundColour(), plain) << "the bad text is marked";
        field.SetValue(c.typed);
        EXPECT_EQ(field.GetBackgroundColour(), plain) << "and the mark goes with it";
        Close();
    }
}

TEST_F(CDateTimeCtrlTest, ADateOrTimeTakenIsShownBackInThePictureWhenTheFocusLeaves)
{
    Open(L"dd.MM.yyyy", L"h:mm:ss tt");
    ASSERT_TRUE(TerrionTest::TypeInto(*date->Field(), L"6.3.2024"));
    ASSERT_TRUE(TerrionTest::TypeInto(*time->Field(), L" 2:05:00pm"));
    EXPECT_TRUE(PumpUntil([this] { return date->Field()->GetValue() == L"06.03.2024"; }))
        << date->Field()->GetValue();
    ASSERT_TRUE(TerrionTest::TypeInto(*other, L"x"));
    EXPECT_TRUE(PumpUntil([this] { return time->Field()->GetValue() == L"2:05:00 PM"; }))
        << time->Field()->GetValue();
    // A text that names nothing stays as typed, for the user to mend.
    ASSERT_TRUE(TerrionTest::TypeInto(*date->Field(), L"6.13.2024"));
    ASSERT_TRUE(TerrionTest::TypeInto(*other, L"y"));
    EXPECT_EQ(date->Field()->GetValue(), L"6.13.2024");
}

TEST_F(CDateTimeCtrlTest, UpAndDownStepTheElementUnderTheCaretAndTheButtonTheOneLastThere)
{
    Open(L"dd.MM.yyyy", L"h:mm:ss tt");
    time->SetValue(LocalFields(2024, 3, 6, 14, 30, 15));
    KeyAt(*time, 3, WXK_UP); // in the minutes
    EXPECT_EQ(time->Field()->GetValue(), L"2:31:15 PM");
    long from = 0;
    long to = 0;
    time->Field()->GetSelection(&from, &to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 4) << "the stepped minutes stay selected";
    KeyAt(*time, 4, WXK_DOWN); // just after them
    EXPECT_EQ(time->Field()->GetValue(), L"2:30:15 PM");
    KeyAt(*time, 9, WXK_UP); // in the marker
    EXPECT_EQ(time->Field()->GetValue(), L"2:30:15 AM");
    KeyAt(*time, 0, WXK_DOWN); // before the hour
    EXPECT_EQ(time->Field()->GetValue(), L"1:30:15 AM");

    // The date's field sits in its drop-down box, which leaves Up and Down to it.
    date->SetValue(LocalFields(2024, 1, 31, 0, 0, 0));
    KeyAt(*date, 1, WXK_UP);
    EXPECT_EQ(date->Field()->GetValue(), L"01.01.2024") << "days go round within the month";
    date->SetValue(LocalFields(2024, 1, 31, 0, 0, 0));
    KeyAt(*date, 4, WXK_UP);
    EXPECT_EQ(date->Field()->GetValue(), L"29.02.2024") << "the day stays within the month";
    KeyAt(*date, 8, WXK_UP);
    EXPECT_EQ(date->Field()->GetValue(), L"28.02.2025");

    // The up-down button steps where the caret was when the focus left.
    time->SetValue(LocalFields(2024, 3, 6, 14, 30, 15));
    KeyAt(*time, 6, WXK_DOWN); // in the seconds
    ASSERT_TRUE(TerrionTest::TypeInto(*other, L"x"));
    ASSERT_NE(time->UpDown(), nullptr);
    wxSpinEvent up(wxEVT_SPIN_UP, time->UpDown()->GetId());
    up.SetEventObject(time->UpDown());
    time->UpDown()->GetEventHandler()->ProcessEvent(up);
    Pump();
    EXPECT_EQ(time->Field()->GetValue(), L"2:30:15 PM");
    EXPECT_TRUE(PumpUntil([&] { return time->FieldHasFocus(); })) << "the focus comes back to the field";

    // A text that names nothing is not stepped into another.
    time->Field()->SetValue(L"2:30:15 XM");
    time->Step(1);
    EXPECT_EQ(time->Field()->GetValue(), L"2:30:15 XM");
}

TEST_F(CDateTimeCtrlTest, TheCalendarOpensOnTheFieldsDateAndAPickedDayKeepsTheTimeOfDay)
{
    Open(L"MM/dd/yyyy", L"h:mm:ss tt");
    date->SetValue(LocalFields(2024, 3, 6, 14, 30, 15));
    ASSERT_NE(date->DropDown(), nullptr);
    EXPECT_EQ(date->UpDown(), nullptr);
    date->DropDown()->Popup();
    ASSERT_TRUE(PumpUntil([this] { return date->DropDown()->IsPopupShown(); }));
    wxCalendarCtrl* calendar = date->Calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetDate().FormatISODate(), L"2024-03-06");

    // A day picked once: the field follows, the box stays open for another.
    const wxDateTime day(20, wxDateTime::Apr, 2024);
    calendar->SetDate(day);
    wxCalendarEvent picked(calendar, day, wxEVT_CALENDAR_SEL_CHANGED);
    calendar->GetEventHandler()->ProcessEvent(picked);
    EXPECT_EQ(date->Field()->GetValue(), L"04/20/2024");
    std::tm value{};
    ASSERT_TRUE(date->GetValue(&value));
    EXPECT_EQ(FieldsText(value), "2024-04-20 14:30:15");
    EXPECT_TRUE(date->DropDown()->IsPopupShown());

    // Twice: the box closes on it.
    const wxDateTime chosen(1, wxDateTime::Feb, 2024);
    wxCalendarEvent twice(calendar, chosen, wxEVT_CALENDAR_DOUBLECLICKED);
    calendar->GetEventHandler()->ProcessEvent(twice);
    EXPECT_TRUE(PumpUntil([this] { return !date->DropDown()->IsPopupShown(); }));
    EXPECT_EQ(date->Field()->GetValue(), L"02/01/2024");

    // Over a text that names no date it opens on the last date the field named.
    date->Field()->SetValue(L"02/30/2024");
    date->DropDown()->Popup();
    ASSERT_TRUE(PumpUntil([this] { return date->DropDown()->IsPopupShown(); }));
    EXPECT_EQ(calendar->GetDate().FormatISODate(), L"2024-02-01");
    date->DropDown()->Dismiss();
    EXPECT_EQ(date->Field()->GetValue(), L"02/30/2024") << "closing it picks nothing";
}

} // namespace
