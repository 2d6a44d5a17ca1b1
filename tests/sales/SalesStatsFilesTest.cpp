// The callers' statistics files and the events' totals on real files, one test folder each.
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"

#include "platform/FileShare.h"

#include "SalesTimeZone.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Gives each test its own statistics folders, a clock that stands still at m_now and a list in
// place of message boxes. A test writes files as a workstation would have left them, runs a
// CSalesUtility on m_app, and compares the figures, the exact file text and the messages.
class SalesStatsFilesTest : public ::testing::Test
{
protected:
    SalesStatsFilesTest()
    {
        m_app.settings.strStatsFolder = m_folder.Path("stats/");
        m_app.settings.strEventStatsFolder = m_folder.Path("EventStats/");
        m_app.strVersionText = "Version 13.014I";
        // The clock reads m_now at every call, so a test moves to another day by assigning m_now,
        // even after its utility object has been built.
        m_app.now = [this] { return m_now; };
        m_app.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
    }

    std::string CallerFile(const std::string& caller, const std::string& name) const
    {
        // The caller's name follows directly, so strStatsFolder has to end in a slash.
        return m_app.settings.strStatsFolder + caller + "/" + name;
    }
    void WriteCallerFile(const std::string& caller, const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(m_app.settings.strStatsFolder + caller);
        TestFolder::Write(CallerFile(caller, name), text);
    }
    // An account whose newest pitch is a yes of that amount made at that time.
    static SalesEntry AccountWithPitch(int32_t time, const char* amount, char type, int& slot)
    {
        // The type decides how the pitch counts: 'Y' and 'y' as a yes, 'N' as a no, '?' as
        // neither. The caller needs slot as well as the record, because UpdateCallerStats looks
        // the pitch up by its slot.
        SalesEntry record;
        SalesPitch pitch;
        pitch.nTime = time;
        pitch.chType = type;
        SetSalesText(pitch.szAmount, amount);
        SetSalesText(pitch.szCaller, "JS");
        slot = record.AddPitch(pitch);
        return record;
    }

    // Members are built in this order: the zone comes before m_now, whose initial value is
    // computed from local time, and the folder comes before m_app and outlives it.
    ScopedEasternTime m_zone;
    TestFolder m_folder;
    SalesApplication m_app;
    // Wednesday 6 March 2024, 10:00; its week began on Sunday 3 March.
    std::time_t m_now = LocalSeconds(2024, 3, 6, 10, 0);
    std::vector<std::string> m_messages;
};

TEST_F(SalesStatsFilesTest, ACallerWithoutFilesGetsFreshOnesInTheExactForm)
{
    CSalesUtility utility(nullptr, m_app);
    CallerStats stats;
    utility.ReadDailyStats("JS", stats);
    utility.ReadWeeklyStats("JS", stats);
    utility.ReadMonthlyStats("JS", stats);
    utility.ReadYearlyStats("JS", stats);
    // Reading is enough to create a missing file. The version line belongs to the daily file
    // alone, and lines end in CR LF on this platform too.
    EXPECT_EQ(TestFolder::Read(CallerFile("JS", "daily.dat")),
              "03/06/2024\r\nQVVER:Version 13.014I\r\nDTS:0\r\nTD:0\r\nLNCH:0\r\nPNLTY:0\r\nBRK:0\r\n");
    EXPECT_EQ(TestFolder::Read(CallerFile("JS", "weekly.dat")), "03/06/2024\r\nWTS:0\r\nWTD:0\r\nPNLTY:0\r\n");
    EXPECT_EQ(TestFolder::Read(CallerFile("JS", "monthly.dat")),
              "03/06/2024\r\nMTS:0\r\nMAC:0\r\nMAR:0\r\nMTD:0\r\nPNLTY:0\r\n");
    EXPECT_EQ(TestFolder::Read(CallerFile("JS", "yearly.dat")), "03/06/2024\r\nYTS:0\r\nYAC:0\r\nYAR:0\r\nPNLTY:0\r\n");
    EXPECT_TRUE(utility.IsToday(stats));
    EXPECT_TRUE(utility.IsThisWeek(stats));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SalesStatsFilesTest, EachReaderKeepsItsPeriodAndStartsTheNextOne)
{
    // Each row gives one file as found on 6 March 2024, the figure to look at after reading it,
    // and whether the reader must have replaced the file. A file of the current period keeps its
    // text even when it holds damaged numbers: those are corrected in memory only. For example,
    // MAC 2 with MAR -1 counts the no's as 0 and gives 100 percent, and an unparsable YTS does not
    // keep YAC 2 and YAR 1 from giving 67.
    struct Case
    {
        const char* name;
        const char* file;
        const char* text;
        int32_t CallerStats::*figure;
        int32_t expected;
        bool bRewritten;
    } cases[] = {
        {"daily of today", "daily.dat", "03/06/2024\r\nDTS:500\r\n", &CallerStats::DTS, 500, false},
        {"daily of yesterday", "daily.dat", "03/05/2024\r\nDTS:500\r\nTD:7\r\n", &CallerStats::DTS, 0, true},
        {"daily, short form of the sales window", "daily.dat", "03/06/2024\r\nQVVER:x\r\nDTS:5\r\nTD:9\r\n",
         &CallerStats::TD, 9, false},
        {"weekly of this Sunday", "weekly.dat", "03/03/2024\r\nWTS:70\r\nWTD:4\r\n", &CallerStats::WTS, 70, false},
        {"weekly of the Saturday before", "weekly.dat", "03/02/2024\r\nWTS:70\r\n", &CallerStats::WTS, 0, true},
        {"monthly of this month", "monthly.dat", "03/01/2024\r\nMAC:1\r\nMAR:2\r\nMTS:40\r\n", &CallerStats::MonthYesPercent,
         33, false},
        {"monthly a year ago", "monthly.dat", "03/06/2023\r\nMTS:40\r\n", &CallerStats::MTS, 0, true},
        {"monthly, damaged negative no count", "monthly.dat", "03/01/2024\r\nMAC:2\r\nMAR:-1\r\n",
         &CallerStats::MonthYesPercent, 100, false},
        {"yearly, damaged negative counts", "Yearly.dat", "01/01/2024\r\nYAC:-3\r\nYAR:-1\r\n", &CallerStats::YAC, 0,
         false},
        {"yearly without a date", "Yearly.dat", "", &CallerStats::YTS, 0, true},
        {"yearly, unparsable number", "Yearly.dat", "01/01/2024\r\nYTS:abc\r\nYAC:2\r\nYAR:1\r\n",
         &CallerStats::YearYesPercent, 67, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the file of the case before, so that each reader meets just the one file of its
        // own row.
        std::filesystem::remove_all(m_app.settings.strStatsFolder);
        WriteCallerFile("JS", c.file, c.text);
        CSalesUtility utility(nullptr, m_app);
        CallerStats stats;
        const std::string file = c.file;
        // The last branch takes the yearly rows, whose file name is written with a capital Y.
        if (file == "daily.dat")
            utility.ReadDailyStats("JS", stats);
        else if (file == "weekly.dat")
            utility.ReadWeeklyStats("JS", stats);
        else if (file == "monthly.dat")
            utility.ReadMonthlyStats("JS", stats);
        else
            utility.ReadYearlyStats("JS", stats);
        EXPECT_EQ(stats.*c.figure, c.expected);
        const std::string now = TestFolder::Read(CallerFile("JS", c.file));
        // A file counts as rewritten when its text differs from what the case put there, so a kept
        // file must match byte for byte.
        EXPECT_EQ(now != c.text, c.bRewritten) << now;
        if (c.bRewritten)
        {
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the new file begins with today's date.
            EXPECT_EQ(now.rfind("03/06/2024\r\n", 0), 0u) << now;
        }
    }
}

TEST_F(SalesStatsFilesTest, AnExistingYearlyFileIsReadAndWrittenUnderItsOwnName)
{
    WriteCallerFile("JS", "Yearly.dat", "01/02/2024\r\nYTS:900\r\nYAC:3\r\nYAR:1\r\nPNLTY:2\r\n");
    CSalesUtility utility(nullptr, m_app);
    CallerStats stats;
    utility.ReadYearlyStats("JS", stats);
    EXPECT_EQ(stats.YTS, 900);
    // Penalties do not travel in CallerStats: the reader puts them into the utility's dial state,
    // and the write below takes them from there, which is why PNLTY:2 survives.
    EXPECT_EQ(utility.GetSmartDialState().nPenaltiesYear, 2);
    stats.YTS = -5; // never written negative
    utility.WriteYearlyStats("JS", stats);
    std::vector<std::string> names;
    // On a file system that tells upper from lower case, writing to a fixed "yearly.dat" would
    // leave a second file beside the old one, and this listing would show both.
    for (const auto& item : std::filesystem::directory_iterator(m_app.settings.strStatsFolder + "JS"))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Yearly.dat"});
    EXPECT_EQ(TestFolder::Read(CallerFile("JS", "Yearly.dat")), "03/06/2024\r\nYTS:0\r\nYAC:3\r\nYAR:1\r\nPNLTY:2\r\n");
}

TEST_F(SalesStatsFilesTest, TakingBackAPitchChangesOnlyThePeriodsItLiesIn)
{
    // Figures differ from period to period, so that a change made to the wrong file shows up in
    // the checks.
    const auto seed = [&](const std::string& caller) {
        WriteCallerFile(caller, "daily.dat", "03/06/2024\r\nDTS:50\r\nTD:3\r\nLNCH:1\r\nPNLTY:4\r\nBRK:5\r\n");
        WriteCallerFile(caller, "weekly.dat", "03/06/2024\r\nWTS:300\r\nWTD:8\r\n");
        WriteCallerFile(caller, "monthly.dat", "03/06/2024\r\nMTS:400\r\nMAC:3\r\nMAR:1\r\n");
        WriteCallerFile(caller, "yearly.dat", "03/06/2024\r\nYTS:500\r\nYAC:4\r\nYAR:2\r\n");
    };
    seed("JS");
    CSalesUtility utility(nullptr, m_app);
    utility.GetSmartDialState().nBreaksToday = 2; // this workstation's caller's own figure
    int slot = 0;
    const SalesEntry yesterdaysYes = AccountWithPitch(LocalSeconds(2024, 3, 5, 15, 0), "100", 'Y', slot);
    // The final 1 takes the pitch back, 0 adds it. Yesterday, 5 March, lies in this week, month
    // and year but not in today: WTS goes from 300 to 200 and MAC from 3 to 2, while DTS stays at
    // 50.
    utility.UpdateCallerStats("JS", slot, yesterdaysYes, 1);
    CallerStats stats;
    {
        // A second utility does the reading, because ReadDailyStats loads the file's BRK into its
        // own dial state. Done with the first one, it would overwrite the 2 breaks that are
        // checked further down.
        CSalesUtility reader(nullptr, m_app);
        reader.ReadDailyStats("JS", stats);
        reader.ReadWeeklyStats("JS", stats);
        reader.ReadMonthlyStats("JS", stats);
        reader.ReadYearlyStats("JS", stats);
        EXPECT_EQ(reader.GetSmartDialState().nBreaksToday, 5); // the caller's file kept its own
    }
    EXPECT_EQ(stats.DTS, 50);
    EXPECT_EQ(stats.WTS, 200);
    EXPECT_EQ(stats.MTS, 300);
    EXPECT_EQ(stats.YTS, 400);
    EXPECT_EQ(stats.MAC, 2);
    EXPECT_EQ(stats.YAC, 3);
    EXPECT_EQ(stats.TD, 3);
    EXPECT_EQ(utility.GetSmartDialState().nBreaksToday, 2);
    EXPECT_EQ(utility.ClassifyPitchDate(slot, yesterdaysYes), 2);

    // Friday 1 March: a yes of Tuesday 27 February lies in this week and year but not this month.
    m_now = LocalSeconds(2024, 3, 1, 10, 0);
    seed("KT");
    // Dated 1 March to be current under the moved clock, and short on purpose: the lines left out
    // here come back as zeros once the files are written.
    WriteCallerFile("KT", "daily.dat", "03/01/2024\r\nDTS:0\r\n");
    WriteCallerFile("KT", "weekly.dat", "03/01/2024\r\nWTS:300\r\n");
    WriteCallerFile("KT", "monthly.dat", "03/01/2024\r\nMTS:400\r\nMAC:3\r\n");
    WriteCallerFile("KT", "yearly.dat", "03/01/2024\r\nYTS:500\r\nYAC:4\r\n");
    const SalesEntry lastMonthsYes = AccountWithPitch(LocalSeconds(2024, 2, 27, 9, 0), "100", 'y', slot);
    utility.UpdateCallerStats("KT", slot, lastMonthsYes, 1);
    EXPECT_EQ(TestFolder::Read(CallerFile("KT", "weekly.dat")), "03/01/2024\r\nWTS:200\r\nWTD:0\r\nPNLTY:0\r\n");
    // The totals stay as they were, since February's yes is not part of March, yet the file is
    // written out in its full form.
    EXPECT_EQ(TestFolder::Read(CallerFile("KT", "monthly.dat")),
              "03/01/2024\r\nMTS:400\r\nMAC:3\r\nMAR:0\r\nMTD:0\r\nPNLTY:0\r\n");
    EXPECT_EQ(TestFolder::Read(CallerFile("KT", "yearly.dat")), "03/01/2024\r\nYTS:400\r\nYAC:3\r\nYAR:0\r\nPNLTY:0\r\n");

    // Taking back a yes of last year changes nothing; a no is counted, an undecided is not.
    const struct
    {
        int32_t time;
        char type;
        int remove;
    } updates[] = {{LocalSeconds(2023, 6, 1, 9, 0), 'Y', 1},
                   {LocalSeconds(2024, 3, 1, 9, 0), 'N', 0},
                   {LocalSeconds(2024, 3, 1, 9, 0), '?', 0}};
    for (const auto& u : updates)
    {
        const SalesEntry record = AccountWithPitch(u.time, "100", u.type, slot);
        utility.UpdateCallerStats("KT", slot, record, u.remove);
    }
    // Only YAR has moved, from 0 to 1. The no also carries an amount of 100, but YTS stays at 400
    // because a no adds no money.
    EXPECT_EQ(TestFolder::Read(CallerFile("KT", "yearly.dat")), "03/01/2024\r\nYTS:400\r\nYAC:3\r\nYAR:1\r\nPNLTY:0\r\n");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SalesStatsFilesTest, ALockedStatisticsFileIsLeftAloneWithTheFiguresInMemory)
{
    const std::string text = "03/06/2024\r\nDTS:500\r\n";
    WriteCallerFile("JS", "daily.dat", text);
    // Holds the file as another workstation would, so the reader below cannot open it.
    const int holder = OpenShared(CallerFile("JS", "daily.dat"), O_RDWR, FileShare::Exclusive);
    ASSERT_GE(holder, 0);
    CSalesUtility utility(nullptr, m_app);
    CallerStats stats;
    // A marker that is neither the file's 500 nor the 0 of a fresh start, so the check can tell
    // that the reader touched nothing.
    stats.DTS = 42;
    utility.ReadDailyStats("JS", stats);
    EXPECT_EQ(stats.DTS, 42);
    ::close(holder);
    EXPECT_EQ(TestFolder::Read(CallerFile("JS", "daily.dat")), text);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SalesStatsFilesTest, EventTotalsAddUpAndNeverGoBelowZero)
{
    CSalesUtility utility(nullptr, m_app);
    EXPECT_EQ(utility.ReadEventStat(12), 0);
    TestFolder::Write(m_app.settings.strEventStatsFolder + "12.dat", "30");
    // The return value is the change really made, not the new total: 30 - 50 would be -20, so the
    // total stops at 0 and -30 is returned.
    EXPECT_EQ(utility.AddToEventStat(12, -50), -30) << "kept from going below zero";
    EXPECT_EQ(TestFolder::Read(m_app.settings.strEventStatsFolder + "12.dat"), "0");
    EXPECT_EQ(utility.AddToEventStat(12, 75), 75);
    EXPECT_EQ(utility.ReadEventStat(12), 75);
    utility.DeleteEventStat(12);
    utility.DeleteEventStat(12); // a missing file is no error
    EXPECT_FALSE(std::filesystem::exists(m_app.settings.strEventStatsFolder + "12.dat"));

    const struct
    {
        // The result is part / (part + rest), rounded, with negative counts taken as 0. Unguarded,
        // {1, -1} would divide by zero, {2, -1} would give 200 percent, and twice INT32_MAX would
        // overflow a 32-bit sum.
        int32_t part, rest, percent;
    } percentages[] = {{1, 2, 33},  {2, 1, 67},  {0, 5, 0}, {-1, 5, 0}, {3, 0, 100}, {1, -1, 100}, {2, -1, 100},
                       {INT32_MAX, INT32_MAX, 50}, {INT32_MAX, 1, 100}};
    for (const auto& p : percentages)
        EXPECT_EQ(CSalesUtility::Percentage(p.part, p.rest), p.percent) << p.part << " " << p.rest;
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SalesStatsFilesTest, InitialsThatCannotNameAFolderAreRefusedAndNothingIsWritten)
{
    CSalesUtility utility(nullptr, m_app);
    int slot = 0;
    const SalesEntry record = AccountWithPitch(LocalSeconds(2024, 3, 6, 9, 0), "100", 'Y', slot);
    // The explicit length keeps the zero byte inside the last string; built from the bare literal
    // it would end after the "a" and be a valid name.
    const std::string initials[] = {"", ".", "..", "../x", "a/b", "a\\b", std::string("a\0b", 3)};
    for (const std::string& caller : initials)
    {
        CallerStats stats;
        utility.ReadDailyStats(caller, stats);
        utility.ReadYearlyStats(caller, stats);
        utility.WriteWeeklyStats(caller, stats);
        utility.WriteMonthlyStats(caller, stats);
        utility.UpdateCallerStats(caller, slot, record, 0);
    }
    // Each of the five calls complains exactly once per name, 35 messages in all, so
    // UpdateCallerStats has to stop at the first refusal instead of repeating it for each period.
    EXPECT_EQ(m_messages.size(), std::size(initials) * 5);
    for (const std::string& message : m_messages)
        EXPECT_NE(message.find("cannot name a statistics folder"), std::string::npos) << message;
    // Even "../x" would end up inside the test folder, next to stats, so the search from its root
    // would find a file written there. Empty folders are allowed.
    for (const auto& item : std::filesystem::recursive_directory_iterator(m_folder.Path("")))
        EXPECT_FALSE(item.is_regular_file()) << item.path();
}

TEST_F(SalesStatsFilesTest, AFileThatCannotBeWrittenIsReported)
{
    CSalesUtility utility(nullptr, m_app);
    int slot = 0;
    const SalesEntry record = AccountWithPitch(LocalSeconds(2024, 3, 6, 9, 0), "100", 'Y', slot);
    // Pairs each file with its write method and the message expected when that file alone is
    // blocked.
    const struct
    {
        const char* file;
        void (CSalesUtility::*write)(const std::string&, CallerStats&);
        const char* message;
    } cases[] = {
        {"daily.dat", &CSalesUtility::WriteDailyStats, "Could Not Write Daily Stats File!"},
        {"weekly.dat", &CSalesUtility::WriteWeeklyStats, "Could Not Write Weekly Stats File!"},
        {"monthly.dat", &CSalesUtility::WriteMonthlyStats, "Could Not Write Monthly Stats File!"},
        {"yearly.dat", &CSalesUtility::WriteYearlyStats, "Could Not Write Yearly Stats File!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A folder where the file should be: no open for writing succeeds.
        std::filesystem::remove_all(m_app.settings.strStatsFolder);
        std::filesystem::create_directories(CallerFile("JS", c.file));
        m_messages.clear();
        CallerStats stats;
        (utility.*c.write)("JS", stats);
        // Today's pitch touches all four periods. The three unblocked files are written silently,
        // so this call adds one message to the one from the direct write.
        utility.UpdateCallerStats("JS", slot, record, 0);
        EXPECT_EQ(m_messages, (std::vector<std::string>{c.message, c.message}));
    }

    std::filesystem::create_directories(m_app.settings.strEventStatsFolder + "12.dat");
    m_messages.clear();
    EXPECT_EQ(utility.AddToEventStat(12, 5), 0) << "nothing was added";
    EXPECT_EQ(m_messages, std::vector<std::string>{"Could not write stat file for event 12"});
}

// Two workstations: two processes, each with its own utility object, add to one caller's files
// and one event's total at the same time; no update is lost.
TEST_F(SalesStatsFilesTest, TwoWorkstationsUpdatingOneCallerLoseNothing)
{
    constexpr int kUpdates = 100;
    int slot = 0;
    // Made before the fork, so both processes hold the same record and slot.
    const SalesEntry record = AccountWithPitch(LocalSeconds(2024, 3, 6, 9, 0), "3", 'Y', slot);
    pid_t children[2];
    for (pid_t& child : children)
    {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Everything from here to _exit runs in the child. _exit skips destructors and exit
            // handlers, which leaves the fixture's clean-up to the parent, and it keeps the child
            // from forking again in the loop. The child's messages lie in its own copy of memory,
            // so the exit code has to tell the parent whether there were any.
            CSalesUtility utility(nullptr, m_app);
            for (int i = 0; i < kUpdates; ++i)
            {
                utility.AddToEventStat(7, 2);
                utility.UpdateCallerStats("JS", slot, record, 0);
            }
            ::_exit(m_messages.empty() ? 0 : 1);
        }
    }
    for (pid_t child : children)
    {
        int status = 0;
        // Both children must have ended before the totals are read, or the parent would see a sum
        // still growing.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CSalesUtility utility(nullptr, m_app);
    // Two processes, 100 rounds, 2 each time: 400. If both read 10 and both wrote 12, one addition
    // would be gone and the total would fall short, so reading and writing back must happen as one
    // step.
    EXPECT_EQ(utility.ReadEventStat(7), 2 * kUpdates * 2);
    CallerStats stats;
    utility.ReadDailyStats("JS", stats);
    utility.ReadMonthlyStats("JS", stats);
    EXPECT_EQ(stats.DTS, 2 * kUpdates * 3);
    EXPECT_EQ(stats.MAC, 2 * kUpdates);
}

} // namespace
