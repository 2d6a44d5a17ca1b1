#include "core/records/CItem.h"

#include <algorithm>
#include <cstring>

int CItem::Compare(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const
{
    const bool aFree = (*a)->wFlags & kElementFree;
    const bool bFree = (*b)->wFlags & kElementFree;
    if (aFree != bFree)
        return aFree ? 1 : -1;
    if (aFree)
        return 0;
    const bool aChosen = (*a)->wFlags & kElementChosen;
    const bool bChosen = (*b)->wFlags & kElementChosen;
    if (aChosen != bChosen)
        return aChosen ? -1 : 1;
    return aChosen ? 2 : 0;
}

int CItem::CompareByKey(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const
{
    const uint16_t aKey = (*a)->wIndex;
    const uint16_t bKey = (*b)->wIndex;
    return aKey < bKey ? -1 : aKey > bKey ? 1 : 0;
}

// The order the index is sorted by. Two elements that the class does not tell apart (0, or 2 from
// a class without an order of its own for chosen elements) go by slot, so that they keep one
// order and do not change places at every sort.
int CItem::CompareEntries(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const
{
    const int result = Compare(a, b);
    return result == 0 || result == 2 ? CompareByKey(a, b) : result;
}

void CItem::SetSortBuffer(void* buffer, unsigned capacity)
{
    if (buffer)
    {
        m_pSortScratch = buffer;
        m_nSortScratchSize = capacity;
    }
    else
    {
        m_pSortScratch = m_sortScratch;
        m_nSortScratchSize = sizeof m_sortScratch;
    }
}

void CItem::MoveEntry(ITEM_ELEMENT_HEADER** from, ITEM_ELEMENT_HEADER** to)
{
    std::memcpy(m_pSortScratch, from, sizeof *from);
    std::memcpy(to, m_pSortScratch, sizeof *to);
}

// A binary insertion sort. After one element has changed its place the index is nearly sorted:
// an entry that sits just one place too late is swapped, and an entry that blocks a run of
// entries which are already in order is put at the end (a few times per sort) and inserted from
// there, so the run is not shifted one by one.
void CItem::SortIndex()
{
    PointIndexAtWholeSlots();
    if (m_nSortScratchSize < sizeof(ITEM_ELEMENT_HEADER*))
        return;
    ITEM_ELEMENT_HEADER** index = m_index.data();
    const size_t count = m_index.size();
    int movesToEnd = 0;
    for (size_t j = 1; j < count; ++j)
    {
        if (CompareEntries(&index[j - 1], &index[j]) <= 0)
            continue;
        size_t lo = 0;
        size_t hi = j - 1;
        size_t mid = 0;
        int result = 0;
        for (;;)
        {
            mid = (lo + hi) / 2;
            result = CompareEntries(&index[mid], &index[j]);
            if (mid == lo || result == 0)
                break;
            if (result < 0)
                lo = mid;
            else
                hi = mid;
        }
        const size_t position = result <= 0 ? mid + 1 : mid;
        ITEM_ELEMENT_HEADER* moving = nullptr;
        if (position == j - 1)
        {
            if (j + 1 < count && CompareEntries(&index[j + 1], &index[j]) >= 0 && movesToEnd < 5)
            {
                ++movesToEnd;
                MoveEntry(&index[j - 1], &moving);
                std::memmove(&index[j - 1], &index[j], (count - j) * sizeof *index);
                MoveEntry(&moving, &index[count - 1]);
            }
            else
            {
                MoveEntry(&index[j], &moving);
                index[j] = index[j - 1];
                MoveEntry(&moving, &index[j - 1]);
            }
        }
        else
        {
            MoveEntry(&index[j], &moving);
            std::memmove(&index[position + 1], &index[position], (j - position) * sizeof *index);
            MoveEntry(&moving, &index[position]);
        }
    }
}

// After every element was tested again: the index is built anew from its three groups, chosen,
// the others in use and free, each kept in the order it stands in (a derived order applies to the
// chosen ones only), and the chosen group is sorted. The order comes out as the insertion sort's,
// without its moves of long runs of entries.
void CItem::SortWholeIndex()
{
    PointIndexAtWholeSlots();
    if (m_nSortScratchSize < sizeof(ITEM_ELEMENT_HEADER*))
        return;
    const auto group = [](const ITEM_ELEMENT_HEADER* e) {
        return (e->wFlags & kElementFree) ? 2 : (e->wFlags & kElementChosen) ? 0 : 1;
    };
    size_t starts[3] = {};
    for (const ITEM_ELEMENT_HEADER* e : m_index)
        if (group(e) < 2)
            ++starts[group(e) + 1];
    starts[2] += starts[1];
    std::vector<ITEM_ELEMENT_HEADER*> sorted(m_index.size());
    size_t next[3] = {starts[0], starts[1], starts[2]};
    for (ITEM_ELEMENT_HEADER* e : m_index)
        sorted[next[group(e)]++] = e;
    const auto before = [this](ITEM_ELEMENT_HEADER* const& a, ITEM_ELEMENT_HEADER* const& b) {
        return CompareEntries(&a, &b) < 0;
    };
    const auto byKey = [this](ITEM_ELEMENT_HEADER* const& a, ITEM_ELEMENT_HEADER* const& b) {
        return CompareByKey(&a, &b) < 0;
    };
    std::stable_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(starts[1]), before);
    for (int g = 1; g < 3; ++g)
    {
        const auto from = sorted.begin() + static_cast<std::ptrdiff_t>(starts[g]);
        const auto to = g == 1 ? sorted.begin() + static_cast<std::ptrdiff_t>(starts[2]) : sorted.end();
        if (!std::is_sorted(from, to, byKey))
            std::stable_sort(from, to, byKey);
    }
    m_index.swap(sorted);
}

// The index holds the chosen elements first, then the others in use, then the free slots: both
// counts are boundaries found by binary search.
void CItem::CountIndex()
{
    PointIndexAtWholeSlots();
    const auto inUse = std::partition_point(m_index.begin(), m_index.end(), [](const ITEM_ELEMENT_HEADER* e) {
        return !(e->wFlags & kElementFree);
    });
    const auto chosen = std::partition_point(m_index.begin(), m_index.end(), [](const ITEM_ELEMENT_HEADER* e) {
        return (e->wFlags & kElementChosen) != 0;
    });
    m_nInUse = static_cast<uint16_t>(inUse - m_index.begin());
    m_nChosen = static_cast<uint16_t>(chosen - m_index.begin());
}
