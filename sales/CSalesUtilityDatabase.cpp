/*
 * Copies accounts and their pitches from the sales records into the tables ContactData and
 * PitchData of an SQLite database. CopyRecordsToDatabase connects on first use, opens one
 * transaction and calls CopyAccountRows for each account, which updates or inserts the contact row
 * and rebuilds the pitch rows. Row errors are not returned: they are seen by comparing the
 * connection's failure count before and after an account. Accounts that did not get in are
 * gathered and named to the user at the end.
 */
#include "sales/CSalesUtility.h"

#include "platform/CTime.h"
#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"
#include "sales/db/QvADO.h"

#include <fmt/printf.h>
#include <sqlite3.h>

namespace
{

// Counters above what the profile sheet shows are not copied: a value from 0 to the bound less
// one goes in as it is, anything else as 0.
int32_t Bounded(uint32_t value, uint32_t bound)
{
    // With a bound of 500, 499 stays 499 and 500 becomes 0. A negative number converted to the
    // unsigned parameter is huge and so becomes 0 as well.
    return value < bound ? static_cast<int32_t>(value) : 0;
}

// A time has to be greater than the limit to count as a date; at the limit or below, the column
// gets a null date instead of a day in early 1970.
COleDateTime LocalDateOrNull(int32_t seconds, int32_t above)
{
    if (seconds > above)
        return COleDateTime(CTime(seconds));
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return none;
}

// Overwrites the fields named here and leaves the others in row alone, so when an existing row was
// read first, its remaining columns go back as they were.
void FillContact(ContactDataRecord& row, const SalesEntry& record)
{
    row.UniqueID = record.wRecordNumber;
    row.AccountName = GetSalesText(record.szAccountName);
    row.AccountID = GetSalesText(record.szAccountId);
    row.Address1 = GetSalesText(record.szAddress1);
    row.Address2 = GetSalesText(record.szAddress2);
    row.City = GetSalesText(record.szCity);
    row.State = GetSalesText(record.szState);
    row.ZipCode = GetSalesText(record.szZip);
    row.PhoneNumber = GetSalesText(record.szPhone);
    row.FaxNumber = GetSalesText(record.szFax);
    row.ContactName = GetSalesText(record.szContactName);
    row.ContactTitle = GetSalesText(record.szContactTitle);
    row.EmailAddress = GetSalesText(record.szEmail);
    row.BusCodeNum = GetSalesText(record.szCategory);
    row.QuickNote = GetSalesText(record.szSummaryNotes);
    row.LastCaller = GetSalesText(record.szLastCaller);
    row.SalesRep = GetSalesText(record.szSalesRep);
    row.CallBackDate = LocalDateOrNull(record.nCallBackTime, 50000);
    row.NumActivePitches = record.nPitchCount;
    row.TotalCalls = Bounded(record.nTotalCalls, 500);
    row.TotalPitches = Bounded(record.nTotalPitches, 500);
    row.TotalBusyCalls = Bounded(record.nBusyCalls, 500);
    row.TotalNotInCalls = Bounded(record.nNotInCalls, 500);
    row.TotalVmailCalls = Bounded(record.nVoiceMailCalls, 500);
    row.MaxYPitch = Bounded(record.nLargestYesAmount, 9999999);
    row.MinYPitch = Bounded(record.nSmallestYesAmount, 9999999);
    row.TotalBought = Bounded(record.nTotalAmountBought, 9999999);
    row.TotalBuys = Bounded(record.nTotalBuys, 500);
    row.MaxNPitch = 0;
    row.MinNPitch = 0;
}

// Skips ring slots that hold no finished pitch: one needs a time, a type and a caller. The limit
// is lower than the one for PitchDate, so a pitch with time 50000 is copied but gets a null date.
bool IsCopiedPitch(const SalesPitch& pitch)
{
    return pitch.nTime >= 10000 && pitch.chType != '\0' && pitch.szCaller[0] != '\0';
}

} // namespace

// A span of one record, so a single account goes through the same transaction and the same
// messages as many.
void CSalesUtility::CopyRecordToDatabase(const SalesEntry& record)
{
    CopyRecordsToDatabase({&record, 1});
}

// The rows of one account, inside the transaction the caller opened; the connection counts the
// statements that failed.
void CSalesUtility::CopyAccountRows(const SalesEntry& record)
{
    const int64_t uniqueId = record.wRecordNumber;
    if (m_contactTable.IsOpen())
        m_contactTable.Close();
    if (m_contactTable.OpenStaticQuery("SELECT * FROM ContactData WHERE UniqueID = ? ORDER BY AccountName", {uniqueId}))
    {
        ContactDataRecord row;
        // Reading before filling decides between update and insert, and it loads the columns that
        // FillContact does not set.
        const bool bHasRow = m_contactTable.Read(&row) == 1;
        FillContact(row, record);
        if (bHasRow)
            m_contactTable.Update(&row);
        else
            m_contactTable.Insert(&row);
        m_contactTable.Close();
    }

    if (m_pitchTable.IsOpen())
        m_pitchTable.Close();
    // The account's pitches are deleted and written anew, so no row has to be matched to a ring
    // slot. The savepoint brings the old rows back if a later insert fails.
    m_pitchTable.OpenStaticQuery("DELETE FROM PitchData WHERE UniqueID = ?", {uniqueId});
    if (m_pitchTable.OpenStaticQuery("SELECT * FROM PitchData WHERE UniqueID = ? ORDER BY PitchID", {uniqueId}))
    {
        for (int slot : record.PitchSlotsNewestFirst())
        {
            const SalesPitch& pitch = record.pitches[static_cast<size_t>(slot)];
            if (!IsCopiedPitch(pitch))
                continue;
            PitchDataRecord row;
            row.UniqueID = record.wRecordNumber;
            row.PitchDate = LocalDateOrNull(pitch.nTime, 100000);
            row.PitchLength = pitch.nCallLength;
            row.EventPitched = pitch.nEventId;
            row.PitchResult = pitch.chType;
            row.SalesPerson = GetSalesText(pitch.szCaller);
            row.AmountPitched = PitchAmount(pitch, m_settings.nPitchAmountMultiplier);
            row.PitchNotes = GetSalesText(pitch.szNote);
            m_pitchTable.Insert(&row);
        }
        m_pitchTable.Close();
    }
}

// One commit for all the accounts, each account under a savepoint of its own: a failure takes
// back that account's rows alone, and another workstation sees every account whole or not at all.
// A commit costs the disk's flushes; many accounts share them.
void CSalesUtility::CopyRecordsToDatabase(std::span<const SalesEntry> records)
{
    // The connection is made once and kept. Both tables have to be given its pointer before
    // CopyAccountRows opens a query on them.
    if (!m_dbConnection.m_bConnected)
    {
        if (!m_dbConnection.Connect())
            return;
        m_contactTable.m_pConnection = m_dbConnection.m_pConnection;
        m_pitchTable.m_pConnection = m_dbConnection.m_pConnection;
    }
    QvADO::Connection& connection = *m_dbConnection.m_pConnection;
    // Runs a statement without parameters and turns an exception into a message and false, so that
    // the steps below can go on to their own clean-up.
    const auto run = [&](const char* sql, const char* source) {
        try
        {
            connection.Execute(sql, {}, source);
            return true;
        }
        catch (const QvADO::ComError& error)
        {
            QvADO::ShowProviderErrors(m_app.prompts, m_dbConnection.m_pConnection);
            QvADO::ShowComError(m_app.prompts, error);
            return false;
        }
    };
    connection.ClearErrors();
    // IMMEDIATE takes SQLite's write lock at the start, so a database that is locked by another
    // writer is noticed here, before any row has been touched.
    if (!run("BEGIN IMMEDIATE", "Connection.BeginTrans"))
        return;
    std::vector<const SalesEntry*> notCopied;
    bool bLost = false;
    for (const SalesEntry& record : records)
    {
        if (bLost)
        {
            notCopied.push_back(&record);
            continue;
        }
        // CopyAccountRows returns nothing, so a count that has grown by the end of the account is
        // the sign that one of its statements failed.
        const int32_t failuresBefore = connection.FailureCount();
        bool bCopied = run("SAVEPOINT account", "Connection.BeginTrans");
        if (bCopied)
            CopyAccountRows(record);
        bCopied = bCopied && connection.FailureCount() == failuresBefore;
        // ROLLBACK TO undoes the account's changes but leaves the savepoint in place, so the
        // RELEASE below is needed after a failure as well as after a success. Inside the open
        // transaction a RELEASE commits nothing yet.
        if (!bCopied)
            run("ROLLBACK TO account", "Connection.RollbackTrans");
        run("RELEASE account", "Connection.CommitTrans");
        // A failure that ended the whole transaction took the accounts before this one with it.
        if (sqlite3_get_autocommit(connection.Handle()))
        {
            bLost = true;
            // Emptied first because accounts that failed earlier are part of the range added next.
            // If the third account is hit, its index is 2 and first(3) lists accounts one to
            // three; the later ones are added at the top of the loop.
            notCopied.clear();
            for (const SalesEntry& earlier : records.first(static_cast<size_t>(&record - records.data()) + 1))
                notCopied.push_back(&earlier);
        }
        else if (!bCopied)
            notCopied.push_back(&record);
    }
    // Skipped after a lost transaction, since there is nothing left to commit.
    if (!bLost && !run("COMMIT", "Connection.CommitTrans"))
    {
        // A commit that could not finish leaves the transaction open: end it without the changes.
        try
        {
            connection.Execute("ROLLBACK", {}, "Connection.RollbackTrans");
        }
        catch (const QvADO::ComError&)
        {
        }
        // Nothing was stored, so the list is rebuilt from all records; keeping the old entries
        // would name some accounts twice.
        notCopied.clear();
        for (const SalesEntry& record : records)
            notCopied.push_back(&record);
    }
    // The boxes above name single columns; this one says what became of the account.
    for (const SalesEntry* record : notCopied)
        m_app.prompts.Show(fmt::sprintf("The account \"%s\" was not copied into the sales database; it stays there "
                                        "as it was.",
                                        GetSalesText(record->szAccountName)),
                           "");
}
