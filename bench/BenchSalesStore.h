#pragma once

#include "core/CScorecard.h"
#include "core/records/ItemLayout.h"
#include "sales/CSalesItem.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// Writes count accounts, from the given one on, straight into a created $SALES.DAT, slot by slot,
// as if they had been added: generating a full store through the store's own adds would take
// longer than the measurements.
inline bool FillSalesStore(const std::string& path, const std::vector<SalesEntry>& accounts, size_t from, size_t count)
{
    if (CSalesItem::CreateSalesFile(path, kItemMaxCapacity) != 0)
        return false;
    const int fd = ::open(path.c_str(), O_RDWR);
    ITEM_HEADER header;
    if (fd < 0 || ::pread(fd, &header, sizeof header, kItemHeaderOffset) != sizeof header)
        return false;
    bool ok = true;
    for (size_t slot = 0; slot < count && ok; ++slot)
    {
        SalesEntry entry = accounts[from + slot];
        entry.wRecordNumber = static_cast<uint16_t>(slot);
        entry.nChange = static_cast<uint32_t>(slot + 1);
        SalesRecordImage image = entry.ToImage();
        const uint32_t sum = ElementChecksum(image.data(), kSalesRecordSize);
        std::memcpy(image.data(), &sum, sizeof sum);
        ok = ::pwrite(fd, image.data(), image.size(), kItemPagesOffset + slot * kSalesRecordSize) ==
             static_cast<ssize_t>(image.size());
        CScorecard::Set(header.slotMap, static_cast<int>(slot));
    }
    header.nChangeCounter = static_cast<uint32_t>(count);
    header.nAdds = static_cast<uint32_t>(count);
    header.nChecksum = ItemHeaderChecksum(header);
    ok = ok && ::pwrite(fd, &header, sizeof header, kItemHeaderOffset) == sizeof header;
    ::close(fd);
    return ok;
}
