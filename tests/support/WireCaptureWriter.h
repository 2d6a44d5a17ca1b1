#pragma once

#include "news/browser/WireRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// One story as the outside capture program writes it.
struct CAPTURE_STORY
{
    uint16_t nSequence = 1;
    std::string slug = "STORY";
    std::string text;            // the story's raw text
    bool bTerminate = true;      // a NUL after the text; without it the last block is padded with NULs
    char cPriority = 'n';
    char cCategory = 'a';
    bool bExtension = true;      // the "EXT" header of version 1 in the start block
    uint16_t nFormatCode = 1000; // a code that changes nothing
};

// Writes a circular capture file as the outside capture program does: a file of a fixed number
// of 256-byte blocks, each story a start block (type 1, the index record at offset 3 and the
// extension header at 41) and text blocks carrying the story's sequence number, and after the
// newest story a type-4 end-of-data block, which the next story overwrites. Writing goes on at
// block 0 after the last block of the file.
class CaptureFileWriter
{
public:
    static constexpr uint8_t kTextType = 2;

    // Creates the file of nBlocks zeroed blocks.
    CaptureFileWriter(std::string path, uint32_t nBlocks) : m_path(std::move(path)), m_nBlocks(nBlocks)
    {
        {
            std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
            const std::vector<char> zeros(static_cast<std::size_t>(nBlocks) * kWireBlockSize, 0);
            out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        }
        m_file.open(m_path, std::ios::binary | std::ios::in | std::ios::out);
    }

    // The index record that the story's start block carries.
    static WIRE_INDEX_RECORD MakeRecord(const CAPTURE_STORY& story, uint16_t nFirstBlock)
    {
        WIRE_INDEX_RECORD record{};
        record.cPriority = story.cPriority;
        record.cCategory = story.cCategory;
        std::memcpy(record.szSlug, story.slug.data(), std::min<std::size_t>(story.slug.size(), kWireSlugSize - 1));
        record.byMonth = 3;
        record.byDay = 7;
        record.byYear = 119;
        record.byHour = 14;
        record.byMinute = 5;
        record.SetFirstBlock(nFirstBlock);
        record.SetSequence(story.nSequence);
        return record;
    }

    // Writes the story at the write position, then the end-of-data block behind it; returns the
    // story's first block.
    uint16_t AddStory(const CAPTURE_STORY& story)
    {
        const uint32_t nFirst = m_nNext;
        WIRE_BLOCK start{};
        start.byType = kWireStoryStart;
        WriteLittleEndian16(start.bySequence, story.nSequence);
        const WIRE_INDEX_RECORD record = MakeRecord(story, static_cast<uint16_t>(nFirst));
        std::memcpy(start.byData, &record, sizeof record);
        if (story.bExtension)
        {
            uint8_t* ext = reinterpret_cast<uint8_t*>(&start) + kWireExtHeaderOffset;
            std::memcpy(ext, "EXT", 4);
            WriteLittleEndian16(ext + 4, 1);
            WriteLittleEndian16(ext + 6, story.nFormatCode);
        }
        Append(start);
        std::string text = story.text;
        if (story.bTerminate)
            text += '\0';
        const std::size_t chunk = sizeof start.byData;
        for (std::size_t at = 0; at < text.size(); at += chunk)
        {
            WIRE_BLOCK block{};
            block.byType = kTextType;
            WriteLittleEndian16(block.bySequence, story.nSequence);
            const std::size_t n = std::min(chunk, text.size() - at);
            std::memcpy(block.byData, text.data() + at, n);
            Append(block);
        }
        WIRE_BLOCK end{};
        end.byType = kWireEndOfData;
        WriteLittleEndian16(end.bySequence, static_cast<uint16_t>(story.nSequence + 1));
        WriteBlock(m_nNext, end);
        m_file.flush();
        return static_cast<uint16_t>(nFirst);
    }

    // Written through to the file at once when flush is asked for.
    void WriteBlock(uint32_t nBlock, const WIRE_BLOCK& block, bool bFlush = false)
    {
        m_file.seekp(static_cast<std::streamoff>(nBlock) * kWireBlockSize);
        m_file.write(reinterpret_cast<const char*>(&block), sizeof block);
        if (bFlush)
            m_file.flush();
    }

    uint32_t NextBlock() const { return m_nNext; }
    void SetNextBlock(uint32_t nBlock) { m_nNext = nBlock % m_nBlocks; }

private:
    void Append(const WIRE_BLOCK& block)
    {
        WriteBlock(m_nNext, block);
        m_nNext = (m_nNext + 1) % m_nBlocks;
    }

    std::string m_path;
    uint32_t m_nBlocks;
    uint32_t m_nNext = 0;
    std::fstream m_file;
};
