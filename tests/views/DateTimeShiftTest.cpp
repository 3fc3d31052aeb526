// The date and time shift of the date/time dialog, in a zone with daylight
// saving: the picked wall-clock time is what the series shows afterwards.

#include "views/DateTimeShift.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

namespace
{

using SLocal = CDateTimeShift::SLocal;

/// The process in a time zone while it lives, the zone before put back after.
class CZone
{
public:
    explicit CZone(const char* zone)
    {
        if (const char* was = std::getenv("TZ"))
            m_saved = was;
        else
            m_unset = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CZone()
    {
        if (m_unset)
            unsetenv("TZ");
        else
            setenv("TZ", m_saved.c_str(), 1);
        tzset();
    }
    CZone(const CZone&) = delete;
    CZone& operator=(const CZone&) = delete;

private:
    std::string m_saved;
    bool m_unset = false;
};

/// Runs the test in Central European time.
class CDateTimeShiftTest : public ::testing::Test
{
private:
    CZone m_zone{"Europe/Berlin"};
};

TEST_F(CDateTimeShiftTest, TheOffsetReachesThePickedWallClockTime)
{
    struct SCase
    {
        const char* what;
        std::int64_t original;
        SLocal picked;
        std::int64_t offset;
    };
    // The instants are the UTC seconds of the local times named.
    const SCase cases[] = {
        {"winter to summer, same clock time: whole days less the hour gained",
         1673773200, // 2023-01-15 10:00 CET
         {2023, 7, 15, 10, 0, 0},
         1689408000 - 1673773200},
        {"summer to winter, same clock time: whole days and the hour back",
         1689408000, // 2023-07-15 10:00 CEST
         {2023, 1, 15, 10, 0, 0},
         1673773200 - 1689408000},
        {"the time of day only", 1673773200, {2023, 1, 15, 14, 30, 15}, 4 * 3600 + 30 * 60 + 15},
        {"two clock hours over the spring change are one real hour",
         1679790600, // 2023-03-26 01:30 CET
         {2023, 3, 26, 3, 30, 0},
         3600},
        {"two clock hours over the autumn change are three real hours",
         1698535800, // 2023-10-29 01:30 CEST
         {2023, 10, 29, 3, 30, 0},
         3 * 3600},
        {"back over a year's end", 1673773200, {2022, 12, 31, 23, 59, 59}, 1672527599 - 1673773200},
        {"nothing picked differently", 1689452100, {2023, 7, 15, 22, 15, 0}, 0},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CDateTimeShift::Offset(c.original, c.picked), c.offset) << c.what;
        // The shifted series shows the picked time on the clock.
        SLocal shown;
        ASSERT_TRUE(CDateTimeShift::ToLocal(c.original + c.offset, &shown)) << c.what;
        EXPECT_EQ(shown, c.picked) << c.what;
    }
}

TEST_F(CDateTimeShiftTest, AClockTimeShownTwiceTakesTheOriginalsDaylightSaving)
{
    struct SCase
    {
        const char* what;
        std::int64_t original;
        SLocal picked;
        std::int64_t offset;
    };
    // On 27 October 2024 the clock shows 02:00 to 03:00 twice: summer time first.
    constexpr std::int64_t kFirst = 1729989000;  // 02:30 CEST
    constexpr std::int64_t kSecond = 1729992600; // 02:30 CET
    constexpr std::int64_t kWinter = 1705282200; // 2024-01-15 02:30 CET
    constexpr std::int64_t kSummer = 1721003400; // 2024-07-15 02:30 CEST
    const SCase cases[] = {
        {"the first 02:30 untouched", kFirst, {2024, 10, 27, 2, 30, 0}, 0},
        {"the second 02:30 untouched", kSecond, {2024, 10, 27, 2, 30, 0}, 0},
        {"seconds later in the first 02:30", kFirst, {2024, 10, 27, 2, 30, 15}, 15},
        {"seconds earlier in the first 02:30", kFirst, {2024, 10, 27, 2, 29, 45}, -15},
        {"seconds later in the second 02:30", kSecond, {2024, 10, 27, 2, 30, 15}, 15},
        {"from winter to the repeated hour: the standard time one",
         kWinter,
         {2024, 10, 27, 2, 30, 0},
         kSecond - kWinter},
        {"from summer to the repeated hour: the summer time one",
         kSummer,
         {2024, 10, 27, 2, 30, 0},
         kFirst - kSummer},
        {"winter to summer, same clock time: whole days on the clock",
         kWinter,
         {2024, 7, 15, 2, 30, 0},
         182 * 86400 - 3600},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CDateTimeShift::Offset(c.original, c.picked), c.offset) << c.what;
        SLocal shown;
        ASSERT_TRUE(CDateTimeShift::ToLocal(c.original + c.offset, &shown)) << c.what;
        EXPECT_EQ(shown, c.picked) << c.what;
    }

    // Asked for either instant, or for the earlier.
    for (const auto& [dst, instant] : {std::pair{1, kFirst}, std::pair{0, kSecond}, std::pair{-1, kFirst}})
    {
        std::int64_t found = 0;
        ASSERT_TRUE(CDateTimeShift::FromLocal({2024, 10, 27, 2, 30, 0}, &found, dst)) << dst;
        EXPECT_EQ(found, instant) << dst;
    }
}

TEST_F(CDateTimeShiftTest, AClockTimeSkippedInSpringNamesNoInstantAndMovesNothing)
{
    struct SCase
    {
        SLocal local;
        bool onClock;
    };
    // On 31 March 2024 the clock goes from 02:00 straight to 03:00.
    const SCase cases[] = {
        {{2024, 3, 31, 1, 59, 59}, true},  {{2024, 3, 31, 2, 0, 0}, false}, {{2024, 3, 31, 2, 30, 0}, false},
        {{2024, 3, 31, 2, 59, 59}, false}, {{2024, 3, 31, 3, 0, 0}, true},  {{2024, 3, 30, 2, 30, 0}, true},
    };
    constexpr std::int64_t kBefore = 1711845000; // 2024-03-31 01:30 CET
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.local.day << " March " << c.local.hour << ":" << c.local.minute
                                        << ":" << c.local.second);
        std::int64_t instant = 0;
        EXPECT_EQ(CDateTimeShift::FromLocal(c.local, &instant), c.onClock);
        if (!c.onClock)
        {
            EXPECT_EQ(CDateTimeShift::Offset(kBefore, c.local), 0) << "not stored as another time";
            continue;
        }
        SLocal back;
        ASSERT_TRUE(CDateTimeShift::ToLocal(instant, &back));
        EXPECT_EQ(back, c.local);
    }
}

TEST_F(CDateTimeShiftTest, TheLocalClockOfAnInstantAndBack)
{
    SLocal local;
    ASSERT_TRUE(CDateTimeShift::ToLocal(1689452100, &local));
    EXPECT_EQ(local, (SLocal{2023, 7, 15, 22, 15, 0}));
    std::int64_t back = 0;
    ASSERT_TRUE(CDateTimeShift::FromLocal(local, &back));
    EXPECT_EQ(back, 1689452100);

    // One second before 1970 is an instant like any other, not a failure.
    ASSERT_TRUE(CDateTimeShift::ToLocal(-1, &local));
    ASSERT_TRUE(CDateTimeShift::FromLocal(local, &back));
    EXPECT_EQ(back, -1);
}

// Zones whose clocks go back with no change of daylight saving (a standard
// offset moved back), by half an hour, or in the southern autumn: a time
// shown twice is reached by the instant with the original's offset from UTC,
// either one of the two, and the series shows the picked time afterwards.
TEST(CDateTimeShift, EveryZoneReachesTheInstantWithTheOriginalsOffset)
{
    struct SCase
    {
        const char* zone;
        const char* what;
        std::int64_t original;
        SLocal picked;
        std::int64_t offset;
    };
    const SCase cases[] = {
        {"Europe/Berlin",
         "seconds later in the second 02:30 of the autumn change",
         1729992600,
         {2024, 10, 27, 2, 30, 15},
         15},
        {"Europe/Berlin", "over the spring change", 1711845000, {2024, 3, 31, 3, 30, 0}, 3600},
        // 29 February 2024: +06 becomes +05 at midnight, 23:00 to 24:00 shown twice.
        {"Asia/Almaty", "seconds later in the second 23:30", 1709231400, {2024, 2, 29, 23, 30, 15}, 15},
        {"Asia/Almaty", "seconds later in the first 23:30", 1709227800, {2024, 2, 29, 23, 30, 15}, 15},
        {"Asia/Almaty",
         "from the day before: the first 23:30",
         1709141400,
         {2024, 2, 29, 23, 30, 0},
         1709227800 - 1709141400},
        {"Asia/Almaty",
         "from the day after: the second 23:30",
         1709317800,
         {2024, 2, 29, 23, 30, 0},
         1709231400 - 1709317800},
        // 26 October 2014: +04 becomes +03 at 02:00, 01:00 to 02:00 shown twice.
        {"Europe/Moscow", "seconds later in the second 01:30", 1414276200, {2014, 10, 26, 1, 30, 15}, 15},
        {"Europe/Moscow",
         "from summer: the first 01:30",
         1404163800,
         {2014, 10, 26, 1, 30, 0},
         1414272600 - 1404163800},
        {"Europe/Moscow",
         "from winter: the second 01:30",
         1417386600,
         {2014, 10, 26, 1, 30, 0},
         1414276200 - 1417386600},
        // 15 February 2026: +01 becomes +00 for Ramadan at 03:00, 02:00 to 03:00 shown twice.
        {"Africa/Casablanca", "seconds later in the second 02:30", 1771122600, {2026, 2, 15, 2, 30, 15}, 15},
        {"Africa/Casablanca",
         "from January: the first 02:30",
         1768008600,
         {2026, 2, 15, 2, 30, 0},
         1771119000 - 1768008600},
        {"Africa/Casablanca",
         "from Ramadan: the second 02:30",
         1772332200,
         {2026, 2, 15, 2, 30, 0},
         1771122600 - 1772332200},
        // 7 April 2024: +11 becomes +10:30 at 02:00, 01:30 to 02:00 shown twice.
        {"Australia/Lord_Howe", "seconds later in the second 01:45", 1712416500, {2024, 4, 7, 1, 45, 15}, 15},
        {"Australia/Lord_Howe",
         "seconds earlier in the first 01:45",
         1712414700,
         {2024, 4, 7, 1, 44, 45},
         -15},
        {"Australia/Lord_Howe",
         "an hour on the clock over the spring change is half an hour",
         1728141300,
         {2024, 10, 6, 2, 45, 0},
         1800},
        // 7 April 2024: summer time ends at 03:00, 02:00 to 03:00 shown twice.
        {"Australia/Sydney", "seconds later in the second 02:30", 1712421000, {2024, 4, 7, 2, 30, 15}, 15},
        {"Australia/Sydney",
         "summer to winter, same clock time: whole days and the hour back",
         1705273200,
         {2024, 7, 15, 10, 0, 0},
         1721001600 - 1705273200},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.zone << ": " << c.what);
        const CZone zone(c.zone);
        EXPECT_EQ(CDateTimeShift::Offset(c.original, c.picked), c.offset);
        SLocal shown;
        ASSERT_TRUE(CDateTimeShift::ToLocal(c.original + c.offset, &shown));
        EXPECT_EQ(shown, c.picked);
    }

    // A time the southern spring skips names no instant.
    const CZone sydney("Australia/Sydney");
    std::int64_t skipped = 0;
    EXPECT_FALSE(CDateTimeShift::FromLocal({2024, 10, 6, 2, 30, 0}, &skipped));
    EXPECT_EQ(CDateTimeShift::Offset(1728142200, {2024, 10, 6, 2, 30, 0}), 0);
}

TEST(CDateTimeShift, ThePickedDateTakesThePickedTimeOfDay)
{
    EXPECT_EQ(CDateTimeShift::Combine({2024, 2, 29, 1, 2, 3}, {1999, 12, 31, 23, 58, 57}),
              (SLocal{2024, 2, 29, 23, 58, 57}));
}

TEST(CDateTimeShift, TimePatternsGainSeconds)
{
    EXPECT_EQ(CDateTimeShift::WithSeconds(L"HH:mm"), L"HH:mm:ss");
    EXPECT_EQ(CDateTimeShift::WithSeconds(L"h:mm tt"), L"h:mm:ss tt");
    EXPECT_EQ(CDateTimeShift::WithSeconds(L"h:mmt"), L"h:mm:sst");
    EXPECT_EQ(CDateTimeShift::WithSeconds(L"H"), L"H");
}

} // namespace
