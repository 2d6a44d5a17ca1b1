/*
 * Checks a profiler that adds up time in numbered slots, and a scope tracer that writes indented
 * start and end lines to a file. The profiler reads an injected counter that moves only when a
 * test changes it, so intervals are exact: Start sets the reference point, and Mark gives the time
 * since then, or since the previous mark, to its slot. The tracer's times come from the real
 * clock, so its output is matched by pattern.
 */
#include "core/CScopeTrace.h"
#include "core/CTimers.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

// A profiler on a counter that the test moves by hand, in microseconds.
class CTimersTest : public ::testing::Test
{
protected:
    // Declared before the profiler, because members are initialised in order and the profiler's
    // lambda reads this counter.
    int64_t now = 1000;
    CTimers timers{[this] { return now; }, 1000000};
};

TEST_F(CTimersTest, MarkAddsTheTimeSinceThePreviousMark)
{
    timers.Start();
    now += 2000;
    timers.Mark(3);
    now += 3000;
    timers.Mark(3);
    EXPECT_EQ(timers.GetHits(3), 2);
    EXPECT_EQ(timers.GetMsec(3), 5);
    EXPECT_EQ(timers.GetUsec(3), 5000);

    // A mark of another slot in between takes that interval for itself.
    timers.ResetAll();
    timers.Start();
    now += 2000;
    timers.Mark(4);
    now += 3000;
    timers.Mark(3);
    EXPECT_EQ(timers.GetMsec(4), 2);
    EXPECT_EQ(timers.GetMsec(3), 3);
    EXPECT_EQ(timers.GetTotalUsec(), 5000);
    EXPECT_EQ(timers.GetTotalMsec(), 5);

    // The total follows the slots: without slot 4's 2000 usec, only the 3000 of slot 3 remain.
    timers.Reset(4);
    EXPECT_EQ(timers.GetHits(4), 0);
    EXPECT_EQ(timers.GetTotalUsec(), 3000);
    timers.Mark(40); // outside the slots: ignored
    timers.Mark(-1);
    EXPECT_EQ(timers.GetTotalUsec(), 3000);
}

TEST_F(CTimersTest, DisabledProfilerFreezesButStillReadsSlots)
{
    timers.Start();
    now += 7000;
    timers.Mark(0);
    timers.SetEnabled(false);
    now += 1000;
    timers.Mark(0);
    // Has no effect while the profiler is disabled. Slot 0 still reads 7 msec, and the total is
    // 7000 again after enabling, so neither this reset nor the mark after 1000 more counts reached
    // the slot.
    timers.ResetAll();
    EXPECT_EQ(timers.GetMsec(0), 7);
    EXPECT_EQ(timers.GetTotalUsec(), 0);
    EXPECT_EQ(timers.GetReport(), "");
    timers.SetEnabled(true);
    EXPECT_EQ(timers.GetTotalUsec(), 7000);
}

TEST_F(CTimersTest, ReportHasALinePerSlotAndTheTotal)
{
    timers.Start();
    now += 5000;
    timers.Mark(3);
    const std::string report = timers.GetReport();
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 42); // 40 slots, total, blank line
    EXPECT_NE(report.find("    00:    0 msec        0 usec\n"), std::string::npos);
    EXPECT_NE(report.find("    03:    5 msec     5000 usec\n"), std::string::npos);
    EXPECT_NE(report.find("    39:    0 msec        0 usec\n"), std::string::npos);
    EXPECT_TRUE(report.ends_with(" Total:    5 msec     5000 usec\n\n"));
}

TEST(CTimersConversionTest, MultipliesBeforeDividingWithoutOverflow)
{
    int64_t counts = 0;
    // One count at frequency 3 is 333 msec; dividing first would give 0. 25 counts at 10000000 are
    // 2.5 usec, cut to 2. In the last case 2^62 times 1000000 does not fit in 64 bits, yet the
    // result must be exact.
    const struct
    {
        int64_t frequency;
        int64_t counts;
        int64_t msec;
        int64_t usec;
    } cases[] = {
        {3, 1, 333, 333333},
        {10000000, 25, 0, 2},
        {1000000000, int64_t{1} << 62, 4611686018427LL, 4611686018427387LL}, // 53 days in ns
    };
    for (const auto& c : cases)
    {
        // Back to zero before Start, so that the interval marked below is exactly c.counts.
        counts = 0;
        CTimers timers([&counts] { return counts; }, c.frequency);
        timers.Start();
        counts = c.counts;
        timers.Mark(1);
        EXPECT_EQ(timers.GetMsec(1), c.msec) << c.frequency;
        EXPECT_EQ(timers.GetUsec(1), c.usec) << c.frequency;
    }
}

TEST_F(CTimersTest, ResetAllDeletesTheReportFile)
{
    TestFolder folder;
    const std::string path = folder.Path("Log.txt");
    timers.SetReportFile(path);
    timers.AppendReport();
    // The file must be seen to exist first, or its absence after ResetAll would prove nothing.
    EXPECT_TRUE(std::filesystem::exists(path));
    timers.ResetAll();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(CScopeTraceTest, NestedTracesIndentAndCloseInsideOut)
{
    TestFolder folder;
    const std::string path = folder.Path("trace.txt");
    {
        // A trace writes its "took" line when it is destroyed, so the braces set the order of the
        // lines: Scan closes before Deep starts, and Load closes last.
        CScopeTrace outer(path, "Load");
        {
            CScopeTrace inner(path, "Scan");
        }
        {
            // No file: nothing written, but the depth is still counted.
            CScopeTrace silent("", "Silent");
            // Depth is 2 here, from outer and silent, which gives the eight spaces expected before
            // "Deep" against four before "Scan".
            CScopeTrace deeper(path, "Deep");
        }
    }
    const std::string text = TestFolder::Read(path);
    const std::regex expected(
        R"(\d\d:\d\d: Load starting\.\r\n)"
        R"(    \d\d:\d\d: Scan starting\.\r\n)"
        R"(    \d\d:\d\d - \d\d:\d\d: Scan took \d+ msec\.\r\n)"
        R"(        \d\d:\d\d: Deep starting\.\r\n)"
        R"(        \d\d:\d\d - \d\d:\d\d: Deep took \d+ msec\.\r\n)"
        R"(\d\d:\d\d - \d\d:\d\d: Load took \d+ msec\.\r\n)");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;

    // Back at depth 0 once all are gone.
    { CScopeTrace again(path, "Again"); }
    EXPECT_TRUE(TestFolder::Read(path).find("\n\\d") == std::string::npos);
    // Later traces append to the same file, so cutting off the length read earlier leaves just the
    // lines of "Again".
    const std::string after = TestFolder::Read(path).substr(text.size());
    EXPECT_TRUE(std::regex_match(after, std::regex(R"(\d\d:\d\d: Again starting\.\r\n\d\d:\d\d - .*\r\n)"))) << after;
}

} // namespace
