#pragma once

#include "audio/WaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

class CSnipwellClock;

// The wave format from the first nBytes (at most 18) of a fmt chunk's body; the rest stays 0.
WAVEFORMATEX WaveFormatFromBytes(const uint8_t* pBytes, size_t nBytes);

// One clip as the window hands it to its writer; the writer keeps its own copy.
struct SNIPWELL_CLIP_REQUEST
{
    std::string strClipFile;
    std::string strMasterFile;
    int64_t nClipLengthMs = 0;
    int64_t nClipPressMs = 0;
    int64_t nRecordStartMs = 0;
    int nClip = 0;
};

// How a clip writer ended. A failure carries the message box text, the trace line and the status.
struct SNIPWELL_CLIP_RESULT
{
    bool bWritten = false;
    bool bCalledOff = false; // the window closed before the master had settled
    std::string strMessage;
    std::string strTrace;
    std::string strStatus;
};

// Copies a clip out of the master while the recorder goes on writing it: waits until the audio
// before the press has settled in the file, then copies whole sample frames into a new WAV file
// whose format is the master's own.
class CSnipwellClipWriter
{
public:
    static constexpr int64_t kSettleMs = 3000;
    static constexpr uint32_t kCopyUnit = 32000;
    static constexpr uint32_t kHeaderBytes = 60;

    CSnipwellClipWriter(SNIPWELL_CLIP_REQUEST request, CSnipwellClock& clock);
    SNIPWELL_CLIP_RESULT Run(std::stop_token stop);

    // Where the clip lies in the master, in bytes from the file's start; both clamped to the
    // master's data.
    struct CLIP_SPAN
    {
        int64_t nFirstByte = 0;
        int64_t nCount = 0;
    };
    static CLIP_SPAN LocateClip(const SNIPWELL_CLIP_REQUEST& request, const WAVEFORMATEX& format,
                                int64_t nDataStart, int64_t nDataLength);

private:
    SNIPWELL_CLIP_RESULT MasterError(const std::string& message, const std::string& what) const;
    SNIPWELL_CLIP_RESULT ClipError(const std::string& message, const std::string& what) const;

    SNIPWELL_CLIP_REQUEST m_request;
    CSnipwellClock& m_clock;
};
