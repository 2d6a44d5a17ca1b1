#include "sales/CSalesUtility.h"

#include "platform/CTime.h"
#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"
#include "sales/db/QvADO.h"

namespace
{

// Counters above what the profile sheet shows are not copied: a value from 0 to the bound less
// one goes in as it is, anything else as 0.
int32_t Bounded(uint32_t value, uint32_t bound)
{
    return value < bound ? static_cast<int32_t>(value) : 0;
}

COleDateTime LocalDateOrNull(int32_t seconds, int32_t above)
{
    if (seconds > above)
        return COleDateTime(CTime(seconds));
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return none;
}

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

bool IsCopiedPitch(const SalesPitch& pitch)
{
    return pitch.nTime >= 10000 && pitch.chType != '\0' && pitch.szCaller[0] != '\0';
}

} // namespace

void CSalesUtility::CopyRecordToDatabase(const SalesEntry& record)
{
    if (!m_dbConnection.m_bConnected)
    {
        if (!m_dbConnection.Connect())
            return;
        m_contactTable.m_pConnection = m_dbConnection.m_pConnection;
        m_pitchTable.m_pConnection = m_dbConnection.m_pConnection;
    }
    QvADO::Connection& connection = *m_dbConnection.m_pConnection;
    // One transaction for the whole account: another workstation sees the old rows or the new
    // ones, never an account without its pitches.
    try
    {
        connection.ClearErrors();
        connection.Execute("BEGIN IMMEDIATE", {}, "Connection.BeginTrans");
    }
    catch (const QvADO::ComError& error)
    {
        QvADO::ShowProviderErrors(m_app.prompts, m_dbConnection.m_pConnection);
        QvADO::ShowComError(m_app.prompts, error);
        return;
    }
    const int32_t failuresBefore = connection.FailureCount();
    const int64_t uniqueId = record.wRecordNumber;

    if (m_contactTable.IsOpen())
        m_contactTable.Close();
    if (m_contactTable.OpenStaticQuery("SELECT * FROM ContactData WHERE UniqueID = ? ORDER BY AccountName", {uniqueId}))
    {
        ContactDataRecord row;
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

    const bool bFailed = connection.FailureCount() != failuresBefore;
    try
    {
        connection.Execute(bFailed ? "ROLLBACK" : "COMMIT", {}, "Connection.CommitTrans");
    }
    catch (const QvADO::ComError& error)
    {
        QvADO::ShowProviderErrors(m_app.prompts, m_dbConnection.m_pConnection);
        QvADO::ShowComError(m_app.prompts, error);
        // A commit that could not finish leaves the transaction open: end it without the changes.
        try
        {
            connection.Execute("ROLLBACK", {}, "Connection.RollbackTrans");
        }
        catch (const QvADO::ComError&)
        {
        }
    }
}
