#include "core/records/CItem.h"

#include "core/CScorecard.h"
#include "core/DebugLog.h"

#include <fmt/printf.h>

#include <cstring>
#include <utility>

// A workstation that died between writing the item header and writing the element leaves a slot
// whose map bit and element disagree. The element decides: a bit without an element is given
// back, and an element whose bit is clear gets it again, so that no add can overwrite it.

bool CItem::SlotMapAgrees(int slot, const ITEM_ELEMENT_HEADER* element) const
{
    const bool taken = CScorecard::Test(m_pHeader->slotMap, slot) != 0;
    return taken == !(element->wFlags & kElementFree);
}

bool CItem::AnySlotMapDisagrees() const
{
    for (int slot = 0; slot < m_nCapacity; ++slot)
        if (!SlotMapAgrees(slot, SlotHeader(slot)))
            return true;
    return false;
}

void CItem::MendSlotBit(int slot, const ITEM_ELEMENT_HEADER* element)
{
    const bool free = element->wFlags & kElementFree;
    if (free)
        CScorecard::Clear(m_pHeader->slotMap, slot);
    else
        CScorecard::Set(m_pHeader->slotMap, slot);
    WriteDebugLog(fmt::sprintf(free ? "Item file %s: slot %d was marked taken without an element and was given back"
                                    : "Item file %s: slot %d holds an element that was not marked taken and was marked",
                               m_strFileName, slot));
}

// What the load found is looked at again under the header lock and each slot's lock: a change
// under way on another workstation holds them, and is waited for instead of taken for a death.
// A lock that cannot be had leaves the slot as it is, for a later open.
void CItem::RepairSlotMap()
{
    if (!AnySlotMapDisagrees() || LockAndReadHeader() != itemOk)
        return;
    auto* stored = reinterpret_cast<ITEM_ELEMENT_HEADER*>(m_pScratch.get());
    bool mended = false;
    for (int slot = 0; slot < m_nCapacity; ++slot)
    {
        if (SlotMapAgrees(slot, SlotHeader(slot)) || LockSlot(slot) != itemOk)
            continue;
        const int read = ReadSlot(slot, stored);
        UnlockSlot(slot);
        if (read != itemOk)
            continue;
        TakeWhole(slot, stored);
        if (SlotMapAgrees(slot, stored))
            continue;
        MendSlotBit(slot, stored);
        mended = true;
    }
    if (mended)
        WriteItemHeader();
    UnlockHeader();
    RefreshSelection();
}

// A save writes the element's journal copy before the element itself, under the slot's lock, so
// an element whose checksum does not add up was cut short by a death with its copy already whole.
// It gets the newest whole copy of its slot that is not older than what it holds; without one it
// stays as it is.

bool CItem::RestoreFromJournal(int slot, ITEM_ELEMENT_HEADER* element)
{
    const unsigned char* journal = m_pJournal.get();
    const ITEM_ELEMENT_HEADER* newest = nullptr;
    for (unsigned entry = 0; entry < m_geometryPerPage; ++entry)
    {
        const unsigned char* bytes = journal + entry * m_geometryElementSize;
        const auto* copy = reinterpret_cast<const ITEM_ELEMENT_HEADER*>(bytes);
        if (copy->wIndex == slot && copy->nChange >= element->nChange &&
            ElementChecksumHolds(bytes, m_geometryElementSize) && (!newest || copy->nChange > newest->nChange))
            newest = copy;
    }
    if (!newest)
        return false;
    std::memcpy(element, newest, m_geometryElementSize);
    WriteDebugLog(fmt::sprintf("Item file %s: slot %d was half written and was restored from its journal copy of change %u",
                               m_strFileName, slot, element->nChange));
    return true;
}

// With the slot locked and its element just read: a torn element is restored in the file too.
void CItem::MendStoredElement(int slot, ITEM_ELEMENT_HEADER* stored)
{
    if (!ElementChecksumHolds(reinterpret_cast<const unsigned char*>(stored), m_geometryElementSize) &&
        ReadJournal() == itemOk && RestoreFromJournal(slot, stored))
        WriteSlot(stored);
}

// With the file to itself and every element whole, maintenance mends the elements in memory,
// which it then writes. (An open reads a torn element again under its slot's lock instead.)
void CItem::RepairTornElements()
{
    // The journal is read only once a torn element is met.
    bool bTorn = false;
    for (int slot = 0; slot < m_nCapacity; ++slot)
    {
        if (ElementChecksumHolds(ElementBytes(slot), m_geometryElementSize))
            continue;
        if (!std::exchange(bTorn, true) && ReadJournal() != itemOk)
            return;
        RestoreFromJournal(slot, WholeElement(slot));
    }
    if (bTorn)
        RefreshSelection();
}
