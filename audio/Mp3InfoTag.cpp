#include "audio/Mp3InfoTag.h"

#include "core/TextEncodings.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace
{
constexpr unsigned kId3HeaderSize = 10;
constexpr uint8_t kId3FooterFlag = 0x10;
// How far past the tags the first frame is looked for, as far as the demuxer looks.
constexpr unsigned kFrameSearchBytes = 64 * 1024;
// Room for the Xing/Info frame after the search window, and for the header of the frame after it.
constexpr unsigned kFrameRoom = 4096;
// The longest layer III frame (320 kbit/s at 32 kHz, or 160 at 8, with its padding byte).
constexpr unsigned kLongestFrame = 1441;
// What is read of the search window first.
constexpr unsigned kFirstReadBytes = MP3_START::kBytes;
// The frames of the run that tells an MP3 at its start.
constexpr unsigned kFramesAtStart = 4;
static_assert(kMp3SettlingBytes == kMp3SettlingFrames * kLongestFrame + 4);

constexpr uint32_t kXingFrames = 0x1;
constexpr uint32_t kXingBytes = 0x2;
constexpr uint32_t kXingToc = 0x4;
constexpr uint32_t kXingQuality = 0x8;
constexpr unsigned kTocSize = 100;
// From the encoder name to the packed delay and padding: version byte, low-pass, peak, two gains,
// flags, bit rate.
constexpr unsigned kEncoderNameSize = 9;
constexpr unsigned kDelaysAfterName = 12;
// The decoder honours the delays only of these encoders.
constexpr std::array<const char*, 3> kGaplessEncoders = {"LAME", "Lavf", "Lavc"};

struct LAYER3_FRAME
{
    unsigned length = 0;
    int rate = 0;
    bool bMpeg1 = false;
    bool bMono = false;
};

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool ParseLayer3Header(const uint8_t* p, LAYER3_FRAME& frame)
{
    static constexpr int kRates[3] = {44100, 48000, 32000};
    static constexpr int kKbpsMpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kKbpsMpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const int version = (p[1] >> 3) & 3; // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    const int layer = (p[1] >> 1) & 3;   // 1: layer III
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateIndex == 3)
        return false;
    frame.bMpeg1 = version == 3;
    frame.rate = kRates[rateIndex] >> (frame.bMpeg1 ? 0 : version == 2 ? 1 : 2);
    const int kbps = (frame.bMpeg1 ? kKbpsMpeg1 : kKbpsMpeg2)[bitrateIndex];
    frame.length = static_cast<unsigned>((frame.bMpeg1 ? 144000 : 72000) * kbps / frame.rate + ((p[2] >> 1) & 1));
    frame.bMono = (p[3] >> 6) == 3;
    return true;
}

// The layer III frames from the start of the bytes, each where the one before ends, at the version
// and rate of the first: how many, up to most. bToEnd: the bytes end before a header that breaks
// the run or the most.
unsigned CountFramesAtOneRate(std::span<const uint8_t> bytes, unsigned most, bool& bToEnd)
{
    constexpr uint8_t kVersionBits = 0x18;
    constexpr uint8_t kRateBits = 0x0C;
    size_t at = 0;
    unsigned n = 0;
    for (LAYER3_FRAME frame; n < most && at + 4 <= bytes.size(); ++n, at += frame.length)
    {
        if (!ParseLayer3Header(&bytes[at], frame) || ((bytes[at + 1] ^ bytes[1]) & kVersionBits) != 0 ||
            ((bytes[at + 2] ^ bytes[2]) & kRateBits) != 0)
            break;
    }
    bToEnd = n < most && at + 4 > bytes.size();
    return n;
}

// Where the audio starts: after every ID3v2 tag at the front of the file.
uint64_t SkipId3Tags(CFile& file)
{
    uint64_t start = 0;
    uint8_t header[kId3HeaderSize];
    while (file.Seek(static_cast<int64_t>(start), CFile::begin) == start &&
           file.Read(header, kId3HeaderSize) == kId3HeaderSize && std::memcmp(header, "ID3", 3) == 0)
        start += kId3HeaderSize + DecodeSyncsafeInt(std::span<const uint8_t, 4>(header + 6, 4)) +
                 ((header[5] & kId3FooterFlag) ? kId3HeaderSize : 0);
    return start;
}

// The first layer III frame that another frame follows, as the demuxer takes it; nullptr if none.
const uint8_t* FindFirstFrame(std::span<const uint8_t> bytes, LAYER3_FRAME& frame)
{
    for (size_t at = 0; at + 4 <= bytes.size() && at < kFrameSearchBytes; ++at)
    {
        LAYER3_FRAME next;
        if (ParseLayer3Header(&bytes[at], frame) && at + frame.length + 4 <= bytes.size() &&
            ParseLayer3Header(&bytes[at + frame.length], next))
            return &bytes[at];
    }
    return nullptr;
}

// Whether a frame found at this place in the first bytes of the window is the one the whole
// window gives: every place before it had room in them for its frame and the next header.
bool IsSettledWithin(ptrdiff_t at, unsigned nBytes)
{
    return static_cast<size_t>(at) + kLongestFrame + 4 <= nBytes;
}

int EndPaddingOfInfoFrame(std::span<const uint8_t> frameBytes, const LAYER3_FRAME& frame)
{
    // The tag follows the header and the side information.
    const size_t tagAt = 4 + (frame.bMpeg1 ? (frame.bMono ? 17 : 32) : (frame.bMono ? 9 : 17));
    if (tagAt + 8 > frameBytes.size())
        return -1;
    const uint8_t* tag = &frameBytes[tagAt];
    if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0)
        return -1;
    const uint32_t flags = Be32(tag + 4);
    size_t at = tagAt + 8;
    const bool bCounted = (flags & kXingFrames) && at + 4 <= frameBytes.size() && Be32(&frameBytes[at]) > 0;
    at += ((flags & kXingFrames) ? 4 : 0) + ((flags & kXingBytes) ? 4 : 0) + ((flags & kXingToc) ? kTocSize : 0) +
          ((flags & kXingQuality) ? 4 : 0);
    const size_t delaysAt = at + kEncoderNameSize + kDelaysAfterName;
    if (!bCounted || delaysAt + 3 > frameBytes.size())
        return -1;
    bool bGapless = false;
    for (const char* name : kGaplessEncoders)
        bGapless = bGapless || std::memcmp(&frameBytes[at], name, 4) == 0;
    if (!bGapless)
        return -1;
    // Twelve bits of delay, then twelve of padding.
    return ((frameBytes[delaysAt + 1] & 0x0F) << 8) | frameBytes[delaysAt + 2];
}
} // namespace

bool ReadMp3Start(const std::string& path, MP3_START& start)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    try
    {
        start.nOffset = SkipId3Tags(file);
        if (file.Seek(static_cast<int64_t>(start.nOffset), CFile::begin) != start.nOffset)
            return false;
        start.nRead = file.Read(start.bytes.data(), kFirstReadBytes);
        return true;
    }
    catch (const CFileException&)
    {
        return false;
    }
}

int ReadMp3EndPadding(const std::string& path, const MP3_START* pStart)
{
    MP3_START read;
    if (!pStart && !ReadMp3Start(path, read))
        return -1;
    const MP3_START& start = pStart ? *pStart : read;
    // The first frame is nearly always right after the tags: the start of the search window is
    // read first, and the whole of it only when that does not settle where the frame is.
    LAYER3_FRAME frame;
    const uint8_t* pFrame = FindFirstFrame(std::span<const uint8_t>(start.bytes.data(), start.nRead), frame);
    if (pFrame && (start.nRead < kFirstReadBytes || IsSettledWithin(pFrame - start.bytes.data(), kFirstReadBytes)))
        return EndPaddingOfInfoFrame(std::span<const uint8_t>(pFrame, frame.length), frame);
    if (start.nRead < kFirstReadBytes)
        return -1;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return -1;
    try
    {
        if (file.Seek(static_cast<int64_t>(start.nOffset), CFile::begin) != start.nOffset)
            return -1;
        std::vector<uint8_t> bytes(kFrameSearchBytes + kFrameRoom);
        bytes.resize(file.Read(bytes.data(), static_cast<unsigned>(bytes.size())));
        pFrame = FindFirstFrame(bytes, frame);
        if (!pFrame)
            return -1;
        return EndPaddingOfInfoFrame(std::span<const uint8_t>(pFrame, frame.length), frame);
    }
    catch (const CFileException&)
    {
        return -1;
    }
}

bool StartsWithMp3Frames(const MP3_START& start)
{
    bool bToEnd = false;
    return CountFramesAtOneRate(std::span<const uint8_t>(start.bytes.data(), start.nRead), kFramesAtStart,
                                bToEnd) == kFramesAtStart;
}

bool ReadSettledLayer3Format(std::span<const uint8_t> bytes, MP3_FRAME_FORMAT& format)
{
    LAYER3_FRAME frame;
    bool bToEnd = false;
    if (bytes.size() < 4 || !ParseLayer3Header(bytes.data(), frame) ||
        (CountFramesAtOneRate(bytes, kMp3SettlingFrames, bToEnd) < kMp3SettlingFrames && !bToEnd))
        return false;
    format.nRate = frame.rate;
    format.nChannels = frame.bMono ? 1 : 2;
    // Layer III frames of MPEG-2 and 2.5 hold half the samples of MPEG-1's.
    format.nFrameSamples = frame.bMpeg1 ? 1152 : 576;
    return true;
}
