// The device channel's play controls: prepare, play, pause and stop.

#include "audio/CAudioObject.h"

#include "audio/CDecodeStream.h"

#include <fmt/printf.h>

#include <chrono>
#include <thread>
#include <utility>

namespace
{
// How long a stop waits for a running refill: 100 steps of 1 ms.
constexpr int kStopWaitSteps = 100;
} // namespace

// Opens the device and queues the first buffers without starting it; Play does that later. A
// msBeforeEnd of 0 or less prepares the whole cut, a larger one only that much of its end, which
// is how Pause keeps its place.
bool CAudioObject::PrepareToPlay(int msBeforeEnd)
{
    WriteTrace(fmt::sprintf("PrepareToPlay Device: %d", DeviceNumberShown()));
    if (m_hWaveOut)
    {
        WriteTrace("ERROR:\tPrepareToPlay -\tAlready\tprepared.");
        return true;
    }
    const int32_t end = m_lLength;
    WriteTrace(fmt::sprintf("PrepareToPlay lEndLength: %d", end));
    int32_t start = 0;
    if (msBeforeEnd > 0)
    {
        // The channel's own rate: the header's may be missing or out of date.
        const int64_t n = static_cast<int64_t>(msBeforeEnd) * m_nSampleRate / 1000;
        // At 44100 Hz, 2000 ms are 88200 frames, so a cut of 441000 frames starts at 352800. A
        // time as long as the cut or longer leaves the start at 0.
        if (n > 0 && n < end)
            start = static_cast<int32_t>(end - n);
    }
    if (!AudioPrepareToPlay(start, end))
    {
        WriteTrace("ERROR:\tPrepareToPlay -\tAudioPrepareToPlay failed.");
        m_nState |= AO_STOPPED;
        return false;
    }
    return true;
}

bool CAudioObject::AudioPrepareToPlay(int32_t start, int32_t end)
{
    WriteTrace(fmt::sprintf("AudioPrepareToPlay Device: %d", DeviceNumberShown()));
    // An open device means the cut is prepared already: its position and queued buffers stay, and
    // the start and end passed in are ignored. Play relies on this to start a prepared cut.
    if (m_hWaveOut)
        return true;
    if (start < 0)
        start = 0;
    // An empty or reversed range runs to the end of the cut instead; it fails only if the start
    // lies beyond that too.
    if (start >= end)
        end = m_lLength;
    if (start >= end)
    {
        WriteTrace("ERROR:\tAudioPrepareToPlay - No\taudio data.");
        LogMMError(-1);
        return false;
    }
    if (!AudioOutOpenDevice())
    {
        SetStatusText("CARD BUSY");
        WriteTrace("ERROR:\tAudioPrepareToPlay - Can't open\toutput device.");
        return false;
    }
    if (m_nState & AO_PLAYING)
    {
        m_lEndSample = end;
        WriteTrace(fmt::sprintf("AudioPrepareToPlay B m_lEndSample: %d\n", m_lEndSample));
    }
    else
    {
        m_hWaveOut->Stop();
        m_lStartSample = start;
        m_n64Position = start;
        m_lEndSample = end;
        WriteTrace(fmt::sprintf("AudioPrepareToPlay 3 m_lEndSample = %d this %x\n", m_lEndSample,
                                reinterpret_cast<uintptr_t>(this)));
        // Set before the fill below, which writes nothing without it. The flag therefore also
        // stands for a cut that is prepared but not yet started.
        m_nState |= AO_PLAYING;
    }

    // Positions are counted in frames but the sources seek in bytes: with 4-byte frames, frame
    // 1000 is byte 4000.
    const uint64_t startByte = static_cast<uint64_t>(start) * static_cast<uint64_t>(m_nBlockAlign);
    if (!m_bUseBass)
        m_cRiffFile.SetReadPosition(static_cast<uint32_t>(startByte));
    else
    {
        WriteTrace(fmt::sprintf("AudioPrepareToPlay BASS_ChannelSetPosition m_lEndSample: %d\n", m_lEndSample));
        WriteTrace(fmt::sprintf("AudioPrepareToPlay: Calling BASS_ChannelSetPosition m_lEndSample: %d\n", m_lEndSample));
        m_hStream->SetPosition(startByte);
    }

    // With workers, a start of a decoded cut writes a first part itself and leaves the rest of
    // its first fill to a worker: its device starts as soon, with that much to play meanwhile.
    const int nFirstPart = FirstPartBuffers();
    // At 44100 Hz in 16-bit stereo, 300 ms are 52920 bytes, which takes two buffers of 32 KB. The
    // budget goes back to kMaxBuffers after the fill, since FirstPartBuffers gives 0 at any other
    // value.
    if (nFirstPart > 0)
        m_nPrefillBudget = nFirstPart;
    const bool bFilled = AudioOutFillBuffers(kRequestPrefill);
    if (nFirstPart > 0)
    {
        m_nPrefillBudget = kMaxBuffers;
        // The flag is set only if the budget ran out with audio left, so a cut that fits in the
        // first part needs no job. The job starts after the fill has returned, because both move
        // the same read position and next-buffer index.
        if (bFilled && std::exchange(m_bPrefillPending, false))
            StartFillJob();
    }
    if (bFilled)
    {
        WriteTrace(fmt::sprintf("AudioPrepareToPlay End m_lEndSample: %d\n", m_lEndSample));
        return true;
    }
    WriteTrace("ERROR:\tAudioPrepareToPlay - Can't fill\toutput buffers.");
    LogMMError(-1);
    // Left open, the device would make the next attempt take this cut for a prepared one.
    AudioOutCloseDevice();
    m_nState &= ~AO_PLAYING;
    return false;
}

// Readies a cut ahead of its start. With m_bHeld set first, opening the device does not make other
// held channels give up theirs; with a budget of 0, the prepare writes no buffer and leaves the
// prefill pending for ContinuePrefill.
bool CAudioObject::PrepareHeld(const std::string& path)
{
    m_strFileBeforeHeld = m_strFile;
    m_bHeld = true;
    m_nPrefillBudget = 0;
    const bool bReady = Open(path) && PrepareToPlay(0);
    m_nPrefillBudget = kMaxBuffers;
    // Only a ready channel is listed, where a start that finds its card taken can have it ejected.
    if (!bReady)
        Eject();
    else
        ListHeld(true);
    return bReady;
}

bool CAudioObject::ContinuePrefill(int nBuffers)
{
    // With nothing pending, the result just tells whether the channel is still held.
    if (!m_bHeld || !m_bPrefillPending)
        return m_bHeld;
    // Writes at most nBuffers in this call; the prefill stays pending until enough are queued or
    // the cut's end is reached.
    m_nPrefillBudget = nBuffers;
    const bool bFilled = AudioOutFillBuffers(kRequestPrefill);
    m_nPrefillBudget = kMaxBuffers;
    return bFilled;
}

bool CAudioObject::Play()
{
    WriteTrace(fmt::sprintf("\n*******************\nPlay Device: %d", DeviceNumberShown()));
    // A prepared cut keeps its own start, which AudioPlay needs for the time played.
    const int32_t start = m_hWaveOut ? m_lStartSample : 0;
    // EndHeld comes before AudioPlay, so the device is not started if it fails.
    if ((m_bHeld && !EndHeld()) || m_lLength == 0 || !AudioPlay(start, m_lLength))
    {
        WriteTrace("ERROR:\tPlay - AudioPlay failed.");
        LogMMError(-1);
        m_nState |= AO_STOPPED;
        return false;
    }
    m_n64TotalMs = static_cast<int64_t>(m_lLength) * 1000 / m_nSampleRate;
    m_nState &= ~AO_STOPPED;
    WriteTrace(fmt::sprintf("Play End: IsPlaying: %d", IsPlaying() ? 1 : 0));
    return true;
}

bool CAudioObject::AudioPlay(int32_t start, int32_t end)
{
    WriteTrace(fmt::sprintf("AudioPlay Device: %d", DeviceNumberShown()));
    if (!AudioPrepareToPlay(start, end))
    {
        WriteTrace("ERROR:\tAudioPlay -\tCan't prepare to play.");
        LogMMError(-1);
        return false;
    }
    m_hWaveOut->Start();
    m_n64PlayStartCounter = ReadCounter();
    m_n64PlayedCounts = 0;
    if (start > 0)
    {
        // The start offset counts as played, at the channel's own rate.
        const int64_t startMs = static_cast<int64_t>(start) * 1000 / m_nSampleRate;
        // Starting at frame 88200 at 44100 Hz is 2000 ms, or 20000000 counts of a counter running
        // at 10000000 a second.
        m_n64PlayedCounts = startMs * m_n64CounterFrequency / 1000;
    }
    return true;
}

void CAudioObject::Pause()
{
    WriteTrace(fmt::sprintf("Pause Device: %d", DeviceNumberShown()));
    if (m_nState & AO_PAUSED)
    {
        WriteTrace("Pause - Resetting.");
        // The pause left the cut prepared from where it stopped, so this only has to start the
        // device.
        Play();
        m_nState &= ~AO_PAUSED;
        return;
    }
    WriteTrace("Pause - Pausing.");
    m_nRemainingAtPause = GetRemainingMs();
    // The device is closed and the file prepared again where it stopped, so nothing is held
    // on the card while paused.
    Eject();
    Open(m_strFile);
    PrepareToPlay(m_nRemainingAtPause);
    m_nState |= AO_PAUSED;
    // This total serves while paused; on resuming, AudioPlay works it out anew from the start
    // offset.
    m_n64PlayedCounts += ReadCounter() - m_n64PlayStartCounter;
}

void CAudioObject::Stop()
{
    WriteTrace(fmt::sprintf("Stop Device: %d", DeviceNumberShown()));
    if (m_hWaveOut)
        AudioStop();
}

void CAudioObject::AudioStop()
{
    WriteTrace(fmt::sprintf("AudioStop Device: %d", DeviceNumberShown()));
    if (!m_hWaveOut)
        return;
    // The worker writing the rest of the first fill stops first: nothing is written after.
    FinishFillJob(true);
    // Clearing the flag is what ends a running refill: WriteBuffers tests it before each buffer,
    // so the wait below is for the one in hand.
    m_nState &= ~AO_PLAYING;
    for (int step = 0; step < kStopWaitSteps && m_bFilling; ++step)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (m_hWaveOut->Reset() != kAudioNoError)
        WriteTrace("ERROR:\tAudioStop -\twaveOutReset failed.");
    AudioOutCloseDevice();
    m_nState |= AO_STOPPED;
    m_nState &= ~AO_PAUSED;
}
