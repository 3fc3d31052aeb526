// The date and time dialog opened from the series page: a date or a time
// typed in the chosen patterns moves the series by exactly what was typed, a
// text that names no date or time is refused where the user sees it, and one
// right-click opens one dialog, for the series it was made on, whatever
// happened before the dialog showed.

#include "platform/wx/DateTimeCtrl.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TypedText.h"
#include "tests/views/TabGridFixture.h"
#include "views/DateTimeFormat.h"
#include "views/wx/DateTimeDlg.h"
#include "views/wx/TabGrid.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{

using TerrionTest::kFirstTime;
using TerrionTest::TypeInto;
using CDateTimePageTest = TerrionTest::CTabGridFixture;

constexpr std::int64_t kDay = 86400;

/// "DTFormat" with the date pattern `date` and the time pattern `time` (0 to 3 each).
std::uint32_t Patterns(std::uint32_t date, std::uint32_t time)
{
    return date << 8 | time;
}

TEST_F(CDateTimePageTest, ADateTypedInEachPatternMovesTheSeriesByExactlyTheDaysTyped)
{
    struct SCase
    {
        std::uint32_t pattern;
        const wchar_t* shown; ///< 15 January 2023, the series' date
        const wchar_t* typed; ///< 6 March 2023: 50 days later, day and month both 12 or less
        const wchar_t* cell;  ///< the moved series' date and time on the page
    };
    const SCase cases[] = {
        {0, L"01/15/2023", L"03/06/2023", L"03/06/2023 10:00 AM"},
        {1, L"15-01-2023", L"06-03-2023", L"06-03-2023 11:00A"},
        {2, L"15/01/2023", L"06/03/2023", L"06/03/2023 12:00"},
        {3, L"15.01.2023", L"06.03.2023", L"06.03.2023 13:00"},
    };
    LoadFive();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "date pattern " << c.pattern);
        // Series i is downloaded at 10 + i o'clock; each case moves its own.
        const int series = static_cast<int>(c.pattern);
        services.dtFormat = Patterns(c.pattern, c.pattern);
        doc.NotifyViews(nullptr, -1);
        Pump();
        const std::int64_t before = doc.GetTime(series);
        int asked = 0;
        wxString shown;
        wxString start;
        bool typed = false;
        bool entered = false;
        CDateTimeDlg::SetTestHook(
            [&](CDateTimeDlg& dialog)
            {
                ++asked;
                shown = dialog.ShownDate();
                start = dialog.DatePicker()->Field()->GetValue();
                typed = TypeInto(*dialog.DatePicker()->Field(), c.typed);
                // Enter in the field is OK, as in any dialog.
                wxUIActionSimulator().Char(WXK_RETURN);
                entered = PumpUntil([&dialog] { return !dialog.IsModal(); });
                return wxID_CANCEL;
            });
        RightClick(CTabGrid::SeriesRow(series), CTabGrid::colDateTime);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(typed);
        EXPECT_TRUE(entered);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(start, c.shown) << "the new date starts as the current one, in the same pattern";
        EXPECT_EQ(doc.GetTime(series) - before, 50 * kDay);
        EXPECT_EQ(Cell(series, CTabGrid::colDateTime), c.cell);
    }
    EXPECT_EQ(doc.GetTime(4), kFirstTime + 4 * 3600) << "a series not asked for stays";
}

TEST_F(CDateTimePageTest, ATwelveHourTimeTypedWithItsAfternoonMarkerIsTheTimeStored)
{
    struct SCase
    {
        std::uint32_t time;
        const wchar_t* shown; ///< the series' time, 11:00 in the morning
        const wchar_t* typed;
        const wchar_t* cell;
    };
    const SCase cases[] = {
        {0, L"11:00:00 AM", L"2:30:15 PM", L"01/15/2023 2:30 PM"},
        {1, L"2:30:15P", L"4:45:00P", L"01/15/2023 4:45P"},
        {1, L"4:45:00P", L"12:05:00 am", L"01/15/2023 12:05A"},
    };
    LoadFive();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "typed " << c.typed);
        services.dtFormat = Patterns(0, c.time);
        doc.NotifyViews(nullptr, -1);
        Pump();
        const std::int64_t before = doc.GetTime(1);
        wxString shown;
        bool typed = false;
        CDateTimeDlg::SetTestHook(
            [&](CDateTimeDlg& dialog)
            {
                shown = dialog.ShownTime();
                typed = TypeInto(*dialog.TimePicker()->Field(), c.typed);
                return wxID_OK;
            });
        RightClick(CTabGrid::SeriesRow(1), CTabGrid::colDateTime);
        EXPECT_TRUE(typed);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Cell(1, CTabGrid::colDateTime), c.cell);
        std::tm local{};
        ASSERT_TRUE(CDateTimeFormat::ToLocalTime(doc.GetTime(1), &local));
        EXPECT_EQ(local.tm_mday, 15) << "the date stays";
        EXPECT_NE(doc.GetTime(1), before);
    }
    EXPECT_EQ(doc.GetTime(1), kFirstTime + 3600 - 11 * 3600 + 5 * 60) << "five past midnight on the same day";
}

TEST_F(CDateTimePageTest, ATextThatNamesNoDateOrTimeIsRefusedInSightAndTheCorrectedOneTaken)
{
    struct SCase
    {
        bool date;          ///< typed into the date field, else into the time field
        const wchar_t* bad; ///< in dd/MM/yyyy and h:mm:ss tt
        const wchar_t* good;
        std::int64_t moved;
    };
    const SCase cases[] = {
        {true, L"31/02/2023", L"16/01/2023", kDay},  {true, L"13/13/2023", L"14/01/2023", -2 * kDay},
        {true, L"garbage", L"15/01/2023", kDay},     {true, L"", L"17/01/2023", 2 * kDay},
        {true, L"18.01.2023", L"18/01/2023", kDay},  {false, L"13:00:00 PM", L"12:00:00 PM", 3600},
        {false, L"11:00:00", L"11:00:01 AM", -3599},
    };
    LoadFive();
    services.dtFormat = Patterns(2, 0);
    doc.NotifyViews(nullptr, -1);
    Pump();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "typed \"" << c.bad << "\"");
        const std::int64_t before = doc.GetTime(1);
        int asked = 0;
        bool typed = false;
        bool stillOpen = false;
        bool refusedInSight = false;
        CDateTimeDlg::SetTestHook(
            [&](CDateTimeDlg& dialog)
            {
                CDateTimeCtrl& picker = *(c.date ? dialog.DatePicker() : dialog.TimePicker());
                wxTextCtrl& field = *picker.Field();
                if (++asked == 1)
                {
                    const wxColour plain = field.GetBackgroundColour();
                    typed = TypeInto(field, c.bad);
                    refusedInSight = !picker.IsTextValid() && field.GetBackgroundColour() != plain;
                    return wxID_OK;
                }
                // OK was refused: the dialog stays, with the field in focus.
                stillOpen = dialog.IsModal();
                refusedInSight = refusedInSight && PumpUntil([&picker] { return picker.FieldHasFocus(); });
                typed = typed && TypeInto(field, c.good) && picker.IsTextValid();
                return wxID_OK;
            });
        RightClick(CTabGrid::SeriesRow(1), CTabGrid::colDateTime);
        EXPECT_TRUE(typed);
        EXPECT_EQ(asked, 2) << "OK refused once, then taken";
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(refusedInSight) << "the field is marked and holds the focus";
        EXPECT_EQ(doc.GetTime(1) - before, c.moved);
    }
}

TEST_F(CDateTimePageTest, OkOnTheUntouchedDialogInTheHourTheClockShowsTwiceMovesNothing)
{
    struct SCase
    {
        std::int64_t time;
        const wchar_t* typed; ///< into the time field; null: nothing touched
        std::int64_t moved;
    };
    // 27 October 2024: 02:30 summer time, and an hour later 02:30 standard time.
    const SCase cases[] = {
        {1729989000, nullptr, 0},
        {1729992600, nullptr, 0},
        {1729989000, L"2:30:15", 15},
    };
    LoadFive();
    services.dtFormat = Patterns(2, 2);
    const TerrionTest::CTempDir dir;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.time << " typed " << (c.typed ? c.typed : L"nothing"));
        doc.SetTime(1, c.time);
        doc.NotifyViews(nullptr, 1);
        ASSERT_TRUE(doc.SaveFile((dir / "project.vnr").wstring()));
        ASSERT_FALSE(doc.IsModified());
        Pump();
        wxString shown;
        wxString start;
        bool typed = true;
        CDateTimeDlg::SetTestHook(
            [&](CDateTimeDlg& dialog)
            {
                shown = dialog.ShownDate() + L" " + dialog.ShownTime();
                start = dialog.DatePicker()->Field()->GetValue() + L" " +
                        dialog.TimePicker()->Field()->GetValue();
                if (c.typed)
                    typed = TypeInto(*dialog.TimePicker()->Field(), c.typed);
                return wxID_OK;
            });
        RightClick(CTabGrid::SeriesRow(1), CTabGrid::colDateTime);
        EXPECT_TRUE(typed);
        EXPECT_EQ(shown, L"27/10/2024 2:30:00");
        EXPECT_EQ(start, shown);
        EXPECT_EQ(doc.GetTime(1) - c.time, c.moved);
        EXPECT_EQ(doc.IsModified(), c.moved != 0) << "nothing new to save when nothing moved";
    }
}

TEST_F(CDateTimePageTest, ATimeTheClockSkipsIsMarkedAndRefusedWhicheverFieldPutsItThere)
{
    using TAction = std::function<bool(CDateTimeDlg&)>;
    const auto type = [](bool date, const wchar_t* text)
    {
        return [date, text](CDateTimeDlg& dialog)
        { return TypeInto(*(date ? dialog.DatePicker() : dialog.TimePicker())->Field(), text); };
    };
    struct SCase
    {
        const char* what;
        TAction first; ///< leaves a time the clock shows
        TAction then;  ///< makes it 02:30 on 31 March 2024, when the clock goes from 02:00 to 03:00
    };
    const SCase cases[] = {
        {"the time typed on that date", type(true, L"31/03/2024"), type(false, L"2:30:00")},
        {"the date typed under that time", type(false, L"2:30:00"), type(true, L"31/03/2024")},
        {"the hour stepped up into the gap",
         [type](CDateTimeDlg& dialog)
         { return type(true, L"31/03/2024")(dialog) && type(false, L"1:30:00")(dialog); },
         [](CDateTimeDlg& dialog)
         {
             wxTextCtrl& field = *dialog.TimePicker()->Field();
             field.SetInsertionPoint(0);
             wxUIActionSimulator().Char(WXK_UP);
             return PumpUntil([&field] { return field.GetValue() == L"2:30:00"; });
         }},
    };
    LoadFive();
    services.dtFormat = Patterns(2, 2);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        doc.SetTime(1, kFirstTime + 3600);
        doc.NotifyViews(nullptr, 1);
        Pump();
        int asked = 0;
        bool acted = false;
        bool markedOnlyInTheGap = false;
        bool refusedInSight = false;
        bool mended = false;
        wxColour plain;
        CDateTimeDlg::SetTestHook(
            [&](CDateTimeDlg& dialog)
            {
                CDateTimeCtrl& picker = *dialog.TimePicker();
                wxTextCtrl& field = *picker.Field();
                if (++asked == 1)
                {
                    plain = field.GetBackgroundColour();
                    acted = c.first(dialog);
                    const bool before = picker.IsTextValid() && field.GetBackgroundColour() == plain;
                    acted = acted && c.then(dialog);
                    markedOnlyInTheGap =
                        before && !picker.IsTextValid() && field.GetBackgroundColour() != plain;
                    return wxID_OK;
                }
                // OK was refused: the time field has the focus, its text selected to be typed over.
                long from = 0;
                long to = 0;
                refusedInSight = dialog.IsModal() && PumpUntil([&picker] { return picker.FieldHasFocus(); });
                field.GetSelection(&from, &to);
                refusedInSight = refusedInSight && from == 0 && to == field.GetLastPosition();
                mended = TypeInto(field, L"3:30:00") && picker.IsTextValid() &&
                         field.GetBackgroundColour() == plain;
                return wxID_OK;
            });
        RightClick(CTabGrid::SeriesRow(1), CTabGrid::colDateTime);
        EXPECT_TRUE(acted);
        EXPECT_TRUE(markedOnlyInTheGap) << "the time field is marked once the time falls in the gap";
        EXPECT_EQ(asked, 2) << "OK refused once, then taken";
        EXPECT_TRUE(refusedInSight);
        EXPECT_TRUE(mended);
        EXPECT_EQ(doc.GetTime(1), 1711848600) << "03:30 summer time on 31 March 2024";
    }
}

TEST_F(CDateTimePageTest, RightClicksBeforeTheDialogShowsOrWhileItIsOpenOpenNoSecondOne)
{
    LoadFive();
    const TerrionTest::CSeriesPageDriver driver = Driver();
    const auto rightClick = [&driver](int series)
    {
        const wxPoint at = driver.Centre(CTabGrid::SeriesRow(series), CTabGrid::colDateTime);
        driver.Mouse(wxEVT_RIGHT_DOWN, at);
        driver.Mouse(wxEVT_RIGHT_UP, at);
    };
    int asked = 0;
    CDateTimeDlg::SetTestHook(
        [&](CDateTimeDlg& dialog)
        {
            // Clicks on the page while the dialog is open reach the grid here.
            if (++asked == 1)
                rightClick(3);
            dialog.DatePicker()->Field()->SetValue(L"01/16/2023");
            return wxID_OK;
        });
    // Two quick clicks on one series and one on another, all before the dialog shows.
    rightClick(1);
    rightClick(1);
    rightClick(2);
    Pump();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc.GetTime(1), kFirstTime + 3600 + kDay) << "moved once";
    for (const int other : {0, 2, 3, 4})
        EXPECT_EQ(doc.GetTime(other), kFirstTime + other * 3600) << "series " << other;

    // Once it has closed, the next click opens the dialog again.
    CDateTimeDlg::SetTestHook(
        [&](CDateTimeDlg&)
        {
            ++asked;
            return wxID_CANCEL;
        });
    RightClick(CTabGrid::SeriesRow(2), CTabGrid::colDateTime);
    EXPECT_EQ(asked, 2);
}

TEST_F(CDateTimePageTest, ASeriesDeletedOrMovedBeforeItsDialogShowsIsFoundOrLeftAlone)
{
    LoadFive();
    int asked = 0;
    wxString shown;
    CDateTimeDlg::SetTestHook(
        [&](CDateTimeDlg& dialog)
        {
            ++asked;
            shown = dialog.ShownTime();
            dialog.DatePicker()->Field()->SetValue(L"01/16/2023");
            return wxID_OK;
        });
    const wxPoint at = Driver().Centre(CTabGrid::SeriesRow(2), CTabGrid::colDateTime);
    // Right-click on series 2 (object 13), then the keys move to series 0
    // and delete it, all before the dialog shows.
    Driver().Mouse(wxEVT_RIGHT_DOWN, at);
    Driver().Mouse(wxEVT_RIGHT_UP, at);
    Grid().SetSelectedRange(CTabGrid::SeriesRow(0), 0, CTabGrid::DetailRow(0), CTabGrid::kColumnCount - 1);
    Grid().SetFocusCell(CTabGrid::SeriesRow(0), CTabGrid::colName);
    services.answers = {CUserPrompts::answerYes};
    Key(WXK_DELETE);
    Pump();
    ASSERT_EQ(doc.GetSeriesCount(), 4);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown, L"12:00:00 PM") << "the dialog shows the right-clicked series";
    ASSERT_EQ(doc.GetObjectId(1), 13);
    EXPECT_EQ(doc.GetTime(1), kFirstTime + 2 * 3600 + kDay) << "the right-clicked series moved";
    EXPECT_EQ(doc.GetTime(0), kFirstTime + 3600) << "the series now where it stood stays";
    EXPECT_EQ(doc.GetTime(2), kFirstTime + 3 * 3600);
    EXPECT_EQ(doc.GetTime(3), kFirstTime + 4 * 3600);

    // The right-clicked series itself deleted before its dialog shows: no dialog at all.
    const wxPoint last = Driver().Centre(CTabGrid::SeriesRow(3), CTabGrid::colDateTime);
    Driver().Mouse(wxEVT_RIGHT_DOWN, last);
    Driver().Mouse(wxEVT_RIGHT_UP, last);
    services.answers = {CUserPrompts::answerYes};
    Key(WXK_DELETE);
    Pump();
    ASSERT_EQ(doc.GetSeriesCount(), 3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc.GetTime(2), kFirstTime + 3 * 3600) << "the series left stay as they were";
}

// The delete question's box runs an event loop of its own, in which a dialog
// queued by a right-click just before would otherwise open on top of it.
TEST_F(CDateTimePageTest, ADialogAskedJustBeforeAQuestionDoesNotOpenOverIt)
{
    LoadFive();
    int asked = 0;
    CDateTimeDlg::SetTestHook(
        [&](CDateTimeDlg&)
        {
            ++asked;
            return wxID_CANCEL;
        });
    services.onMessage = [this]
    {
        // A real modal loop, as the message box has, ended once the queue has run.
        wxDialog question(page, wxID_ANY, L"Delete?");
        question.CallAfter([&question] { question.CallAfter([&question] { question.EndModal(wxID_YES); }); });
        question.ShowModal();
    };
    const wxPoint at = Driver().Centre(CTabGrid::SeriesRow(2), CTabGrid::colDateTime);
    Driver().Mouse(wxEVT_RIGHT_DOWN, at);
    Driver().Mouse(wxEVT_RIGHT_UP, at);
    services.answers = {CUserPrompts::answerYes};
    Key(WXK_DELETE);
    Pump();
    EXPECT_EQ(doc.GetSeriesCount(), 4);
    EXPECT_EQ(asked, 0) << "no dialog over the question";

    // The page asks again as usual afterwards.
    services.onMessage = nullptr;
    RightClick(CTabGrid::SeriesRow(1), CTabGrid::colDateTime);
    EXPECT_EQ(asked, 1);
}

} // namespace
