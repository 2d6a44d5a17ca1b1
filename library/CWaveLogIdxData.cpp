// The records and view lists of the media log index and the look-up by name.
#include "library/CWaveLogIdxData.h"

#include "library/IndexFields.h"

#include <fmt/printf.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>
#include <string_view>

namespace
{
// The hash's top bits, kept in a name slot beside the record's position.
uint32_t HashBits(size_t hash)
{
    return static_cast<uint32_t>(hash >> (sizeof(size_t) * 8 - 32));
}

// The memory of records let go of, kept for the next records: a refresh lets a whole folder's
// records go and makes as many again straight after, and memory handed back to the system in
// between has every page of it faulted in afresh. Never more than the most records held at once.
class CRecordBlocks
{
public:
    // Null when none is kept.
    void* Take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_free.empty())
            return nullptr;
        void* block = m_free.back();
        m_free.pop_back();
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(tagIndexStruct));
        return block;
    }
    // False when the block cannot be kept.
    bool Give(void* block)
    {
        const std::lock_guard lock(m_mutex);
        try
        {
            m_free.push_back(block);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        // Until it is taken, a read through a pointer kept to the old record is still caught in
        // the sanitizer build, as one of freed memory would be.
        ASAN_POISON_MEMORY_REGION(block, sizeof(tagIndexStruct));
        return true;
    }

private:
    std::mutex m_mutex;
    std::vector<void*> m_free;
};

CRecordBlocks& RecordBlocks()
{
    // Never destroyed: an index object may be let go of after the program's statics.
    static CRecordBlocks* const blocks = new CRecordBlocks;
    return *blocks;
}
} // namespace

void CWaveLogIdxData::tagRecordDeleter::operator()(tagIndexStruct* record) const
{
    record->~tagIndexStruct();
    if (!RecordBlocks().Give(record))
        ::operator delete(record);
}

CWaveLogIdxData::CWaveLogIdxData(const std::string& folder, const std::atomic<int32_t>& stopFlag,
                                 CAudioFileHeaderCache& cache)
    : m_strFolder(folder), m_stopFlag(stopFlag), m_cache(cache)
{
}

CWaveLogIdxData::~CWaveLogIdxData()
{
    Clear();
}

void CWaveLogIdxData::SetLoaderClock(TickSource tick, Sleeper sleep)
{
    m_loaderTick = std::move(tick);
    m_loaderSleep = std::move(sleep);
}

void CWaveLogIdxData::ShowMessage(const std::string& text) const
{
    if (m_showMessage)
        m_showMessage(text);
}

void CWaveLogIdxData::ForgetLastSort()
{
    m_nLastSortColumn = -1;
    m_bLastAscending = true;
    m_strLastFilter.clear();
}

void CWaveLogIdxData::Clear()
{
    RecordsChanged();
    m_view.clear();
    m_records.clear();
    RecordsRemoved();
    ForgetLastSort();
}

void CWaveLogIdxData::RecordsRemoved()
{
    m_nLastFound = -1;
    m_nameSlots.clear();
    m_nNamesIndexed = 0;
}

CWaveLogIdxData::RecordPtr CWaveLogIdxData::NewRecord()
{
    void* memory = RecordBlocks().Take();
    return RecordPtr(new (memory ? memory : ::operator new(sizeof(tagIndexStruct))) tagIndexStruct);
}

tagIndexStruct* CWaveLogIdxData::AddRecord()
{
    return AddRecord(NewRecord());
}

tagIndexStruct* CWaveLogIdxData::AddRecord(RecordPtr record)
{
    RecordsChanged();
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

tagIndexStruct* CWaveLogIdxData::GetAt(int i) const
{
    return i >= 0 && i < GetCount() ? m_view[static_cast<size_t>(i)] : nullptr;
}

tagIndexStruct* CWaveLogIdxData::GetRecordAt(int i) const
{
    return i >= 0 && i < GetRecordCount() ? m_records[static_cast<size_t>(i)].get() : nullptr;
}

void CWaveLogIdxData::MakeNameKey(const std::string& lowerName, int32_t key[3])
{
    for (int k = 0; k < 3; ++k)
    {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
        {
            const size_t at = static_cast<size_t>(k) * 4 + i;
            value = (value << 8) | (at < lowerName.size() ? static_cast<unsigned char>(lowerName[at]) : 0u);
        }
        key[k] = static_cast<int32_t>(value);
    }
}

// The first record of the name in list order, as a walk of the list would find it; the names of
// records added since the last look-up are taken in first.
tagIndexStruct* CWaveLogIdxData::FindRecord(const std::string& name)
{
    const std::string lowerName = LowerCaseText(name);
    int32_t key[3];
    MakeNameKey(lowerName, key);
    const auto matches = [&](const tagIndexStruct& record) {
        return record.nameKey[0] == key[0] && record.nameKey[1] == key[1] && record.nameKey[2] == key[2] &&
               record.strLowerName == lowerName;
    };
    if (tagIndexStruct* last = GetRecordAt(m_nLastFound); last && matches(*last))
        return last;
    m_nLastFound = -1;

    IndexNewNames();
    if (m_nameSlots.empty())
        return nullptr;
    const size_t hash = std::hash<std::string_view>()(lowerName);
    const size_t mask = m_nameSlots.size() - 1;
    for (size_t slot = hash & mask; m_nameSlots[slot] != 0; slot = (slot + 1) & mask)
    {
        if (m_nameSlots[slot] >> 32 != HashBits(hash))
            continue;
        const size_t position = (m_nameSlots[slot] & 0xFFFFFFFFu) - 1;
        if (m_records[position]->strLowerName != lowerName)
            continue;
        if (!matches(*m_records[position]))
            return nullptr;
        m_nLastFound = static_cast<int>(position);
        return m_records[position].get();
    }
    return nullptr;
}

void CWaveLogIdxData::IndexNewNames()
{
    if (m_nNamesIndexed == m_records.size())
        return;
    // At most half the slots in use, so that a search meets a free one soon.
    if (m_records.size() * 2 > m_nameSlots.size())
    {
        size_t size = 64;
        while (size < m_records.size() * 2)
            size *= 2;
        std::vector<uint64_t> held;
        held.reserve(m_nNamesIndexed);
        for (const uint64_t slot : m_nameSlots)
            if (slot != 0)
                held.push_back(slot);
        // In list order, so that the first record of a name keeps its place in front of others.
        std::sort(held.begin(), held.end(),
                  [](uint64_t a, uint64_t b) { return (a & 0xFFFFFFFFu) < (b & 0xFFFFFFFFu); });
        m_nameSlots.assign(size, 0);
        const size_t mask = size - 1;
        for (const uint64_t value : held)
        {
            size_t slot = std::hash<std::string_view>()(m_records[(value & 0xFFFFFFFFu) - 1]->strLowerName) & mask;
            while (m_nameSlots[slot] != 0)
                slot = (slot + 1) & mask;
            m_nameSlots[slot] = value;
        }
    }
    const size_t mask = m_nameSlots.size() - 1;
    for (; m_nNamesIndexed < m_records.size(); ++m_nNamesIndexed)
    {
        const std::string& name = m_records[m_nNamesIndexed]->strLowerName;
        const size_t hash = std::hash<std::string_view>()(name);
        size_t slot = hash & mask;
        while (m_nameSlots[slot] != 0 &&
               (m_nameSlots[slot] >> 32 != HashBits(hash) ||
                m_records[(m_nameSlots[slot] & 0xFFFFFFFFu) - 1]->strLowerName != name))
            slot = (slot + 1) & mask;
        // A name held already keeps its first record.
        if (m_nameSlots[slot] == 0)
            m_nameSlots[slot] = (uint64_t{HashBits(hash)} << 32) | (m_nNamesIndexed + 1);
    }
}

void CWaveLogIdxData::RemoveViewItem(int i)
{
    tagIndexStruct* record = GetAt(i);
    if (!record)
        return;
    RecordsChanged();
    m_view.erase(m_view.begin() + i);
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
    {
        if (it->get() == record)
        {
            m_records.erase(std::next(it).base());
            break;
        }
    }
    RecordsRemoved();
}
