#pragma once
// Local date and time fields as the date and time tests make and compare them.

#include <cstdio>
#include <ctime>
#include <string>

namespace TerrionTest
{

/// The fields of a date and time on the local clock; month 1 to 12.
inline std::tm LocalFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

/// "yyyy-mm-dd hh:mm:ss" of the fields.
inline std::string FieldsText(const std::tm& t)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

} // namespace TerrionTest
