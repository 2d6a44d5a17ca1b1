// The media log's folder scan: which files are indexed, which records are still current, and
// the building of a record from a file and its metadata.
#include "library/CWaveLogIdxData.h"

#include "audio/CAudioFileHeaderCache.h"
#include "audio/ListedFile.h"
#include "audio/MetadataFiles.h"
#include "core/ClaimingThreads.h"
#include "core/files/CFTPFile.h"
#include "core/DateText.h"
#include "core/PathText.h"
#include "core/TextEncodings.h"
#include "core/TimeConversions.h"
#include "library/IWaitLines.h"
#include "library/IndexFields.h"
#include "library/IndexNumbers.h"
#include "platform/LocalTimeMemo.h"

#include <fmt/printf.h>

#include <algorithm>
#include <optional>

namespace
{
constexpr int64_t kSecondsPerDay = 86400;
// Entries visited as one stretch, their headers read first: progress lines and a stop still come
// within a moment, and the reading threads are woken seldom (a cold build of 10,000 cuts took
// 1.27 of a plain walk with stretches of 1,024, 1.33 with 256).
constexpr ptrdiff_t kStretchEntries = 1024;
// Threads beside the scan's own that read headers ahead, each taking a few files at a time.
constexpr unsigned kReadHelpers = 3;
constexpr size_t kReadClaim = 4;
// Fewer reads are not worth waking the threads for.
constexpr size_t kMinReadsAhead = 8;

void SetLines(IWaitLines* pWait, const std::string& first, const std::string& second)
{
    if (!pWait)
        return;
    pWait->SetLine1(first);
    pWait->SetLine2(second);
}

bool IsPeakFile(const std::string& extension)
{
    return extension == ".pk" || extension == ".pkf";
}

// Folders, indexes, texts, temporary copies, settings and the scan's own kinds of file.
bool IsNeverIndexed(const FOLDER_ENTRY& entry, const std::string& extension)
{
    static const char* const kSkipped[] = {".idx", ".txt", ".tmp", ".stx", ".ini"};
    return entry.bDirectory || std::find(std::begin(kSkipped), std::end(kSkipped), extension) != std::end(kSkipped) ||
           HasTemporaryTail(entry.name);
}
} // namespace

bool CWaveLogIdxData::ListFolder(CFolderEntries& folder, CFolderEntryTable& entries, int& total)
{
    const CTime now = CTime::GetCurrentTime();
    CFTPFile files;
    FOLDER_ENTRY entry;
    while (m_stopFlag == 0 && folder.Next(entry))
    {
        const std::string extension = LowerExtensionWithDot(entry.name);
        if (IsPeakFile(extension))
        {
            // Left as it is when it cannot be deleted.
            if ((now - entry.modified) / kSecondsPerDay >= kPeakFileDays)
                files.Remove(m_strFolder + entry.name);
            continue;
        }
        if (IsNeverIndexed(entry, extension))
            continue;
        if (extension != ".mtx")
            ++total;
        entries.Add(entry);
    }
    entries.Sort();
    return !folder.Failed();
}

bool CWaveLogIdxData::IsCurrent(const tagIndexStruct& record, const FOLDER_ENTRY& entry,
                                const FOLDER_ENTRY* pSidecar) const
{
    return IsTimeInWindow(record.changed, entry.modified) &&
           (!pSidecar || IsTimeInWindow(record.mtxChanged, pSidecar->modified)) &&
           (record.strLength.empty() || record.strLength.size() == 11);
}

// The no-replace rename of the file layer never takes the name of another file; the sidecar
// goes first so that a file never loses its metadata to a clash.
bool CWaveLogIdxData::RenameForIndex(FOLDER_ENTRY& entry, FOLDER_ENTRY* pSidecar)
{
    const std::string newName = SanitizeIndexName(entry.name);
    if (newName == entry.name)
        return true;
    CFTPFile files;
    const std::string newSidecar = pSidecar ? SanitizeIndexName(pSidecar->name) : std::string();
    const bool bSidecarMoves = pSidecar && newSidecar != pSidecar->name;
    if (bSidecarMoves && files.Rename(m_strFolder + pSidecar->name, m_strFolder + newSidecar) != 0)
    {
        ShowMessage(fmt::sprintf(kCouldNotRename, m_strFolder + entry.name));
        return false;
    }
    if (files.Rename(m_strFolder + entry.name, m_strFolder + newName) != 0)
    {
        if (bSidecarMoves)
            files.Rename(m_strFolder + newSidecar, m_strFolder + pSidecar->name);
        ShowMessage(fmt::sprintf(kCouldNotRename, m_strFolder + entry.name));
        return false;
    }
    entry.name = newName;
    if (bSidecarMoves)
        pSidecar->name = newSidecar;
    return true;
}

struct CWaveLogIdxData::tagVisit
{
    FOLDER_ENTRY* pEntry = nullptr;
    FOLDER_ENTRY* pSidecar = nullptr;
    tagIndexStruct* record = nullptr;
    bool bCurrent = false;
    // Read ahead: the file's header, taken into the cache when the record is added, and the
    // record built from it.
    std::shared_ptr<CAudioFileHeader> pHeader;
    RecordPtr pRecord;
};

void CWaveLogIdxData::PlanVisits(std::vector<CFolderEntryTable::Item>::iterator first,
                                 std::vector<CFolderEntryTable::Item>::iterator last, CFolderEntryTable& entries,
                                 std::vector<tagVisit>& visits)
{
    visits.clear();
    for (auto it = first; it != last; ++it)
    {
        tagVisit visit;
        visit.pEntry = &it->second;
        const std::string extension = ExtensionAfterLastDot(visit.pEntry->name);
        if (LowerCaseText(extension) == "mtx")
            continue;
        if (IsAudioExtensionEx(extension))
            visit.pSidecar = entries.Find(SidecarName(visit.pEntry->name));
        visit.record = FindRecord(visit.pEntry->name);
        visit.bCurrent = visit.record && IsCurrent(*visit.record, *visit.pEntry, visit.pSidecar);
        visits.push_back(std::move(visit));
    }
}

// Only files that hold their own metadata, under names the index can carry, are read ahead: they
// are read as the cache's own read would read them, through the listing, and nothing else is
// touched. The files whose plan turns out wrong at their visit are read there as before.
void CWaveLogIdxData::ReadAhead(std::vector<tagVisit>& visits, int folderFd,
                                std::unique_ptr<CClaimingThreads>& pThreads)
{
    const std::optional<AUDIO_METADATA_SETTINGS> settings = m_cache.SettingsForReadsApart();
    if (!settings)
        return;
    std::vector<tagVisit*> reads;
    for (tagVisit& visit : visits)
    {
        const std::string& name = visit.pEntry->name;
        if (visit.bCurrent || SanitizeIndexName(name) != name)
            continue;
        const std::string path = m_strFolder + name;
        if (!IsSidecarType(path) && !m_cache.Holds(path))
            reads.push_back(&visit);
    }
    if (reads.size() < kMinReadsAhead)
        return;
    // Made on this thread: record memory is kept for later records, and memory from the reading
    // threads' heaps left the records of later refreshes slower to walk.
    for (tagVisit* visit : reads)
        visit->pRecord = NewRecord();
    if (!pThreads)
        pThreads = std::make_unique<CClaimingThreads>(kReadHelpers);
    pThreads->Run(reads.size(), kReadClaim, [&](size_t first, size_t last) {
        const CLocalTimeMemo days;
        for (size_t i = first; i < last && m_stopFlag == 0; ++i)
        {
            tagVisit& visit = *reads[i];
            const FOLDER_ENTRY& entry = *visit.pEntry;
            // A read that fails here is made again at the visit.
            try
            {
                const std::string path = m_strFolder + entry.name;
                const CListedFile listed(path, folderFd, entry.name, entry.size, entry.modified.GetTime(),
                                         entry.modifiedNanoseconds);
                visit.pHeader = CAudioFileHeaderCache::ReadApart(path, *settings);
                FillRecord(entry.name, entry, visit.pSidecar, visit.pHeader.get(), *visit.pRecord);
            }
            catch (...)
            {
                visit.pHeader.reset();
            }
        }
    });
}

bool CWaveLogIdxData::ScanFolder(const std::string& folder, IWaitLines* pWait)
{
    // Every file's times are formatted and its metadata dates read.
    const CLocalTimeMemo days;
    m_strFolder = AppendBackslash(folder);
    ForgetLastSort();
    for (const auto& record : m_records)
        record->mark = 0;
    SetLines(pWait, kScanningLine, "");

    // The listing stays open while the files are read, so that each is opened inside it.
    CFolderEntries listing(m_strFolder);
    CFolderEntryTable entries;
    int total = 0;
    if (!ListFolder(listing, entries, total))
    {
        m_scanStatus = ScanStatus::FolderUnreadable;
        return false;
    }
    SetLines(pWait, kScanningLine, fmt::sprintf(kProgressLine, 0, total));

    // A stretch of the entries at a time: the headers its files need are read first, several at
    // once, then its files are visited in order.
    std::unique_ptr<CClaimingThreads> pThreads;
    std::vector<tagVisit> visits;
    int processed = 0;
    for (auto it = entries.begin(); it != entries.end() && m_stopFlag == 0;)
    {
        const auto last = it + std::min<ptrdiff_t>(kStretchEntries, entries.end() - it);
        PlanVisits(it, last, entries, visits);
        ReadAhead(visits, listing.FolderFd(), pThreads);
        it = last;
        const size_t plannedRecords = m_records.size();
        for (tagVisit& visit : visits)
        {
            if (m_stopFlag != 0)
                break;
            FOLDER_ENTRY& entry = *visit.pEntry;
            // A record added since the plan may be the one the name finds now.
            if (m_records.size() != plannedRecords)
            {
                visit.record = FindRecord(entry.name);
                visit.bCurrent = visit.record && IsCurrent(*visit.record, entry, visit.pSidecar);
            }
            if (visit.bCurrent)
                visit.record->mark = 1;
            else
            {
                m_view.clear();
                if (visit.pHeader)
                {
                    m_cache.TakeIn(m_strFolder + entry.name, std::move(visit.pHeader));
                    AddRecord(std::move(visit.pRecord));
                }
                else if (RenameForIndex(entry, visit.pSidecar))
                {
                    const CListedFile listed(m_strFolder + entry.name, listing.FolderFd(), entry.name, entry.size,
                                             entry.modified.GetTime(), entry.modifiedNanoseconds);
                    BuildRecord(entry.name, entry, visit.pSidecar, *AddRecord());
                }
            }
            if (++processed % kProgressEvery == 0 && pWait)
                pWait->SetLine2(fmt::sprintf(kProgressLine, processed, total));
        }
    }

    if (m_stopFlag != 0)
    {
        m_scanStatus = ScanStatus::Stopped;
        return false;
    }
    DeleteUnmarked();
    m_scanStatus = ScanStatus::Complete;
    return true;
}

void CWaveLogIdxData::DeleteUnmarked()
{
    const auto unmarked = [](const RecordPtr& record) { return record->mark == 0; };
    if (std::none_of(m_records.begin(), m_records.end(), unmarked))
        return;
    RecordsChanged();
    m_view.clear();
    std::erase_if(m_records, unmarked);
    RecordsRemoved();
}

bool CWaveLogIdxData::BuildRecord(const std::string& name, const FOLDER_ENTRY& entry, const FOLDER_ENTRY* pSidecar,
                                  tagIndexStruct& record)
{
    RecordsChanged();
    // The cache keeps an entry even for a file it could not open; that is no header.
    const auto header = m_cache.GetHeader(m_strFolder + name, 1);
    FillRecord(name, entry, pSidecar, header.get(), record);
    return true;
}

void CWaveLogIdxData::FillRecord(const std::string& name, const FOLDER_ENTRY& entry, const FOLDER_ENTRY* pSidecar,
                                 const CAudioFileHeader* header, tagIndexStruct& record)
{
    record = tagIndexStruct{};
    record.mark = 1;
    record.strFileName = name;
    record.strLowerName = LowerCaseText(name);
    MakeNameKey(record.strLowerName, record.nameKey);
    const std::string extension = ExtensionAfterLastDot(entry.name);

    record.changed = entry.modified;
    record.strChanged = FormatDateTime(entry.modified);
    record.strFileSize = FormatIndexFileSize(entry.size);
    record.strAttribute = FormatIndexAttributes(entry);
    record.mtxChanged = pSidecar ? pSidecar->modified : record.changed;
    record.strMtxChanged = pSidecar ? FormatDateTime(pSidecar->modified) : record.strChanged;

    if (header && header->SourceFound)
    {
        const std::pair<std::string tagIndexStruct::*, const std::string*> texts[] = {
            {&tagIndexStruct::strDescription, &header->Description},
            {&tagIndexStruct::strOutCue, &header->OutCue},
            {&tagIndexStruct::strLastPlayed, &header->LastPlayed},
            {&tagIndexStruct::strTimesPlayed, &header->TimesPlayed},
            {&tagIndexStruct::strCreationDate, &header->CDat},
            {&tagIndexStruct::strSavedBy, &header->SavedBy},
            {&tagIndexStruct::strCategory, &header->Category},
            {&tagIndexStruct::strStatus, &header->Status},
            {&tagIndexStruct::strArtist, &header->Artist},
            {&tagIndexStruct::strStartDate, &header->StartDate},
            {&tagIndexStruct::strStopDate, &header->StopDate},
            {&tagIndexStruct::strIntroLength, &header->IntroTime},
            {&tagIndexStruct::strOutroLength, &header->OutroTime},
            {&tagIndexStruct::strIntroFade, &header->IntroFade},
            {&tagIndexStruct::strOutroFade, &header->OutroFade},
            {&tagIndexStruct::strAlbum, &header->Album},
            {&tagIndexStruct::strYear, &header->Year},
            {&tagIndexStruct::strISRC, &header->ISRC},
        };
        for (const auto& [field, text] : texts)
            record.*field = IndexFieldText(*text);
        record.strLength = FormatIndexLength(header->LengthInMS);
        if (CompareNoCase(extension, "mpg") == 0)
        {
            record.strSampleRate = fmt::sprintf("%d.%03d", header->FrameRateX1000 / 1000, header->FrameRateX1000 % 1000);
            record.nSampleRate = header->FrameRateX1000;
        }
        else
        {
            record.strSampleRate = std::to_string(header->SampleRate);
            record.nSampleRate = header->SampleRate;
        }
        record.startDate = MetadataDate(record.strStartDate);
        record.stopDate = MetadataDate(record.strStopDate);
        record.creationDate = MetadataDateTime(record.strCreationDate, false);
    }
    SetNumbersFromTexts(record);
}

bool CWaveLogIdxData::RefreshFile(const std::string& path)
{
    const std::string name = GetFileNameFromPath(path);
    FOLDER_ENTRY entry;
    if (!CFolderEntries::ReadEntry(m_strFolder + name, entry))
        return false;
    entry.name = name;
    tagIndexStruct* record = FindRecord(name);
    if (!record)
        record = AddRecord();
    return BuildRecord(name, entry, &entry, *record);
}
