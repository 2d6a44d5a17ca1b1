#pragma once

#include "core/records/TaggedRecord.h"

#include <cstdint>
#include <span>
#include <vector>

class CPlaylist;

// The decks' block of playlist lines on the clipboard, the one definition the decks, the media
// log, the consoles and the audio player share: a 32-bit first line, a 32-bit last line
// (inclusive, both little-endian), then last - first + 1 tagged line records (16-bit type,
// 16-bit body length, the body) and zero bytes after them.
namespace DeckClipboard
{
// The registered format's name, and the clipboard's type that carries it.
constexpr const char* kFormatName = "QV_AUTOMATION";
constexpr const char* kMimeType = "application/x-QV_AUTOMATION";
constexpr int kHeaderSize = 8;

// One record of a block: its type and where its body lies in the block.
struct RECORD
{
    int nType = 0;
    int nBody = 0; // offset of the first body byte
    int nEnd = 0;  // offset after the last body byte
};

struct BLOCK
{
    int nFirst = 0;
    int nLast = 0;
    std::vector<RECORD> records;
};

// The block of lines first to last of the playlist (0-based, inclusive). The capacity starts at
// (last - first) x 500 + 20500 bytes and doubles while fewer than 10000 bytes are left before
// a record; the block is that capacity plus 10 bytes, zero after the last record. Throws
// std::bad_alloc when memory runs out.
RecordBuffer BuildBlock(CPlaylist& playlist, int nFirst, int nLast);

// Reads the header and the records' heads. Any program can put data under the format, so
// nothing is trusted: false unless 0 <= first <= last <= 2399 and every record's head and body
// lie inside the block.
bool ParseBlock(std::span<const uint8_t> data, BLOCK& block);
} // namespace DeckClipboard
