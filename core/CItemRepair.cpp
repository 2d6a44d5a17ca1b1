#include "core/CItem.h"

#include "core/CScorecard.h"
#include "core/DebugLog.h"

#include <fmt/printf.h>

#include <cstring>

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
        if (!SlotMapAgrees(slot, GetElement(slot)))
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
        if (SlotMapAgrees(slot, GetElement(slot)) || LockSlot(slot) != itemOk)
            continue;
        const int read = ReadSlot(slot, stored);
        UnlockSlot(slot);
        if (read != itemOk)
            continue;
        std::memcpy(GetElement(slot), stored, m_geometryElementSize);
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
