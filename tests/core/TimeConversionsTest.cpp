/*
 * Checks the conversions between CTime, milliseconds of the day and text, the tolerance windows
 * for comparing two times, and the clamping helpers. Tests that build or print local times run in
 * a fixture that swaps the process's TZ variable for a fixed zone and puts the old one back
 * afterwards. The others work on plain integers or absolute seconds, so the machine's zone does
 * not matter to them. The file-time test makes its own folder and removes it at the end.
 */
#include "core/TimeConversions.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{
// Local-time results depend on the zone: pin one with daylight saving and restore the old one.
class TimeConversionsLocal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string, because the pointer getenv returns may not stay valid past the
        // setenv below.
        if (const char* old = std::getenv("TZ"))
            m_oldZone = old;
        // Spelled out as a rule, so no zone database is needed: UTC-5, with daylight saving from
        // the second Sunday of March to the first Sunday of November.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    void TearDown() override
    {
        // An empty optional means TZ was not set at all, which is restored by unsetting it and not
        // by an empty value.
        if (m_oldZone)
            setenv("TZ", m_oldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_oldZone;
};
} // namespace

TEST_F(TimeConversionsLocal, MsToTimeIsATimeOfDayOnTheFirstOf2000)
{
    // 1 * 3600000 + 2 * 60000 + 3 * 1000 = 3723000.
    const CTime time = MsToTime(3723000);
    EXPECT_EQ(FormatDateTime(time), "01/01/2000 01:02:03");
    EXPECT_EQ(TimeOfDayMs(time), 3723000);

    // A day or more carries over into the next days instead of failing.
    const CTime later = MsToTime(90061000);
    // 90061000 - 86400000 leaves 3661000 ms, which is 01:01:01 on the second day.
    EXPECT_EQ(FormatDateTime(later), "01/02/2000 01:01:01");
    EXPECT_EQ(TimeOfDayMs(later), 3661000);
}

TEST_F(TimeConversionsLocal, TimeOfDayIsTheLocalClockEvenOnADaylightSavingDay)
{
    // On the spring-forward day noon is 11 hours after midnight, yet its time of day is 12:00.
    EXPECT_EQ(TimeOfDayMs(CTime(2021, 3, 14, 12, 0, 0)), 12 * 3600000);
    EXPECT_EQ(TimeOfDayMs(CTime(2021, 7, 4, 23, 59, 59)), 86399000);
}

TEST_F(TimeConversionsLocal, FormatDateTimeIsMonthFirstLocalTime)
{
    EXPECT_EQ(FormatDateTime(CTime(2019, 3, 5, 14, 7, 9)), "03/05/2019 14:07:09");
    const CTime summer(2021, 7, 4, 9, 0, 0);
    EXPECT_EQ(FormatDateTime(summer), "07/04/2021 09:00:00");
}

TEST(FormatMsAsTime, HoursWrapAtADayAndMillisecondsAreDropped)
{
    const struct
    {
        int ms;
        const char* expected;
    } cases[] = {
        {0, "00:00:00"},
        {3723999, "01:02:03"},
        {86399999, "23:59:59"},
        {90061000, "01:01:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMsAsTime(c.ms), c.expected) << c.ms;
}

TEST(IsTimeInWindow, SameWithinASecondOrShiftedByAnHourOrHalfHour)
{
    // Differences of 0, 1800 and 3600 seconds pass, each give or take one second: 1799 to 1801
    // pass, 1798 and 1802 do not. Two hours is already too far.
    const struct
    {
        int64_t difference;
        bool bExpected;
    } cases[] = {
        {0, true},     {1, true},     {2, false},    {1798, false}, {1799, true},
        {1800, true},  {1801, true},  {1802, false}, {3598, false}, {3599, true},
        {3600, true},  {3601, true},  {3602, false}, {7200, false},
    };
    const CTime reference(1'600'000'000);
    for (const auto& c : cases)
    {
        // The window is symmetrical, so each difference is tried in both directions and with the
        // arguments swapped.
        for (const int64_t sign : {1, -1})
        {
            const CTime candidate = reference + sign * c.difference;
            EXPECT_EQ(IsTimeInWindow(reference, candidate), c.bExpected) << sign * c.difference;
            EXPECT_EQ(IsTimeInWindow(candidate, reference), c.bExpected) << "swapped";
        }
    }
}

TEST(IsFileTimeInWindow, ComparesTheModificationTime)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("station-filetime-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "cut.wav").string();
    std::ofstream(path) << "x";

    const CTime modified(1'600'000'000);
    const utimbuf times{modified.GetTime(), modified.GetTime()};
    ASSERT_EQ(utime(path.c_str(), &times), 0);

    // The flag is picked so that an unreadable file would give the opposite answer in each of
    // these three checks; passing proves the time was really read.
    EXPECT_TRUE(IsFileTimeInWindow(path, modified + 3600, true));
    EXPECT_TRUE(IsFileTimeInWindow(path, modified - 1, true));
    EXPECT_FALSE(IsFileTimeInWindow(path, modified + 2, false));

    // A file that cannot be read answers the inverse of the missing flag.
    const std::string missing = (folder / "gone.wav").string();
    EXPECT_TRUE(IsFileTimeInWindow(missing, modified, false));
    EXPECT_FALSE(IsFileTimeInWindow(missing, modified, true));

    std::filesystem::remove_all(folder);
}

TEST(ClampDateTimeFields, LimitsEachGivenField)
{
    // Each field starts one step outside its range, so a bound that is off by one shows.
    int year = 1979, month = 0, day = 32, hour = 24, minute = -1, second = 60;
    ClampDateTimeFields(&year, &month, &day, &hour, &minute, &second);
    EXPECT_EQ(year, 1980);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 31);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(second, 59);

    year = 2040;
    month = 13;
    day = 15;
    // Fields passed as null are left out, and a day already in range stays as it is.
    ClampDateTimeFields(&year, &month, &day, nullptr, nullptr, nullptr);
    EXPECT_EQ(year, 2037);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 15);
}

TEST(Clamp, TakesLowHighThenValue)
{
    EXPECT_EQ(Clamp(1, 12, 0), 1);
    EXPECT_EQ(Clamp(1, 12, 13), 12);
    EXPECT_EQ(Clamp(1, 12, 7), 7);
}
