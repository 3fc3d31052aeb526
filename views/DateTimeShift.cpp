#include "views/DateTimeShift.h"

#include "views/DateTimeFormat.h"

#include <ctime>
#include <limits>

namespace
{

CDateTimeShift::SLocal LocalOf(const std::tm& tm)
{
    return CDateTimeShift::SLocal{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                  tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

} // namespace

bool CDateTimeShift::ToLocal(std::int64_t seconds, SLocal* local)
{
    std::tm tm{};
    if (!CDateTimeFormat::ToLocalTime(seconds, &tm))
        return false;
    *local = LocalOf(tm);
    return true;
}

bool CDateTimeShift::FromLocal(const SLocal& local, std::int64_t* seconds, int dst)
{
    if (local.year < std::numeric_limits<int>::min() + 1900)
        return false;
    // mktime moves a skipped time past the gap and takes either instant of a
    // repeated one: each reading as standard and as summer time is kept only
    // when the clock shows `local` at it.
    bool found = false;
    std::int64_t chosen = 0;
    for (const int isDst : {1, 0})
    {
        std::tm tm{};
        tm.tm_year = local.year - 1900;
        tm.tm_mon = local.month - 1;
        tm.tm_mday = local.day;
        tm.tm_hour = local.hour;
        tm.tm_min = local.minute;
        tm.tm_sec = local.second;
        tm.tm_isdst = isDst;
        // -1 is no failure when the clock shows `local` at it (the last second of 1969 in UTC).
        const auto t = static_cast<std::int64_t>(std::mktime(&tm));
        std::tm at{};
        if (!CDateTimeFormat::ToLocalTime(t, &at))
            continue;
        if (!(LocalOf(at) == local))
            continue;
        const bool wanted = dst < 0 ? !found || t < chosen : (at.tm_isdst > 0) == (dst > 0);
        if (!found || wanted)
            chosen = t;
        found = true;
    }
    if (found)
        *seconds = chosen;
    return found;
}

CDateTimeShift::SLocal CDateTimeShift::Combine(const SLocal& date, const SLocal& timeOfDay)
{
    return SLocal{date.year, date.month, date.day, timeOfDay.hour, timeOfDay.minute, timeOfDay.second};
}

std::int64_t CDateTimeShift::Offset(std::int64_t original, const SLocal& picked)
{
    // Untouched fields move nothing, whichever instant the clock time names.
    std::tm was{};
    const bool known = CDateTimeFormat::ToLocalTime(original, &was);
    if (known && picked == LocalOf(was))
        return 0;
    std::int64_t target = 0;
    std::int64_t offset = 0;
    if (!FromLocal(picked, &target, known ? (was.tm_isdst > 0 ? 1 : 0) : -1) ||
        __builtin_sub_overflow(target, original, &offset))
        return 0;
    return offset;
}

std::wstring CDateTimeShift::WithSeconds(const std::wstring& timePattern)
{
    std::wstring result;
    for (std::size_t i = 0; i < timePattern.size();)
    {
        if (timePattern.compare(i, 2, L"mm") == 0)
        {
            result += L"mm:ss";
            i += 2;
        }
        else
            result += timePattern[i++];
    }
    return result;
}
