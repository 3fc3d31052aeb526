#pragma once
// Formats and reads a date or a time by a picture of the Windows date and
// time formatting functions (d, dd, ddd, dddd, M..MMMM, y, yy, yyyy; h, hh,
// H, HH, m, mm, s, ss, t, tt; text in single quotes) in the invariant locale:
// English month and day names and "AM"/"PM" whatever the user's locale.

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

class CDatePicture
{
public:
    /// Where one element of the picture stands in a text read by Parse.
    struct SSpan
    {
        wchar_t element = 0; ///< d, M, y, h, H, m, s or t
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    static std::wstring Format(const std::wstring& picture, const std::tm& time);

    /// Reads `text` written in `picture` into the fields the picture names
    /// and keeps the other fields of *time; the weekday and the day of the
    /// year follow the date. Strict: the whole text, every field in its range,
    /// the day within its month (29 February only in leap years), 12-hour
    /// hours 1 to 12 with A, P, AM or PM in any case. Blanks may stand around
    /// the text, before the marker and wherever the picture has one. False,
    /// and *time untouched, for any other text. `spans`, when given, receives
    /// where each element stood.
    static bool Parse(const std::wstring& picture, const std::wstring& text, std::tm* time,
                      std::vector<SSpan>* spans = nullptr);

    /// Moves one element of *time (d, M, y, h, H, m, s, t) by `steps`: days,
    /// months, hours, minutes and seconds go round within their range, the
    /// year stops at 1 and 9999, the marker flips the half of the day; the
    /// day stays within its month.
    static void Step(wchar_t element, int steps, std::tm* time);

    /// The weekday (0 Sunday) of a Gregorian date, month 1 to 12.
    static int Weekday(int year, int month, int day);
};
