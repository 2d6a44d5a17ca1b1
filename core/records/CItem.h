#pragma once

#include "core/records/ItemLayout.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A shared file of fixed-size records ("elements") that several workstations keep open at once.
// Every workstation holds the file in memory with a sorted index (chosen elements first, then the
// others in use, then the free slots), catches up with the others' changes from the journal page
// or by reading the file again, and changes elements under byte-range locks: the item header
// first, then the element's slot. An element is checked out to one user at a time. Memory holds
// the chosen elements whole and the others by their element header until first asked for, when
// their page is read.
//
// Results are codes: 0 success, 1 to 19 as listed below. Derived classes supply the order of
// chosen elements and the filter, and turn codes into messages.
class CItem
{
public:
    enum Result
    {
        itemOk = 0,
        itemCreateFailed = 1, // also: a backup could not be made or did not verify
        itemOpenFailed = 2,
        itemSeekFailed = 3,
        itemLockFailed = 4,
        itemShortWrite = 5,
        itemShortRead = 6,
        itemNoMemory = 7,
        itemAlreadyOpen = 8,
        itemNotOpen = 9,
        itemBadHeader = 10,
        itemTimedOut = 11,
        itemOutOfRange = 12,
        itemNotOwner = 14,
        itemSlotFree = 15,
        itemIndexChanged = 16,
        itemFull = 17,
        itemReopenFailed = 18,
        itemExclusiveRefused = 19,
    };
    // Row kinds that FillList hands to OnListRow.
    enum ListRow
    {
        listBegin = 0,
        listEnd = 1,
        listElement = 2,
        listCurrentElement = 3,
        listEmpty = 4,
    };
    // How long a conflicting lock, read or write is retried.
    static constexpr uint64_t kConflictTimeoutMs = 2000;

    using TickSource = std::function<uint64_t()>;

    CItem();
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;
    virtual ~CItem();

    int Open(const std::string& path, uint32_t fileType, uint16_t owner);
    int Close();
    int Refresh();
    int AddElement(ITEM_ELEMENT_HEADER* element);
    int LockElement(ITEM_ELEMENT_HEADER* element, uint16_t* owner);
    // Gives a checked-out element back unchanged: the file's copy loses its owner, nothing else.
    // Refused (itemNotOwner) when another copy was saved since the caller's.
    int ReleaseElement(ITEM_ELEMENT_HEADER* element);
    int SaveElement(ITEM_ELEMENT_HEADER* element);
    // For runs of saves that end with one RefreshSelection: the index is not re-sorted.
    int SaveElementUnsorted(ITEM_ELEMENT_HEADER* element);
    int DeleteElement(ITEM_ELEMENT_HEADER* element);
    int RefreshSelection();

    // Creation and care of the file.
    int Create(const std::string& path, uint32_t fileType, unsigned elementSize, unsigned capacity);
    int Backup(const std::string& fileName);
    int CopySelectedTo(CItem& other);
    int Resize(unsigned newCapacity);
    int Maintain();
    void FillList(int first, int rowCount, int currentRow);
    // Lends a larger scratch to the index sort; null restores the built-in one.
    void SetSortBuffer(void* buffer, unsigned capacity);
    // The caller words that Create writes into the common header.
    static constexpr uint16_t GetCallerWord1() { return 1; }
    static constexpr uint16_t GetCallerWord2() { return 7; }

    // The element in a slot, read whole first if need be; null when the slot is not below the
    // capacity, or when no memory is to be had to hold it.
    ITEM_ELEMENT_HEADER* GetElement(int slot) const;
    // The element at a position of the sorted index, as GetElement; null outside the index.
    ITEM_ELEMENT_HEADER* GetSortedElement(int position) const;
    // Copies the element in use at a position of the sorted index into the buffer (element size
    // bytes), as a reader may take it. One whose checksum fails was read while another workstation
    // wrote it: it is read again under its slot's lock, a save cut short by a death finished from
    // its journal copy. False outside the index, for a free slot and for an element still not
    // whole: busy, no record.
    bool ReadSortedElement(int position, void* buffer);
    // Copies the element in use in a slot into the buffer as the file holds it now, read under the
    // slot's lock as ReadSortedElement reads one again; the copy in memory stays as it is. False for
    // a slot outside the file, a free slot, and an element that cannot be read or is not whole.
    bool ReadStoredElement(int slot, void* buffer);
    int GetLastAddedIndex() const { return m_nLastAdded; }
    bool IsOpen() const { return m_bOpen; }
    uint16_t GetCapacity() const { return m_nCapacity; }
    uint16_t GetInUseCount() const { return m_nInUse; }
    uint16_t GetChosenCount() const { return m_nChosen; }
    unsigned GetElementSize() const { return m_geometryElementSize; }
    // The copy of the item header as last read or written; null when closed.
    const ITEM_HEADER* GetHeader() const { return m_pHeader.get(); }
    const std::string& GetFileName() const { return m_strFileName; }
    // The millisecond tick that bounds the retries; the program's tick unless a test sets one.
    void SetTickSource(TickSource tick) { m_tick = std::move(tick); }

protected:
    // -1, 0 or 1; 2 when both are chosen, for a derived class to order by their data.
    virtual int Compare(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const;
    // 1 when the element in use is to be chosen.
    virtual int IsElementSelected(const ITEM_ELEMENT_HEADER* element) const;
    // Called by Maintain for every element in use.
    virtual int OnMaintainElement(ITEM_ELEMENT_HEADER* element);
    // Called by FillList for every row.
    virtual void OnListRow(int kind, ITEM_ELEMENT_HEADER* element, int row);
    // Orders two index entries by their elements' slot numbers.
    int CompareByKey(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const;

private:
    struct FreeDeleter
    {
        void operator()(void* block) const { std::free(block); }
    };
    template <typename T>
    using Buffer = std::unique_ptr<T, FreeDeleter>;
    enum class Attempt
    {
        done,
        conflict,
        failed
    };

    // Loading (CItem.cpp).
    int LoadOpened(uint32_t fileType, uint16_t owner);
    int CheckGeometry() const;
    int AllocateBuffers();
    int Reload();
    unsigned ScanRunPages() const;
    int ScanPages(unsigned page, unsigned count, bool skipWhole, std::vector<int>& torn);
    int ReadSlotsTheJournalNames(std::vector<int>& torn);
    void BuildIndex();
    int JournalHoldsChangesUpTo(uint32_t upTo, bool& holds);
    bool WaitForChangesUnderWay(uint32_t& upTo);
    int ApplyJournal();
    int ReadSlotIntoMemory(int slot);
    int ReadSlotLocked(int slot, ITEM_ELEMENT_HEADER* stored);
    // Slots held by their header only (CItemWhole.cpp).
    const ITEM_ELEMENT_HEADER* SlotHeader(int slot) const;
    // The slot whose header an index entry points at; -1 for an entry pointing at a whole element.
    int HeadSlot(const ITEM_ELEMENT_HEADER* entry) const;
    bool AllWhole() const;
    int EnsureWhole();
    int LoadPage(unsigned page);
    bool InUseInPart(unsigned slot) const;
    ITEM_ELEMENT_HEADER* WholeElement(int slot);
    void TakeWhole(int slot, const void* element);
    void PointIndexAtWholeSlots();

    // File regions and the retry rule (CItemIo.cpp).
    int Retry(const std::function<Attempt()>& attempt, int failure);
    int LockRegion(uint64_t offset, unsigned length);
    // One try: itemTimedOut when another open holds part of the region.
    int TryLockRegion(uint64_t offset, unsigned length);
    void UnlockRegion(uint64_t offset, unsigned length);
    int ReadRegion(uint64_t offset, void* buffer, unsigned length);
    int WriteRegion(uint64_t offset, const void* buffer, unsigned length);
    int SlotOffset(int slot, uint64_t& offset) const;
    int JournalOffset(uint32_t change, uint64_t& offset) const;
    int PageOffset(int page, uint64_t& offset) const;
    int LockHeader();
    void UnlockHeader();
    int ReadItemHeader();
    int WriteItemHeader();
    int LockSlot(int slot);
    void UnlockSlot(int slot);
    int ReadSlot(int slot, void* element);
    int WriteSlot(ITEM_ELEMENT_HEADER* element);
    int WriteJournal(ITEM_ELEMENT_HEADER* element);
    int ReadJournal();
    int WritePage(int page, const unsigned char* bytes);

    // Changes of elements (CItemElements.cpp).
    int SaveElement(ITEM_ELEMENT_HEADER* element, bool sorted);
    int LockStillCheckedOut(const ITEM_ELEMENT_HEADER* element);
    int LockAndReadHeader();
    void UpdateMemory(ITEM_ELEMENT_HEADER* element, bool sorted);
    void UpdateChosen(ITEM_ELEMENT_HEADER* element) const;
    void UpdateChosen(ITEM_ELEMENT_HEADER* element, bool whole) const;

    // Slots whose map bit and element disagree after a death (CItemRepair.cpp).
    bool SlotMapAgrees(int slot, const ITEM_ELEMENT_HEADER* element) const;
    bool AnySlotMapDisagrees() const;
    void RepairSlotMap();
    void MendSlotBit(int slot, const ITEM_ELEMENT_HEADER* element);
    // Elements whose write a death cut short, restored from their journal copy (CItemRepair.cpp).
    void RepairTornElements();
    void MendStoredElement(int slot, ITEM_ELEMENT_HEADER* stored);
    int WriteOwner(ITEM_ELEMENT_HEADER* element, uint16_t newOwner, uint16_t* holder, bool sameCopy);
    bool RestoreFromJournal(int slot, ITEM_ELEMENT_HEADER* element);

    // The index (CItemSort.cpp).
    int CompareEntries(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const;
    void SortIndex();
    void SortWholeIndex();
    void CountIndex();
    void MoveEntry(ITEM_ELEMENT_HEADER** from, ITEM_ELEMENT_HEADER** to);

    // Exclusive work on the file (CItemMaintain.cpp).
    bool ReopenExclusive();
    bool ReopenShared();
    int GrowPages(unsigned newCapacity, const ITEM_GEOMETRY& geometry);
    // Writes a data page from memory to its place, or to another page's (the journal's).
    int WriteWholePage(unsigned page, int to = -1);

    unsigned char* ElementBytes(int slot) const;
    unsigned char* SlotMemory(int slot);
    uint64_t Now() const { return m_tick(); }

    int m_nLastAdded = 0;
    bool m_bOpen = false;
    int m_fd = -1;
    std::string m_strFileName;
    uint16_t m_nOwner = 0;
    uint16_t m_nCapacity = 0;
    uint16_t m_nInUse = 0;
    uint16_t m_nChosen = 0;
    bool m_bStale = false;
    uint32_t m_nLastChange = 0;
    // A wait for changes under way was given up on a lock held elsewhere, and not had since.
    bool m_bLocksLeftHeld = false;
    Buffer<ITEM_HEADER> m_pHeader;
    Buffer<unsigned char> m_pScratch;
    std::vector<ITEM_ELEMENT_HEADER*> m_index;
    // The journal page as last read.
    Buffer<unsigned char> m_pJournal;
    // Where each slot read whole is kept (null for one never read whole), in blocks of many slots
    // taken as needed, so that memory is only asked of the system for what is read.
    std::vector<unsigned char*> m_slotBytes;
    std::vector<Buffer<unsigned char>> m_blocks;
    unsigned m_nBlockFree = 0;
    // Per slot: whether its bytes in memory are whole; the header of each one that is not, which
    // the index points at instead (never chosen). m_bIndexBehind: the index may still point at the
    // header of a slot read whole since.
    std::vector<unsigned char> m_whole;
    std::vector<ITEM_ELEMENT_HEADER> m_heads;
    bool m_bIndexBehind = false;
    Buffer<unsigned char> m_pPageScratch;
    Buffer<unsigned char> m_pScanScratch;
    // The geometry the file was opened with; all addressing uses it, whatever a later header
    // read finds.
    unsigned m_geometryElementSize = 0;
    unsigned m_geometryPerPage = 0;
    unsigned m_geometryPageSize = 0;
    unsigned m_geometryPageCount = 0;
    unsigned m_nSortScratchSize = sizeof m_sortScratch;
    unsigned char m_sortScratch[16] = {};
    void* m_pSortScratch = m_sortScratch;
    TickSource m_tick;
};
