#include "core/records/ItemLayout.h"

#include <cstring>

namespace
{

uint32_t ByteSum(const unsigned char* bytes, unsigned from, unsigned to)
{
    uint32_t sum = 0;
    for (unsigned i = from; i < to; ++i)
        sum += bytes[i];
    return sum;
}

} // namespace

bool ComputeItemGeometry(unsigned capacity, unsigned elementSize, ITEM_GEOMETRY& geometry)
{
    if (capacity == 0 || capacity > kItemMaxCapacity || elementSize < kElementHeaderSize ||
        elementSize > kItemMaxPageBytes)
        return false;
    const unsigned fit = kItemMaxPageBytes / elementSize;
    unsigned perPage = fit;
    unsigned dataPages = (capacity + fit - 1) / fit;
    if (capacity < fit)
    {
        perPage = capacity;
        dataPages = 1;
    }
    geometry.wPerPage = static_cast<uint16_t>(perPage);
    geometry.wPageSize = static_cast<uint16_t>(perPage * elementSize);
    geometry.wPageCount = static_cast<uint16_t>(dataPages + 1);
    return true;
}

uint32_t ItemHeaderChecksum(const ITEM_HEADER& header)
{
    return ByteSum(reinterpret_cast<const unsigned char*>(&header), 4, kItemHeaderSize);
}

uint32_t ElementChecksum(const unsigned char* element, unsigned elementSize)
{
    return ByteSum(element, kElementHeaderSize, elementSize);
}

bool ElementChecksumHolds(const unsigned char* element, unsigned elementSize)
{
    const uint32_t stored = reinterpret_cast<const ITEM_ELEMENT_HEADER*>(element)->nChecksum;
    return stored == ElementChecksum(element, elementSize) || stored == ByteSum(element, 4, elementSize);
}

void InitEmptyElement(unsigned char* element, unsigned elementSize, uint16_t index)
{
    std::memset(element, 0, kElementHeaderSize);
    std::memset(element + kElementHeaderSize, kEmptyFill, elementSize - kElementHeaderSize);
    auto* header = reinterpret_cast<ITEM_ELEMENT_HEADER*>(element);
    header->wFlags = kElementFree;
    header->wIndex = index;
    // Empty elements made by creation and growth sum everything after the checksum.
    header->nChecksum = ByteSum(element, 4, elementSize);
}
