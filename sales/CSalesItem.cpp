#include "sales/CSalesItem.h"

#include <fmt/printf.h>

int CSalesItem::CreateSalesFile(const std::string& path, unsigned capacity)
{
    if (capacity == 0 || capacity > kItemMaxCapacity)
        return itemOutOfRange;
    return CItem().Create(path, kSalesFileType, kSalesRecordSize, capacity);
}

int CSalesItem::OpenSalesFile(const std::string& salesDataFolder, uint16_t user)
{
    // Only the file name is upper-case: the folder is the one the settings give, and the file
    // layer finds it whatever its case on disk.
    const std::string path = salesDataFolder + kSalesFileName;
    if (const int code = Open(path, kSalesFileType, user))
    {
        // The engine keeps a file open whose pages could not all be read; the sales window shows
        // nothing of a file it could not open.
        if (code != itemAlreadyOpen)
            Close();
        ShowMessage(fmt::sprintf(kCannotOpen, path));
        return code;
    }
    if (GetElementSize() != kSalesRecordSize)
    {
        ShowMessage(kWrongVersion);
        Close();
        return itemBadHeader;
    }
    m_strSalesDataFolder = salesDataFolder;
    m_nUser = user;
    // The engine's open selected and sorted with this store's filter and order already.
    return itemOk;
}

int CSalesItem::ReadSalesConfig(const std::string& configFolder)
{
    return m_config.Read(configFolder + kSalesConfigFileName, GetSettings().bCategoryMode, m_showMessage);
}

bool CSalesItem::GetSortedEntry(int position, SalesEntry& entry) const
{
    const ITEM_ELEMENT_HEADER* element = GetSortedElement(position);
    if (!element || GetElementSize() != kSalesRecordSize)
        return false;
    entry.Read(reinterpret_cast<const unsigned char*>(element));
    return true;
}

bool CSalesItem::GetEntry(int slot, SalesEntry& entry) const
{
    const ITEM_ELEMENT_HEADER* element = GetElement(slot);
    if (!element || GetElementSize() != kSalesRecordSize)
        return false;
    entry.Read(reinterpret_cast<const unsigned char*>(element));
    return true;
}

bool CSalesItem::ReadSortedAccount(int position, SalesRecordImage& image)
{
    return GetElementSize() == kSalesRecordSize && ReadSortedElement(position, image.data());
}

bool CSalesItem::ReadSortedAccount(int position, SalesEntry& entry)
{
    SalesRecordImage image;
    if (!ReadSortedAccount(position, image))
        return false;
    entry.Read(image.data());
    return true;
}

bool CSalesItem::ReadStoredAccount(int slot, SalesEntry& entry)
{
    SalesRecordImage image;
    if (GetElementSize() != kSalesRecordSize || !ReadStoredElement(slot, image.data()))
        return false;
    entry.Read(image.data());
    return true;
}

// The engine works on the record's byte image and rewrites its header; the entry takes back what
// the engine made of it.
template <typename Operation>
int CSalesItem::OnImage(SalesEntry& entry, Operation operation)
{
    if (!IsOpen())
        return itemNotOpen;
    // Owner 0 marks a record free: a store opened without a user number could reserve nothing
    // that other workstations would respect, so it only reads.
    if (m_nUser == 0)
    {
        ShowMessage(kViewOnly);
        return itemNotOwner;
    }
    SalesRecordImage image = entry.ToImage();
    const int code = operation(reinterpret_cast<ITEM_ELEMENT_HEADER*>(image.data()));
    entry.Read(image.data());
    return code;
}

int CSalesItem::LockEntry(SalesEntry& entry, uint16_t& owner)
{
    owner = 0;
    return OnImage(entry, [&](ITEM_ELEMENT_HEADER* element) { return LockElement(element, &owner); });
}

int CSalesItem::SaveEntry(SalesEntry& entry)
{
    return OnImage(entry, [&](ITEM_ELEMENT_HEADER* element) { return SaveElement(element); });
}

int CSalesItem::SaveEntryUnsorted(SalesEntry& entry)
{
    return OnImage(entry, [&](ITEM_ELEMENT_HEADER* element) { return SaveElementUnsorted(element); });
}

int CSalesItem::ReleaseEntry(SalesEntry& entry)
{
    return OnImage(entry, [&](ITEM_ELEMENT_HEADER* element) { return ReleaseElement(element); });
}

int CSalesItem::SaveOrRelease(SalesEntry& entry, bool bSorted, bool& bStillHeld)
{
    const int code = bSorted ? SaveEntry(entry) : SaveEntryUnsorted(entry);
    bStillHeld = code != itemOk && RecordFileFailed(ReleaseEntry(entry));
    return code;
}

bool CSalesItem::RecordFileFailed(int code)
{
    return code != itemOk && code != itemNotOwner && code != itemSlotFree && code != itemIndexChanged;
}

int CSalesItem::AddEntry(SalesEntry& entry)
{
    return OnImage(entry, [&](ITEM_ELEMENT_HEADER* element) { return AddElement(element); });
}

int CSalesItem::DeleteEntry(SalesEntry& entry)
{
    return OnImage(entry, [&](ITEM_ELEMENT_HEADER* element) { return DeleteElement(element); });
}

void CSalesItem::ShowMessage(const std::string& text) const
{
    if (m_showMessage)
        m_showMessage(text);
}
