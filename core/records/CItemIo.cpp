/*
 * Turns a header, slot, journal entry or page into a byte region of the item file and locks, reads
 * or writes it there. The offset helpers check the open descriptor and the range first; the region
 * calls then run their system call through Retry, which waits out conflicts. Reading and writing
 * the header or a slot takes no lock here: the caller holds it, or has the file open exclusively.
 * Header reads and writes also keep m_nLastChange and m_bStale, which tell whether memory has
 * fallen behind the file.
 */
#include "core/records/CItem.h"

#include "core/DescriptorIo.h"
#include "platform/FileShare.h"

#include <cerrno>
#include <cstring>

namespace
{

bool IsConflict(int error)
{
    // POSIX lets a record lock held elsewhere be reported as EAGAIN or EACCES, so both count; a
    // call interrupted by a signal is simply tried again.
    return error == EAGAIN || error == EACCES || error == EDEADLK || error == EINTR;
}

} // namespace

// Another workstation holding the region is waited out, without a pause, for a bounded time;
// any other failure is reported at once.
int CItem::Retry(const std::function<Attempt()>& attempt, int failure)
{
    bool failing = false;
    uint64_t firstFailure = 0;
    for (;;)
    {
        switch (attempt())
        {
        case Attempt::done:
            return itemOk;
        case Attempt::failed:
            return failure;
        case Attempt::conflict:
            break;
        }
        // The clock starts at the first conflict, not at the call, so a second attempt always
        // follows. The limit is looked at only between attempts.
        const uint64_t now = Now();
        if (!failing)
        {
            failing = true;
            firstFailure = now;
        }
        else if (now - firstFailure >= kConflictTimeoutMs)
            return itemTimedOut;
    }
}

int CItem::LockRegion(uint64_t offset, unsigned length)
{
    if (m_fd < 0)
        return itemNotOpen;
    if (!SeekTo(m_fd, offset))
        return itemSeekFailed;
    return Retry(
        [&] {
            const int error = LockFileRegion(m_fd, offset, length);
            return error == 0 ? Attempt::done : IsConflict(error) ? Attempt::conflict : Attempt::failed;
        },
        itemLockFailed);
}

// Makes a single attempt: a held region comes back at once as itemTimedOut, the code LockRegion
// gives only after waiting.
int CItem::TryLockRegion(uint64_t offset, unsigned length)
{
    if (m_fd < 0)
        return itemNotOpen;
    const int error = LockFileRegion(m_fd, offset, length);
    return error == 0 ? itemOk : IsConflict(error) ? itemTimedOut : itemLockFailed;
}

void CItem::UnlockRegion(uint64_t offset, unsigned length)
{
    if (m_fd >= 0)
        UnlockFileRegion(m_fd, offset, length);
}

// One call a read: an open reads the file a page at a time.
int CItem::ReadRegion(uint64_t offset, void* buffer, unsigned length)
{
    if (m_fd < 0)
        return itemNotOpen;
    return Retry(
        [&] {
            if (ReadAllAt(m_fd, buffer, length, offset) == length)
                return Attempt::done;
            return IsConflict(errno) ? Attempt::conflict : Attempt::failed;
        },
        itemShortRead);
}

int CItem::WriteRegion(uint64_t offset, const void* buffer, unsigned length)
{
    if (m_fd < 0)
        return itemNotOpen;
    if (!SeekTo(m_fd, offset))
        return itemSeekFailed;
    return Retry(
        [&] {
            // A write cut short has moved the file position, so each attempt seeks again;
            // otherwise the retry would put the start of the buffer in the middle of the region.
            if (!SeekTo(m_fd, offset))
                return Attempt::failed;
            if (WriteAll(m_fd, buffer, length) == length)
                return Attempt::done;
            return IsConflict(errno) ? Attempt::conflict : Attempt::failed;
        },
        itemShortWrite);
}

int CItem::SlotOffset(int slot, uint64_t& offset) const
{
    if (m_fd < 0)
        return itemNotOpen;
    if (slot < 0 || slot >= m_nCapacity)
        return itemOutOfRange;
    // Slots are counted straight through the pages, which matches PageOffset only while a page is
    // exactly its elements. With 4 elements of 100 bytes to a page, slot 5 lies at 500, the second
    // element of page 1. The cast keeps the product from overflowing 32 bits.
    offset = kItemPagesOffset + uint64_t(slot) * m_geometryElementSize;
    return itemOk;
}

int CItem::JournalOffset(uint32_t change, uint64_t& offset) const
{
    if (m_fd < 0)
        return itemNotOpen;
    if (m_geometryPageCount < 2)
        return itemOutOfRange;
    // The last page is a ring indexed by change number: with 8 entries to a page, change 21 goes
    // to entry 5 and overwrites change 13.
    offset = kItemPagesOffset + uint64_t(m_geometryPageCount - 1) * m_geometryPageSize +
             uint64_t(change % m_geometryPerPage) * m_geometryElementSize;
    return itemOk;
}

int CItem::PageOffset(int page, uint64_t& offset) const
{
    if (m_fd < 0)
        return itemNotOpen;
    if (page < 0 || static_cast<unsigned>(page) >= m_geometryPageCount)
        return itemOutOfRange;
    offset = kItemPagesOffset + uint64_t(page) * m_geometryPageSize;
    return itemOk;
}

int CItem::LockHeader()
{
    return LockRegion(kItemHeaderOffset, kItemHeaderSize);
}

void CItem::UnlockHeader()
{
    UnlockRegion(kItemHeaderOffset, kItemHeaderSize);
}

// Read into a copy first, so that a short read never leaves a torn header behind.
int CItem::ReadItemHeader()
{
    ITEM_HEADER fresh;
    if (const int code = ReadRegion(kItemHeaderOffset, &fresh, kItemHeaderSize))
        return code;
    std::memcpy(m_pHeader.get(), &fresh, kItemHeaderSize);
    // A counter other than the last one seen means that another workstation changed the file. The
    // flag is only set here, never cleared.
    if (m_pHeader->nChangeCounter != m_nLastChange)
        m_bStale = true;
    return itemOk;
}

int CItem::WriteItemHeader()
{
    m_pHeader->nChecksum = ItemHeaderChecksum(*m_pHeader);
    if (const int code = WriteRegion(kItemHeaderOffset, m_pHeader.get(), kItemHeaderSize))
        return code;
    // While stale, the old number is kept, or the others' changes would pass for seen: with 10
    // last seen and 12 in the file, an add writes 13 but m_nLastChange stays 10.
    if (!m_bStale)
        m_nLastChange = m_pHeader->nChangeCounter;
    return itemOk;
}

int CItem::LockSlot(int slot)
{
    uint64_t offset = 0;
    if (const int code = SlotOffset(slot, offset))
        return code;
    return LockRegion(offset, m_geometryElementSize);
}

void CItem::UnlockSlot(int slot)
{
    uint64_t offset = 0;
    if (SlotOffset(slot, offset) == itemOk)
        UnlockRegion(offset, m_geometryElementSize);
}

// A torn element still returns itemOk; checking the checksum is left to the caller.
int CItem::ReadSlot(int slot, void* element)
{
    uint64_t offset = 0;
    if (const int code = SlotOffset(slot, offset))
        return code;
    return ReadRegion(offset, element, m_geometryElementSize);
}

// The slot comes from the element's own wIndex, so that must be set before the call. The new
// checksum is left in the caller's copy.
int CItem::WriteSlot(ITEM_ELEMENT_HEADER* element)
{
    uint64_t offset = 0;
    if (const int code = SlotOffset(element->wIndex, offset))
        return code;
    element->nChecksum = ElementChecksum(reinterpret_cast<const unsigned char*>(element), m_geometryElementSize);
    return WriteRegion(offset, element, m_geometryElementSize);
}

// The journal entry's lock is taken for good manners only; its result does not matter.
int CItem::WriteJournal(ITEM_ELEMENT_HEADER* element)
{
    uint64_t offset = 0;
    // The entry is picked by nChange, so the caller gives the element its new change number first.
    if (const int code = JournalOffset(element->nChange, offset))
        return code;
    LockRegion(offset, m_geometryElementSize);
    element->nChecksum = ElementChecksum(reinterpret_cast<const unsigned char*>(element), m_geometryElementSize);
    const int code = WriteRegion(offset, element, m_geometryElementSize);
    UnlockRegion(offset, m_geometryElementSize);
    return code;
}

int CItem::ReadJournal()
{
    uint64_t offset = 0;
    if (const int code = PageOffset(static_cast<int>(m_geometryPageCount) - 1, offset))
        return code;
    // Read without a lock, so an entry may be half written; RestoreFromJournal checks an entry's
    // checksum before using it.
    return ReadRegion(offset, m_pJournal.get(), m_geometryPageSize);
}

int CItem::WritePage(int page, const unsigned char* bytes)
{
    uint64_t offset = 0;
    if (const int code = PageOffset(page, offset))
        return code;
    return WriteRegion(offset, bytes, m_geometryPageSize);
}
