#pragma once

#include <bit>
#include <cstdint>

// On-disk layout of the indexed record file: the common header, the item header, then pages of
// fixed-size elements, the last page being the journal of recent changes. Little-endian; the
// structures are packed and laid over the file's bytes as they stand.
static_assert(std::endian::native == std::endian::little, "record files are little-endian");

#pragma pack(push, 1)

// The first 14 bytes of every element.
struct ITEM_ELEMENT_HEADER
{
    uint32_t nChecksum;
    uint32_t nChange;
    uint16_t wFlags;
    uint16_t wIndex;
    uint16_t wOwner;
};

// At file offset 512.
struct ITEM_HEADER
{
    uint32_t nChecksum;
    uint32_t nChangeCounter;
    uint32_t nAdds;
    uint32_t nDeletes;
    uint32_t nSaves;
    uint32_t nMaintains;
    uint16_t wElementSize;
    uint16_t wCapacity;
    uint16_t wPageSize;
    uint16_t wPageCount;
    uint16_t wPerPage;
    unsigned char slotMap[2048];
};

#pragma pack(pop)

static_assert(sizeof(ITEM_ELEMENT_HEADER) == 14);
static_assert(sizeof(ITEM_HEADER) == 2082);

inline constexpr uint16_t kElementFree = 0x0001;
inline constexpr uint16_t kElementChosen = 0x0002;
// Left to the record's owner, but cleared whenever the element is added or deleted.
inline constexpr uint16_t kElementOwnerFlag = 0x0004;

inline constexpr unsigned kItemHeaderOffset = 512;
inline constexpr unsigned kItemHeaderSize = sizeof(ITEM_HEADER);
inline constexpr unsigned kItemPagesOffset = kItemHeaderOffset + kItemHeaderSize;
inline constexpr unsigned kElementHeaderSize = sizeof(ITEM_ELEMENT_HEADER);
inline constexpr unsigned kItemMaxCapacity = 16384;
inline constexpr unsigned kItemMaxPageBytes = 32768;
inline constexpr unsigned char kEmptyFill = 0x40;

struct ITEM_GEOMETRY
{
    uint16_t wPerPage = 0;
    uint16_t wPageSize = 0;
    uint16_t wPageCount = 0;
};

// The pages for a capacity and an element size: as many elements as fit in 32768 bytes on a page,
// fewer when the whole capacity fits on one, and one journal page. False when the pair makes no
// usable file (no element header, a page of no element, more slots than the slot map holds).
bool ComputeItemGeometry(unsigned capacity, unsigned elementSize, ITEM_GEOMETRY& geometry);

// Sums kept in the file; nobody checks them, but other tools may.
uint32_t ItemHeaderChecksum(const ITEM_HEADER& header);
uint32_t ElementChecksum(const unsigned char* element, unsigned elementSize);
// True when an element's checksum adds up in either form: a write cut short leaves one that does not.
bool ElementChecksumHolds(const unsigned char* element, unsigned elementSize);
// Makes a free element carrying its slot number; the data is the empty fill.
void InitEmptyElement(unsigned char* element, unsigned elementSize, uint16_t index);
