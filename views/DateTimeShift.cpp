#include "views/DateTimeShift.h"

#include "views/DateTimeFormat.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{

CDateTimeShift::SLocal LocalOf(const std::tm& tm)
{
    return CDateTimeShift::SLocal{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                  tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

/// Days from 1 January 1970 to the date, in the proleptic Gregorian calendar.
std::int64_t DaysSinceEpoch(std::int64_t year, std::int64_t month, std::int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

/// An instant the clock shows `local` at, with the zone's offset from UTC and
/// daylight saving there.
struct SInstant
{
    std::int64_t seconds;
    long utcOffset;
    bool dst;
};

/// Every instant the clock shows `local` at, earliest first: none where the
/// clock skips it, two or more where it shows it more than once. A zone may
/// move its standard offset back with daylight saving unchanged, so the
/// instants are found by the offsets in force around the time, not by the
/// daylight-saving flag.
std::vector<SInstant> InstantsOf(const CDateTimeShift::SLocal& local)
{
    std::vector<SInstant> found;
    if (local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31 || local.hour < 0 ||
        local.hour > 23 || local.minute < 0 || local.minute > 59 || local.second < 0 || local.second > 60)
        return found;
    // The clock time read as UTC: every instant showing it lies within a day
    // of it, as no zone is a day away from UTC.
    const std::int64_t wall = DaysSinceEpoch(local.year, local.month, local.day) * 86400 + local.hour * 3600 +
                              local.minute * 60 + local.second;
    constexpr std::int64_t kDay = 86400;
    constexpr std::int64_t kProbeStep = 900; // finer than any offset in use lasts
    std::vector<long> offsets;
    for (std::int64_t probe = wall - kDay; probe <= wall + kDay; probe += kProbeStep)
    {
        std::tm at{};
        if (CDateTimeFormat::ToLocalTime(probe, &at) &&
            std::find(offsets.begin(), offsets.end(), at.tm_gmtoff) == offsets.end())
            offsets.push_back(at.tm_gmtoff);
    }
    for (const long offset : offsets)
    {
        const std::int64_t t = wall - offset;
        std::tm at{};
        if (CDateTimeFormat::ToLocalTime(t, &at) && LocalOf(at) == local &&
            std::none_of(found.begin(), found.end(), [t](const SInstant& i) { return i.seconds == t; }))
            found.push_back({t, at.tm_gmtoff, at.tm_isdst > 0});
    }
    std::sort(found.begin(), found.end(),
              [](const SInstant& a, const SInstant& b) { return a.seconds < b.seconds; });
    return found;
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
    const std::vector<SInstant> instants = InstantsOf(local);
    if (instants.empty())
        return false;
    const auto wanted = std::find_if(instants.begin(), instants.end(),
                                     [dst](const SInstant& i) { return dst >= 0 && i.dst == (dst > 0); });
    *seconds = (wanted != instants.end() ? *wanted : instants.front()).seconds;
    return true;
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
    const std::vector<SInstant> instants = InstantsOf(picked);
    if (instants.empty())
        return 0;
    // Of the instants that show the clock time, the one with the original's
    // offset from UTC, else with its daylight saving, else the earliest.
    auto chosen = instants.begin();
    if (known)
    {
        const auto sameOffset =
            std::find_if(instants.begin(), instants.end(),
                         [&was](const SInstant& i) { return i.utcOffset == was.tm_gmtoff; });
        const auto sameDst = std::find_if(instants.begin(), instants.end(),
                                          [&was](const SInstant& i) { return i.dst == (was.tm_isdst > 0); });
        chosen = sameOffset != instants.end() ? sameOffset : sameDst != instants.end() ? sameDst : chosen;
    }
    std::int64_t offset = 0;
    if (__builtin_sub_overflow(chosen->seconds, original, &offset))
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
