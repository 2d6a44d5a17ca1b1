#pragma once

#include "platform/COleDateTime.h"
#include "sales/CallerStats.h"
#include "sales/SalesSettings.h"
#include "sales/contacts/CDavContact.h"
#include "sales/contacts/CDavSession.h"
#include "sales/db/CSalesADOAgency.h"
#include "sales/db/CSalesContactADO.h"
#include "sales/db/CSalesDatabaseConnectUtility.h"
#include "sales/db/CSalesPitchADO.h"
#include "sales/db/CSalesProfileADO.h"

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

class SalesAccountFiles;
class SalesConfig;
struct SalesApplication;
struct SalesEntry;

// The smart dialing of the current caller, kept by the call-entry screen and the sales window.
struct SalesSmartDialState
{
    // The pacing clock (sales/SalesShotClock.h): copies of the settings taken when the Sales
    // window starts, the bonus per sale and the remaining time in seconds.
    enum Mode
    {
        modeIdle = 0,
        modeShotClock = 1,
        modeLunch = 2,
        modeBreak = 3,
        modeFrozen = 4,
    };
    bool bLunchAllowed = true;
    int32_t nShotClockLimit = 60;
    int32_t nBreakLength = 600;
    int32_t nLunchLength = 1800;
    int32_t nAllowedBreaks = 3;
    int32_t nBonusPerPitch = 240;
    int32_t nRemainingSeconds = 0;
    int32_t nSmartDialOn = 0;
    int32_t nPenaltiesDay = 0;
    int32_t nPenaltiesWeek = 0;
    int32_t nPenaltiesMonth = 0;
    int32_t nPenaltiesYear = 0;
    int32_t nBreaksToday = 0;
    int32_t nLunchTaken = 0; // 1 taken, 0 not
    COleDateTime shotClockLeft;
    std::string strText1;
    std::string strText2;
    int32_t nMode = 0; // 0 idle, 1 shot clock running, 2 lunch, 3 break, 4 frozen by a call
    int32_t nElapsed = 0; // seconds in the current mode
    int32_t nBonusSeconds = 0; // shot-clock bonus of the last pitch
};

// The sales module's toolbox: each sales screen builds one for its lifetime on the store's
// configuration and calls on it for the caller statistics, backups, old calls, the outside links,
// the copy into the sales database, audio notes and the small operations below.
class CSalesUtility
{
public:
    CSalesUtility(const SalesConfig* config, SalesApplication& app);
    CSalesUtility(const CSalesUtility&) = delete;
    CSalesUtility& operator=(const CSalesUtility&) = delete;
    virtual ~CSalesUtility();

    // Re-reads the smart-dial settings from the settings store's second file, each with the
    // value held now as its default; a missing key is not created.
    void RefreshSmartDialSettings();
    // "555 123 4567" -> "555-123-4567"; seven characters get the default area code; more than
    // ten an extension " x..."; any other length stays as stripped of blanks and hyphens.
    std::string FormatPhoneNumber(const std::string& phone) const;
    // The digits to dial: at most 14, a leading "1-" dropped; texts shorter than 7 come back as
    // they are.
    static std::string GetDialDigits(const std::string& phone);
    // "/", '"', "\", ",", ":" become "-" and blanks "_".
    static void MakeFileNameSafe(std::string& text);
    // The local date-time as seconds since 1970; 0 when it is not valid or cannot be converted.
    static int32_t ToTimeT(const COleDateTime& dateTime);

    // Caller statistics files (CSalesUtilityStats.cpp): "daily.dat", "weekly.dat", "monthly.dat"
    // and "Yearly.dat" in the caller's folder under the statistics folder. A reader starts a new
    // period (and rewrites the file) when the file is of an earlier one and creates a missing file;
    // a file that stays locked or cannot be read leaves the block and the file as they are.
    void ReadDailyStats(const std::string& caller, CallerStats& stats);
    void ReadWeeklyStats(const std::string& caller, CallerStats& stats);
    void ReadMonthlyStats(const std::string& caller, CallerStats& stats);
    void ReadYearlyStats(const std::string& caller, CallerStats& stats);
    // Writers clamp negative figures to 0 and date the block's period now; on failure the user
    // is told and nothing changes.
    void WriteDailyStats(const std::string& caller, CallerStats& stats);
    void WriteWeeklyStats(const std::string& caller, CallerStats& stats);
    void WriteMonthlyStats(const std::string& caller, CallerStats& stats);
    void WriteYearlyStats(const std::string& caller, CallerStats& stats);
    // Adds (remove 0) or takes back (remove 1) the pitch in that ring slot in the caller's four
    // files; the change written, none when the files could not be read.
    CallerStatsChange UpdateCallerStats(const std::string& caller, int slot, const SalesEntry& record, int remove);
    // Adds the change to the caller's four files, holding all four locked from the read to the
    // write; false when they could not be read (the user told). The lunch, break and penalty
    // figures of this object stay those of the caller at this workstation.
    bool AddCallerStats(const std::string& caller, const CallerStatsChange& change);
    // 1 the pitch is of today, 2 of this week, 3 of this month, 4 of this year, 0 older.
    int ClassifyPitchDate(int slot, const SalesEntry& record) const;
    bool IsToday(CallerStats stats) const;
    bool IsThisWeek(CallerStats stats) const;
    bool IsThisMonth(CallerStats stats) const;
    bool IsThisYear(CallerStats stats) const;
    // part / (part + rest) in percent, rounded; 0 when part is below 1.
    static int32_t Percentage(int32_t part, int32_t rest);
    // The running total of an event's sales ("<event statistics folder><id>.dat"); 0 when the
    // file cannot be read.
    int32_t ReadEventStat(int eventId);
    // Adds the change under an exclusive lock; the total never goes below 0. The change it made:
    // less when kept from going below 0, 0 when the file could not be written (the user told).
    int32_t AddToEventStat(int eventId, int32_t change);
    void DeleteEventStat(int eventId);
    CallerStats& GetCurrentCallerStats() { return m_currentStats; }

    // Old-call files and pitch counters (CSalesUtilityOldCalls.cpp).
    // The account's old-call and notes file name: the first 8 characters of its name (or
    // "_NOTES") made safe, "." and three letters from the record number.
    static std::string GetNotesFileName(const SalesEntry& record);
    // Appends the pitch in that ring slot to the account's old-call file, moving a file left
    // under the account's earlier name first.
    void WriteOldCallLine(const SalesEntry& record, int slot);
    // Appends a line (with its CR LF) to the account's old-call file in the same way; false after
    // telling the user.
    bool AppendToOldCalls(const SalesEntry& record, const std::string& line);
    // Puts a line in front of the account's old-call file (SalesAccountFiles::PrependOldCallLine).
    bool PrependToOldCalls(const SalesEntry& record, const std::string& line);
    // Takes a line AppendToOldCalls or PrependToOldCalls wrote back out of the account's old-call
    // file (SalesAccountFiles::TakeBackOldCallLine).
    bool TakeBackOldCallLine(const SalesEntry& record, const std::string& line, bool bPrepended = false);
    // Appends the lines of the account's old-call file that read as pitches: 1 when one was added.
    int ReadOldCalls(const SalesEntry& record, std::vector<SalesCallEntry>& entries) const;
    // Counts the pitch in that ring slot into the account's pitch counters.
    static void CountPitch(SalesEntry& record, int slot);

    // Backups of the account file (CSalesUtilityBackup.cpp). 1 when the time-stamped copy was
    // made; the callers change nothing on 0.
    int BackupSalesDatabase();
    // Deletes the backups of the folder that are at least the age limit old.
    void PruneBackups(const std::string& folder);

    // Records a spoken note for the account: the new-recording dialog proposes a file named after
    // the account and the time; on OK the folder is remembered for the run and the new file opened.
    void RecordAccountAudio(const std::string& accountName);

    // Brings the account's ContactData row and its PitchData rows up to date in the sales
    // database (CSalesUtilityDatabase.cpp), all in one transaction: a failure leaves the database
    // as it was. Connects on the first call and keeps the connection for the object's life.
    void CopyRecordToDatabase(const SalesEntry& record);
    // The same for several accounts in one commit: each account is copied whole or, after a
    // failure, left as it was, the others copied.
    void CopyRecordsToDatabase(std::span<const SalesEntry> records);

    // The exchange of accounts with the user's address book and calendar
    // (CSalesUtilityContacts.cpp), set up in [Sales Contacts]. ConnectOutlook readies the session
    // and checks that the server answers: 1, or 0 after telling the user.
    int ConnectOutlook(CDavSession& session);
    // The card whose customer ID is the account's record number: 1 and the contact holds it.
    int FindOutlookContact(const CDavSession& session, CDavContact& contact, const SalesEntry& record);
    // 1 when a card has the account's name as its company, 0 when none has;
    // kContactLookupFailed (the user told) when the address book could not be listed.
    static constexpr int kContactLookupFailed = -1;
    int FindOutlookContactByCompany(const CDavSession& session, const SalesEntry& record);
    // Writes the account as a new card, or with update 1 over its own card (asking first when the
    // card's company is another name); the card's other properties stay.
    void ExportContactToOutlook(const CDavSession& session, const SalesEntry& record, int update);
    // Copies the account's card back into the record, asking first when the company differs.
    void ImportContactFromOutlook(const CDavSession& session, SalesEntry& record);
    // Replaces the account's call-back event with one at its call-back time, 5 minutes long.
    void AddCallbackAppointment(const CDavSession& session, const SalesEntry& record);

    SalesSmartDialState& GetSmartDialState() { return m_smartDial; }
    const SalesSmartDialSettings& GetSmartDialSettings() const;
    const SalesSettings& GetSettings() const { return m_settings; }
    // The boxes of the sales database, for windows that open a connection of their own.
    const SalesDbPrompts& GetPrompts() const;
    // Whether the copy of an account reached the sales database's connection.
    bool IsDatabaseConnected() const { return m_dbConnection.m_bConnected != 0; }
    const SalesConfig* GetConfig() const { return m_pConfig; }

    // The lunch, break and penalty figures belong to the caller at this workstation: work for
    // another caller runs inside one of these, which puts them back when it ends.
    class OtherCallerScope
    {
    public:
        explicit OtherCallerScope(CSalesUtility& utility) : m_utility(utility), m_saved(utility.m_smartDial) {}
        OtherCallerScope(const OtherCallerScope&) = delete;
        OtherCallerScope& operator=(const OtherCallerScope&) = delete;
        ~OtherCallerScope() { m_utility.m_smartDial = m_saved; }

    private:
        CSalesUtility& m_utility;
        SalesSmartDialState m_saved;
    };

private:
    std::time_t Now() const;
    void CopyAccountRows(const SalesEntry& record);
    void ShowMessage(const std::string& text) const;
    // The account's notes and old-call files, the user told of their failures.
    SalesAccountFiles AccountFiles() const;
    std::string CallerFolder(const std::string& caller) const;
    // Initials that cannot name a folder of their own under the statistics folder are refused
    // with a message: they come from the shared account file and the rep list.
    bool RefusesCaller(const std::string& caller) const;
    std::string EventStatPath(int eventId) const;
    std::string OldCallPath(const SalesEntry& record) const;
    bool AppendOldCallLine(const std::string& path, const std::string& line, bool create) const;

    CallerStats m_currentStats;
    SalesSmartDialState m_smartDial;
    const SalesConfig* m_pConfig;
    SalesSettings m_settings;
    SalesApplication& m_app;
    // The sales database's tables and its connection, connected by the first copy of an account
    // and disconnected on destruction.
    CSalesContactADO m_contactTable;
    CSalesProfileADO m_profileTable;
    CSalesADOAgency m_agencyTable;
    CSalesPitchADO m_pitchTable;
    CSalesDatabaseConnectUtility m_dbConnection;
};
