// Dates and times read back from the pictures the settings offer: what a user
// types in the chosen pattern is the date meant, and any other text is refused.

#include "platform/DatePicture.h"
#include "tests/support/LocalFields.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{

// The date patterns the round trip formats and reads back; they differ in field order and
// separator, and each carries a four-digit year.
const wchar_t* const kDatePictures[] = {L"MM/dd/yyyy", L"dd-MM-yyyy", L"dd/MM/yyyy", L"dd.MM.yyyy"};
/// The time patterns as the date/time dialog shows them, with seconds.
const wchar_t* const kTimePictures[] = {L"h:mm:ss tt", L"h:mm:sst", L"H:mm:ss", L"HH:mm:ss"};

using TerrionTest::LocalFields;

/// The fields, with the weekday and the day of the year.
std::string Shown(const std::tm& t)
{
    // The fields' text starts with the 19 characters of date and time, as the expected strings
    // show. The weekday and day of the year after it let a comparison catch a date whose derived
    // fields were not recomputed. Callers that take substr(0, 19) check the date and time alone.
    return TerrionTest::FieldsText(t) + " wday " + std::to_string(t.tm_wday) + " yday " +
           std::to_string(t.tm_yday);
}

struct SReadCase
{
    const wchar_t* picture;
    const wchar_t* text;
    const char* read; ///< what is read; null when the text is refused
};

// The table covers both sides of each rule. One- or two-digit day and month and surrounding spaces
// are taken. A wrong separator, a two- or five-digit year, a third digit, a sign, non-ASCII digits
// or an impossible date are refused; 29/02/1900 fails because 1900, divisible by 100 but not 400,
// is no leap year. With h, hours run 1 to 12 and 12 AM reads as 00; tt takes either case, one
// letter or two.
TEST(DatePictureParse, ReadsEachPatternStrictly)
{
    // Read over 1 January 2000, 08:09:10: a date picture keeps the time of
    // day, a time picture the date.
    const SReadCase cases[] = {
        {L"MM/dd/yyyy", L"03/06/2024", "2024-03-06 08:09:10"},
        {L"dd-MM-yyyy", L"06-03-2024", "2024-03-06 08:09:10"},
        {L"dd/MM/yyyy", L"06/03/2024", "2024-03-06 08:09:10"},
        {L"dd.MM.yyyy", L"06.03.2024", "2024-03-06 08:09:10"},
        {L"dd.MM.yyyy", L"6.3.2024", "2024-03-06 08:09:10"},
        {L"dd.MM.yyyy", L" 06.03.2024 ", "2024-03-06 08:09:10"},
        {L"dd/MM/yyyy", L"29/02/2024", "2024-02-29 08:09:10"},
        {L"dd/MM/yyyy", L"31/12/9999", "9999-12-31 08:09:10"},
        {L"dd/MM/yyyy", L"29/02/2023", nullptr},
        {L"dd/MM/yyyy", L"29/02/1900", nullptr},
        {L"dd/MM/yyyy", L"31/02/2024", nullptr},
        {L"dd/MM/yyyy", L"31/04/2024", nullptr},
        {L"dd/MM/yyyy", L"13/13/2024", nullptr},
        {L"MM/dd/yyyy", L"13/12/2024", nullptr},
        {L"dd.MM.yyyy", L"00.03.2024", nullptr},
        {L"dd.MM.yyyy", L"32.01.2024", nullptr},
        {L"dd.MM.yyyy", L"06.00.2024", nullptr},
        {L"dd.MM.yyyy", L"01.01.0000", nullptr},
        {L"dd.MM.yyyy", L"06.03.24", nullptr},
        {L"dd.MM.yyyy", L"06.03.20245", nullptr},
        {L"dd.MM.yyyy", L"06/03/2024", nullptr},
        {L"dd-MM-yyyy", L"06.03.2024", nullptr},
        {L"dd.MM.yyyy", L"06.03.2024x", nullptr},
        {L"dd.MM.yyyy", L"006.03.2024", nullptr},
        {L"dd.MM.yyyy", L"-6.03.2024", nullptr},
        {L"dd.MM.yyyy", L"\u0666.03.2024", nullptr}, // an Arabic-Indic six
        {L"dd.MM.yyyy", L"garbage", nullptr},
        {L"dd.MM.yyyy", L"", nullptr},
        {L"h:mm:ss tt", L"2:30:15 PM", "2000-01-01 14:30:15"},
        {L"h:mm:ss tt", L"2:30:15 pm", "2000-01-01 14:30:15"},
        {L"h:mm:ss tt", L"2:30:15PM", "2000-01-01 14:30:15"},
        {L"h:mm:ss tt", L"2:30:15 P", "2000-01-01 14:30:15"},
        {L"h:mm:ss tt", L"12:00:00 AM", "2000-01-01 00:00:00"},
        {L"h:mm:ss tt", L"12:59:59 PM", "2000-01-01 12:59:59"},
        {L"h:mm:ss tt", L"11:59:59 AM", "2000-01-01 11:59:59"},
        {L"h:mm:sst", L"2:30:15P", "2000-01-01 14:30:15"},
        {L"h:mm:sst", L"2:30:15 p", "2000-01-01 14:30:15"},
        {L"h:mm:sst", L"2:30:15PM", "2000-01-01 14:30:15"},
        {L"h:mm:sst", L"9:05:00a", "2000-01-01 09:05:00"},
        {L"H:mm:ss", L"0:00:00", "2000-01-01 00:00:00"},
        {L"H:mm:ss", L"23:59:59", "2000-01-01 23:59:59"},
        {L"HH:mm:ss", L"07:05:09", "2000-01-01 07:05:09"},
        {L"h:mm:ss tt", L"2:30:15", nullptr},
        {L"h:mm:ss tt", L"0:30:00 AM", nullptr},
        {L"h:mm:ss tt", L"13:00:00 PM", nullptr},
        {L"h:mm:ss tt", L"14:30:15 PM", nullptr},
        {L"h:mm:ss tt", L"2:60:00 PM", nullptr},
        {L"h:mm:ss tt", L"2:30:60 PM", nullptr},
        {L"h:mm:ss tt", L"2:30:15 XM", nullptr},
        {L"h:mm:ss tt", L"2:30:15 PMX", nullptr},
        {L"h:mm:sst", L"2:30:15", nullptr},
        {L"H:mm:ss", L"24:00:00", nullptr},
        {L"H:mm:ss", L"12:30", nullptr},
        {L"H:mm:ss", L"12:30:00 PM", nullptr},
        {L"HH:mm:ss", L"12.30.00", nullptr},
        {L"HH:mm:ss", L"noon", nullptr},
    };
    for (const SReadCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" in " << c.picture);
        const std::tm before = LocalFields(2000, 1, 1, 8, 9, 10);
        std::tm time = before;
        // Parse's result must match whether the row expects a reading; the ASSERT stops before
        // comparing a value from a text that was wrongly taken or refused.
        ASSERT_EQ(CDatePicture::Parse(c.picture, c.text, &time), c.read != nullptr);
        if (c.read)
            EXPECT_EQ(Shown(time).substr(0, 19), c.read);
        else
            EXPECT_EQ(Shown(time), Shown(before)) << "a refused text leaves the value alone";
    }
}

// Every day of three years and every minute of the day are formatted in each pattern and must read
// back to the same fields; 2100 is a century year that is not a leap year.
TEST(DatePictureParse, EveryDayAndEveryTimeShownComesBackAsItWas)
{
    for (const wchar_t* picture : kDatePictures)
        for (const int year : {1999, 2024, 2100})
            for (int yday = 0; yday < 366; ++yday)
            {
                // A day past the month's end is left for mktime to carry: in 2024, yday 59 gives 1
                // January plus 59 days, which is 29 February.
                std::tm day = LocalFields(year, 1, 1 + yday, 12);
                std::mktime(&day); // the date of that day of the year, its weekday
                // In a non-leap year the last yday, 365, carries into 1 January of the next year
                // and is skipped: 1999 gives 2000-01-01.
                if (day.tm_year != year - 1900)
                    continue;
                const std::wstring text = CDatePicture::Format(picture, day);
                // The read starts on another date at the same hour, so the date must come wholly
                // from the text. The full comparison also checks the weekday and the day of the
                // year.
                std::tm read = LocalFields(1970, 1, 1, 12);
                ASSERT_TRUE(CDatePicture::Parse(picture, text, &read)) << text << " in " << picture;
                ASSERT_EQ(Shown(read), Shown(day)) << text << " in " << picture;
            }
    for (const wchar_t* picture : kTimePictures)
        for (int minute = 0; minute < 24 * 60; ++minute)
        {
            const std::tm time =
                LocalFields(2024, 3, 6, minute / 60, minute % 60, minute % 60 == 0 ? 0 : 59 - minute % 60);
            const std::wstring text = CDatePicture::Format(picture, time);
            std::tm read = LocalFields(2024, 3, 6);
            ASSERT_TRUE(CDatePicture::Parse(picture, text, &read)) << text << " in " << picture;
            ASSERT_EQ(Shown(read), Shown(time)) << text << " in " << picture;
        }
}

TEST(DatePictureParse, NamesDigitsOfOtherPicturesAndWhereEachElementStood)
{
    std::tm time = LocalFields(2000, 1, 1);
    std::vector<CDatePicture::SSpan> spans;
    // The spans from this call do not add to the next call's, which must hold exactly four.
    ASSERT_TRUE(CDatePicture::Parse(L"dddd, d MMMM yy", L"wednesday, 6 MARCH 24", &time, &spans));
    // Day 65 counts from 0: 31 days of January and 29 of February, then 5 more to 6 March.
    EXPECT_EQ(Shown(time), "2024-03-06 00:00:00 wday 3 yday 65");
    EXPECT_FALSE(CDatePicture::Parse(L"dddd, d MMMM yy", L"Thursday, 6 March 24", &time))
        << "a weekday that is not the date's";
    ASSERT_TRUE(CDatePicture::Parse(L"ddd d MMM yy", L"Mon 1 Jan 45", &time));
    EXPECT_EQ(Shown(time).substr(0, 10), "1945-01-01") << "two digits name 1930 to 2029";
    // Text in quotes in the pattern must appear as it stands; any other word there is refused.
    EXPECT_TRUE(CDatePicture::Parse(L"'on' d.M.yyyy", L"on 6.3.2024", &time));
    EXPECT_FALSE(CDatePicture::Parse(L"'on' d.M.yyyy", L"at 6.3.2024", &time));

    // Spans are half-open positions in the text. The leading space puts the hour's 2 at 1 to 2,
    // and the two spaces at 8 and 9 put PM at 10 to 12.
    ASSERT_TRUE(CDatePicture::Parse(L"h:mm:ss tt", L" 2:30:15  PM", &time, &spans));
    const std::vector<std::pair<wchar_t, std::pair<std::size_t, std::size_t>>> expected = {
        {L'h', {1, 2}}, {L'm', {3, 5}}, {L's', {6, 8}}, {L't', {10, 12}}};
    ASSERT_EQ(spans.size(), expected.size());
    for (std::size_t i = 0; i < spans.size(); ++i)
    {
        EXPECT_EQ(spans[i].element, expected[i].first) << i;
        EXPECT_EQ(spans[i].begin, expected[i].second.first) << i;
        EXPECT_EQ(spans[i].end, expected[i].second.second) << i;
    }
}

// Step moves one element and wraps it within its own range without carrying: 31 January plus a day
// is 1 January. A month step keeps the day inside the new month; 31 May by 13 months is 30 June,
// since 13 wraps like 1. A year step stops at 1 and 9999. An hour step runs through all 24 hours
// for h as well as H, and t swaps AM and PM.
TEST(DatePictureStep, EachElementGoesRoundWithinItsRangeAndTheDayStaysInItsMonth)
{
    struct SCase
    {
        wchar_t element;
        int steps;
        std::tm from;
        std::tm to;
    };
    const SCase cases[] = {
        {L'd', 1, LocalFields(2024, 1, 31), LocalFields(2024, 1, 1)},
        {L'd', -1, LocalFields(2024, 2, 1), LocalFields(2024, 2, 29)},
        {L'd', -1, LocalFields(2023, 2, 1), LocalFields(2023, 2, 28)},
        {L'M', 1, LocalFields(2024, 1, 31), LocalFields(2024, 2, 29)},
        {L'M', -1, LocalFields(2024, 1, 15), LocalFields(2024, 12, 15)},
        {L'M', 13, LocalFields(2024, 5, 31), LocalFields(2024, 6, 30)},
        {L'y', 1, LocalFields(2024, 2, 29), LocalFields(2025, 2, 28)},
        {L'y', 1, LocalFields(9999, 6, 1), LocalFields(9999, 6, 1)},
        {L'y', -3, LocalFields(2, 6, 1), LocalFields(1, 6, 1)},
        {L'H', 1, LocalFields(2024, 3, 6, 23, 5), LocalFields(2024, 3, 6, 0, 5)},
        {L'h', -1, LocalFields(2024, 3, 6, 0, 5), LocalFields(2024, 3, 6, 23, 5)},
        {L'm', -1, LocalFields(2024, 3, 6, 7, 0, 30), LocalFields(2024, 3, 6, 7, 59, 30)},
        {L's', 61, LocalFields(2024, 3, 6, 7, 0, 30), LocalFields(2024, 3, 6, 7, 0, 31)},
        {L't', 1, LocalFields(2024, 3, 6, 9), LocalFields(2024, 3, 6, 21)},
        {L't', -1, LocalFields(2024, 3, 6, 21), LocalFields(2024, 3, 6, 9)},
        {L't', 2, LocalFields(2024, 3, 6, 21), LocalFields(2024, 3, 6, 21)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << static_cast<char>(c.element) << " by " << c.steps << " from " << Shown(c.from));
        std::tm time = c.from;
        CDatePicture::Step(c.element, c.steps, &time);
        EXPECT_EQ(Shown(time).substr(0, 19), Shown(c.to).substr(0, 19));
    }
    // Stepping the day must also recompute the derived fields: 29 February 2024 is a Thursday, day
    // 59 counted from 0.
    std::tm day = LocalFields(2024, 2, 28);
    CDatePicture::Step(L'd', 1, &day);
    EXPECT_EQ(Shown(day), "2024-02-29 00:00:00 wday 4 yday 59") << "the weekday follows the date";
}

} // namespace
