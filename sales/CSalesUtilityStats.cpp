// The callers' statistics files and the events' sales totals of the sales utility object.
#include "sales/CSalesUtility.h"

#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"
#include "platform/PathMap.h"
#include "sales/SalesFiles.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// Readers and writers of a caller's files wait this long for another workstation's open to end;
// the event total's writer the shorter time.
constexpr auto kStatsFileWait = 750ms;
constexpr auto kEventFileWait = 500ms;

constexpr const char* kDailyFile = "daily.dat";
constexpr const char* kWeeklyFile = "weekly.dat";
constexpr const char* kMonthlyFile = "monthly.dat";
// Read as "Yearly.dat", created as "yearly.dat"; the file layer finds either whatever its case.
constexpr const char* kYearlyFile = "yearly.dat";

// ParseFigures reads these lines back by their key and looks only at a fixed number of lines after
// the date: six here, counting the version line. A line added to a form needs the count in the
// matching Load method raised as well.
constexpr const char* kDailyForm = "%s\r\nQVVER:%s\r\nDTS:%d\r\nTD:%d\r\nLNCH:%d\r\nPNLTY:%d\r\nBRK:%d\r\n";
constexpr const char* kWeeklyForm = "%s\r\nWTS:%d\r\nWTD:%d\r\nPNLTY:%d\r\n";
constexpr const char* kMonthlyForm = "%s\r\nMTS:%d\r\nMAC:%d\r\nMAR:%d\r\nMTD:%d\r\nPNLTY:%d\r\n";
constexpr const char* kYearlyForm = "%s\r\nYTS:%d\r\nYAC:%d\r\nYAR:%d\r\nPNLTY:%d\r\n";

// Gives the local calendar time of t. When the conversion fails it returns the all-zero date, and
// the Same... comparisons check IsValid before they use a date.
COleDateTime LocalDateTime(std::time_t t)
{
    std::tm local{};
    if (!localtime_r(&t, &local))
        return COleDateTime(0, 0, 0, 0, 0, 0);
    // tm counts years from 1900 and months from 0. A leap second arrives as 60 and is cut to 59.
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        std::min(local.tm_sec, 59));
}

// The whole part of a COleDateTime value counts days and the fraction is the time of day, so 07:00
// and 23:00 of one date give the same number.
int64_t DayNumber(const COleDateTime& date)
{
    return static_cast<int64_t>(std::floor(date.GetValue()));
}

// The day number of the Sunday that starts the date's week.
int64_t WeekStart(const COleDateTime& date)
{
    // GetDayOfWeek is 1 for Sunday, so a Wednesday (4) goes back three days and a Sunday stays
    // where it is.
    return DayNumber(date) - (date.GetDayOfWeek() - 1);
}

// False when either date is invalid, even if both are; the three comparisons below keep the same
// rule.
bool SameDay(const COleDateTime& a, const COleDateTime& b)
{
    return a.IsValid() && b.IsValid() && DayNumber(a) == DayNumber(b);
}

bool SameMonth(const COleDateTime& a, const COleDateTime& b)
{
    // The year is compared too, so March of one year does not match March of the next.
    return a.IsValid() && b.IsValid() && a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth();
}

bool SameYear(const COleDateTime& a, const COleDateTime& b)
{
    return a.IsValid() && b.IsValid() && a.GetYear() == b.GetYear();
}

bool SameWeek(const COleDateTime& a, const COleDateTime& b)
{
    // Comparing the starting Sundays keeps a week whole across a month or year end: 12/31/2024 and
    // 01/02/2025 both go back to 12/29/2024.
    return a.IsValid() && b.IsValid() && WeekStart(a) == WeekStart(b);
}

// Accepts LF and CR LF endings. Blank lines are kept, so line positions hold, but a final newline
// adds no empty line, and an empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Reads as strtoll does: leading blanks and a sign are accepted, and reading stops at the first
// other character. "12abc" gives 12, a text without digits gives 0, and "3000000000" is held at
// 2147483647.
int32_t LeadingNumber(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// "MM/DD/YYYY": month from the first two characters, day from the two from the fourth, year from
// the last four; the time of day is now's.
COleDateTime ParseDateLine(const std::string& line, const COleDateTime& now)
{
    // The day is cut out from index 3, so a shorter line, such as the empty one passed for an
    // empty file, must not get past here.
    if (line.size() < 5)
        return COleDateTime(0, 0, 0, 0, 0, 0);
    const int month = LeadingNumber(line.substr(0, 2));
    const int day = LeadingNumber(line.substr(3, 2));
    const int year = LeadingNumber(line.substr(line.size() >= 4 ? line.size() - 4 : 0));
    // "03/15/2024" gives month 3, day 15 and year 2024. The parts are not range-checked here; the
    // Load methods test the validity of the result.
    return COleDateTime(year, month, day, now.GetHour(), now.GetMinute(), now.GetSecond());
}

struct StatsKey
{
    const char* prefix;
    // Points into the statistics block or the dial state, and ParseFigures writes through it.
    int32_t* figure;
};

// Up to `count` lines after the date line, each recognised by its first characters; others are
// skipped.
void ParseFigures(const std::vector<std::string>& lines, size_t count, std::initializer_list<StatsKey> keys)
{
    // Index 0 is the date line. A file with fewer lines than count is no error: the figures it
    // lacks keep the zeros the Load methods set beforehand.
    for (size_t i = 1; i < lines.size() && i <= count; ++i)
        for (const StatsKey& key : keys)
            if (lines[i].rfind(key.prefix, 0) == 0)
            {
                // "DTS:250" yields 250. A key line without a colon sets its figure to 0.
                const size_t colon = lines[i].find(':');
                *key.figure = colon == std::string::npos ? 0 : LeadingNumber(lines[i].substr(colon + 1));
                // The first key that fits takes the line. If two lines carry the same key, the
                // later line's figure stays.
                break;
            }
}

void ClampToZero(std::initializer_list<int32_t*> figures)
{
    for (int32_t* figure : figures)
        *figure = std::max(*figure, 0);
}

// The readers treat the two failures differently: a missing file is created with zero figures,
// while an unreadable one ends the read, so a file that is merely in use is not overwritten with
// zeros.
enum class StatsRead
{
    ok,
    missing,
    unreadable
};

// Only a file that does not exist is missing; one that stays in use or fails to read is not.
StatsRead ReadStatsFile(const std::string& path, std::string& text)
{
    const SalesFileHandle file(OpenSharedRetrying(path, O_RDONLY, FileShare::DenyWrite, kStatsFileWait));
    // errno must be looked at right after the failed open, since another call in between could
    // change it.
    if (!file.IsOpen())
        return errno == ENOENT ? StatsRead::missing : StatsRead::unreadable;
    return ReadRest(file.Get(), text) ? StatsRead::ok : StatsRead::unreadable;
}

// The period logic of the four readers on a file's text (none: no file). True when the file must
// be written afresh.
struct StatsPeriods
{
    // Both references are written by the Load methods and by the text makers, so the caller's
    // block and the dial state change along with the file.
    CallerStats& stats;
    SalesSmartDialState& dial;
    // Taken once, so that all steps made through one StatsPeriods agree on the day, even when
    // midnight passes between them.
    COleDateTime now;

    bool LoadDaily(const std::string* text)
    {
        // Zeroed before anything else, so a missing file or one of another day leaves no figures
        // of an earlier caller or day behind.
        stats.DTS = stats.TD = 0;
        dial.nLunchTaken = dial.nPenaltiesDay = dial.nBreaksToday = 0;
        if (!text)
            return true;
        const auto lines = SplitLines(*text);
        COleDateTime date = ParseDateLine(lines.empty() ? std::string() : lines[0], now);
        // A date line that gives no valid date counts as today: the figures under it are kept and
        // no rewrite is asked for.
        if (!date.IsValid())
            date = now;
        if (SameDay(date, now))
        {
            stats.DailyDate = date;
            // Six lines follow the date, but the version line matches no key and is passed over.
            ParseFigures(lines, 6, {{"DTS", &stats.DTS}, {"TD:", &stats.TD}, {"LNCH:", &dial.nLunchTaken},
                                    {"PNLTY:", &dial.nPenaltiesDay}, {"BRK:", &dial.nBreaksToday}});
            return false;
        }
        // The file is of another day: its figures are not read, and the zeros set above go into
        // the new file.
        stats.DailyDate = now;
        return true;
    }

    bool LoadWeekly(const std::string* text)
    {
        stats.WTS = stats.WTD = 0;
        dial.nPenaltiesWeek = 0;
        if (!text)
            return true;
        const auto lines = SplitLines(*text);
        stats.WeeklyDate = ParseDateLine(lines.empty() ? std::string() : lines[0], now);
        // Only a date before this week's Sunday ends the period. On Wednesday 06/12/2024 a file of
        // 06/08 starts afresh, while one of 06/09 is kept. An invalid date or a later one also
        // keeps its figures.
        if (stats.WeeklyDate.IsValid() && DayNumber(stats.WeeklyDate) < WeekStart(now))
        {
            stats.WeeklyDate = now;
            return true;
        }
        ParseFigures(lines, 3, {{"WTS", &stats.WTS}, {"WTD", &stats.WTD}, {"PNLTY:", &dial.nPenaltiesWeek}});
        return false;
    }

    bool LoadMonthly(const std::string* text)
    {
        stats.MTS = stats.MAC = stats.MAR = stats.MTD = stats.MonthYesPercent = 0;
        dial.nPenaltiesMonth = 0;
        if (!text)
            return true;
        const auto lines = SplitLines(*text);
        // A file with no lines gives zeros without asking for a rewrite and leaves MonthlyDate as
        // it was. AddCallerStats comes through here when its open has just created the file.
        if (lines.empty())
            return false;
        stats.MonthlyDate = ParseDateLine(lines[0], now);
        // An invalid date fails this test too. MonthlyDate holds the file's old date until
        // MonthlyText sets it to now.
        if (!SameMonth(stats.MonthlyDate, now))
            return true;
        ParseFigures(lines, 5, {{"MTS", &stats.MTS}, {"MAC", &stats.MAC}, {"MAR", &stats.MAR},
                                {"MTD", &stats.MTD}, {"PNLTY:", &dial.nPenaltiesMonth}});
        // Must come before the percentage, which is worked out from these two counts.
        ClampToZero({&stats.MAC, &stats.MAR});
        stats.MonthYesPercent = CSalesUtility::Percentage(stats.MAC, stats.MAR);
        return false;
    }

    bool LoadYearly(const std::string* text)
    {
        stats.YTS = stats.YAC = stats.YAR = stats.YearYesPercent = 0;
        dial.nPenaltiesYear = 0;
        if (!text)
            return true;
        const auto lines = SplitLines(*text);
        stats.YearlyDate = ParseDateLine(lines.empty() ? std::string() : lines[0], now);
        // An empty file also ends here, since its date line is too short to give a date of this
        // year.
        if (!SameYear(stats.YearlyDate, now))
            return true;
        ParseFigures(lines, 4, {{"YTS", &stats.YTS}, {"YAC", &stats.YAC}, {"YAR", &stats.YAR},
                                {"PNLTY:", &dial.nPenaltiesYear}});
        ClampToZero({&stats.YAC, &stats.YAR});
        stats.YearYesPercent = CSalesUtility::Percentage(stats.YAC, stats.YAR);
        return false;
    }

    // The writers' texts: negative figures become 0 first, and the period is dated now.
    std::string DailyText(const std::string& version)
    {
        ClampToZero({&stats.DTS, &stats.TD, &dial.nPenaltiesDay});
        stats.DailyDate = now;
        // The date needs its leading zeros, because ParseDateLine takes month and day from fixed
        // positions.
        return fmt::sprintf(kDailyForm, now.Format("%m/%d/%Y"), version, stats.DTS, stats.TD, dial.nLunchTaken,
                            dial.nPenaltiesDay, dial.nBreaksToday);
    }

    std::string WeeklyText()
    {
        ClampToZero({&stats.WTS, &stats.WTD, &dial.nPenaltiesWeek});
        stats.WeeklyDate = now;
        return fmt::sprintf(kWeeklyForm, now.Format("%m/%d/%Y"), stats.WTS, stats.WTD, dial.nPenaltiesWeek);
    }

    std::string MonthlyText()
    {
        // The percentages are not stored; LoadMonthly and LoadYearly work them out again from the
        // yes and no counts.
        ClampToZero({&stats.MTS, &stats.MAC, &stats.MAR, &stats.MTD, &dial.nPenaltiesMonth});
        stats.MonthlyDate = now;
        return fmt::sprintf(kMonthlyForm, now.Format("%m/%d/%Y"), stats.MTS, stats.MAC, stats.MAR, stats.MTD,
                            dial.nPenaltiesMonth);
    }

    std::string YearlyText()
    {
        ClampToZero({&stats.YTS, &stats.YAC, &stats.YAR, &dial.nPenaltiesYear});
        stats.YearlyDate = now;
        return fmt::sprintf(kYearlyForm, now.Format("%m/%d/%Y"), stats.YTS, stats.YAC, stats.YAR,
                            dial.nPenaltiesYear);
    }
};

// Opens a statistics file for writing, created when missing, with nobody else reading or writing
// it meanwhile.
SalesFileHandle OpenForWriting(const std::string& path)
{
    // Opened for reading as well, because AddCallerStats reads the old text through the same
    // handle. Without O_TRUNC that text stays in place until ReplaceContents.
    return SalesFileHandle(OpenSharedRetrying(path, O_RDWR | O_CREAT, FileShare::Exclusive, kStatsFileWait));
}

} // namespace

// True means the caller must stop, and the user has then been told why. Every method here that
// builds a caller's folder path asks this first.
bool CSalesUtility::RefusesCaller(const std::string& caller) const
{
    // "." and ".." would lead to the statistics folder itself or its parent, and a separator to
    // some other folder. The explicit length 3 makes the NUL character part of the forbidden set.
    const bool bUsable = !caller.empty() && caller != "." && caller != ".." &&
                         caller.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
    if (!bUsable)
        ShowMessage(fmt::sprintf("Caller initials \"%s\" cannot name a statistics folder", caller));
    return !bUsable;
}

std::string CSalesUtility::CallerFolder(const std::string& caller) const
{
    // Joined as they are, so the configured folder must end with a separator.
    return m_settings.strStatsFolder + caller + "/";
}

std::string CSalesUtility::EventStatPath(int eventId) const
{
    return fmt::sprintf("%s%d.dat", m_settings.strEventStatsFolder, eventId);
}

// Fills the day's part of stats and also the lunch, break and penalty counts in m_smartDial. A
// read can therefore write: a missing file, or one of another day, is replaced by a new one with
// zeros.
void CSalesUtility::ReadDailyStats(const std::string& caller, CallerStats& stats)
{
    if (RefusesCaller(caller))
        return;
    std::string text;
    const StatsRead read = ReadStatsFile(CallerFolder(caller) + kDailyFile, text);
    // Leaves both stats and the dial state untouched, as LoadDaily has not run yet.
    if (read == StatsRead::unreadable)
        return;
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    if (periods.LoadDaily(read == StatsRead::ok ? &text : nullptr))
        WriteDailyStats(caller, stats);
}

void CSalesUtility::ReadWeeklyStats(const std::string& caller, CallerStats& stats)
{
    if (RefusesCaller(caller))
        return;
    std::string text;
    const StatsRead read = ReadStatsFile(CallerFolder(caller) + kWeeklyFile, text);
    if (read == StatsRead::unreadable)
        return;
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    // A null text tells LoadWeekly that there is no file, which differs from an empty one.
    if (periods.LoadWeekly(read == StatsRead::ok ? &text : nullptr))
        WriteWeeklyStats(caller, stats);
}

void CSalesUtility::ReadMonthlyStats(const std::string& caller, CallerStats& stats)
{
    if (RefusesCaller(caller))
        return;
    std::string text;
    const StatsRead read = ReadStatsFile(CallerFolder(caller) + kMonthlyFile, text);
    if (read == StatsRead::unreadable)
        return;
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    if (periods.LoadMonthly(read == StatsRead::ok ? &text : nullptr))
        WriteMonthlyStats(caller, stats);
}

void CSalesUtility::ReadYearlyStats(const std::string& caller, CallerStats& stats)
{
    if (RefusesCaller(caller))
        return;
    std::string text;
    const StatsRead read = ReadStatsFile(CallerFolder(caller) + "Yearly.dat", text);
    if (read == StatsRead::unreadable)
        return;
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    if (periods.LoadYearly(read == StatsRead::ok ? &text : nullptr))
        WriteYearlyStats(caller, stats);
}

namespace
{

// Writes one statistics file: the text is made (and the block changed) only once the file is open.
template <typename MakeText>
bool WriteStatsFile(const std::string& path, MakeText makeText)
{
    const SalesFileHandle file = OpenForWriting(path);
    return file.IsOpen() && ReplaceContents(file.Get(), makeText());
}

} // namespace

// stats is not const because making the text raises negative figures to 0 and sets the date in the
// caller's own block.
void CSalesUtility::WriteDailyStats(const std::string& caller, CallerStats& stats)
{
    if (RefusesCaller(caller))
        return;
    // O_CREAT creates the file but not its folder.
    MakeFolder(CallerFolder(caller));
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    if (!WriteStatsFile(CallerFolder(caller) + kDailyFile, [&] { return periods.DailyText(m_app.strVersionText); }))
        ShowMessage("Could Not Write Daily Stats File!");
}

void CSalesUtility::WriteWeeklyStats(const std::string& caller, CallerStats& stats)
{
    if (RefusesCaller(caller))
        return;
    MakeFolder(CallerFolder(caller));
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    if (!WriteStatsFile(CallerFolder(caller) + kWeeklyFile, [&] { return periods.WeeklyText(); }))
        ShowMessage("Could Not Write Weekly Stats File!");
}

void CSalesUtility::WriteMonthlyStats(const std::string& caller, CallerStats& stats)
{
    if (RefusesCaller(caller))
        return;
    MakeFolder(CallerFolder(caller));
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    if (!WriteStatsFile(CallerFolder(caller) + kMonthlyFile, [&] { return periods.MonthlyText(); }))
        ShowMessage("Could Not Write Monthly Stats File!");
}

void CSalesUtility::WriteYearlyStats(const std::string& caller, CallerStats& stats)
{
    if (RefusesCaller(caller))
        return;
    // Every reader and the other writers make the folder; the yearly writer does too, so that
    // a first write of the year alone does not fail.
    MakeFolder(CallerFolder(caller));
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    if (!WriteStatsFile(CallerFolder(caller) + kYearlyFile, [&] { return periods.YearlyText(); }))
        ShowMessage("Could Not Write Yearly Stats File!");
}

// Works out what one pitch is worth to the caller's figures, has AddCallerStats put it into the
// files, and returns the change, whose Negated form takes it back. A slot outside the ring, a
// refused caller or a file that cannot be opened or read gives a change of zeros.
CallerStatsChange CSalesUtility::UpdateCallerStats(const std::string& caller, int slot, const SalesEntry& record,
                                                  int remove)
{
    if (slot < 0 || slot >= kPitchRingSize)
        return {};
    const SalesPitch& pitch = record.pitches[slot];
    // Each period changes only when the pitch lies in it: a pitch of last month taken back in
    // this week leaves this month's figures alone.
    const COleDateTime when = LocalDateTime(pitch.nTime);
    const COleDateTime now = LocalDateTime(Now());
    const int32_t amount = PitchAmount(pitch, m_settings.nPitchAmountMultiplier);
    const int sign = remove ? -1 : 1;
    // Only a removal is tested against the periods; an added pitch counts in all four. A 'Y' pitch
    // worth 50 from Saturday 06/08/2024, removed on Monday 06/10, gives 0 for day and week, -50
    // for month and year, and -1 for both buy counts.
    const auto inPeriod = [&](bool bIn) { return remove && !bIn ? 0 : sign; };
    const int inDay = inPeriod(SameDay(when, now));
    const int inWeek = inPeriod(SameWeek(when, now));
    const int inMonth = inPeriod(SameMonth(when, now));
    const int inYear = inPeriod(SameYear(when, now));

    CallerStatsChange change;
    // A yes brings money and a buy, a no only a refusal. Any other type leaves the change at zero.
    if (pitch.chType == 'Y' || pitch.chType == 'y')
        change = {inDay * amount, inWeek * amount, inMonth * amount, inYear * amount, inMonth, inYear, 0, 0};
    else if (pitch.chType == 'N' || pitch.chType == 'n')
        change = {0, 0, 0, 0, 0, 0, inMonth, inYear};
    return AddCallerStats(caller, change) ? change : CallerStatsChange{};
}

bool CSalesUtility::AddCallerStats(const std::string& caller, const CallerStatsChange& change)
{
    if (RefusesCaller(caller))
        return false;
    // The Load calls below put this caller's lunch, break and penalty counts into m_smartDial, so
    // this scope has to be in place before them.
    const OtherCallerScope keepOwnFigures(*this);
    const std::string folder = CallerFolder(caller);
    MakeFolder(folder);

    // All four files stay locked from the read to the write, taken in one order on every
    // workstation, so that no update of another workstation is lost.
    const char* names[] = {kDailyFile, kWeeklyFile, kMonthlyFile, kYearlyFile};
    // Matches names index by index, as do files and texts.
    const char* failures[] = {"Could Not Write Daily Stats File!", "Could Not Write Weekly Stats File!",
                              "Could Not Write Monthly Stats File!", "Could Not Write Yearly Stats File!"};
    // Declared outside the loop so that the handles live until the method returns; inside it, each
    // lock would end with its turn.
    SalesFileHandle files[4];
    std::string texts[4];
    for (int i = 0; i < 4; ++i)
    {
        files[i] = OpenForWriting(folder + names[i]);
        // Returning here leaves the old figures in all four files, as nothing is written until
        // every file is open and read.
        if (!files[i].IsOpen() || !ReadRest(files[i].Get(), texts[i]))
        {
            ShowMessage(failures[i]);
            return false;
        }
    }

    CallerStats stats;
    StatsPeriods periods{stats, m_smartDial, LocalDateTime(Now())};
    // The results are ignored because all four files are written below in any case.
    periods.LoadDaily(&texts[0]);
    periods.LoadWeekly(&texts[1]);
    periods.LoadMonthly(&texts[2]);
    periods.LoadYearly(&texts[3]);
    // Added after loading, so figures of a past period are dropped first: a monthly file from May
    // with MTS 400 and a change of 50 made in June ends as MTS 50.
    change.AddTo(stats);

    // Taking back more than a period holds ends at 0, since the text makers clamp: WTS 20 with a
    // change of -50 is written as 0.
    const std::string newTexts[4] = {periods.DailyText(m_app.strVersionText), periods.WeeklyText(),
                                     periods.MonthlyText(), periods.YearlyText()};
    for (int i = 0; i < 4; ++i)
        if (!ReplaceContents(files[i].Get(), newTexts[i]))
            ShowMessage(failures[i]);
    return true;
}

// Returns the narrowest period shared with now: 1 day, 2 week, 3 month, 4 year, and 0 for none or
// for a slot outside the ring.
int CSalesUtility::ClassifyPitchDate(int slot, const SalesEntry& record) const
{
    if (slot < 0 || slot >= kPitchRingSize)
        return 0;
    const COleDateTime when = LocalDateTime(record.pitches[slot].nTime);
    const COleDateTime now = LocalDateTime(Now());
    if (SameDay(when, now))
        return 1;
    // Must be tested before the month, as a week can span two: a pitch of 01/31/2024 seen on
    // 02/01/2024 gives 2.
    if (SameWeek(when, now))
        return 2;
    if (SameMonth(when, now))
        return 3;
    return SameYear(when, now) ? 4 : 0;
}

bool CSalesUtility::IsToday(CallerStats stats) const
{
    // Looks only at the date in the block, not at the file, so the block has to be read or written
    // first.
    return SameDay(stats.DailyDate, LocalDateTime(Now()));
}

bool CSalesUtility::IsThisWeek(CallerStats stats) const
{
    return SameWeek(stats.WeeklyDate, LocalDateTime(Now()));
}

bool CSalesUtility::IsThisMonth(CallerStats stats) const
{
    return SameMonth(stats.MonthlyDate, LocalDateTime(Now()));
}

bool CSalesUtility::IsThisYear(CallerStats stats) const
{
    return SameYear(stats.YearlyDate, LocalDateTime(Now()));
}

// The share of part in part plus rest, in whole percent with halves rounded up: 2 and 1 give 67, 1
// and 7 give 13. The sum is made in 64 bits, so two large counts cannot overflow it.
int32_t CSalesUtility::Percentage(int32_t part, int32_t rest)
{
    // A damaged file may hold negative figures: a negative rest counts as none.
    const int64_t whole = int64_t{part} + std::max(rest, 0);
    if (part < 1 || whole <= 0)
        return 0;
    return static_cast<int32_t>(static_cast<double>(part) * 100.0 / static_cast<double>(whole) + 0.5);
}

// Returns 0 for a missing, busy or unreadable file as well as for a stored 0, so the result does
// not tell them apart.
int32_t CSalesUtility::ReadEventStat(int eventId)
{
    MakeFolder(m_settings.strEventStatsFolder);
    const SalesFileHandle file(OpenSharedRetrying(EventStatPath(eventId), O_RDONLY, FileShare::DenyWrite, kStatsFileWait));
    std::string text;
    if (!file.IsOpen() || !ReadRest(file.Get(), text))
        return 0;
    return LeadingNumber(text);
}

// Returns the change that really took effect, which can be smaller than the one asked for, and 0
// when the file could not be read or written.
int32_t CSalesUtility::AddToEventStat(int eventId, int32_t change)
{
    MakeFolder(m_settings.strEventStatsFolder);
    // Read and write under one exclusive open, so that two workstations' changes both count.
    const SalesFileHandle file(
        OpenSharedRetrying(EventStatPath(eventId), O_RDWR | O_CREAT, FileShare::Exclusive, kEventFileWait));
    std::string text;
    if (!file.IsOpen() || !ReadRest(file.Get(), text))
    {
        ShowMessage(fmt::sprintf("Could not write stat file for event %d", eventId));
        return 0;
    }
    const int32_t before = LeadingNumber(text);
    // The total never goes below 0: with 30 stored, a change of -50 writes 0 and returns -30. The
    // sum is made in 64 bits and capped at INT32_MAX before it is narrowed.
    const int64_t total = std::max<int64_t>(int64_t{before} + change, 0);
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    if (!ReplaceContents(file.Get(), fmt::sprintf("%d", n)))
    {
        ShowMessage(fmt::sprintf("Could not write stat file for event %d", eventId));
        return 0;
    }
    return static_cast<int32_t>(int64_t{n} - before);
}

void CSalesUtility::DeleteEventStat(int eventId)
{
    std::error_code error;
    // The error_code form does not throw, and a file that is not there is no error. The outcome is
    // not reported.
    std::filesystem::remove(ResolvePath(EventStatPath(eventId)), error);
}
