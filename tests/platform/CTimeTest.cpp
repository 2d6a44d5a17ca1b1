#include "platform/CTime.h"
#include "platform/LocalTimeMemo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{

// Runs the body in a zone with daylight-saving changes, then puts the process's zone back.
class CTimeZoneTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        m_bHadZone = std::getenv("TZ") != nullptr;
        ::setenv("TZ", GetParam(), 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (m_bHadZone)
            ::setenv("TZ", m_saved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    static int64_t WithMktime(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        parts.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&parts));
    }

private:
    std::string m_saved;
    bool m_bHadZone = false;
};

TEST_P(CTimeZoneTest, LocalFieldsGiveWhatMktimeGives)
{
    struct Fields
    {
        int year, month, day, hour, minute, second;
    };
    const Fields cases[] = {
        {2024, 3, 10, 1, 59, 59}, {2024, 3, 10, 2, 30, 0},  {2024, 3, 10, 3, 0, 0},   // a missing hour
        {2024, 11, 3, 0, 59, 59}, {2024, 11, 3, 1, 30, 0},  {2024, 11, 3, 2, 0, 0},   // a doubled hour
        {2024, 4, 7, 2, 30, 0},   {2024, 10, 6, 2, 0, 0},                             // the south's changes
        {2000, 1, 1, 0, 0, 0},    {1980, 1, 1, 0, 0, 0},    {2037, 12, 31, 23, 59, 59},
        {2019, 7, 15, 12, 0, 0},  {2019, 2, 30, 25, 61, 61}, {2019, 13, 1, 0, 0, 0},  // fields that carry over
        {1970, 1, 1, 0, 0, 0},    {2100, 6, 1, 0, 0, 0},
    };
    for (const Fields& f : cases)
        EXPECT_EQ(CTime(f.year, f.month, f.day, f.hour, f.minute, f.second).GetTime(),
                  WithMktime(f.year, f.month, f.day, f.hour, f.minute, f.second))
            << GetParam() << " " << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute;

    // Every hour of two years round-trips through the local fields.
    for (int64_t t = WithMktime(2023, 1, 1, 0, 0, 0); t < WithMktime(2025, 1, 1, 0, 0, 0); t += 3600)
    {
        const std::tm local = CTime(t).Local();
        ASSERT_EQ(CTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec)
                      .GetTime(),
                  WithMktime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec))
            << GetParam() << " at " << t;
    }
}

// The memo's zones include one that counts leap seconds.
class CTimeMemoTest : public CTimeZoneTest
{
};

// With a memo of the days met, every conversion gives what the time zone gives without one:
// around the changes, on the days before and after them, and far from 1970 on either side.
TEST_P(CTimeMemoTest, AMemoOfTheDaysGivesWhatTheZoneGives)
{
    const CLocalTimeMemo days;
    const CLocalTimeMemo inner; // leaves the work to the outer one
    std::vector<int64_t> times;
    for (int64_t t = WithMktime(2023, 12, 30, 0, 0, 0); t < WithMktime(2025, 1, 2, 0, 0, 0); t += 1800 + 7)
        times.push_back(t);
    for (const int64_t t : {int64_t{-1}, int64_t{0}, int64_t{-86400 * 400 - 3}, int64_t{951782400 + 43210},
                            int64_t{4102444800 - 1}, int64_t{-2208988800 + 5}})
        times.push_back(t);
    for (const int64_t t : times)
    {
        const std::time_t plain = static_cast<std::time_t>(t);
        std::tm expected{};
        localtime_r(&plain, &expected);
        const std::tm local = CTime(t).Local();
        const auto fields = [](const std::tm& parts) {
            return std::vector<long>{parts.tm_year, parts.tm_mon,  parts.tm_mday,  parts.tm_hour, parts.tm_min,
                                     parts.tm_sec,  parts.tm_wday, parts.tm_yday, parts.tm_isdst, parts.tm_gmtoff};
        };
        ASSERT_EQ(fields(local), fields(expected)) << GetParam() << " at " << t;
        ASSERT_EQ(CTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec)
                      .GetTime(),
                  WithMktime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec))
            << GetParam() << " at " << t;
    }
    // A garbled count of seconds (an old index line's Changed field) beyond any year the zone can
    // break down reads as it does without a memo.
    for (const int64_t t : {INT64_MAX, INT64_MIN, int64_t{100000000000000000}, int64_t{-100000000000000000}})
    {
        const std::time_t plain = static_cast<std::time_t>(t);
        std::tm expected{};
        localtime_r(&plain, &expected);
        const std::tm local = CTime(t).Local();
        EXPECT_EQ((std::array<int, 4>{local.tm_year, local.tm_mon, local.tm_mday, local.tm_hour}),
                  (std::array<int, 4>{expected.tm_year, expected.tm_mon, expected.tm_mday, expected.tm_hour}))
            << GetParam() << " at " << t;
    }
    // Fields that carry over, as mktime carries them.
    for (const auto& f : std::vector<std::array<int, 6>>{{2019, 2, 30, 25, 61, 61}, {2024, 3, 0, -1, 0, 0},
                                                          {2024, 13, 1, 0, 0, 0},   {2024, 11, 3, 1, 30, 0}})
        EXPECT_EQ(CTime(f[0], f[1], f[2], f[3], f[4], f[5]).GetTime(), WithMktime(f[0], f[1], f[2], f[3], f[4], f[5]))
            << GetParam() << " " << f[0] << "-" << f[1] << "-" << f[2] << " " << f[3];
}

INSTANTIATE_TEST_SUITE_P(Zones, CTimeZoneTest,
                         ::testing::Values("America/New_York", "Australia/Lord_Howe", "Europe/Berlin", "UTC"));
INSTANTIATE_TEST_SUITE_P(Zones, CTimeMemoTest,
                         ::testing::Values("America/New_York", "Australia/Lord_Howe", "Europe/Berlin", "UTC",
                                           "right/Europe/Berlin"));

} // namespace
