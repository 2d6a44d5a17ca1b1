#include "sales/browser/SalesBulkChanges.h"

#include "core/DebugLog.h"
#include "core/DescriptorIo.h"
#include "core/records/CItem.h"
#include "core/records/ItemLayout.h"
#include "platform/PathMap.h"
#include "sales/CSalesItem.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace
{

// Makes the names in the file's folder (a file made, renamed or removed) outlive a crash.
bool SyncFolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool bSynced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return bSynced;
}

// The pitch amounts a record holds, in a number that a save leaving them as they are keeps.
uint64_t AmountsPrint(const SalesEntry& record, int count)
{
    uint64_t print = 14695981039346656037ull;
    for (int slot = 0; slot < count; ++slot)
    {
        const std::string amount = GetSalesText(record.pitches[static_cast<size_t>(slot)].szAmount) + '\n';
        for (const char c : amount)
            print = (print ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return print;
}

// What a pitch conversion has done so far, in the progress file beside the statistics file: the
// factor, then for each record, synced to disk before the record is stored, its slot, the change
// number it was read with, what it adds to the two totals and the print of its converted amounts;
// once stored, "<slot> stored <change>". A record whose change number has not moved was not
// stored, whatever the second line says: the record file is not synced, so a power loss may keep
// the line and lose the store. One stored by the run and not saved since has the second line's
// number. Any other whose number moved was stored by the run if it holds the converted amounts (a
// death before the second line, a save since that kept them), and otherwise was saved by someone
// else or its slot reused: whether its amounts are divided cannot be told, so it is named and left
// alone. A store refused adds "<slot> kept": that record stays unconverted whoever saves it later.
// Each line is one write; one cut short (a death, a short write) does not count, and is cut off
// before the next run appends.
class ConversionProgress
{
public:
    struct Record
    {
        uint32_t nChange = 0;
        int64_t before = 0;
        int64_t cut = 0;
        uint64_t print = 0;
        uint32_t nStoredChange = 0;
        bool bKept = false;
        bool bStored = false;
    };
    enum class Earlier
    {
        notConverted,
        converted,
        unknown, // saved by someone else since the run read it
    };

    explicit ConversionProgress(std::string path) : m_path(std::move(path)) {}
    ~ConversionProgress()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // The earlier run's factor and records; factor 0 when no run was left unfinished. False when the
    // file is there and cannot be read.
    bool Read(int& factor)
    {
        factor = 0;
        m_records.clear();
        std::error_code missing;
        if (!std::filesystem::exists(m_path, missing))
            return !missing;
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
            return false;
        std::stringstream text;
        text << in.rdbuf();
        if (in.bad())
            return false;
        const std::string whole = text.str();
        m_wholeLength = whole.rfind('\n') + 1; // 0 when there is no line end at all
        std::string line;
        bool bFirst = true;
        while (std::getline(text, line))
        {
            if (text.eof())
                break; // no line end: cut short
            std::istringstream fields(line);
            if (bFirst)
            {
                bFirst = false;
                if (line.rfind("FACTOR:", 0) != 0)
                    return true;
                factor = std::atoi(line.c_str() + 7);
                continue;
            }
            unsigned slot = 0;
            std::string change;
            if (!(fields >> slot >> change))
                continue;
            Record& record = m_records[slot];
            if (change == "stored")
            {
                record.bStored = true;
                fields >> record.nStoredChange;
                continue;
            }
            record = {};
            if (change == "kept")
                record.bKept = true;
            else
            {
                record.nChange = static_cast<uint32_t>(std::strtoul(change.c_str(), nullptr, 10));
                fields >> record.before >> record.cut >> record.print;
            }
        }
        return true;
    }

    // Goes on with the file, or starts it for a run by that factor when bNew.
    bool Open(int factor, bool bNew)
    {
        // The lines of a run by another factor tell nothing of this one.
        if (bNew)
            m_records.clear();
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (bNew ? O_TRUNC : 0), 0666);
        if (m_fd < 0)
            return false;
        // A line cut short goes, or the next line would be glued onto it.
        if (!bNew)
            return ::ftruncate(m_fd, static_cast<off_t>(m_wholeLength)) == 0 && ::fsync(m_fd) == 0;
        // The file itself must outlive a crash too.
        return Append(fmt::sprintf("FACTOR:%d\n", factor)) && SyncFolderOf(m_path);
    }

    bool Append(const std::string& line) { return m_fd >= 0 && WriteWhole(m_fd, line) && ::fsync(m_fd) == 0; }

    // What an earlier run did to the record, and its line when it converted it.
    Earlier Judge(const SalesEntry& record, int pitchCount, const Record*& earlier) const
    {
        const auto found = m_records.find(record.wRecordNumber);
        earlier = nullptr;
        if (found == m_records.end() || found->second.bKept || found->second.nChange == record.nChange)
            return Earlier::notConverted;
        const bool bAsStored = found->second.bStored && found->second.nStoredChange == record.nChange;
        if (!bAsStored && found->second.print != AmountsPrint(record, pitchCount))
            return Earlier::unknown;
        earlier = &found->second;
        return Earlier::converted;
    }
    // Whether an earlier run may have divided a record: one it stored, or one whose line it wrote
    // that the record file no longer holds at the line's change number (`unstored` asks the file).
    bool AnyConverted(const std::function<bool(unsigned slot, uint32_t change)>& unstored) const
    {
        return std::any_of(m_records.begin(), m_records.end(), [&unstored](const auto& item) {
            const Record& record = item.second;
            return !record.bKept && (record.bStored || !unstored(item.first, record.nChange));
        });
    }
    void Remove()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        ::unlink(m_path.c_str());
    }

private:
    std::string m_path;
    int m_fd = -1;
    size_t m_wholeLength = 0; // the bytes read up to the last line end
    std::map<unsigned, Record> m_records;
};

// The statistics file, whole or not there: it is written under another name, synced and renamed
// into place, and the folder synced before the progress file that guards the records goes. A file
// left half-written would refuse every later run and fail the check. Once renamed it is in place,
// and refuses the next run, whether or not the folder's sync went through: the write is done, the
// failed sync told in the trace log. The progress file then stays: a crash may keep its removal and
// lose the rename, and the next run would divide every record again.
enum class StatsWrite
{
    failed,
    durable,
    notSynced,
};

StatsWrite WriteStatsFile(const std::string& path, int64_t beforeTotal, int64_t cutTotal)
{
    const std::string temporary = (std::filesystem::path(path).parent_path() / SalesBulkChanges::kStatsTempFileName).string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return StatsWrite::failed;
    // Each line as the line file writes "...\r\n": its LF becomes CR LF.
    const bool bWritten = WriteWhole(fd, fmt::sprintf("PRECNV:%d\r\r\nCNVDIF:%d\r\r\n", beforeTotal, cutTotal)) &&
                          ::fsync(fd) == 0;
    if (::close(fd) != 0 || !bWritten || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return StatsWrite::failed;
    }
    if (SyncFolderOf(path))
        return StatsWrite::durable;
    WriteDebugLog(fmt::sprintf("Pitch conversion: %s is written, but its folder could not be synced: a crash "
                               "may still lose it",
                               path));
    return StatsWrite::notSynced;
}

} // namespace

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

std::vector<SalesEntry> SalesBulkChanges::Collect(MassUpdateScope scope, const std::vector<int>& selectedRows,
                                                  std::vector<std::string>* busy)
{
    std::vector<SalesEntry> records;
    SalesEntry entry;
    // An account held in part (another workstation writing it, its lock not to be had) is named by
    // the copy held, which may be the name it had before.
    const auto take = [&](int position) {
        if (m_store.ReadSortedAccount(position, entry))
            records.push_back(entry);
        else if (busy && m_store.GetSortedEntry(position, entry) && !(entry.wFlags & kElementFree))
            busy->push_back(GetSalesText(entry.szAccountName));
    };
    if (scope == MassUpdateScope::selectedRecords)
    {
        if (selectedRows.empty())
            ShowMessage(kNoneSelected);
        std::vector<int> rows = selectedRows;
        std::sort(rows.begin(), rows.end());
        for (const int row : rows)
            take(row);
        return records;
    }
    const int count = scope == MassUpdateScope::allRecords ? m_store.GetInUseCount() : m_store.GetChosenCount();
    for (int position = 0; position < count; ++position)
        take(position);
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

std::string SalesBulkChanges::ProgressFilePath() const
{
    return m_store.GetSalesDataFolder() + kProgressFileName;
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
    const std::string progressPath = ResolvePath(ProgressFilePath());
    ConversionProgress progress(progressPath);
    int earlierFactor = 0;
    if (!progress.Read(earlierFactor))
    {
        ShowMessage(fmt::sprintf(kProgressUnreadable, progressPath));
        return false;
    }
    // A record still at the change number its line was read with was not stored: the run died
    // before the store, or the store was refused. Asked of the file, not of a copy that may be older.
    const auto unstored = [this](unsigned slot, uint32_t change) {
        SalesEntry now;
        return m_store.ReadStoredAccount(static_cast<int>(slot), now) && now.nChange == change;
    };
    // A run killed before it stored a record divided none: another factor may start anew.
    if (earlierFactor > 0 && earlierFactor != factor && !progress.AnyConverted(unstored))
        earlierFactor = 0;
    // The records an earlier run converted are divided by its factor already.
    if (earlierFactor > 0 && earlierFactor != factor)
    {
        ShowMessage(fmt::sprintf(kOtherFactor, earlierFactor, earlierFactor));
        return false;
    }
    ShowStep(kBackingUp);
    const bool bBackedUp = m_utility.BackupSalesDatabase();
    ShowStep(bBackedUp ? kUpdatingPitches : "");
    if (!bBackedUp)
    {
        ShowMessage(kBackupFailed);
        return false;
    }
    // Another workstation may have saved, deleted or added accounts since this one last looked: an
    // account added there would be passed by undivided, and a slot whose account was deleted and
    // taken by a new one would still read as the account a stopped run converted. A copy that
    // cannot be brought up to date converts nothing, and the user is told as when the file cannot
    // be opened.
    if (m_store.Refresh() != CItem::itemOk)
    {
        ShowStep(std::string());
        ShowMessage(fmt::sprintf(CSalesItem::kCannotOpen, m_store.GetFileName()));
        return false;
    }
    if (!progress.Open(factor, earlierFactor == 0))
    {
        ShowStep(std::string());
        ShowMessage(fmt::sprintf(kProgressFailed, progressPath));
        return false;
    }
    int64_t beforeTotal = 0;
    int64_t cutTotal = 0;
    bool bAnyConverted = progress.AnyConverted(unstored);
    bool bStopped = false;
    // An account that cannot be read is one that could not be reserved: it is named, and left
    // undivided, so the statistics file is not written.
    std::vector<std::string> unread;
    const std::vector<SalesEntry> records = Collect(MassUpdateScope::allRecords, {}, &unread);
    std::vector<std::string> skipped;
    for (const std::string& name : unread)
    {
        ShowMessage(fmt::sprintf(kOpenElsewhere, name));
        skipped.push_back(name);
    }
    SalesRefusals refusals;
    std::vector<std::string> unknown;
    // True when an earlier run has dealt with the record: counted when it converted it, named when
    // it cannot be told whether it did. The copy collected may be older than the file's: one that
    // does not tell is looked at again once reserved.
    const auto doneEarlier = [&](const SalesEntry& record, bool bReserved) {
        const ConversionProgress::Record* earlier = nullptr;
        switch (progress.Judge(record, StoredPitchCount(record), earlier))
        {
        case ConversionProgress::Earlier::notConverted:
            return false;
        case ConversionProgress::Earlier::converted:
            beforeTotal += earlier->before;
            cutTotal += earlier->cut;
            return true;
        case ConversionProgress::Earlier::unknown:
            if (!bReserved)
                return false;
            unknown.push_back(GetSalesText(record.szAccountName));
            return true;
        }
        return false;
    };
    for (SalesEntry record : records)
    {
        if (doneEarlier(record, false))
            continue;
        if (!Reserve(record))
        {
            ShowMessage(fmt::sprintf(kOpenElsewhere, GetSalesText(record.szAccountName)));
            skipped.push_back(GetSalesText(record.szAccountName));
            continue;
        }
        if (doneEarlier(record, true))
        {
            refusals.Release(m_store, record);
            continue;
        }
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
        const unsigned slot = record.wRecordNumber;
        if (!progress.Append(fmt::sprintf("%u %u %d %d %u\n", slot, record.nChange, before, cut,
                                          AmountsPrint(record, StoredPitchCount(record)))))
        {
            refusals.Release(m_store, record);
            bStopped = true;
            break;
        }
        // A record the store refuses keeps its amounts: its totals are not counted.
        if (!refusals.Store(m_store, record, true))
        {
            progress.Append(fmt::sprintf("%u kept\n", slot));
            continue;
        }
        bAnyConverted = true;
        beforeTotal += before;
        cutTotal += cut;
        if (!progress.Append(fmt::sprintf("%u stored %u\n", slot, record.nChange)))
        {
            bStopped = true;
            break;
        }
    }
    // The statistics file marks the amounts converted: it is written once all are.
    const bool bAllConverted = bAnyConverted && !bStopped && skipped.empty() && refusals.IsEmpty();
    const StatsWrite stats =
        bAllConverted ? WriteStatsFile(ResolvePath(StatsFilePath()), beforeTotal, cutTotal) : StatsWrite::failed;
    const bool bStatsWritten = !bAllConverted || stats != StatsWrite::failed;
    // Nothing left to guard: a run that converted nothing may be made again with any factor.
    if (stats == StatsWrite::durable || !bAnyConverted)
        progress.Remove();
    ShowStep(std::string());
    if (!bStatsWritten)
    {
        ShowMessage(kNoStatsFile);
        ShowMessage(kStatsNotWritten);
    }
    if (bStopped)
        ShowMessage(fmt::sprintf(kProgressFailed, progressPath));
    if (!unknown.empty())
        ShowMessage(fmt::sprintf(kSavedMeanwhile, NameLines(unknown)));
    if (!skipped.empty())
        ShowMessage(fmt::sprintf(kNotConverted, NameLines(skipped)));
    for (const std::string& message : refusals.Messages())
        ShowMessage(message);
    if (!skipped.empty() || !refusals.IsEmpty())
        ShowMessage(bAnyConverted ? kPartlyConverted : kNothingConverted);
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
    // Accounts another workstation added or deleted since this one last looked are counted as the
    // file holds them. A copy that cannot be brought up to date would give a wrong result: none is
    // given, and the user is told as when the file cannot be opened.
    if (m_store.Refresh() != CItem::itemOk)
    {
        ShowStep(std::string());
        ShowMessage(fmt::sprintf(CSalesItem::kCannotOpen, m_store.GetFileName()));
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
    // An account that cannot be read is named as one open elsewhere; no copy of it whole is to be
    // had, so it is left out of the sum.
    std::vector<std::string> unread;
    const std::vector<SalesEntry> records = Collect(MassUpdateScope::allRecords, {}, &unread);
    for (const std::string& name : unread)
        ShowMessage(fmt::sprintf(kOpenElsewhere, name));
    for (SalesEntry record : records)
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
