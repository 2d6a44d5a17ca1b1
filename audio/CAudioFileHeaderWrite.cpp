// Write: the tagged block as the LIST/INFO chunk at the end of a WAV file, or the sidecar of a
// compressed file.

#include "audio/CAudioFileHeader.h"

#include "audio/MetadataFiles.h"

#include <algorithm>
#include <cstring>
#include <fmt/printf.h>

namespace
{
uint32_t GetLe32(const char* bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    return b[0] | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

std::string Le32(uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

bool IsChunkIdChar(char c)
{
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A whole chunk header and body at pos.
bool IsChunkAt(std::string_view tail, size_t pos)
{
    return pos + 8 <= tail.size() && std::all_of(tail.begin() + pos, tail.begin() + pos + 4, IsChunkIdChar) &&
           GetLe32(tail.data() + pos + 4) <= tail.size() - pos - 8;
}

bool IsInfoList(std::string_view tail, size_t pos)
{
    return tail.substr(pos, 4) == "LIST" && GetLe32(tail.data() + pos + 4) >= 4 && tail.substr(pos + 8, 4) == "INFO";
}

// The chunks that followed the audio data, without the INFO lists that the new block replaces.
// The walk ends at the first bytes that are not a whole chunk; those are dropped.
std::string KeptChunks(std::string_view tail)
{
    std::string kept;
    size_t pos = 0;
    // The pad byte after odd-sized data stays where it was.
    if (!IsChunkAt(tail, 0) && IsChunkAt(tail, 1))
    {
        kept.push_back('\0');
        pos = 1;
    }
    while (IsChunkAt(tail, pos))
    {
        const uint32_t size = GetLe32(tail.data() + pos + 4);
        if (!IsInfoList(tail, pos))
        {
            kept.append(tail.substr(pos, 8 + size));
            if (size & 1)
                kept.push_back('\0');
        }
        pos += 8 + size + (size & 1);
    }
    return kept;
}

// "LIST", "INFO" and "ICMT" around the block; an odd block gets a NUL pad byte in files whose
// blocks are wider than a byte.
std::string InfoListChunk(const std::string& block, unsigned blockAlign)
{
    std::string text = block;
    if (blockAlign > 1 && text.size() % 2 != 0)
        text.push_back('\0');
    const auto n = static_cast<uint32_t>(text.size());
    return "LIST" + Le32(n + 12) + "INFO" + "ICMT" + Le32(n) + text;
}
} // namespace

bool CAudioFileHeader::Write(const std::string& path, bool bReport, const AUDIO_METADATA_SETTINGS& settings)
{
    if (settings.pStatistics)
        ++settings.pStatistics->nHeadersWritten;
    const std::string block = GetTaggedText();
    if (IsSidecarType(path))
    {
        const std::string mtxPath = MtxPathFor(path);
        const bool bWritten = WriteSidecar(mtxPath, settings);
        MetaFileTime = QueryFileStatus(mtxPath).time;
        return bWritten;
    }

    const auto report = [&](const std::string& text) {
        if (bReport && settings.ShowMessage)
            settings.ShowMessage(text);
    };
    if (!m_file.Open(path, CFile::modeReadWrite | CFile::shareDenyNone))
    {
        report("Error opening wave file.");
        return false;
    }
    bool bWritten = false;
    try
    {
        bWritten = WriteWaveTail(path, block, report);
    }
    catch (...)
    {
        bWritten = false;
    }
    m_file.Abort();
    if (bWritten)
        MetaFileTime = QueryFileStatus(path).time;
    return bWritten;
}

bool CAudioFileHeader::WriteWaveTail(const std::string& path, const std::string& block,
                                     const std::function<void(const std::string&)>& report)
{
    char head[12];
    if (m_file.Read(head, sizeof head) != sizeof head)
        return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    {
        report(fmt::sprintf("File %s\n isn't a wave file.", path));
        return false;
    }
    MMCKINFO riff, data;
    if (const char* failure = ReadWaveFormat(riff, data))
    {
        report(fmt::sprintf(failure, path));
        return false;
    }

    // The audio ends in a whole block, and at the file's end at the latest.
    const uint64_t fileLength = m_file.GetLength();
    const uint64_t start = std::min<uint64_t>(data.dwDataOffset, fileLength);
    uint64_t size = std::min<uint64_t>(data.cksize, fileLength - start);
    const unsigned align = Format.wfx.nBlockAlign;
    if (align != 0 && size % align != 0)
        size = std::min<uint64_t>(size + align - size % align, fileLength - start);
    const uint64_t dataEnd = start + size;

    std::string oldTail(fileLength - dataEnd, '\0');
    m_file.Seek(static_cast<int64_t>(dataEnd), CFile::begin);
    if (m_file.Read(oldTail.data(), static_cast<unsigned>(oldTail.size())) != oldTail.size())
        return false;
    const std::string newTail = KeptChunks(oldTail) + InfoListChunk(block, align);
    try
    {
        m_file.Seek(static_cast<int64_t>(dataEnd), CFile::begin);
        m_file.Write(newTail.data(), static_cast<unsigned>(newTail.size()));
        const uint64_t end = dataEnd + newTail.size();
        const std::string riffSize = Le32(static_cast<uint32_t>(end - 8));
        m_file.Seek(4, CFile::begin);
        m_file.Write(riffSize.data(), 4);
        m_file.SetLength(end);
    }
    catch (const CFileException&)
    {
        // Disk full or the share gone: put back what was there, so the file stays as it was.
        try
        {
            m_file.Seek(static_cast<int64_t>(dataEnd), CFile::begin);
            m_file.Write(oldTail.data(), static_cast<unsigned>(oldTail.size()));
            m_file.Seek(4, CFile::begin);
            m_file.Write(head + 4, 4);
            m_file.SetLength(fileLength);
        }
        catch (const CFileException&)
        {
        }
        return false;
    }
    return true;
}
