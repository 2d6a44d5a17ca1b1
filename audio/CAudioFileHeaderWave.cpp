// Reading a WAV file: its format and length, and the tagged block in the LIST/INFO chunk after
// the audio data.

#include "audio/CAudioFileHeader.h"

#include "audio/FileReadWindow.h"
#include "audio/MetadataText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace
{
// Built byte by byte, so neither the host's byte order nor the alignment of bytes matters; the
// casts keep the top byte from being shifted into an int's sign bit.
uint32_t GetLe32(const uint8_t* bytes)
{
    return bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16) |
           (static_cast<uint32_t>(bytes[3]) << 24);
}

constexpr std::string_view kBlockStart = "ZELKBEGN:";
// "ZELK", the field's four letters and ':'.
constexpr std::string_view kTagStart = "ZELK";
constexpr size_t kTagLength = 9;
constexpr size_t kBlockHeaderLength = 8; // "ZELKBEGN"
} // namespace

// Null means success; a failure is a printf text whose one %s takes the path, which WriteWaveTail
// fills in while ReadWave only tests for null.
const char* CAudioFileHeader::ReadWaveFormat(MMCKINFO& riff, MMCKINFO& data)
{
    riff = MMCKINFO{};
    riff.ckid = MakeFourCC("WAVE");
    if (FindChunk(riff, nullptr, 0) != 0)
        return "File %s\n has no wave chunk.";
    // Cleared first, because a fmt chunk shorter than this structure leaves the remaining fields
    // unread.
    Format.wfx = WAVEFORMATEX{};
    MMCKINFO fmt;
    fmt.ckid = MakeFourCC("fmt ");
    if (FindChunk(fmt, &riff, 0) != 0)
        return "File %s\n has no fmt chunk.";
    // A longer fmt chunk than the record holds is read as far as the record goes.
    const unsigned count = std::min<uint32_t>(fmt.cksize, sizeof Format);
    if (CFileReadWindow::Read(m_file, &Format, count) != count)
        return "File %s\n Can't read fmt chunk.";
    IsCompressed = Format.wfx.wFormatTag != kWaveFormatPcm;
    if (!IsCompressed)
        Format.wfx.cbSize = 0;
    SampleRate = static_cast<int32_t>(Format.wfx.nSamplesPerSec);
    data = MMCKINFO{};
    data.ckid = MakeFourCC("data");
    if (FindChunk(data, &riff, 0) != 0)
        return "File %s\n has no data chunk.";
    return nullptr;
}

bool CAudioFileHeader::ReadWave(const std::string& path, const AUDIO_METADATA_SETTINGS& settings)
{
    if (!OpenMediaFile(path))
        return false;
    // Set once the file opens, so it stays true even when the content is then rejected.
    SourceFound = true;
    // The chunks are walked in memory: the file's first part, then its tail, each in one read.
    CFileReadWindow window(m_file);
    uint8_t head[12];
    if (CFileReadWindow::Read(m_file, head, sizeof head) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size leaves out its own 8-byte header; 64 bits keep a size near 4 GB from wrapping.
    const int64_t riffEnd = 8 + static_cast<int64_t>(GetLe32(head + 4));

    MMCKINFO riff, data;
    if (ReadWaveFormat(riff, data) != nullptr)
        return false;
    // This changes the stored Format, so the rounding below and the probe in ReadTaggedBlock both
    // work with an alignment of at most 8.
    if (Format.wfx.nBlockAlign > 8)
        Format.wfx.nBlockAlign = 4;
    const WAVEFORMATEX& wfx = Format.wfx;
    const int64_t dataStart = data.dwDataOffset;
    int64_t dataSize = data.cksize;
    // Data is rounded up to a whole block: 1001 bytes with an alignment of 4 give rem 1 and a size
    // of 1004. An alignment of 0 skips the division.
    const int64_t rem = wfx.nBlockAlign ? dataSize % wfx.nBlockAlign : 0;
    if (rem != 0)
        dataSize += wfx.nBlockAlign - rem;
    // The data ends where the RIFF chunk ends at the latest.
    if (riffEnd < dataStart + dataSize)
        dataSize = std::max<int64_t>(0, riffEnd - dataStart);

    // PCM ignores the stored byte rate: 44100 Hz, 2 channels and 16 bits give (32 + 7) / 8 = 4
    // bytes a frame, 176400 a second, so 1764000 bytes last 10000 ms.
    const int64_t bytesPerSecond = wfx.wFormatTag == kWaveFormatPcm
                                       ? static_cast<int64_t>(wfx.nSamplesPerSec) *
                                             ((wfx.nChannels * wfx.wBitsPerSample + 7) / 8)
                                       : wfx.nAvgBytesPerSec;
    LengthInMS = bytesPerSecond > 0 ? dataSize * 1000 / bytesPerSecond : 0;

    ApplyAcmRule(settings);
    // The cart and scot chunks are read only when the tagged block yields no text and the setting
    // allows it.
    if (!ReadTaggedBlock(riff, dataStart, dataSize, rem) && settings.bLookForCartChunk)
    {
        ReadCartChunk(riff);
        ReadScotChunk(riff);
    }
    ApplyAcmRule(settings);
    Tag1 = ReplaceAllText(Tag1, "<BR>", "\r\n");
    return true;
}

bool CAudioFileHeader::ReadTaggedBlock(const MMCKINFO& riff, int64_t dataStart, int64_t dataSize,
                                       int64_t rem)
{
    MMCKINFO info;
    info.ckid = MakeFourCC("INFO");
    bool bFound = FindChunk(info, &riff, static_cast<uint32_t>(dataStart + dataSize)) == 0;
    if (!bFound)
    {
        // Writers that ignore the padding of the data leave the LIST a few bytes off.
        const int64_t align = Format.wfx.nBlockAlign;
        // For data that was rounded up and not cut at the RIFF end, this is the unrounded end:
        // 1004 + 1 - 4 = 1001 in the example of ReadWave. With rem 0 it lies one block before the
        // end.
        const int64_t probeAt = dataStart + dataSize + rem - align;
        uint8_t bytes[12] = {};
        CFileReadWindow::Seek(m_file, std::max<int64_t>(probeAt, 0));
        // A negative position reads nothing, which leaves got at 0 and skips the loop.
        const unsigned got = probeAt >= 0 ? CFileReadWindow::Read(m_file, bytes, sizeof bytes) : 0;
        for (unsigned k = 0; k < 4 && k + 4 <= got; ++k)
            if (std::memcmp(bytes + k, "LIST", 4) == 0)
            {
                bFound = FindChunk(info, &riff, static_cast<uint32_t>(probeAt + k)) == 0;
                break;
            }
    }
    if (!bFound)
        return false;
    MMCKINFO comment;
    comment.ckid = MakeFourCC("ICMT");
    if (FindChunk(comment, &info, 0) != 0)
        return false;
    std::string text = ReadChunkBytes(comment);
    // Cuts at the first NUL, such as the pad byte InfoListChunk adds; without one, find gives npos
    // and the whole text stays.
    text.resize(std::min(text.size(), text.find('\0')));
    if (text.empty())
        return false;
    const size_t begin = text.find(kBlockStart);
    text.erase(0, begin != std::string::npos ? begin + kBlockStart.size()
                                             : std::min(text.size(), kBlockHeaderLength));
    // Where each field's tag first appears, found in one walk over the block's "ZELK"s instead of
    // one search of the whole block per field; each field is then read from there.
    const auto& fields = TaggedFields();
    std::array<size_t, kTaggedFieldCount> first;
    first.fill(std::string::npos);
    size_t pending = fields.size();
    // A view into text, so text must not be changed from here on.
    const std::string_view block(text);
    for (size_t at = block.find(kTagStart); at != std::string_view::npos && pending > 0;
         at = block.find(kTagStart, at + 1))
    {
        // The tag must fit whole and end in ':'; for one at 20 the letters are at 24 to 27 and the
        // colon at 28.
        if (at + kTagLength > block.size() || block[at + kTagLength - 1] != ':')
            continue;
        const std::string_view tag = block.substr(at + kTagStart.size(), 4);
        for (size_t k = 0; k < fields.size(); ++k)
            if (first[k] == std::string::npos && tag == fields[k].tag)
            {
                first[k] = at;
                --pending;
                break;
            }
    }
    for (size_t k = 0; k < fields.size(); ++k)
    {
        // A field whose tag is absent still goes to ReadTag, with empty views.
        const std::string_view from = first[k] == std::string::npos ? std::string_view() : block.substr(first[k]);
        ReadTag(from, from.substr(0, std::min(from.size(), kTagLength)), this->*fields[k].field);
    }
    // True even when no field was found, which keeps ReadWave from turning to the cart chunk.
    return true;
}

std::string CAudioFileHeader::ReadChunkBytes(const MMCKINFO& chunk)
{
    const uint64_t length = CFileReadWindow::GetLength(m_file);
    if (chunk.dwDataOffset >= length)
        return {};
    // A chunk size beyond the file's end is cut to what exists: 500 bytes claimed at 900 in a
    // 1000-byte file become 100.
    const auto count = static_cast<unsigned>(std::min<uint64_t>(chunk.cksize, length - chunk.dwDataOffset));
    std::string bytes(count, '\0');
    CFileReadWindow::Seek(m_file, chunk.dwDataOffset);
    bytes.resize(CFileReadWindow::Read(m_file, bytes.data(), count));
    return bytes;
}
