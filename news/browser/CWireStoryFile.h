#pragma once

#include "news/browser/CWireStoryIndex.h"
#include "news/browser/WireFormatOptions.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// One buffered reading position on the capture file. Each cursor has its own descriptor,
// buffer and escape-decoder state, so two threads may read through the two cursors at once.
struct WIRE_READ_CURSOR
{
    static constexpr int kBufferBlocks = 20;

    bool bOpen = false;
    bool bWrapped = false; // a read ran into the end of the file and went on at block 0
    std::unique_ptr<CFile> pFile;
    uint32_t nBlock = 0; // the block the next read delivers
    bool bRefill = true;
    int nNextBuffered = 0;
    int nBuffered = 0;
    std::array<WIRE_BLOCK, kBufferBlocks> buffer{};
    WIRE_ACCENT_STATE accent;
};

using WireStoryLine = std::array<char, kWireLineSize>;
using WireStoryLines = std::array<WireStoryLine, kWireMaxLines>;

// The wire story store: the index ring with the capture file that the outside capture program
// writes, a circular file of 256-byte blocks. Cursor 0 serves the user-interface thread
// (opening, checking, following, formatting for display), cursor 1 the search worker.
//
// On the capture station (one that lists a capture port) the store keeps the index file;
// elsewhere it follows the capture file's new stories in memory.
class CWireStoryFile : public CWireStoryIndex
{
public:
    static constexpr int kCursorCount = 2;

    CWireStoryFile(uint16_t nRingSize, uint16_t nShareMode);
    ~CWireStoryFile() override;

    // 1 = index loaded and checked; 5 = index read record by record; 0 = index rebuilt from the
    // capture file; 3 = the capture file could not be opened or read from its start.
    int Open();
    // Opens both cursors on the path: 0, or 3 on failure.
    int OpenDataFile(const std::string& path);
    // Copies the next block, wrapping to block 0 after the last whole block: 0, or 30 when no
    // block could be read (the buffer unchanged).
    int ReadBlock(WIRE_BLOCK& block, int nCursor);
    // 1, or 3 when the cursor is not open. A block past the end is no failure: the next read
    // wraps to block 0.
    int SeekBlock(uint32_t nBlock, int nCursor);
    static uint16_t BlockSequence(const WIRE_BLOCK& block) { return block.Sequence(); }
    // The extension header of a start block, or nullptr when it has none of version 1.
    static const WIRE_EXT_HEADER* GetExtHeader(const WIRE_BLOCK& block);

    // True when the slot's start block no longer carries its story.
    bool IsStale(int nSlot);
    // Drops stories whose start block was overwritten from the oldest end.
    void DropStaleOldest();
    // True when stories are listed and the block after the slot's story is the end of
    // captured data.
    bool IsIndexCurrent(uint16_t nSlot);
    // Fills the ring from the story starts of one pass over the capture file: 0, or 3.
    int RebuildIndex();
    // Adds the stories captured since the newest: 0 done, 1 nothing to do on the capture
    // station, 3 failure.
    int FollowNewStories();
    // Drops what the cursor has read ahead, so that blocks written since are seen.
    void ResyncCursor(int nCursor);
    bool IsCaptureStation() const;
    // The whole blocks of the capture file when it was opened: the bound of every scan that
    // follows one story's blocks.
    uint32_t GetFileBlocks() const { return m_nFileBlocks; }

    // The story of the slot as at most 1024 display lines of at most 81 Windows-1252
    // characters, 0xB7 marking a hard line end: the number of lines.
    int FormatStory(int nSlot, WireStoryLines& lines, int nCursor);
    static void GetFormatOptions(WIRE_FORMAT_OPTIONS& options, const WIRE_INDEX_RECORD& record,
                                 const WIRE_BLOCK& startBlock);
    // Frees room in a line of 81 or more characters: trailing blanks, a repeated last
    // character, or a run of three blanks.
    static void SqueezeLine(std::string& line);
    // Cuts the line to the width, carrying its last word (or its last two characters) over.
    static void SplitLine(std::string& line, std::string& carry, std::size_t nWidth);
    static unsigned char SpanishSubstitute(unsigned char c);
    // 1-7 for the fraction characters [ \ ] { | } ~, 0 for others.
    static int FractionIndex(unsigned char c);
    // 0 when the byte is consumed by an escape; 1 when it goes on, possibly replaced.
    int DecodeAccent(unsigned char& c, int nCursor);

private:
    WIRE_READ_CURSOR* Cursor(int nCursor);
    void CloseCursors();

    std::array<WIRE_READ_CURSOR, kCursorCount> m_cursors;
    uint32_t m_nFileBlocks = 0;
};
