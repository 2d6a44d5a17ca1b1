#include "platform/CTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(Zones, CTimeZoneTest,
                         ::testing::Values("America/New_York", "Australia/Lord_Howe", "Europe/Berlin", "UTC"));

} // namespace
