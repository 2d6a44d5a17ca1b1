#pragma once

#include "core/StationConfig.h"
#include "news/browser/WireRecords.h"

#include <cstdint>
#include <memory>
#include <string>

class CFile;

// The index of the last N wire stories: a ring of N index records in memory, newest at head,
// stepping forward (slot + 1, wrapping) to ever older stories, count of them listed and ending
// at tail. The ring is saved and loaded as the index file beside the capture file: N records,
// newest first, then free slots of 38 "@".
//
// N and the share mode come with the station's wire settings; share mode 2 makes every write
// and hold of the index file deny others writing. No locking: the owner coordinates the user-
// interface thread, which changes the ring, and the search worker, which reads it.
class CWireStoryIndex
{
public:
    CWireStoryIndex(uint16_t nRingSize, uint16_t nShareMode);
    virtual ~CWireStoryIndex();
    CWireStoryIndex(const CWireStoryIndex&) = delete;
    CWireStoryIndex& operator=(const CWireStoryIndex&) = delete;

    // Keeps a copy of the station configuration: the capture path and the two code tables.
    void SetConfig(const STATION_CONFIG& config);
    const STATION_CONFIG& GetConfig() const { return *m_pConfig; }

    // 0 when the N zeroed slots are allocated, 1 when the memory could not be had.
    int AllocateRing();
    void FreeRing();

    // 0 equal, 1 when a is the later story, 2 when b is; the numbers wrap.
    static int CompareSequence(uint16_t a, uint16_t b);
    // Mode 0 empties the list (slot contents stay); mode 1 adds the record as the newest story,
    // listed, dropping the oldest from a full ring. Result 0.
    int AddRecord(int nMode, const WIRE_INDEX_RECORD* pRecord = nullptr);

    // The index file's path: the capture path cut before its first "." that follows another
    // character than ".", with ".idx".
    std::string GetIndexPath() const;
    // 1 when all N records were written, 0 otherwise.
    int WriteIndexFile();
    // The slot of the newest story, or 0xFFFF when the file is missing, is not exactly N
    // records long, or has no used slot.
    uint16_t ReadIndexFile();
    // Marks the run of listed stories that starts at the slot, up to the first free slot or the
    // first story whose capture blocks have been overwritten since.
    void ValidateFromNewest(uint16_t nStart);
    // Takes the index file as records in arrival order, the last one the newest, or newest
    // first when its first record is later than its last: 1 when read, 0 when it could not be
    // opened.
    int ReadIndexSequential();
    // Keeps the index file open for update with the share mode: 1 when opened.
    int HoldIndexFile();

    // A slot is used unless the first 20 bytes of its slug are "@".
    bool IsSlotUsed(uint16_t nSlot) const;
    uint16_t GetHead() const { return m_nHead; }
    uint16_t GetTail() const { return m_nTail; }
    uint16_t GetCount() const { return m_nCount; }
    uint16_t GetRingSize() const { return m_nRingSize; }
    // The record of a slot below N; the ring must be allocated.
    WIRE_INDEX_RECORD& GetRecord(uint16_t nSlot) { return m_pRing[nSlot]; }
    const WIRE_INDEX_RECORD& GetRecord(uint16_t nSlot) const { return m_pRing[nSlot]; }
    // The slot after (older than) the given one, wrapping.
    uint16_t NextSlot(uint16_t nSlot) const { return nSlot + 1u >= m_nRingSize ? 0 : nSlot + 1; }
    uint16_t PreviousSlot(uint16_t nSlot) const { return nSlot == 0 ? m_nRingSize - 1 : nSlot - 1; }

    // Texts of a listed slot; empty for a slot that is not listed.
    std::string GetSlug(uint16_t nSlot) const;
    std::string GetCategoryName(uint16_t nSlot) const;
    std::string GetPriorityName(uint16_t nSlot) const;
    std::string GetDateTimeText(uint16_t nSlot) const;
    // "MM/DD/YYYY" of month, day and year - 1900; "HH:MM" of hour and minute.
    static std::string FormatDate(const WIRE_INDEX_RECORD& record);
    static std::string FormatTime(const WIRE_INDEX_RECORD& record);

protected:
    // The share flag of every open for writing or update.
    unsigned WriteShareFlag() const;
    bool IsListed(uint16_t nSlot) const;
    void EmptyList();

    std::unique_ptr<STATION_CONFIG> m_pConfig;
    std::unique_ptr<WIRE_INDEX_RECORD[]> m_pRing;
    uint16_t m_nRingSize;
    uint16_t m_nShareMode;
    uint16_t m_nHead = 0;
    uint16_t m_nTail = 0;
    uint16_t m_nCount = 0;
    std::unique_ptr<CFile> m_pHeldIndex;
};
