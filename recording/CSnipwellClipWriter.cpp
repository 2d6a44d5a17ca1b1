/*
 * Cuts a clip out of a master recording into a sound file of its own. Run waits until the master
 * has had time to settle, checks its header, lets LocateClip turn the press time and clip length
 * into a byte span, and copies that span in blocks. Each failure ends the run with the texts that
 * MasterError or ClipError builds. The stop token acts only on the wait; a copy once begun runs to
 * its end or to an error.
 */
#include "recording/CSnipwellClipWriter.h"

#include "audio/CAudioRiffFile.h"
#include "audio/RiffSharedFile.h"
#include "core/files/CFTPFile.h"
#include "recording/CSnipwellClock.h"

#include <algorithm>
#include <cstring>
#include <fmt/printf.h>
#include <vector>

namespace
{
// The master's fmt and data chunks as its 60-byte header gives them.
struct MASTER_LAYOUT
{
    WAVEFORMATEX format;
    int64_t nDataStart = 0;
    int64_t nDataLength = 0;
};
} // namespace

// Copies no more than the smaller of the two sizes, so neither the source nor the structure is
// overrun.
WAVEFORMATEX WaveFormatFromBytes(const uint8_t* pBytes, size_t nBytes)
{
    WAVEFORMATEX format;
    std::memcpy(&format, pBytes, std::min(nBytes, sizeof format));
    return format;
}

CSnipwellClipWriter::CSnipwellClipWriter(SNIPWELL_CLIP_REQUEST request, CSnipwellClock& clock)
    : m_request(std::move(request)), m_clock(clock)
{
}

// The clip ends at the press. At 48000 Hz, 16 bits, stereo, a frame is 4 bytes; a press 60000 ms
// into the recording with a length of 10000 ms starts at 50000 ms, 9600000 bytes into the data,
// and takes 1920000 bytes. Milliseconds become whole frames before the multiplication, so the span
// never starts inside a frame.
CSnipwellClipWriter::CLIP_SPAN CSnipwellClipWriter::LocateClip(const SNIPWELL_CLIP_REQUEST& request,
                                                               const WAVEFORMATEX& format, int64_t nDataStart,
                                                               int64_t nDataLength)
{
    const int64_t nBlockAlign = int64_t{format.wBitsPerSample} * format.nChannels / 8;
    const int64_t nRate = format.nSamplesPerSec;
    const int64_t nStartMs = (request.nClipPressMs - request.nRecordStartMs) - request.nClipLengthMs;
    const int64_t nDataEnd = nDataStart + nDataLength;
    CLIP_SPAN span;
    // A clip longer than the recording so far gives a negative start, which is raised to the first
    // sample; the count is then limited to the data left behind the start.
    span.nFirstByte = std::clamp(nDataStart + (nStartMs * nRate / 1000) * nBlockAlign, nDataStart, nDataEnd);
    span.nCount = std::clamp((request.nClipLengthMs * nRate / 1000) * nBlockAlign, int64_t{0}, nDataEnd - span.nFirstByte);
    return span;
}

// The message serves as the format string, so it must hold exactly one %s for the file name.
SNIPWELL_CLIP_RESULT CSnipwellClipWriter::MasterError(const std::string& message, const std::string& what) const
{
    return {false, false, fmt::sprintf(message, m_request.strMasterFile),
            fmt::sprintf("Snipwell: Saving Clip Error - %s. Filename Of Master File: %s", what, m_request.strMasterFile),
            fmt::sprintf("Saving Clip Error - %s. ", what)};
}

SNIPWELL_CLIP_RESULT CSnipwellClipWriter::ClipError(const std::string& message, const std::string& what) const
{
    return {false, false, fmt::sprintf(message, m_request.strClipFile),
            fmt::sprintf("Snipwell: Saving Clip Error - %s. Clip Filename: %s", what, m_request.strClipFile),
            fmt::sprintf("Saving Clip Error - %s. ", what)};
}

SNIPWELL_CLIP_RESULT CSnipwellClipWriter::Run(std::stop_token stop)
{
    // A wait ended by the stop sets the second flag and leaves the texts empty, which tells a
    // stopped run from a failed one.
    if (!m_clock.WaitPast(m_request.nClipPressMs + kSettleMs, stop))
        return {false, true, {}, {}, {}};
    CFTPFile master;
    if (!master.Open(m_request.strMasterFile, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return MasterError("Can't open file %s.", "Can't open Master File");
    uint8_t header[kHeaderBytes];
    if (master.Read(header, kHeaderBytes) < kHeaderBytes)
        return MasterError("Can't read header of file %s.", "Can't read Master File Header");
    if (std::memcmp(header, "RIFF", 4) || std::memcmp(header + 8, "WAVE", 4) || std::memcmp(header + 12, "fmt ", 4))
        return MasterError("Can't read file %s.", "Master File Header is a bad format");
    // The format body begins at byte 20, and the data chunk must follow it directly: a 16-byte
    // body puts the tag at 36 and the samples at 44. The bounds test comes first, so the
    // comparison cannot read beyond the header buffer.
    const int64_t nDataTag = 20 + int64_t{GetLe32(header + 16)};
    if (nDataTag + 8 > kHeaderBytes || std::memcmp(header + nDataTag, "data", 4))
        return MasterError("Can't read file %s.", "Can't find data chunk in Master File");
    // The clip takes the master's own format, so its header always describes its samples.
    const WAVEFORMATEX format = WaveFormatFromBytes(header + 20, 16);
    const CLIP_SPAN span = LocateClip(m_request, format, nDataTag + 8, GetLe32(header + nDataTag + 4));
    // The seek must land exactly on the wanted byte, or the clip would hold other audio.
    if (master.SeekBuffered(static_cast<int32_t>(span.nFirstByte), CFile::begin) != span.nFirstByte)
        return MasterError("Can't seek file %s.", "Can't seek to data chunk");
    CAudioRiffFile clip;
    if (!clip.Create(m_request.strClipFile, format, static_cast<uint32_t>(span.nCount)))
        return ClipError("Can't open file %s.", "Can't open Clip file");
    std::vector<uint8_t> buffer(kCopyUnit);
    // The last block is only as long as the rest. An empty span skips the loop and still succeeds,
    // leaving a clip without samples.
    for (int64_t nLeft = span.nCount; nLeft > 0;)
    {
        const uint32_t nChunk = static_cast<uint32_t>(std::min<int64_t>(kCopyUnit, nLeft));
        if (master.Read(buffer.data(), nChunk) < nChunk)
        {
            // A clip cut short stays, its header telling what it holds; closing corrects the
            // sizes only once something was written, so an empty clip is made again as empty.
            if (nLeft == span.nCount)
                clip.Create(m_request.strClipFile, format, 0);
            return MasterError("Can't read data for file %s.", "Read error while reading Master File");
        }
        if (!clip.WriteData(buffer.data(), nChunk))
            return ClipError("Can't write file %s.", "Read error while writing Clip file");
        nLeft -= nChunk;
    }
    master.Close();
    clip.Close();
    return {true, false, {}, {}, {}};
}
