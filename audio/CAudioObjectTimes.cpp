// What the players poll on their display timers: times and positions, the level meter values
// filed by the refills, and the status line.

#include "audio/CAudioObject.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CDecodeStream.h"
#include "audio/MetadataFiles.h"
#include "audio/SampleLevels.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// The two slot constants describe one width (20 slots of 50 ms make a second). ComputeLevels files
// by the first and the level getters look up by the second, so they must change together.
constexpr int kLevelSlotsPerSecond = 20;
constexpr int kMsPerLevelSlot = 50;
constexpr int kMsPerHour = 3600000;

} // namespace

// Played time is the counts banked in m_n64PlayedCounts plus, unless paused, the counts since
// m_n64PlayStartCounter. Multiplying before dividing keeps the milliseconds: 25,000,000 counts at
// 10,000,000 a second give 2,500.
int CAudioObject::GetElapsedMs()
{
    if (!(ShownState() & (AO_PLAYING | AO_PAUSED)))
        return 0;
    int64_t counts = m_n64PlayedCounts;
    if (!(m_nState & AO_PAUSED))
        counts += ReadCounter() - m_n64PlayStartCounter;
    return static_cast<int>(counts * 1000 / m_n64CounterFrequency);
}

// When nothing is playing or paused the elapsed part is 0, so this gives the whole length.
int CAudioObject::GetRemainingMs()
{
    return static_cast<int>(m_n64TotalMs) - GetElapsedMs();
}

// The length comes from the first source that has one: the header, the open RIFF file, then the
// decoder; with none it is 0. pMs may be null and gets the unrounded milliseconds, while the
// returned parts are rounded to a hundredth.
CAudioObjectTime CAudioObject::GetTotalTime(int* pMs)
{
    int64_t ms = 0;
    if (m_pHeader && (m_pHeader->LengthInSamples != 0 || m_pHeader->LengthInMS != 0))
        ms = m_pHeader->LengthInMS;
    else if (!m_bUseBass && m_cRiffFile.IsOpen())
        ms = m_cRiffFile.GetLengthMs();
    else if (m_bUseBass && m_hStream && m_hStream->IsValid())
    {
        // The decoder is asked, which a worker may be reading.
        FinishFillJob(false);
        WriteTrace("GetTotalTime: Calling BASS_ChannelGetInfo");
        WriteTrace("GetTotalTime: Calling BASS_ChannelGetLength");
        const DECODE_STREAM_INFO info = m_hStream->GetInfo();
        // The lower bounds of 1 here and below keep the divisions valid when the decoder reports
        // no rate or no channels.
        const int nFrequency = std::max(1, info.frequency);
        const int nBytesPerFrame = std::max(1, ((info.flags & kDecodeSample8Bits) ? 1 : 2) * info.channels);
        // Bytes become frames: 705,600 bytes of 16-bit stereo, 4 bytes a frame, are 176,400
        // frames.
        const int64_t frames = static_cast<int64_t>(m_hStream->GetLength() / static_cast<uint64_t>(nBytesPerFrame));
        ms = static_cast<int64_t>(m_lLength) * 1000 / nFrequency;
        if (m_pHeader)
        {
            // The measured length goes into the metadata, so that the next play knows it.
            const META_FILE_STATUS status = QueryFileStatus(m_strFile);
            m_pHeader->LengthInSamples = static_cast<int32_t>(frames);
            m_pHeader->LengthInMS = frames * 1000 / nFrequency;
            // Rounds to the nearest second: 4,499 ms is stored as 4 and 4,500 ms as 5.
            m_pHeader->LengthSeconds = static_cast<int32_t>((m_pHeader->LengthInMS + 500) / 1000);
            m_pHeader->FileDate = status.time;
            m_pHeader->FileSize = status.size;
            m_pHeader->Write(m_strFile, false,
                             m_services.pHeaderCache ? m_services.pHeaderCache->GetMetadataSettings()
                                                     : AUDIO_METADATA_SETTINGS{});
        }
    }
    if (pMs)
        *pMs = static_cast<int>(ms);
    // Rounding comes before the split so that it carries into the larger parts: 59,996 ms becomes
    // 6,000 hundredths, shown as one minute and no seconds.
    const int64_t hundredths = ms / 10 + (ms % 10 > 4 ? 1 : 0);
    CAudioObjectTime time;
    time.nHundredths = static_cast<int>(hundredths % 100);
    time.nSeconds = static_cast<int>(hundredths / 100 % 60);
    time.nMinutes = static_cast<int>(hundredths / 6000 % 60);
    time.nHours = static_cast<int>(hundredths / 360000);
    return time;
}

// -1 means no position, so that 0 stays a real one. The device's frame count is used as it is;
// GetPositionSamples adds m_lStartSample to it.
int CAudioObject::GetPositionMs()
{
    if (!(ShownState() & AO_PLAYING) || !m_hWaveOut)
        return -1;
    return static_cast<int>(m_hWaveOut->GetPlayedFrames() * 1000 / m_nSampleRate);
}

int CAudioObject::GetPositionSamples()
{
    if (!(ShownState() & AO_PLAYING) || !m_hWaveOut)
        return -1;
    return static_cast<int>(m_hWaveOut->GetPlayedFrames() + m_lStartSample);
}

int CAudioObject::GetLengthInSamples()
{
    if (m_bUseBass)
        return m_lLength;
    return static_cast<int>(m_cRiffFile.GetDataLength() / static_cast<uint32_t>(m_nBlockAlign));
}

// Cuts the buffer at slot borders and files one mean per channel and slot. nFirstFrame places the
// buffer in the play; formats other than 8 or 16-bit mono or stereo file nothing.
void CAudioObject::ComputeLevels(const uint8_t* pData, uint32_t nBytes, int64_t nFirstFrame)
{
    const WAVEFORMATEX& wfx = m_pFormat->wfx;
    const int nChannels = wfx.nChannels;
    const int nBits = wfx.wBitsPerSample;
    if ((nChannels != 1 && nChannels != 2) || (nBits != 8 && nBits != 16))
        return;
    const int64_t nRate = m_nSampleRate;
    // Filed against the buffer's own frames, so that the meter shows what is playing.
    int64_t p = nFirstFrame;
    uint32_t nRemaining = nBytes / static_cast<uint32_t>(m_nBlockAlign);
    while (nRemaining > 0)
    {
        const int64_t slot = p * kLevelSlotsPerSecond / nRate;
        // The extra 1 keeps the loop moving when a slot is not a whole number of frames. At 22,050
        // Hz a slot is 1,102.5 frames: frame 1,102 is still in slot 0, whose end would round down
        // to 1,102, leaving n at 0 and dividing by it below.
        const int64_t slotEnd = (slot + 1) * nRate / kLevelSlotsPerSecond + 1;
        const auto n = static_cast<uint32_t>(std::min<int64_t>(slotEnd - p, nRemaining));
        const SAMPLE_LEVELS levels = SampleLevels(pData, n, nChannels, nBits);
        const int64_t sumLeft = levels.sum[0];
        const int64_t sumRight = nChannels == 2 ? levels.sum[1] : sumLeft;
        if (static_cast<int64_t>(m_arrLeftLevels.size()) <= slot)
        {
            m_arrLeftLevels.resize(static_cast<size_t>(slot + 1));
            m_arrRightLevels.resize(static_cast<size_t>(slot + 1));
        }
        m_arrLeftLevels[static_cast<size_t>(slot)] = static_cast<int32_t>(sumLeft / n);
        m_arrRightLevels[static_cast<size_t>(slot)] = static_cast<int32_t>(sumRight / n);
        pData += static_cast<size_t>(n) * static_cast<size_t>(m_nBlockAlign);
        p += n;
        nRemaining -= n;
    }
}

namespace
{
// Adds the slot before, so the meter covers two slots: 200 after 300 reads 500. A slot not filed
// yet reads 0.
int LevelAt(const std::vector<int32_t>& levels, int slot)
{
    if (slot < 0 || slot >= static_cast<int>(levels.size()))
        return 0;
    const int level = levels[static_cast<size_t>(slot)];
    return slot == 0 ? level : level + levels[static_cast<size_t>(slot - 1)];
}
} // namespace

int CAudioObject::GetLeftLevel()
{
    // A worker files the levels of what it writes.
    FinishFillJob(false);
    // At 1,234 ms elapsed the slot is 24, which LevelAt adds to slot 23.
    return m_bHeld ? 0 : LevelAt(m_arrLeftLevels, GetElapsedMs() / kMsPerLevelSlot);
}

int CAudioObject::GetRightLevel()
{
    // A worker files the levels of what it writes.
    FinishFillJob(false);
    return m_bHeld ? 0 : LevelAt(m_arrRightLevels, GetElapsedMs() / kMsPerLevelSlot);
}

void CAudioObject::SetStatusText(const std::string& text)
{
    // What goes wrong readying a cut ahead is told, if at all, by its real start.
    if (m_bHeld)
        return;
    m_strStatus = GetFileTitleFromPath(m_strFile) + " " + text;
    m_dwStatusTick = static_cast<uint32_t>(NowTick());
}

std::string CAudioObject::GetStatusText(bool bShowName, bool bAlwaysHours)
{
    // The unsigned 32-bit difference stays right when the tick wraps: a stamp of 0xFFFFFF00 read
    // at 0x00000100 is 512 ms old. A stamp of 0 means there is no text to show.
    if (m_dwStatusTick != 0 && static_cast<uint32_t>(NowTick()) - m_dwStatusTick > kStatusShowMs)
        m_dwStatusTick = 0;
    std::string line = fmt::sprintf("%d: ", DeviceNumberShown());
    // While playing or paused the remaining time takes the place of any status text.
    if (ShownState() & (AO_PLAYING | AO_PAUSED))
    {
        if (bShowName)
            line += GetFileTitleFromPath(m_strFile).substr(0, 8);
        const int r = GetRemainingMs();
        // Hours appear from one hour up, or when asked for: 3,725,000 ms reads 01:02:05.
        if (!bAlwaysHours && r < kMsPerHour)
            line += fmt::sprintf(" %02d:%02d", r / 60000 % 60, r / 1000 % 60);
        else
            line += fmt::sprintf(" %02d:%02d:%02d", r / kMsPerHour, r / 60000 % 60, r / 1000 % 60);
    }
    else if (m_dwStatusTick != 0)
        line += m_strStatus;
    return line;
}
