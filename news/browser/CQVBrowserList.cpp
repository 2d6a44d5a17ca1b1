/*
 * Runs the wire search on a worker thread and turns its matches into rows and texts. Open comes
 * first, since it allocates the ring and gives the search its store. StartSearch then joins the
 * old worker and starts RunSearch, which walks the ring from its head and publishes the matching
 * slots. Rows are read through SlotOfRow, which goes from the sort order to the match list to the
 * slot's flags. Verdicts stay in the flag bytes, so a later pass reuses them until a clear is
 * requested.
 */
#include "news/browser/CQVBrowserList.h"

#include "core/Windows1252.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace
{

// The cast makes the mark comparable with plain char, which is signed on some platforms.
constexpr char kHardLineEnd = static_cast<char>(0xB7);

} // namespace

CQVBrowserList::CQVBrowserList(uint16_t nRingSize, uint16_t nShareMode)
    : m_nRingSize(nRingSize), m_pStore(std::make_unique<CWireStoryFile>(nRingSize, nShareMode)),
      m_pMatches(std::make_unique<std::atomic<uint16_t>[]>(nRingSize))
{
    m_search.Init();
    // The new array holds zeros, and 0 is a valid slot number, so the entries must be set to
    // kWireNoSlot before a row is asked for.
    ResetList();
}

CQVBrowserList::~CQVBrowserList()
{
    // The worker uses this object's members, and destroying a thread that is still joinable would
    // end the program.
    StopAndJoin();
}

int CQVBrowserList::Open(const STATION_CONFIG& config)
{
    m_pStore->SetConfig(config);
    m_search.SetConfig(config);
    if (m_pStore->AllocateRing() != 0)
        return kNoMemory;
    if (m_pStore->Open() == 3)
    {
        m_pStore->FreeRing();
        return kNoCaptureFile;
    }
    // The search gets the store only after both the ring and the capture file are ready; until
    // then it has none to read.
    m_search.SetStore(m_pStore.get());
    return kOpened;
}

uint8_t CQVBrowserList::LoadFlags(WIRE_INDEX_RECORD& record)
{
    // The flag byte is a plain member of the record but is shared between threads, so this file
    // reads and writes it only through this pair. The acquire here matches the release in
    // StoreFlags.
    return std::atomic_ref<uint8_t>(record.byFlags).load(std::memory_order_acquire);
}

void CQVBrowserList::StoreFlags(WIRE_INDEX_RECORD& record, uint8_t flags)
{
    std::atomic_ref<uint8_t>(record.byFlags).store(flags, std::memory_order_release);
}

void CQVBrowserList::StopAndJoin()
{
    // A worker that has finished by itself is still joinable and is joined below as well; only a
    // thread never started, or already joined, returns here.
    if (!m_worker.joinable())
        return;
    {
        // Hold checks the stop flag under this mutex. Set without it, the flag could change
        // between that check and the wait, and the wakeup would be lost.
        std::lock_guard lock(m_holdMutex);
        m_bStopRequested = true;
    }
    m_holdChanged.notify_all();
    m_worker.join();
    m_bSearching = false;
}

void CQVBrowserList::StartSearch()
{
    StopAndJoin();
    m_pStore->FollowNewStories();
    // Earlier verdicts are forgotten here, while no worker reads the ring.
    if (m_bClearCachedResults.exchange(false))
        for (uint16_t slot = 0; slot < m_nRingSize; ++slot)
        {
            WIRE_INDEX_RECORD& record = m_pStore->GetRecord(slot);
            // Listed slots lose their match and no-match bits and are tested anew. Slots without
            // the listed bit stay as they are, since a value of 0 ends the walk in RunSearch.
            if (LoadFlags(record) & kWireListed)
                StoreFlags(record, kWireListed);
        }
    ResetList();
    // StopAndJoin may have left this true, which would end the new pass at its first slot. It may
    // be cleared only after the join, or the old worker could miss its stop.
    m_bStopRequested = false;
    // Set before the thread exists: set afterwards, it could overwrite the false that a quick
    // worker has already stored.
    m_bSearching = true;
    m_bTimerStopped = true;
    m_worker = std::thread([this] {
        RunSearch();
        m_bSearching = false;
        if (m_postProgress)
            m_postProgress();
    });
}

void CQVBrowserList::ShowAllStories()
{
    StopAndJoin();
    m_bAllStories = true;
    // TestSlot looks at a stored no-match before the all-stories flag, so without this the stories
    // refused by an earlier search would stay hidden.
    m_bClearCachedResults = true;
    StartSearch();
}

void CQVBrowserList::UpdateNow()
{
    // The ring may change only while no worker reads it.
    StopAndJoin();
    m_bClearCachedResults = true;
    StartSearch();
}

void CQVBrowserList::ResetList()
{
    for (int i = 0; i < m_nRingSize; ++i)
        m_pMatches[i].store(kWireNoSlot, std::memory_order_relaxed);
    m_nMatchCount = 0;
    if (m_bSorted)
    {
        m_bSorted = false;
        m_nSortColumn = -1;
        m_bAscending = false;
    }
    // With an empty row order SlotOfRow takes the row number itself as the match position.
    m_rowOrder.clear();
}

void CQVBrowserList::ResetSearchPass()
{
    m_search.SetSlot(m_pStore->GetHead());
    m_nMatchCount = 0;
    m_search.m_nState = 1;
    PostProgress(0);
}

void CQVBrowserList::PostProgress(int nProgress)
{
    m_nProgress = nProgress;
    if (m_postProgress)
        m_postProgress();
}

// Goes from cheap to costly: the stored verdict, the all-stories flag, the index record in the
// ring and last the story text in the file.
bool CQVBrowserList::TestSlot(uint16_t nSlot)
{
    const uint8_t flags = LoadFlags(m_pStore->GetRecord(nSlot));
    if (flags & kWireMatches)
        return true;
    if (flags & kWireExaminedNoMatch)
        return false;
    if (m_bAllStories)
        return true;
    m_search.SetSlot(nSlot);
    if (!m_search.MatchIndexRecord())
        return false;
    // Step 0 gives 0 when the search has no body words, so the index record alone decides.
    // Otherwise step 1 scans the text, and an unreadable story counts as no match.
    if (m_search.MatchStoryText(0) == 0)
        return true;
    return m_search.MatchStoryText(1) == CWireSearch::kMatch;
}

void CQVBrowserList::RunSearch()
{
    ResetSearchPass();
    const int nTotal = m_pStore->GetCount();
    uint16_t nSlot = m_pStore->GetHead();
    int nLastPosted = 0;
    // The walk takes at most m_nRingSize steps, so the match list, which has that many entries,
    // cannot overflow.
    for (int i = 0; i < nTotal && i < m_nRingSize; ++i, nSlot = m_pStore->NextSlot(nSlot))
    {
        WIRE_INDEX_RECORD& record = m_pStore->GetRecord(nSlot);
        if (LoadFlags(record) == 0)
            break;
        Hold(i);
        if (m_bStopRequested)
            return;
        // Posting only on a new whole percent keeps the messages few: with 1000 stories step 9
        // gives 0.9, still 0, and step 10 gives 1.005, the first post.
        const int nProgress = std::min(100, static_cast<int>(i * 100.5 / std::max(1, nTotal)));
        if (nProgress != nLastPosted)
        {
            nLastPosted = nProgress;
            PostProgress(nProgress);
        }
        const bool bMatch = TestSlot(nSlot);
        // A stop during the test discards its verdict. The slot keeps its old flags and is tested
        // again in the next pass.
        if (m_bStopRequested)
            return;
        if (bMatch)
        {
            // The order matters: flag, then entry, then count. A reader that sees the new count
            // finds the entry filled, and SlotOfRow finds the match bit set.
            StoreFlags(record, LoadFlags(record) | kWireMatches);
            const int nCount = m_nMatchCount;
            m_pMatches[nCount].store(nSlot, std::memory_order_release);
            m_nMatchCount = nCount + 1;
        }
        else
            StoreFlags(record, LoadFlags(record) | kWireExaminedNoMatch);
    }
    // Reached when the walk ends or meets a slot with no flags. A stopped pass returns earlier and
    // leaves the timer flag and the progress as they were.
    m_bTimerStopped = false;
    m_nProgress = 100;
}

uint16_t CQVBrowserList::GetMatch(int nPosition) const
{
    // The limit is the ring size, not the match count; positions not yet filled hold kWireNoSlot.
    if (nPosition < 0 || nPosition >= m_nRingSize)
        return kWireNoSlot;
    return m_pMatches[nPosition].load(std::memory_order_acquire);
}

uint16_t CQVBrowserList::SlotOfRow(int nRow) const
{
    if (nRow < 0 || nRow >= m_nRingSize)
        return kWireNoSlot;
    const int nPosition = m_rowOrder.empty() ? nRow : m_rowOrder[static_cast<std::size_t>(nRow)];
    const uint16_t nSlot = GetMatch(nPosition);
    if (nSlot == kWireNoSlot || !(LoadFlags(m_pStore->GetRecord(nSlot)) & kWireMatches))
        return kWireNoSlot;
    return nSlot;
}

std::string CQVBrowserList::SlotText(uint16_t nSlot, int nColumn) const
{
    switch (nColumn)
    {
    case kHeadline: return m_pStore->GetSlug(nSlot);
    case kCategory: return m_pStore->GetCategoryName(nSlot);
    case kPriority: return m_pStore->GetPriorityName(nSlot);
    case kDateTime: return m_pStore->GetDateTimeText(nSlot);
    default: return {};
    }
}

std::string CQVBrowserList::RowText(int nRow, int nColumn) const
{
    const uint16_t nSlot = SlotOfRow(nRow);
    return nSlot == kWireNoSlot ? std::string() : SlotText(nSlot, nColumn);
}

int CQVBrowserList::SortCompare(uint16_t slotA, uint16_t slotB) const
{
    // Decided before the direction is applied, so a descending sort does not bring empty entries
    // to the top.
    if (slotA == kWireNoSlot || slotB == kWireNoSlot)
        return slotA == slotB ? 0 : (slotA == kWireNoSlot ? 1 : -1);
    int nResult = 0;
    // Slot numbers are compared here, not the date texts. Slot 7 against slot 5 gives -1, so
    // ascending order puts 7 above 5.
    if (m_nSortColumn == kDateTime)
        nResult = slotA > slotB ? -1 : (slotA < slotB ? 1 : 0);
    else
    {
        const std::string textA = UpperCase1252(SlotText(slotA, m_nSortColumn));
        const std::string textB = UpperCase1252(SlotText(slotB, m_nSortColumn));
        nResult = textA < textB ? -1 : (textB < textA ? 1 : 0);
    }
    return m_bAscending ? nResult : -nResult;
}

void CQVBrowserList::SortByColumn(int nColumn)
{
    // Must come before the new column is stored, as it compares with the old one.
    m_bAscending = nColumn == m_nSortColumn ? !m_bAscending : true;
    m_nSortColumn = nColumn;
    // The worker may still be filling the match list: the sort works on one reading of it, so
    // its comparisons cannot change under it.
    std::vector<uint16_t> slots(static_cast<std::size_t>(m_nRingSize));
    for (int i = 0; i < m_nRingSize; ++i)
        slots[static_cast<std::size_t>(i)] = GetMatch(i);
    std::vector<int> order(m_nRingSize);
    std::iota(order.begin(), order.end(), 0);
    // Empty entries stay last whatever the direction.
    std::stable_sort(order.begin(), order.end(), [this, &slots](int a, int b) {
        const uint16_t slotA = slots[static_cast<std::size_t>(a)];
        const uint16_t slotB = slots[static_cast<std::size_t>(b)];
        const bool bEmptyA = slotA == kWireNoSlot;
        const bool bEmptyB = slotB == kWireNoSlot;
        // Two empty entries compare as equal, which keeps the strict ordering that stable_sort
        // requires.
        if (bEmptyA || bEmptyB)
            return !bEmptyA && bEmptyB;
        return SortCompare(slotA, slotB) < 0;
    });
    // The order covers the empty positions too, in their own sequence. Matches found after the
    // sort therefore appear below the sorted rows, in the order found, until the next sort.
    m_rowOrder = std::move(order);
    m_bSorted = true;
}

std::string CQVBrowserList::PaneText(uint16_t nSlot)
{
    auto lines = std::make_unique<WireStoryLines>();
    const int nLines = m_pStore->FormatStory(nSlot, *lines, 0);
    std::string text;
    for (int i = 0; i < nLines; ++i)
    {
        const char* line = (*lines)[static_cast<std::size_t>(i)].data();
        const char* mark = std::strchr(line, kHardLineEnd);
        // Text behind the mark is dropped; a line without a mark is taken up to its terminator.
        text.append(line, mark ? static_cast<std::size_t>(mark - line) : std::strlen(line));
        text += "\r\n";
    }
    return text;
}

std::string CQVBrowserList::ViewerText(uint16_t nSlot)
{
    auto lines = std::make_unique<WireStoryLines>();
    const int nLines = m_pStore->FormatStory(nSlot, *lines, 0);
    std::string text;
    for (int i = 0; i < nLines; ++i)
    {
        std::string line = (*lines)[static_cast<std::size_t>(i)].data();
        const std::size_t mark = line.find(kHardLineEnd);
        if (mark != std::string::npos)
        {
            text += line.substr(0, mark) + "\r\n";
            continue;
        }
        // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        // Trailing blanks are gone by now, so "The fire  " and "spread" join as "The fire spread".
        // The last line gets no blank.
        if (i + 1 < nLines)
            text += ' ';
    }
    return text;
}

std::vector<std::string> CQVBrowserList::PrintLines(uint16_t nSlot)
{
    auto lines = std::make_unique<WireStoryLines>();
    const int nLines = m_pStore->FormatStory(nSlot, *lines, 0);
    std::vector<std::string> printed;
    for (int i = 0; i < nLines; ++i)
    {
        std::string line = (*lines)[static_cast<std::size_t>(i)].data();
        // Unlike PaneText and ViewerText, this keeps the text behind a mark, and each formatted
        // line stays one printed line.
        std::replace(line.begin(), line.end(), kHardLineEnd, ' ');
        printed.push_back(std::move(line));
    }
    return printed;
}

void CQVBrowserList::HoldWorkerAt(int nStep)
{
    std::lock_guard lock(m_holdMutex);
    m_nHoldAt = nStep;
    m_bHeld = false;
}

// The step given to HoldWorkerAt must be one that the pass reaches, since nothing else ends this
// wait.
void CQVBrowserList::WaitUntilHeld()
{
    std::unique_lock lock(m_holdMutex);
    m_holdChanged.wait(lock, [this] { return m_bHeld; });
}

void CQVBrowserList::ReleaseWorker()
{
    {
        std::lock_guard lock(m_holdMutex);
        m_nHoldAt = -1;
    }
    m_holdChanged.notify_all();
}

void CQVBrowserList::Hold(int nStep)
{
    std::unique_lock lock(m_holdMutex);
    // Steps count from 0 and m_nHoldAt is normally -1, so an ordinary pass goes straight through.
    if (nStep != m_nHoldAt)
        return;
    m_bHeld = true;
    m_holdChanged.notify_all();
    // The stop request also ends the wait, so that StopAndJoin can join a held worker.
    m_holdChanged.wait(lock, [this] { return m_nHoldAt < 0 || m_bStopRequested; });
}
