/*
 * Divides fixed-size elements over pages, and makes and tests the byte sums stored in the item
 * header and in elements. The sums share one routine and differ in the byte range they cover,
 * which leaves out the stored sum itself. The element functions subtract the 14-byte header from
 * the element size, so they need a size of at least that, as ComputeItemGeometry demands.
 */
#include "core/records/ItemLayout.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// Every element of a file is summed on each open and each selection, so the sum goes sixteen
// bytes at a time where the processor can.
uint32_t ByteSum(const unsigned char* bytes, unsigned from, unsigned to)
{
    uint64_t sum = 0;
    unsigned i = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i halves = zero;
    // From 14 to 100, five steps bring i to 94, and the byte loop below adds the last six.
    for (; i + 16 <= to; i += 16)
        halves = _mm_add_epi64(halves, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), zero));
    sum = static_cast<uint64_t>(_mm_cvtsi128_si64(halves)) +
          static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
#endif
    for (; i < to; ++i)
        sum += bytes[i];
    return static_cast<uint32_t>(sum);
}

} // namespace

bool ComputeItemGeometry(unsigned capacity, unsigned elementSize, ITEM_GEOMETRY& geometry)
{
    if (capacity == 0 || capacity > kItemMaxCapacity || elementSize < kElementHeaderSize ||
        elementSize > kItemMaxPageBytes)
        return false;
    // With 100-byte elements 327 fit. A capacity of 1000 then takes (1000 + 326) / 327 = 4 data
    // pages of 32700 bytes, 5 pages with the journal; a capacity of 200 takes one data page of
    // 20000 bytes.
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
    const uint32_t data = ElementChecksum(element, elementSize);
    // The second form also covers bytes 4 to 13 of the header, as InitEmptyElement sums them.
    return stored == data || stored == data + ByteSum(element, 4, kElementHeaderSize);
}

void InitEmptyElement(unsigned char* element, unsigned elementSize, uint16_t index)
{
    std::memset(element, 0, kElementHeaderSize);
    std::memset(element + kElementHeaderSize, kEmptyFill, elementSize - kElementHeaderSize);
    auto* header = reinterpret_cast<ITEM_ELEMENT_HEADER*>(element);
    // Flags and index must be set before the sum, which includes them.
    header->wFlags = kElementFree;
    header->wIndex = index;
    // Empty elements made by creation and growth sum everything after the checksum.
    header->nChecksum = ByteSum(element, 4, elementSize);
}
