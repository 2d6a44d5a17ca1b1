#include "core/records/CItem.h"

#include "core/CScorecard.h"
#include "core/DebugLog.h"

#include <fmt/printf.h>

#include <cstring>
#include <optional>
#include <vector>

namespace
{

// The caller's copy of an element as it was before a save or a delete changed it. A change whose
// slot could not be written leaves the element checked out in the file: the copy is put back, so
// that the caller may save it again or release it.
class KeptCopy
{
public:
    KeptCopy(ITEM_ELEMENT_HEADER* element, unsigned size)
        : m_element(reinterpret_cast<unsigned char*>(element)), m_kept(m_element, m_element + size)
    {
    }
    void PutBack() const { std::memcpy(m_element, m_kept.data(), m_kept.size()); }

private:
    unsigned char* m_element;
    std::vector<unsigned char> m_kept;
};

} // namespace

// Chosen means in use and accepted by the filter; it is worked out in memory, whatever the file
// holds. An element whose checksum fails was read while another workstation wrote it, and its
// lock could not be had to read it again: it is busy, no record, until a later read.
void CItem::UpdateChosen(ITEM_ELEMENT_HEADER* element) const
{
    UpdateChosen(element, (element->wFlags & kElementFree) ||
                              ElementChecksumHolds(reinterpret_cast<const unsigned char*>(element), m_geometryElementSize));
}

// With the element's sum already looked at: whole tells whether it held.
void CItem::UpdateChosen(ITEM_ELEMENT_HEADER* element, bool whole) const
{
    if (!(element->wFlags & kElementFree) && whole && IsElementSelected(element))
        element->wFlags |= kElementChosen;
    else
        element->wFlags &= static_cast<uint16_t>(~kElementChosen);
}

void CItem::UpdateMemory(ITEM_ELEMENT_HEADER* element, bool sorted)
{
    if (sorted)
        UpdateChosen(element);
    TakeWhole(element->wIndex, element);
    if (sorted)
    {
        SortIndex();
        CountIndex();
    }
}

// Locks and reads the item header; on success the header stays locked for the caller.
int CItem::LockAndReadHeader()
{
    if (const int code = LockHeader())
        return code;
    if (const int code = ReadItemHeader())
    {
        UnlockHeader();
        return code;
    }
    return itemOk;
}

int CItem::AddElement(ITEM_ELEMENT_HEADER* element)
{
    if (!m_bOpen)
        return itemNotOpen;
    if (const int code = LockAndReadHeader())
        return code;
    const int slot = CScorecard::FindFirstClear(m_pHeader->slotMap, m_nCapacity);
    m_nLastAdded = slot;
    if (slot >= m_nCapacity)
    {
        UnlockHeader();
        return itemFull;
    }
    ++m_pHeader->nChangeCounter;
    ++m_pHeader->nAdds;
    CScorecard::Set(m_pHeader->slotMap, slot);
    if (const int code = WriteItemHeader())
    {
        UnlockHeader();
        return code;
    }

    element->nChange = m_pHeader->nChangeCounter;
    element->wFlags &= static_cast<uint16_t>(~(kElementFree | kElementOwnerFlag));
    element->wIndex = static_cast<uint16_t>(slot);
    element->wOwner = 0;

    // The slot is locked before the header is let go: the order is always header, then slot.
    LockSlot(slot);
    UnlockHeader();
    const int written = WriteSlot(element);
    UnlockSlot(slot);
    if (written)
        return written;
    UpdateMemory(element, true);
    return WriteJournal(element);
}

int CItem::LockElement(ITEM_ELEMENT_HEADER* element, uint16_t* owner)
{
    *owner = 0;
    if (const int code = WriteOwner(element, m_nOwner, owner, false))
        return code;
    *owner = m_nOwner;
    UpdateMemory(element, true);
    return itemOk;
}

// Only the copy that was checked out gives it back: the owner is the user's number, so the same
// user in another window or at another workstation may have saved a newer copy since and checked it
// out again, which a release by the older copy would take from them.
int CItem::ReleaseElement(ITEM_ELEMENT_HEADER* element)
{
    uint16_t holder = 0;
    if (const int code = WriteOwner(element, 0, &holder, true))
        return code;
    // The data is as it was: neither the selection nor the order changes.
    UpdateMemory(element, false);
    return itemOk;
}

// Re-reads the element and writes it back with another owner, refusing one checked out to another
// user, and with sameCopy one saved since the caller's copy. The owner is no change of the data: no
// new change number, no journal copy.
int CItem::WriteOwner(ITEM_ELEMENT_HEADER* element, uint16_t newOwner, uint16_t* holder, bool sameCopy)
{
    if (!m_bOpen)
        return itemNotOpen;
    std::memcpy(m_pScratch.get(), element, m_geometryElementSize);
    auto* stored = reinterpret_cast<ITEM_ELEMENT_HEADER*>(m_pScratch.get());
    const int slot = element->wIndex;
    if (const int code = LockSlot(slot))
        return code;
    int code = ReadSlot(slot, stored);
    if (code == itemOk)
    {
        // A save that died in the element is finished from its journal copy, never checked out torn.
        MendStoredElement(slot, stored);
        if (stored->wFlags & kElementFree)
            code = itemSlotFree;
        else if (stored->wIndex != element->wIndex)
            code = itemIndexChanged;
        else if (stored->wOwner != 0 && stored->wOwner != m_nOwner)
        {
            *holder = stored->wOwner;
            code = itemNotOwner;
        }
        else if (sameCopy && stored->nChange != element->nChange)
            code = itemNotOwner;
    }
    if (code == itemOk)
    {
        stored->wOwner = newOwner;
        code = WriteSlot(stored);
    }
    UnlockSlot(slot);
    if (code == itemOk)
        std::memcpy(element, stored, m_geometryElementSize);
    return code;
}

int CItem::SaveElement(ITEM_ELEMENT_HEADER* element)
{
    return SaveElement(element, true);
}

int CItem::SaveElementUnsorted(ITEM_ELEMENT_HEADER* element)
{
    return SaveElement(element, false);
}

// Locks the header, then the slot, and checks that the file still holds the caller's copy checked
// out to this user. The owner alone does not say so: maintenance may have cleared the check-out and
// another workstation taken the element over, and the owner is the user's number, so the same user
// in another window or at another workstation may have saved a newer copy and checked it out again,
// or the slot may have been freed and taken by another record. A record keeps its change number
// while it is checked out, so the stored one must be the copy's. On success both stay locked for
// the caller.
int CItem::LockStillCheckedOut(const ITEM_ELEMENT_HEADER* element)
{
    const int slot = element->wIndex;
    if (const int code = LockAndReadHeader())
        return code;
    int code = LockSlot(slot);
    if (code == itemOk)
    {
        auto* stored = reinterpret_cast<ITEM_ELEMENT_HEADER*>(m_pScratch.get());
        code = ReadSlot(slot, stored);
        if (code == itemOk && (stored->wOwner != m_nOwner || (stored->wFlags & kElementFree) ||
                               stored->nChange != element->nChange))
            code = itemNotOwner;
        if (code)
            UnlockSlot(slot);
    }
    if (code)
        UnlockHeader();
    return code;
}

int CItem::SaveElement(ITEM_ELEMENT_HEADER* element, bool sorted)
{
    if (element->wOwner != m_nOwner)
        return itemNotOwner;
    if (!m_bOpen)
        return itemNotOpen;
    const int slot = element->wIndex;
    if (const int code = LockStillCheckedOut(element))
        return code;
    // The element as the slot holds it, read by the check.
    std::vector<unsigned char> stored(m_pScratch.get(), m_pScratch.get() + m_geometryElementSize);
    ++m_pHeader->nChangeCounter;
    ++m_pHeader->nSaves;
    if (const int code = WriteItemHeader())
    {
        UnlockSlot(slot);
        UnlockHeader();
        return code;
    }
    const KeptCopy kept(element, m_geometryElementSize);
    element->nChange = m_pHeader->nChangeCounter;
    element->wFlags &= static_cast<uint16_t>(~kElementFree);
    element->wOwner = 0;

    // The journal copy is whole before the element is rewritten in place, so a death in the
    // element's write leaves a copy for the next open to restore it from.
    UnlockHeader();
    const uint32_t change = element->nChange;
    int code = WriteJournal(element);
    const bool journalled = code == itemOk;
    if (journalled)
        code = WriteSlot(element);
    if (code)
    {
        kept.PutBack();
        // A slot write that failed part-way would be finished from that journal copy by the next
        // reader, making a refused save happen after all: the slot gets its old element back, or,
        // when that write fails too, the copy is replaced by the old element, given back, under
        // the same change number, so that the next reader or check-out mends the half-written slot
        // to it. A half-written slot without a copy would be taken as it is by the next check-out
        // and written back with a new checksum: half the refused save, half the old element.
        auto* old = reinterpret_cast<ITEM_ELEMENT_HEADER*>(stored.data());
        if (journalled && WriteSlot(old) != itemOk)
        {
            old->nChange = change;
            old->wOwner = 0; // the save's caller cannot give back what it no longer holds
            const int replaced = WriteJournal(old);
            WriteDebugLog(fmt::sprintf("Item file %s: the save of slot %d could not be written, nor the element it "
                                       "replaced put back; its journal copy of change %u %s",
                                       m_strFileName, slot, change,
                                       replaced == itemOk ? "now holds the element it replaced"
                                                          : "could not be replaced either"));
        }
        UnlockSlot(slot);
        return code;
    }
    UnlockSlot(slot);
    UpdateMemory(element, sorted);
    return itemOk;
}

// The element is freed before its bit is cleared, both under the header lock: a death in between
// leaves a slot marked taken that holds nothing, which the next open gives back, never an element
// in use whose slot a new add may take.
int CItem::DeleteElement(ITEM_ELEMENT_HEADER* element)
{
    if (element->wOwner != m_nOwner)
        return itemNotOwner;
    if (element->wIndex >= m_nCapacity)
        return itemOutOfRange;
    if (!m_bOpen)
        return itemNotOpen;
    const int slot = element->wIndex;
    if (const int code = LockStillCheckedOut(element))
        return code;
    // The element as the slot holds it, read by the check.
    std::vector<unsigned char> stored(m_pScratch.get(), m_pScratch.get() + m_geometryElementSize);
    const KeptCopy kept(element, m_geometryElementSize);
    element->nChange = m_pHeader->nChangeCounter + 1;
    element->wFlags |= kElementFree;
    element->wFlags &= static_cast<uint16_t>(~kElementOwnerFlag);
    element->wOwner = 0;
    std::memset(reinterpret_cast<unsigned char*>(element) + kElementHeaderSize, kEmptyFill,
                m_geometryElementSize - kElementHeaderSize);
    int code = WriteSlot(element);
    // The header as the file held it when the check read it.
    std::optional<ITEM_HEADER> header;
    if (code == itemOk)
    {
        header = *m_pHeader;
        ++m_pHeader->nChangeCounter;
        ++m_pHeader->nDeletes;
        CScorecard::Clear(m_pHeader->slotMap, slot);
        code = WriteItemHeader();
    }
    if (code != itemOk)
    {
        kept.PutBack();
        // A header write cut short may have put the cleared bit on disk: the element put back
        // would then be in use in a slot the next add takes. The header goes back as it was, but
        // with its counter moved past the number the cut-short write may have shown: a
        // workstation that read it then would take the next add's number for one it had seen.
        // No journal entry holds these numbers, so every reader reads the file again.
        if (header)
        {
            const uint32_t shown = m_pHeader->nChangeCounter;
            *m_pHeader = *header;
            m_pHeader->nChangeCounter = shown + 1;
            if (WriteItemHeader() != itemOk)
                WriteDebugLog(fmt::sprintf("Item file %s: the delete of slot %d could not be written, nor the "
                                           "file's header put back",
                                           m_strFileName, slot));
        }
        // A write that failed part-way leaves the element freed in part, and one whose header
        // write failed leaves it freed with its bit still set: the next open takes either for a
        // delete done, giving its slot back, and the refused delete would happen after all.
        if (WriteSlot(reinterpret_cast<ITEM_ELEMENT_HEADER*>(stored.data())) != itemOk)
            WriteDebugLog(fmt::sprintf("Item file %s: the delete of slot %d could not be written, nor the element "
                                       "put back",
                                       m_strFileName, slot));
        else if (header)
        {
            // A workstation that opened the file between the header put back and the element put
            // back saw the element freed, with the header's number as seen. The counter moves on
            // once more, again a number no journal entry holds, so that it reads the file again and
            // finds it. The element is not put back first: a stop in between would leave it in
            // use, its bit clear.
            ++m_pHeader->nChangeCounter;
            if (WriteItemHeader() != itemOk)
                WriteDebugLog(fmt::sprintf("Item file %s: the delete of slot %d could not be written, and the "
                                           "element put back is not yet shown to every reader",
                                           m_strFileName, slot));
        }
    }
    UnlockHeader();
    UnlockSlot(slot);
    if (code)
        return code;
    UpdateMemory(element, true);
    return WriteJournal(element);
}
