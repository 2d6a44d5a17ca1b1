// The sales reports: the report file with its header, the detail, performance, hot lead, sales
// and event reps reports over the pitches of every account, and the old-call search.
#include "sales/CSalesItem.h"

#include "core/records/ItemLayout.h"
#include "platform/PathMap.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesDates.h"
#include "sales/SalesFiles.h"
#include "sales/SalesRecordView.h"
#include "sales/SalesText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace
{

// The position is the report ID, the same number that RunReport, SpecifyReport and ReportHeader
// switch on, so the order must not change on its own.
constexpr const char* kReportNames[CSalesItem::kReportCount] = {
    "Call Detail",     "Caller Performance", "Event Detail", "Event Performance", "Quota Period Report",
    "Hot Lead Report", "Sales Report",       "Reps for Specific Event(s)"};

// The 3000 is written out here, while Collect tests kMaxCallEntries; a change of the limit has to
// touch both.
constexpr const char* kTooManyEntries =
    "Maximum Report Sized Reach (3000 entries).\r\nSuggestion: Try reducing the date range of your report\r\n"
    "and generating multiple smaller reports instead of\r\none large one";

constexpr const char* kDialNotes =
    "Dial counts are actual calls made using the computer including busies, and\r\nno answers.  (start call or new "
    "pitch)\r\nDaily counts are the dials made on the DAY the report is generated- not\r\nnecessarily the day you are "
    "detailing.\r\nFor this reason we recommend running this report at the CLOSE of\r\neach business day.\r\nDaily "
    "dial counts reset each day. Weekly dials reset on Sunday. Monthly reset each month.\r\nWhen you generate this "
    "report for any day/range in the past- use the week's\r\nor month's total dials, whichever is more applicable.\r\n";

// Seconds since 1970 of the local midnight that starts the day of the time, or of a later day.
int64_t LocalDayStart(int32_t time, int daysLater)
{
    // Copied into a time_t because localtime_r takes a pointer to that type. If the conversion
    // fails, the time itself is returned unchanged.
    const std::time_t t = time;
    std::tm local{};
    if (!localtime_r(&t, &local))
        return time;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // mktime carries an overrun day into the next month: 31 January 15:30 with one day added
    // becomes 1 February 00:00. Adding 86400 seconds instead would miss midnight on days when the
    // clocks change; the -1 lets the library work out daylight time for the new date.
    local.tm_mday += daysLater;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

std::string Upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // unsigned cast.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The length is bounded by the field's size, so a field filled to its last byte without a
// terminator is still read correctly.
std::string TextOf(const char* area, size_t size)
{
    return std::string(area, strnlen(area, size));
}

// A utility object on the store's configuration and settings, built for one command.
class StoreUtility
{
public:
    // Without an application a default one is used. The settings come from the store in either
    // case, and its data folder fills in when the settings name none.
    explicit StoreUtility(const CSalesItem& store, SalesApplication* app)
    {
        if (app)
            m_app = *app;
        m_app.settings = store.GetSettings();
        if (m_app.settings.strSalesDataFolder.empty())
            m_app.settings.strSalesDataFolder = store.GetSalesDataFolder();
        // Built last, when the settings and folder in m_app are complete. The configuration is
        // passed by pointer to the store's own, so the store must outlive this object.
        m_utility = std::make_unique<CSalesUtility>(&store.GetConfig(), m_app);
    }
    CSalesUtility& operator*() { return *m_utility; }
    CSalesUtility* operator->() { return m_utility.get(); }

private:
    // Declared before m_utility, so it is destroyed after it.
    SalesApplication m_app;
    std::unique_ptr<CSalesUtility> m_utility;
};

} // namespace

// An ID out of range gives an empty text, never null, so the result can go straight into a format
// or a string.
const char* CSalesItem::ReportName(int id)
{
    return id >= 0 && id < kReportCount ? kReportNames[id] : "";
}

// ---- The report file ----------------------------------------------------------------------------

std::string CSalesItem::ReportFilePath() const
{
    const std::string& settingsFile = GetSettings().strUserSettingsFile;
    const size_t slash = settingsFile.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string(".") : settingsFile.substr(0, slash);
    return fmt::sprintf("%s/files/%s.txt", folder, m_report.strFileName);
}

bool CSalesItem::AppendToReport(const std::string& text)
{
    // Once the file could not be created, later writes end here quietly, so the user is not told
    // again for each piece of the report.
    if (m_report.bFileFailed)
        return false;
    const std::string path = ReportFilePath();
    // The first write of a run truncates, so an older report of the same name is replaced; the
    // following writes append.
    if (m_report.nFirstWrite)
    {
        // The folder is made once, before the first line; a report that cannot have its file
        // tells the user once and stops.
        const std::string folder = path.substr(0, path.find_last_of('/') + 1);
        std::ofstream out;
        if (MakeFolder(folder))
            out.open(ResolvePath(path), std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())))
        {
            ShowMessage(fmt::sprintf("Error! Could not create file: %s", path));
            m_report.bFileFailed = true;
            return false;
        }
        // Cleared only after the text is written, since this is what switches later calls to
        // appending.
        m_report.nFirstWrite = 0;
        return true;
    }
    // The file is opened afresh for each piece and closed when the stream goes out of scope, so no
    // handle is held between writes.
    std::ofstream out(ResolvePath(path), std::ios::binary | std::ios::app);
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())))
    {
        ShowMessage(fmt::sprintf("Error! Could not open file: %s", path));
        return false;
    }
    return true;
}

// Report 7 has no header, so Start begins its file with an empty text. Line ends are written out
// as \r\n because the file is opened in binary mode.
std::string CSalesItem::ReportHeader() const
{
    const int id = m_report.nReportId;
    if (id == 7 || id < 0 || id >= kReportCount)
        return {};
    std::string header = fmt::sprintf(
        "KT32_SCRIPT1\r\nFILESLUG:%s\r\nFILECATG:\r\nFILEWHOM:\r\nFILEWRIT:\r\nFILEDATE:\r\nFILESHOW:\r\nFILETIME:\r\n"
        "FILENEXT:\r\n",
        m_report.strFileName);
    const std::string name = kReportNames[id];
    const std::string now = LocalTimeText(Now(), "%m/%d/%Y");
    // The to date is printed as the key's own day, although Walk reads on to the end of that day.
    const std::string from = LocalTimeText(m_report.nFromDateKey, "%m/%d/%Y");
    const std::string to = LocalTimeText(m_report.nToDateKey, "%m/%d/%Y");
    const SalesSettings& s = GetSettings();
    switch (id)
    {
    case 0:
        header += fmt::sprintf("%17s %s\r\n%17s %s \r\n%17s %s\r\n%17s %s through %s \r\n\r\n", "Report:", name, "For:",
                               m_report.strCaller, "Report Generated:", now, "Date Range:", from, to);
        header += "DATE       TIME  CLR  LEN   EVENT                ACCOUNT NAME\r\n"
                  "           AMOUNT           PITCH DESCRIPTION    PITCH NOTES\r\n\r\n";
        break;
    case 2:
    {
        // Adds back the one that SpecifyReport took off. An event no longer in the configuration
        // leaves the name empty.
        const SalesEventSlot* event = m_config.GetEvent(m_report.nEventSlot + 1);
        header += fmt::sprintf("Report: %s\r\nFor %s\r\nReport Generated: %s\r\nDate Range: %s through %s \r\n\r\n", name,
                               event ? event->strShortName : std::string(), now, from, to);
        header += "Date       Time  Clr  Len   Event                Buy   $Amt    Notes\r\n\r\n";
        break;
    }
    case 4:
        header += fmt::sprintf("Report: %s\nReport Generated: %s\nDate Range: %s through %s \r\n\r\n", name, now, from, to);
        // The three weights are printed in the column titles, so that a reader sees which
        // percentages the projection used.
        header += fmt::sprintf("AE            Planned     Plan%% Projected   Predicted%%    Yes/In     Sure(%d%%) "
                               "Expected(%d%%)   Hoped(%d%%)\r\n",
                               s.nSurePercent, s.nExpectedPercent, s.nHopePercent);
        break;
    default:
        // Serves reports 1, 3, 5 and 6. The last two share one set of column titles, which must
        // stay in step with the format in SalesLine.
        header += fmt::sprintf("Report: %s\r\nReport Generated: %s\r\nDate Range: %s through %s \r\n\r\n", name, now,
                               from, to);
        if (id == 1)
            header += "Caller        TotY  TotN     Tot?     AvgT   $TotY   $TotN    $MAX  $Avg/Call  $Avg/Hr\r\n\r\n";
        else if (id == 3)
            header += "Event          TotY  TotN    Tot?     AvgT  $TotY  $TotN   $MAX  $Avg/Call  $Avg/Hr\r\n\r\n";
        else
            header += "Date       Clr   Time  Len   Event                 Buy       $Amt    Notes        Account\r\n\r\n";
        break;
    }
    return header;
}

// Finds the slot with exactly this ID, or else the slot with the nearest lower ID, or else slot 0.
// With IDs 10, 20 and 30 in slots 0 to 2, 25 gives slot 1 and 5 gives slot 0. A caller that needs
// an exact match has to compare the ID itself, as SearchOldCalls does.
int CSalesItem::EventSlotOf(int eventId) const
{
    if (eventId == 0)
        return 0;
    // The highest event ID serves as the number of slots to look at, capped at the size of the
    // array.
    const int highest = std::min<int>(m_config.m_nHighestEventId, SalesConfig::kEventSlots);
    int nearest = -1;
    int nearestGap = 32000;
    for (int slot = 0; slot < highest; ++slot)
    {
        const int id = m_config.m_events[static_cast<size_t>(slot)].nId;
        if (id == eventId)
            return slot;
        // The strict comparison keeps the first slot when two have the same gap. A slot 32000 or
        // more below the ID is not considered.
        if (id < eventId && eventId - id < nearestGap)
        {
            nearestGap = eventId - id;
            nearest = slot;
        }
    }
    return nearest >= 0 ? nearest : 0;
}

// ---- What the reports share -------------------------------------------------------------------

namespace
{

// One pitch as the report lines show it.
struct PitchTexts
{
    std::string date, time, caller, length, eventName, note;
    int32_t amount = 0;
};

// Walks the pitches of every account, newest first per account, and writes the lines of one report.
class ReportRun
{
public:
    // The state and statistics are references into the store, so what a run resets or counts stays
    // there after the run ends. m_state must be declared before m_stats, which is initialised from
    // it.
    explicit ReportRun(CSalesItem& store, SalesApplication* app)
        : m_store(store), m_state(store.GetReportState()), m_stats(m_state.stats), m_utility(store, app)
    {
    }

    // Clears the statistics and appends the header: false when the report file cannot be made.
    bool Start()
    {
        // The flags are reset before the header is appended: nFirstWrite makes AppendToReport
        // create the file anew, and a failure left by an earlier run would otherwise block this
        // one.
        m_stats = SalesReportStats{};
        m_state.nFirstWrite = 1;
        m_state.bFileFailed = false;
        return m_store.AppendToReport(m_store.ReportHeader());
    }

    bool Write(const std::string& text) { return m_store.AppendToReport(text); }

    void Finish()
    {
        // Says nothing when the file could not be created, as AppendToReport has then already
        // shown its own message.
        if (!m_state.bFileFailed)
            m_store.ShowMessage(
                fmt::sprintf("Report: %s has been created in your\nPersonal Folder", m_state.strFileName));
    }

    // Calls take(slot, view, pitch) for each pitch in the period, a day not before the from key's
    // day and not after the to key's; take returns false to stop the walk. Accounts come in the
    // store's sorted order (the browse's accounts first), so that pitches of equal time and the
    // entries kept at the size limit follow the browse. The days' bounds are worked out once, so
    // that each pitch is only compared.
    template <typename Take>
    void Walk(bool bWholeRangeWhenUnset, Take take)
    {
        const int32_t from = m_state.nFromDateKey;
        const int32_t to = m_state.nToDateKey;
        // If the report allows it, a missing key at either end drops the time check altogether, so
        // even pitches with a time of zero are taken.
        const bool bEveryPitch = bWholeRangeWhenUnset && (from == 0 || to == 0);
        // An unset from key lies after every day, an unset to key bounds nothing.
        const int64_t lowest = IsPositive(from) ? LocalDayStart(from, 0) : INT64_MAX;
        // This bound is exclusive, the midnight after the to key's day. For a to key of 5 March
        // the bound is 6 March 00:00, so a pitch on 5 March at 23:59 is still taken.
        const int64_t beyond = IsPositive(to) ? LocalDayStart(to, 1) : INT64_MAX;
        // One buffer serves the whole walk and the view passed to take points into it, so take
        // must copy whatever it wants to keep.
        SalesRecordImage image;
        // Runs over the capacity rather than a count of accounts, because free slots can turn up
        // and are skipped.
        for (int position = 0; position < m_store.GetCapacity(); ++position)
        {
            // The free flag, not the name, tells a free slot from an account ("Eat@Joe's").
            if (!m_store.ReadSortedAccount(position, image))
                continue;
            // The slot comes from the element's header, as the position is merely its place in the
            // current sort order. Collect uses the slot as its key for the account.
            const int slot = reinterpret_cast<const ITEM_ELEMENT_HEADER*>(image.data())->wIndex;
            const SalesRecordView record(image.data());
            for (int k = 0; k < record.ValidPitchCount(); ++k)
            {
                const SalesPitch pitch = record.Pitch(record.NewestPitchSlot(k));
                // The bounds are 64 bits wide, so the pitch time is widened for the comparison and
                // INT64_MAX works as a limit no pitch reaches. With no from key nothing passes,
                // unless bEveryPitch is set.
                if (!bEveryPitch && (!IsPositive(pitch.nTime) || pitch.nTime < lowest || pitch.nTime >= beyond))
                    continue;
                // Ends the walk over the remaining accounts too, not just this account's pitches.
                if (!take(slot, record, pitch))
                    return;
            }
        }
    }

    // Adds a pitch to the entry list; false (after telling the user) when the list is full. The
    // account is kept as the walk read it, whole, for its name and notes.
    bool Collect(int slot, const SalesRecordView& record, const SalesPitch& pitch)
    {
        // Tested before adding, so the list never grows past the limit and the pitch that did not
        // fit is neither listed nor, in CollectTaken, counted.
        if (m_stats.callEntries.size() >= SalesReportStats::kMaxCallEntries)
        {
            m_store.ShowMessage(kTooManyEntries);
            return false;
        }
        // The two lists run in parallel: entryNumbers[i] is the slot of callEntries[i]. Whatever
        // reorders one must reorder the other, or lines get the wrong account name and notes.
        m_stats.callEntries.push_back(pitch);
        m_stats.entryNumbers.push_back(slot);
        // An account with several listed pitches is stored once.
        if (!m_accounts.contains(slot))
            m_accounts[slot].Read(record.Data());
        return true;
    }

    // Collects and counts each pitch of the period that the report takes, in time order; stops at
    // the entry list's limit.
    template <typename Taken>
    void CollectTaken(Taken taken)
    {
        const SalesSettings& settings = m_store.GetSettings();
        Walk(false, [&](int slot, const SalesRecordView& record, const SalesPitch& pitch) {
            // True here means "go on": a pitch the report does not want is passed over without
            // ending the walk.
            if (!taken(pitch))
                return true;
            if (!Collect(slot, record, pitch))
                return false;
            // Counted only after it was collected, so the figures describe the same pitches as the
            // listed lines, also when the limit cuts the list short.
            m_stats.CountPitch(pitch, settings);
            return true;
        });
        m_stats.SortCallEntries();
    }

    // Ignores letter case, so initials typed as "abc" and "ABC" count as one caller.
    bool IsCaller(const SalesPitch& pitch, const std::string& caller) const
    {
        return SalesEqualsNoCase(TextOf(pitch.szCaller, sizeof pitch.szCaller), caller);
    }

    PitchTexts Texts(const SalesPitch& pitch) const
    {
        PitchTexts t;
        t.date = LocalTimeText(pitch.nTime, "%m/%d/%Y");
        t.time = LocalTimeText(pitch.nTime, "%H:%M");
        t.caller = TextOf(pitch.szCaller, sizeof pitch.szCaller);
        // The length is held in seconds and shown in minutes: 90 becomes "1.5".
        t.length = fmt::sprintf("%.1f", pitch.nCallLength / 60.0);
        // ID 0 stands for no event and is not looked up. That case and an ID the configuration
        // lacks both leave the name empty.
        const SalesEventSlot* event = pitch.nEventId ? m_store.GetConfig().GetEvent(pitch.nEventId) : nullptr;
        t.eventName = event ? event->strShortName : std::string();
        t.note = TextOf(pitch.szNote, sizeof pitch.szNote);
        t.amount = PitchAmount(pitch, m_store.GetSettings().nPitchAmountMultiplier);
        return t;
    }

    // Relies on Collect having stored the account for each listed slot; at() throws for a slot
    // that was not collected.
    const SalesEntry& Account(size_t entry) const { return m_accounts.at(m_stats.entryNumbers[entry]); }

    // The first or last lines of the account's notes file, as the report state asks.
    std::string NotesExcerpt(const SalesEntry& account) const
    {
        // The folder is joined to "notes/" without a separator, so it has to end with one itself.
        const std::string path =
            m_store.GetSettings().strSalesDataFolder.empty() ? m_store.GetSalesDataFolder()
                                                             : m_store.GetSettings().strSalesDataFolder;
        std::ifstream in(ResolvePath(path + "notes/" + CSalesUtility::GetNotesFileName(account)), std::ios::binary);
        if (!in)
            return {};
        // A negative number of lines is treated as none, since the cast would otherwise turn it
        // into a huge count.
        const size_t wanted = static_cast<size_t>(std::max(m_state.nNotesLines, 0));
        std::deque<std::string> lines;
        std::string line;
        while (std::getline(in, line))
        {
            // The file is read in binary mode, so getline leaves the carriage return on the line;
            // it is dropped here and added back evenly in the excerpt.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (m_state.nNotesFromTop && lines.size() >= wanted)
                break;
            lines.push_back(line);
            if (!m_state.nNotesFromTop && lines.size() > wanted)
                lines.pop_front();
        }
        std::string excerpt;
        for (const std::string& taken : lines)
            excerpt += taken + "\r\n";
        return excerpt;
    }

    // Reads the caller's dial counts without touching this workstation's own figures.
    CallerStats DialCounts(const std::string& caller)
    {
        CallerStats stats;
        // Without a caller there is no one's file to read, and the default figures are returned.
        if (caller.empty())
            return stats;
        // Must exist before the first read and live until after the last, as it guards the
        // utility's own caller figures for that time.
        const CSalesUtility::OtherCallerScope keep(*m_utility);
        m_utility->ReadDailyStats(caller, stats);
        m_utility->ReadWeeklyStats(caller, stats);
        m_utility->ReadMonthlyStats(caller, stats);
        return stats;
    }

    // The entry lines of the detail and event reps reports, with the hour groups of the detail.
    void WriteDetailEntries(bool bHourGroups)
    {
        std::string groupHour = "XX", groupDate, firstTime, lastTime;
        int64_t groupSeconds = 0;
        bool bFirstLine = true;
        // Captures by reference and so prints the group as it stands at the call; it has to run
        // before the group's variables are overwritten.
        const auto hourLine = [&] {
            return fmt::sprintf("=== Hour %s Stats: First @ %s  Last @ %s  Total Min: %.1f ===\r\n\r\n", groupHour,
                                firstTime, lastTime, groupSeconds / 60.0);
        };
        std::string text;
        for (size_t i = 0; i < m_stats.callEntries.size(); ++i)
        {
            const SalesPitch& pitch = m_stats.callEntries[i];
            const PitchTexts t = Texts(pitch);
            const SalesEntry account = Account(i);
            if (bHourGroups)
            {
                // The time text is in the form "14:05", so its first two characters are the hour.
                const std::string hour = t.time.substr(0, 2);
                // A group is one hour of one date, which works because the entries are in time
                // order. Calls at 09:10, 09:50 and 10:05 make a group for hour 09, first at 09:10
                // and last at 09:50, and then one for hour 10. Comparing the date keeps 09:00
                // calls of two days apart.
                if (bFirstLine || (hour == groupHour && t.date == groupDate))
                {
                    groupSeconds += pitch.nCallLength;
                    lastTime = t.time;
                    if (bFirstLine)
                    {
                        firstTime = t.time;
                        groupDate = t.date;
                        groupHour = hour;
                        bFirstLine = false;
                    }
                }
                else
                {
                    // The finished group's line goes out before the current entry is added, so it
                    // stands below the entries it sums up.
                    text += hourLine();
                    groupHour = hour;
                    groupDate = t.date;
                    firstTime = lastTime = t.time;
                    groupSeconds = pitch.nCallLength;
                }
            }
            // The precisions cut long texts as well as padding short ones, to keep the columns
            // aligned. The single blank argument pads out to ten characters and indents the second
            // line.
            text += fmt::sprintf("%-10.10s %5.5s %4.4s %-5.5s %-3d %-15.15s  %-25.25s\r\n%10.10s $%-6d          "
                                 "%-18.18s   \"%-10.10s\"\r\n",
                                 t.date, t.time, t.caller, t.length, int{pitch.nEventId}, t.eventName,
                                 Upper(GetSalesText(account.szAccountName)), " ", t.amount,
                                 m_store.GetPitchDescription(pitch.chType), t.note);
            if (m_state.nNotesLines >= 1)
                if (const std::string excerpt = NotesExcerpt(account); excerpt.size() > 1)
                    text += excerpt;
            text += "\r\n";
        }
        // The last group has no following entry to close it, so its line is added here; an empty
        // list has no group to close.
        if (bHourGroups && !m_stats.callEntries.empty())
            text += hourLine();
        Write(text);
    }

    // The dial counts, the qualified and non-qualified summaries of the detail and event reps reports.
    void WriteCallStatistics(const char* lastLabel)
    {
        // The averages and percentages printed below are worked out by this call, so it must come
        // after the last pitch is counted and before the text is built.
        m_stats.FinishAverages();
        const CallerStats dials = DialCounts(m_state.strCaller);
        std::string text = fmt::sprintf("Total Dials:\r\nDaily: %d   Weekly: %d   Monthly: %d\r\n\r\n", dials.TD,
                                        dials.WTD, dials.MTD);
        text += kDialNotes;
        const auto& yes = m_stats.yes;
        const auto& no = m_stats.no;
        const auto& und = m_stats.undecided;
        text += fmt::sprintf("\n\nQualified Call Summary:\r\n%11s %-6s      %-6s      %-6s      %-6s\r\n%11s %-6d      "
                             "%-6d      %-6d      %-6d\r\n%11s %-6d      %-6d      %-6d      %-6d\r\n%11s %-6d      "
                             "%-6d      %-6d      %-6d\r\n\r\n",
                             "Pitch Type", "Qnty", "$Max", "$Min", "$Sum", "Yes:", yes.nCount, yes.nLargest,
                             yes.nSmallest, yes.nAmount, "No:", no.nCount, no.nLargest, no.nSmallest, no.nAmount,
                             "Undecided:", und.nCount, und.nLargest, und.nSmallest, und.nAmount);
        // Labels are right-aligned to 49 characters, values follow, and seconds are divided by 60.
        // The last line shows the number of pitches under the label the caller passes in, the one
        // wording that differs between the two reports.
        text += fmt::sprintf(
            "%49s %d\r\n%49s %.2f\r\n%49s %.2f\r\n%49s %.2f\r\n%49s %.2f\r\n%49s %d\r\n\r\n%49s %.2f\r\n%49s %d\r\n\r\n",
            "Qualified Call Close Percentage (Y / Y + N + ?):", m_stats.nClosePercent,
            "Average Minutes Per Qualified (Y, N, ?) Call:", m_stats.dAverageMinutesPerQualifiedCall,
            "Average Minutes on all calls:", m_stats.dAverageMinutesPerPitch,
            "Total Qualified (Y, N, ?) Minutes:", m_stats.nQualifiedSeconds / 60.0,
            "Total Unqualified Minutes:", m_stats.nNonQualifiedSeconds / 60.0, "Total Qualified Calls:",
            m_stats.nQualifiedCalls, "Total Time Spent on all pitched calls:", m_stats.nTotalSeconds / 60.0, lastLabel,
            m_stats.nPitches);
        text += fmt::sprintf("Non-Qualified Pitch Summary\r\n\r\n%11s %-6s      %-6s      %-6s      %-6s      %-6s\r\n",
                             "Pitch Type", "Qnty", "$Max", "$Min", "$Avg", "$Sum");
        const SalesSettings& settings = m_store.GetSettings();
        // The figures and the custom pitch names share one index. Types without a pitch get no
        // line.
        for (size_t i = 0; i < m_stats.custom.size(); ++i)
        {
            const SalesResultFigures& c = m_stats.custom[i];
            if (c.nCount != 0)
                text += fmt::sprintf("%11s %-6d      %-6d      %-6d      %-6d      %-6d\r\n",
                                     settings.strCustomPitches[i], c.nCount, c.nLargest, c.nSmallest,
                                     c.nAveragePerPitch, c.nAmount);
        }
        Write(text);
    }

    // The entry lines of the hot lead and sales reports.
    std::string SalesLines() const
    {
        // Prints the entries in their present order, so RunHotLeadReport has to regroup them
        // before calling this.
        std::string text;
        for (size_t i = 0; i < m_stats.callEntries.size(); ++i)
            text += SalesLine(i);
        return text;
    }

    std::string SalesLine(size_t entry) const
    {
        const SalesPitch& pitch = m_stats.callEntries[entry];
        const PitchTexts t = Texts(pitch);
        // A type outside the switch keeps an empty description, and the format still fills the
        // column with blanks.
        const char* description = "";
        switch (pitch.chType)
        {
        case 'Y':
            description = "Y Yes";
            break;
        case '1':
            description = "1 Sure";
            break;
        case '2':
            description = "2 Expected";
            break;
        case '3':
            description = "3 Hoped";
            break;
        case '?':
            description = "? Undecided";
            break;
        default:
            break;
        }
        return fmt::sprintf("%-10.10s %4.4s  %5.5s %-5.5s %-3d %-15.15s   %-9.9s %-6d  %-10.10s   %-25.25s\r\n", t.date,
                            t.caller, t.time, t.length, int{pitch.nEventId}, t.eventName, description, t.amount,
                            t.note, GetSalesText(Account(entry).szAccountName));
    }

    CSalesItem& m_store;
    SalesReportState& m_state;
    SalesReportStats& m_stats;
    StoreUtility m_utility;
    // The accounts of the listed pitches by slot, as read whole by the walk.
    std::map<int, SalesEntry> m_accounts;
};

// The percentage is cut, not rounded: 1 of 3 gives 33. Multiplying in 64 bits avoids the overflow
// that 32 bits would meet from about 21.5 million on. A planned amount or total of zero or less
// gives 0, which also rules out dividing by zero.
int32_t PlanPercent(int32_t planned, int32_t total)
{
    if (planned <= 0 || total <= 0)
        return 0;
    return static_cast<int32_t>(int64_t{planned} * 100 / total);
}

} // namespace

// ---- The reports ------------------------------------------------------------------------------

void CSalesItem::RunDetailReport(CSalesItem& store)
{
    ReportRun run(store, store.m_pApp);
    // Start has already told the user why the file could not be made, so the report just ends. The
    // other reports do the same.
    if (!run.Start())
        return;
    const SalesReportState& state = store.m_report;
    // Report 2 selects by event and report 0 by caller. The check for event 0 keeps pitches
    // without an event out even if the stored slot were -1.
    run.CollectTaken([&](const SalesPitch& pitch) {
        return state.nReportId == 2 ? pitch.nEventId != 0 && pitch.nEventId == state.nEventSlot + 1
                                    : run.IsCaller(pitch, state.strCaller);
    });
    // The entries go first and the statistics after them, since each call appends to the same
    // file.
    run.WriteDetailEntries(true);
    run.WriteCallStatistics("Total Calls (each dial may have many pitches):");
    run.Finish();
}

void CSalesItem::RunEventRepsReport(CSalesItem& store)
{
    ReportRun run(store, store.m_pApp);
    if (!run.Start())
        return;
    const SalesReportState& state = store.m_report;
    const ShowSpec& spec = store.m_showSpec;
    // The flag tested is that of the slot EventSlotOf returns, so a pitch whose event has no slot
    // of its own is judged by the nearest lower one.
    run.CollectTaken([&](const SalesPitch& pitch) {
        return run.IsCaller(pitch, state.strCaller) &&
               CScorecard::Test(spec.eventSet.data(), store.EventSlotOf(pitch.nEventId));
    });
    run.WriteDetailEntries(false);
    run.WriteCallStatistics("Total Dials (each dial may have many pitches):");
    run.Finish();
}

void CSalesItem::RunSalesReport(CSalesItem& store)
{
    ReportRun run(store, store.m_pApp);
    if (!run.Start())
        return;
    const SalesReportState& state = store.m_report;
    // Just the capital 'Y' is taken here, whereas the old-call search also accepts the small
    // letter.
    run.CollectTaken(
        [&](const SalesPitch& pitch) { return pitch.chType == 'Y' && run.IsCaller(pitch, state.strCaller); });
    std::string text = run.SalesLines();
    text += fmt::sprintf("\n\nTotal Pitches: %d\nTotal Sold: %d\n", run.m_stats.yes.nCount, run.m_stats.yes.nAmount);
    run.Write(text);
    run.Finish();
}

void CSalesItem::RunHotLeadReport(CSalesItem& store)
{
    ReportRun run(store, store.m_pApp);
    if (!run.Start())
        return;
    const SalesReportState& state = store.m_report;
    const SalesSettings& settings = store.GetSettings();
    const ShowSpec& spec = store.m_showSpec;
    SalesReportStats& stats = run.m_stats;
    // Row 0 is for the chosen caller and row 1 for the other callers together. Only row 0 is
    // printed; row 1 takes part in the weighting.
    stats.quotaRows.assign(2, SalesQuotaRow{});
    bool bFull = false;
    run.Walk(false, [&](int slot, const SalesRecordView& record, const SalesPitch& pitch) {
        const char type = pitch.chType;
        const bool bLead = type == 'Y' || type == '1' || type == '2' || type == '3';
        if (run.IsCaller(pitch, state.strCaller))
        {
            // The chosen events limit the caller's own pitches. Other callers' leads go to row 1
            // whatever their event.
            if (bFull || !(bLead || type == '?') ||
                !CScorecard::Test(spec.eventSet.data(), store.EventSlotOf(pitch.nEventId)))
                return true;
            if (!run.Collect(slot, record, pitch))
            {
                // Pitches of other callers met so far still count; the list stops here.
                bFull = true;
                return false;
            }
            stats.CountPitch(pitch, settings);
            // The pitch is both counted for the statistics and added to the caller's quota row,
            // undecided ones included.
            stats.AddToQuotaRow(0, pitch, settings);
        }
        else if (bLead)
            stats.AddToQuotaRow(1, pitch, settings);
        return true;
    });
    stats.SortCallEntries();
    // All yes pitches first, then sure, expected, hoped and undecided, each in time order.
    std::vector<SalesPitch> entries;
    // The slots are regrouped along with the pitches, so the two lists keep matching.
    std::vector<int> numbers;
    // One pass over the time-ordered list per type keeps the time order within each type. No entry
    // is lost, because the walk collected no types other than these five.
    for (char type : {'Y', '1', '2', '3', '?'})
        for (size_t i = 0; i < stats.callEntries.size(); ++i)
            if (stats.callEntries[i].chType == type)
            {
                entries.push_back(stats.callEntries[i]);
                numbers.push_back(stats.entryNumbers[i]);
            }
    stats.callEntries = std::move(entries);
    stats.entryNumbers = std::move(numbers);
    std::string text = run.SalesLines();
    // Has to follow the complete walk, as the row's share and projection are read from its result
    // below.
    stats.WeightQuotaRows(settings);
    text += fmt::sprintf("\n\nQuota Information:\n\nAE       Planned Plan%%  Predicted Predicted%%  Yes/In      "
                         "Sure(%d%%) Expected(%d%%) Hoped(%d%%)\r\n",
                         settings.nSurePercent, settings.nExpectedPercent, settings.nHopePercent);
    const SalesConfig& config = store.GetConfig();
    // The clamp keeps the index inside the year: March, 3, gives 2, and an unset month, 0, gives
    // January.
    const int month = std::clamp(state.nQuotaMonth, 1, 12) - 1;
    // The rep index can lie outside the list, for example when the current caller was not found
    // among the reps; the planned amount is then 0.
    const int32_t planned = state.nRepIndex >= 0 && static_cast<size_t>(state.nRepIndex) < config.m_reps.size()
                                ? config.m_reps[static_cast<size_t>(state.nRepIndex)].nQuotas[static_cast<size_t>(month)]
                                : 0;
    const SalesQuotaRow& row = stats.quotaRows[0];
    text += fmt::sprintf("%-4.4s %7d      %3d%%  %-7d    %3d%%         %-7d      %-7d     %-7d     %-7d\r\n",
                         state.strCaller, planned, PlanPercent(planned, config.m_monthlyQuotaTotals[static_cast<size_t>(month)]),
                         row.nProjected, row.nShare, row.nYes, row.nSure, row.nExpected, row.nHoped);
    run.Write(text);
    run.Finish();
}

// Makes one walk over the accounts for each group, a group being an event in report 3 and a rep in
// reports 1 and 4. Row texts are gathered along the way and put together after the last group.
void CSalesItem::RunPerformanceReport(CSalesItem& store)
{
    ReportRun run(store, store.m_pApp);
    if (!run.Start())
        return;
    const int id = store.m_report.nReportId;
    const SalesSettings& settings = store.GetSettings();
    const SalesConfig& config = store.GetConfig();
    SalesReportStats& stats = run.m_stats;

    struct Group
    {
        std::string label; // rep initials or event short name
        int nRep = -1;
        int nEventId = 0;
    };
    std::vector<Group> groups;
    if (id == 3)
    {
        // Event slots without a short name are left out.
        for (int slot = 0; slot < std::min<int>(config.m_nHighestEventId, SalesConfig::kEventSlots); ++slot)
            if (const SalesEventSlot& event = config.m_events[static_cast<size_t>(slot)]; !event.strShortName.empty())
                groups.push_back({event.strShortName, -1, event.nId});
    }
    else
        for (size_t rep = 0; rep < config.m_reps.size(); ++rep)
            groups.push_back({config.m_reps[rep].strInitials, static_cast<int>(rep), 0});
    // One row per rep, indexed by the group's nRep. The rows must exist before the first
    // AddToQuotaRow and are carried from group to group below.
    if (id == 4)
        stats.quotaRows.assign(config.m_reps.size(), SalesQuotaRow{});

    std::string text;
    // The dial table is built in the same loop as the main rows but kept apart, because it is
    // printed below them.
    std::string dials =
        fmt::sprintf("\r\nTotal Dials:\r\n%-12.12s %5.5s %5.5s   %5.5s\r\n", "Sales Rep", "Daily", "Week", "Month");
    std::string blockA, blockB;
    bool bFlagA = false, bFlagB = false;
    // A custom type that still has the unused name gets neither a figure nor a line in the key.
    const auto named = [&](size_t type) { return settings.strCustomPitches[type] != kUnusedCustomPitch; };
    for (const Group& group : groups)
    {
        CallerStats repStats;
        // Dial counts are kept per caller, so the event and quota reports do without them.
        if (id == 1)
            repStats = run.DialCounts(group.label);
        // Each group counts afresh; the quota rows and totals run on over all groups.
        std::vector<SalesQuotaRow> rows = std::move(stats.quotaRows);
        // The statistics are a reference to the store's own, so the reset below would wipe the
        // totals had they not been copied and put back.
        const SalesQuotaTotals totals = stats.quotaTotals;
        stats = SalesReportStats{};
        stats.quotaRows = std::move(rows);
        stats.quotaTotals = totals;
        // The true lets a report without a full period take in every pitch, which the other
        // reports do not do.
        run.Walk(true, [&](int, const SalesRecordView&, const SalesPitch& pitch) {
            // Events are matched by exact ID here, not by way of EventSlotOf, so a pitch with an
            // unknown ID does not slip into a neighbour's row.
            if (id == 3 ? pitch.nEventId != group.nEventId : !run.IsCaller(pitch, group.label))
                return true;
            if (id == 4)
                stats.AddToQuotaRow(static_cast<size_t>(group.nRep), pitch, settings);
            else
                stats.CountPitch(pitch, settings);
            return true;
        });
        // The quota report prints nothing per group; its rows follow after the loop, once the
        // weighting has seen them all.
        if (id == 4)
            continue;
        stats.FinishAverages();
        // Both forms take the same ten arguments in the same order and differ in widths alone, so
        // a change to one has to be made to the other and to the call.
        const char* rowForm = id == 1 ? "%-4.4s          %4d  %4d    %4d       %.1f  %6d  %6d  %6d  %6d      %6d\r\n"
                                      : "%-12.12s  %4d  %4d    %4d       %.1f  %5d  %5d  %5d  %5d      %5d\r\n";
        text += fmt::sprintf(rowForm, group.label, stats.yes.nCount, stats.no.nCount, stats.undecided.nCount,
                             stats.dAverageMinutesPerPitch, stats.yes.nAmount, stats.no.nAmount, stats.yes.nLargest,
                             stats.nAverageYesPerQualifiedCall, stats.nYesPerHour);
        if (id == 1)
            dials += fmt::sprintf("%-12.12s %5d %5d   %5d\r\n", group.label, repStats.TD, repStats.WTD, repStats.MTD);
        std::string lineA = fmt::sprintf("%-12.12s  ", group.label);
        std::string lineB = lineA;
        // The 25 custom types are split over two tables, 0 to 14 in the first and 15 to 24 in the
        // second. The calls of keys below use the same split.
        for (size_t type = 0; type < 25; ++type)
        {
            if (!named(type))
                continue;
            (type < 15 ? lineA : lineB) += fmt::sprintf("%4d ", stats.custom[type].nCount);
            (type < 15 ? bFlagA : bFlagB) = true;
        }
        // The flags stay set from group to group, which does no harm because the names they depend
        // on are the same for each group. Without a named type in the first table the row is just
        // an empty line.
        blockA += bFlagA ? lineA + "\r\n" : "\r\n";
        if (bFlagB)
            blockB += lineB + "\r\n";
        else
            blockA += "\r\n";
    }

    const auto keys = [&](size_t first, size_t count) {
        std::string line;
        for (size_t type = first; type < first + count; ++type)
        {
            const std::string& name = settings.strCustomPitches[type];
            // Four blanks and one character make a column as wide as a figure in the rows above.
            // An empty name gives a blank instead of a letter.
            line += fmt::sprintf("    %c", name.empty() ? ' ' : name[0]);
        }
        return line;
    };
    if (id == 1 || id == 3)
    {
        // Both labels are padded to the same length, so the column letters start at the same place
        // in either report.
        const char* label = id == 1 ? "Caller       " : "Event        ";
        if (id == 1)
            text += dials + "\r\nOther Pitches: \r\n";
        else
            text += "\r\nOther Events: \r\n";
        text += fmt::sprintf("\r\n%s%s%s\r\n", label, keys(0, 15), id == 3 ? " " : "");
        text += blockA + "\r\nOther Events: \r\n";
        text += fmt::sprintf("\r\n%s%s\r\n", label, keys(15, 10));
        text += blockB + "\r\nCustom Pitch Key:\r\n";
        // Spells out the names behind the single letters of the column headings.
        for (size_t type = 0; type < 25; ++type)
            if (named(type))
                text += settings.strCustomPitches[type] + "\r\n";
    }
    else
    {
        // Runs once, after the last group, since a rep's share can be worked out only when the
        // leads of the whole team are in.
        stats.WeightQuotaRows(settings);
        const int month = std::clamp(store.m_report.nQuotaMonth, 1, 12) - 1;
        const int32_t total = config.m_monthlyQuotaTotals[static_cast<size_t>(month)];
        // The rows were filled by rep index, so walking the reps in the same order pairs each name
        // with its own row.
        for (size_t rep = 0; rep < config.m_reps.size(); ++rep)
        {
            const SalesQuotaRow& row = stats.quotaRows[rep];
            const int32_t planned = config.m_reps[rep].nQuotas[static_cast<size_t>(month)];
            text += fmt::sprintf("%-4.4s          %7d      %3d%%   %7d       %3d%%   %7d       %7d       %7d      %7d\r\n",
                                 config.m_reps[rep].strInitials, planned, PlanPercent(planned, total), row.nProjected,
                                 row.nShare, row.nYes, row.nSure, row.nExpected, row.nHoped);
        }
        const SalesQuotaTotals& t = stats.quotaTotals;
        // The planned total is the configured one for the month, not a sum of the lines above; the
        // other figures were added up during the walks.
        text += fmt::sprintf("\r\nTotals         %7d            %7d              %7d       %7d       %7d      %7d\r\n",
                             total, t.nWeighted, t.nYes, t.nSure, t.nExpected, t.nHoped);
    }
    run.Write(text);
    run.Finish();
}
