#pragma once

#include <cstdint>
#include <cstring>

// The records that the outside capture program writes and the index file holds. Every field is
// a byte or a byte pair, so the structures have no padding and the same layout on any machine;
// the 16-bit values are little-endian.

inline uint16_t ReadLittleEndian16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline void WriteLittleEndian16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

constexpr int kWireSlugSize = 25;
constexpr int kWireRecordSize = 38;
constexpr int kWireBlockSize = 256;
constexpr uint16_t kWireNoSlot = 0xFFFF;

// Flag byte of an index record.
enum : uint8_t
{
    kWireListed = 0x01,
    kWireMatches = 0x02,
    kWireExaminedNoMatch = 0x20,
};

// One story of the index: in the index file, in the ring, and at offset 3 of its start block.
struct WIRE_INDEX_RECORD
{
    char cPriority;
    char cCategory;
    char szSlug[kWireSlugSize]; // ends at a NUL inside the field
    uint8_t byMonth;
    uint8_t byDay;
    uint8_t byYear; // minus 1900
    uint8_t byHour;
    uint8_t byMinute;
    uint8_t byFirstBlock[2];
    uint8_t bySequence[2];
    uint8_t byFlags;
    uint8_t bySpare;

    uint16_t FirstBlock() const { return ReadLittleEndian16(byFirstBlock); }
    void SetFirstBlock(uint16_t block) { WriteLittleEndian16(byFirstBlock, block); }
    uint16_t Sequence() const { return ReadLittleEndian16(bySequence); }
    void SetSequence(uint16_t sequence) { WriteLittleEndian16(bySequence, sequence); }
};
static_assert(sizeof(WIRE_INDEX_RECORD) == kWireRecordSize);

// Block types of the capture file; any other type is a text block.
enum : uint8_t
{
    kWireStoryStart = 1,
    kWireEndOfData = 4,
};

// One 256-byte block of the capture file.
struct WIRE_BLOCK
{
    uint8_t byType;
    uint8_t bySequence[2];
    uint8_t byData[kWireBlockSize - 3]; // a start block's index record and extension, or text

    uint16_t Sequence() const { return ReadLittleEndian16(bySequence); }
    // The index record of a start block.
    WIRE_INDEX_RECORD Record() const
    {
        WIRE_INDEX_RECORD record;
        std::memcpy(&record, byData, sizeof record);
        return record;
    }
};
static_assert(sizeof(WIRE_BLOCK) == kWireBlockSize);

// The extension header of a start block, at offset 41 of the block.
struct WIRE_EXT_HEADER
{
    char szMarker[4]; // "EXT" and a NUL
    uint8_t byVersion[2];
    uint8_t byFormatCode[2];
    uint8_t byLeadingCount[2];

    uint16_t Version() const { return ReadLittleEndian16(byVersion); }
    uint16_t FormatCode() const { return ReadLittleEndian16(byFormatCode); }
};
constexpr int kWireExtHeaderOffset = 41;
static_assert(sizeof(WIRE_EXT_HEADER) == 10);
