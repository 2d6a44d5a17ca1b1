#include "sales/browser/SalesBulkChanges.h"

#include "core/records/CItem.h"
#include "platform/PathMap.h"
#include "sales/CSalesItem.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

SalesBulkChanges::SalesBulkChanges(CSalesItem& store, CSalesUtility& utility, MessageHandler showMessage)
    : m_store(store), m_utility(utility), m_showMessage(std::move(showMessage))
{
}

void SalesBulkChanges::ShowMessage(const std::string& text) const
{
    if (m_showMessage)
        m_showMessage(text);
}

void SalesBulkChanges::ShowStep(const std::string& step) const
{
    if (m_showStep)
        m_showStep(step);
}

bool SalesBulkChanges::Backup()
{
    if (m_utility.BackupSalesDatabase())
        return true;
    ShowMessage(kBackupFailed);
    return false;
}

std::vector<SalesEntry> SalesBulkChanges::Collect(MassUpdateScope scope, const std::vector<int>& selectedRows)
{
    std::vector<SalesEntry> records;
    SalesEntry entry;
    if (scope == MassUpdateScope::selectedRecords)
    {
        if (selectedRows.empty())
            ShowMessage(kNoneSelected);
        std::vector<int> rows = selectedRows;
        std::sort(rows.begin(), rows.end());
        for (const int row : rows)
            if (m_store.ReadSortedAccount(row, entry))
                records.push_back(entry);
        return records;
    }
    const int count = scope == MassUpdateScope::allRecords ? m_store.GetInUseCount() : m_store.GetChosenCount();
    for (int position = 0; position < count; ++position)
        if (m_store.ReadSortedAccount(position, entry))
            records.push_back(entry);
    return records;
}

bool SalesBulkChanges::Reserve(SalesEntry& record)
{
    uint16_t holder = 0;
    return m_store.LockEntry(record, holder) == CItem::itemOk;
}

int SalesBulkChanges::ChangeEach(const std::vector<SalesEntry>& records,
                                 const std::function<void(SalesEntry&)>& change, bool bSorted,
                                 const std::function<void(const SalesEntry&)>& stored)
{
    int storedCount = 0;
    SalesRefusals refusals;
    for (SalesEntry record : records)
    {
        if (!refusals.Reserve(m_store, record))
            continue;
        change(record);
        if (!refusals.Store(m_store, record, bSorted))
            continue;
        ++storedCount;
        if (stored)
            stored(record);
    }
    for (const std::string& message : refusals.Messages())
        ShowMessage(message);
    return storedCount;
}

bool SalesRefusals::Reserve(CSalesItem& store, SalesEntry& record)
{
    uint16_t holder = 0;
    const int code = store.LockEntry(record, holder);
    if (CSalesItem::RecordFileFailed(code))
        notReserved.push_back(GetSalesText(record.szAccountName));
    return code == CItem::itemOk;
}

bool SalesRefusals::Store(CSalesItem& store, SalesEntry& record, bool bSorted)
{
    bool bStillHeld = false;
    if (store.SaveOrRelease(record, bSorted, bStillHeld) == CItem::itemOk)
        return true;
    (bStillHeld ? stillInUse : notStored).push_back(GetSalesText(record.szAccountName));
    return false;
}

void SalesRefusals::Release(CSalesItem& store, SalesEntry& record)
{
    if (CSalesItem::RecordFileFailed(store.ReleaseEntry(record)))
        notReleased.push_back(GetSalesText(record.szAccountName));
}

bool SalesRefusals::IsEmpty() const
{
    return notReserved.empty() && notStored.empty() && stillInUse.empty() && notReleased.empty();
}

std::vector<std::string> SalesRefusals::Messages() const
{
    std::vector<std::string> messages;
    if (!notReserved.empty())
        messages.push_back(fmt::sprintf(kNotReserved, SalesBulkChanges::NameLines(notReserved)));
    if (!notStored.empty())
        messages.push_back(fmt::sprintf(kNotStored, SalesBulkChanges::NameLines(notStored)));
    if (!stillInUse.empty())
        messages.push_back(fmt::sprintf(kStillInUse, SalesBulkChanges::NameLines(stillInUse)));
    if (!notReleased.empty())
        messages.push_back(fmt::sprintf(kNotReleased, SalesBulkChanges::NameLines(notReleased)));
    return messages;
}

std::string SalesBulkChanges::NameLines(const std::vector<std::string>& names)
{
    std::string lines;
    for (const std::string& name : names)
        lines += name + "\n";
    return lines;
}

bool SalesBulkChanges::ChangeAreaCode(const std::vector<SalesEntry>& records, const std::string& oldCode,
                                      const std::string& newCode)
{
    if (oldCode.empty())
    {
        ShowMessage(kEmptyAreaCode);
        return false;
    }
    constexpr int kFaxLength = sizeof(SalesEntry::szFax) - 1;
    if (newCode.size() > static_cast<size_t>(kFaxLength))
    {
        ShowMessage(fmt::sprintf(kTooLong, newCode, kFaxLength));
        return false;
    }
    // Every reserved record is stored, changed or not: its store releases it.
    ChangeEach(records,
               [&](SalesEntry& record) {
                   ReplaceAreaCode(record.szPhone, newCode, oldCode);
                   ReplaceAreaCode(record.szFax, newCode, oldCode);
               },
               true);
    return true;
}

bool SalesBulkChanges::ClearFaxInAreaCode(SalesEntry& record, const std::string& areaCode)
{
    if (GetSalesText(record.szFax).compare(0, areaCode.size(), areaCode) != 0)
        return false;
    record.szFax[0] = '\0';
    return true;
}

bool SalesBulkChanges::RemoveFax(const std::vector<SalesEntry>& records, const std::string& areaCode)
{
    if (areaCode.empty())
    {
        ShowMessage(kEmptyAreaCode);
        return false;
    }
    ChangeEach(records, [&](SalesEntry& record) { ClearFaxInAreaCode(record, areaCode); }, true);
    return true;
}

bool SalesBulkChanges::ChangeText(const std::vector<SalesEntry>& records, TextField field, const std::string& search,
                                  const std::string& replacement)
{
    const size_t limit = field == TextField::city ? sizeof(SalesEntry::szCity) - 1 : sizeof(SalesEntry::szCategory) - 1;
    if (replacement.size() > limit)
    {
        ShowMessage(fmt::sprintf(kTooLong, replacement, static_cast<int>(limit)));
        return false;
    }
    ChangeEach(records,
               [&](SalesEntry& record) {
                   if (field == TextField::city)
                   {
                       if (SalesEqualsNoCase(GetSalesText(record.szCity), search))
                           SetSalesText(record.szCity, replacement);
                   }
                   else if (SalesEqualsNoCase(GetSalesText(record.szCategory), search))
                       SetSalesText(record.szCategory, replacement);
               },
               false);
    return true;
}

void SalesBulkChanges::ChangeInitials(const std::vector<SalesEntry>& records, InitialsField field,
                                      const std::string& initials)
{
    ChangeEach(records,
               [&](SalesEntry& record) {
                   if (field == InitialsField::lastCaller)
                       SetSalesText(record.szLastCaller, initials);
                   else
                       SetSalesText(record.szSalesRep, initials);
               },
               false);
}

void SalesBulkChanges::ChangeCallback(const std::vector<SalesEntry>& records, int32_t callbackTime)
{
    ChangeEach(records, [&](SalesEntry& record) { record.nCallBackTime = callbackTime; }, false);
}

void SalesBulkChanges::AddPitch(const std::vector<SalesEntry>& records, const MassPitchValues& values)
{
    SalesPitch pitch;
    pitch.nTime = values.nTime;
    pitch.nCallLength = 0;
    pitch.nEventId = values.nEventId;
    pitch.chType = values.chType;
    SetSalesText(pitch.szCaller, values.strCaller);
    SetSalesText(pitch.szAmount, values.strStoredAmount);
    SetSalesText(pitch.szNote, values.strNote);
    ChangeEach(records,
               [&](SalesEntry& record) {
                   const int slot = record.nPitchWritePosition >= kPitchRingSize ? 0 : record.nPitchWritePosition;
                   record.pitches[static_cast<size_t>(slot)] = pitch;
                   CSalesUtility::CountPitch(record, slot);
                   record.nCallBackTime = values.nCallbackTime;
                   record.nPitchWritePosition = static_cast<uint16_t>(slot + 1);
               },
               false,
               // Only an account that holds the pitch gets its line.
               [&](const SalesEntry& record) { m_utility.WriteOldCallLine(record, record.nPitchWritePosition - 1); });
}

int SalesBulkChanges::DeleteRecords(const std::vector<SalesEntry>& records)
{
    SalesAccountFiles files(m_store.GetSalesDataFolder(), nullptr);
    int deleted = 0;
    for (SalesEntry record : records)
    {
        if (!Reserve(record))
        {
            ShowMessage(fmt::sprintf(kInUseNoDelete, GetSalesText(record.szAccountName)));
            continue;
        }
        // The record goes first: its files stay when the store refuses.
        const std::string notes = files.PathOf(SalesAccountFiles::Kind::notes, record);
        const std::string oldCalls = files.PathOf(SalesAccountFiles::Kind::oldCalls, record);
        if (m_store.DeleteRecord(record) != CItem::itemOk)
        {
            // Still live: give it back so other workstations can use it again.
            if (CSalesItem::RecordFileFailed(m_store.ReleaseEntry(record)))
                ShowMessage(fmt::sprintf(kDeleteNotReleased, GetSalesText(record.szAccountName)));
            continue;
        }
        std::error_code error;
        std::filesystem::remove(ResolvePath(notes), error);
        std::filesystem::remove(ResolvePath(oldCalls), error);
        ++deleted;
    }
    return deleted;
}

int SalesBulkChanges::StoredPitchCount(const SalesEntry& record)
{
    return std::min<int>(record.nPitchCount, kPitchRingSize);
}

std::string SalesBulkChanges::StatsFilePath() const
{
    return m_store.GetSalesDataFolder() + kStatsFileName;
}

bool SalesBulkChanges::ConvertPitchAmounts(int factor)
{
    const int32_t multiplier = m_utility.GetSettings().nPitchAmountMultiplier;
    if (multiplier != 1)
    {
        ShowMessage(kMultiplierNotOne);
        return false;
    }
    // A second run at multiplier 1 would divide the amounts again.
    std::error_code error;
    if (std::filesystem::exists(ResolvePath(StatsFilePath()), error))
    {
        ShowMessage(kStatsFileExists);
        return false;
    }
    if (factor <= 0)
        return false;
    ShowStep(kBackingUp);
    const bool bBackedUp = m_utility.BackupSalesDatabase();
    ShowStep(bBackedUp ? kUpdatingPitches : "");
    if (!bBackedUp)
    {
        ShowMessage(kBackupFailed);
        return false;
    }
    int64_t beforeTotal = 0;
    int64_t cutTotal = 0;
    int storedCount = 0;
    const std::vector<SalesEntry> records = Collect(MassUpdateScope::allRecords, {});
    std::vector<std::string> skipped;
    SalesRefusals refusals;
    for (SalesEntry record : records)
    {
        if (!Reserve(record))
        {
            ShowMessage(fmt::sprintf(kOpenElsewhere, GetSalesText(record.szAccountName)));
            skipped.push_back(GetSalesText(record.szAccountName));
            continue;
        }
        // A record the store refuses keeps its amounts: its totals are not counted.
        int64_t before = 0;
        int64_t cut = 0;
        for (int slot = 0; slot < StoredPitchCount(record); ++slot)
        {
            SalesPitch& pitch = record.pitches[static_cast<size_t>(slot)];
            const int32_t amount = PitchAmount(pitch, multiplier);
            if (amount < 1)
                continue;
            const float quotient = static_cast<float>(amount) / static_cast<float>(factor);
            const std::string stored = fmt::sprintf("%f", quotient).substr(0, 4);
            SetSalesText(pitch.szAmount, stored);
            before += amount;
            cut += static_cast<int64_t>(amount - AmountTextValue(stored) * factor);
        }
        if (!refusals.Store(m_store, record, true))
            continue;
        ++storedCount;
        beforeTotal += before;
        cutTotal += cut;
    }
    // The file marks the amounts converted: a run that converted nothing leaves none, so that it
    // may be made again.
    bool bStatsWritten = true;
    if (storedCount > 0)
    {
        std::ofstream out(ResolvePath(StatsFilePath()), std::ios::binary | std::ios::trunc);
        // Each line as the line file writes "...\r\n": its LF becomes CR LF.
        out << fmt::sprintf("PRECNV:%d\r\r\n", beforeTotal) << fmt::sprintf("CNVDIF:%d\r\r\n", cutTotal);
        bStatsWritten = static_cast<bool>(out.flush());
    }
    ShowStep(std::string());
    if (!bStatsWritten)
        ShowMessage(kNoStatsFile);
    if (!skipped.empty())
        ShowMessage(fmt::sprintf(kNotConverted, NameLines(skipped)));
    for (const std::string& message : refusals.Messages())
        ShowMessage(message);
    if (!skipped.empty() || !refusals.IsEmpty())
        ShowMessage(storedCount > 0 ? kPartlyConverted : kNothingConverted);
    return true;
}

bool SalesBulkChanges::CheckPitchConversion()
{
    std::ifstream in(ResolvePath(StatsFilePath()), std::ios::binary);
    if (!in)
    {
        ShowStep(std::string());
        ShowMessage(kNoStatsFile);
        return false;
    }
    auto readTotal = [&in] {
        std::string line;
        if (!std::getline(in, line) || line.size() < 7)
            return int64_t{0};
        return static_cast<int64_t>(std::strtoll(line.c_str() + 7, nullptr, 10));
    };
    const int64_t beforeTotal = readTotal();
    const int64_t cutTotal = readTotal();
    const int32_t multiplier = m_utility.GetSettings().nPitchAmountMultiplier;
    int64_t sum = 0;
    SalesRefusals refusals;
    for (SalesEntry record : Collect(MassUpdateScope::allRecords, {}))
    {
        const SalesEntry shown = record;
        const bool bReserved = Reserve(record);
        if (!bReserved)
        {
            ShowMessage(fmt::sprintf(kOpenElsewhere, GetSalesText(record.szAccountName)));
            record = shown;
        }
        for (int slot = 0; slot < StoredPitchCount(record); ++slot)
            sum += PitchAmount(record.pitches[static_cast<size_t>(slot)], multiplier);
        if (bReserved)
            refusals.Release(m_store, record);
    }
    ShowStep(std::string());
    for (const std::string& message : refusals.Messages())
        ShowMessage(message);
    ShowMessage(sum == beforeTotal - cutTotal ? kCheckPassed : kCheckFailed);
    return true;
}
