/*
 * Handles the owner's side of a recording: it settles the format, sizes the buffers, starts the
 * thread, posts it a start message and waits for the state to leave AR_STATE_STARTING. Stops go
 * the same way, as messages, so the device is stopped on that thread and not in the caller's. The
 * end time, byte counts and error text are shared under the recursive m_lock, and state changes
 * wake waiters through m_stateChanged. Levels and the recorded time are atomics that owners read
 * without the lock. An object makes one recording: once Record has left AR_STATE_IDLE, nothing
 * sets it back.
 */
#include "audio/CAudioRecorder.h"

#include "audio/SampleLevels.h"
#include "core/TickCount.h"

#include <fmt/printf.h>

#include <algorithm>
#include <ctime>

using namespace std::chrono_literals;

namespace
{
// How long Record waits for the thread to start the device.
constexpr auto kStartWait = 2000ms;

// The rate a requested rate records at; 0 for one that is not supported.
int RecordRate(int samplesPerSecond)
{
    // A rate may be given in kilohertz, in round thousands or exactly: 22, 22000 and 22050 all
    // record at 22050. Something like 11025 matches no row, and Record then falls back to 16000.
    struct RATE
    {
        int nGiven;
        int nRate;
    };
    static constexpr RATE kRates[] = {
        {8, 8000},     {8000, 8000},   {16, 16000},   {16000, 16000}, {22, 22050},   {22000, 22050},
        {22050, 22050}, {32, 32000},   {32000, 32000}, {44, 44100},   {44000, 44100}, {44100, 44100},
        {48, 48000},   {48000, 48000},
    };
    for (const RATE& rate : kRates)
        if (rate.nGiven == samplesPerSecond)
            return rate.nRate;
    return 0;
}
} // namespace

CAudioRecorder::CAudioRecorder(IAudioDevices& devices, AUDIO_RECORDER_SERVICES services)
    : m_devices(devices), m_services(std::move(services))
{
    Trace("CAudioRecorder::Constructor.");
}

CAudioRecorder::~CAudioRecorder()
{
    Trace("CAudioRecorder::Destructor.");
    // A thread that has finished by itself is still joinable and has to be joined: destroying a
    // joinable std::thread terminates the program.
    if (m_thread.joinable())
    {
        // An owner that did not wait for the end: the thread leaves at its next message.
        if (m_bThreadRunning)
            m_queue.Post({WM_QUIT, 0, nullptr});
        m_thread.join();
    }
    // The device goes first, so that no buffer comes back while the buffers are freed.
    m_pRecord.reset();
    m_cRiffFile.Close();
    m_buffers.clear();
}

void CAudioRecorder::Record(const std::string& path, int channels, int samplesPerSecond, int seconds, int card,
                            int /*nUnused*/)
{
    std::unique_lock guard(m_lock);
    m_nRecordedMs = 0;
    m_n64RecordedBytes = 0;
    Trace("CAudioRecorder::Record.");
    if (m_eState != AR_STATE_IDLE)
    {
        LogError(" *** CAudioRecorder::Record - Trying to start recording a second time. Get out as gracefully as we can.");
        return;
    }
    // A bad channel count or rate does not stop the recording: it is replaced by mono or 16000,
    // but m_bError and the error text stay set as a notice.
    if (channels != 1 && channels != 2)
    {
        LogError(fmt::sprintf(" *** CAudioRecorder::Record - Invalid number of Channels %d.", channels));
        channels = 1;
    }
    int nRate = RecordRate(samplesPerSecond);
    if (nRate == 0)
    {
        LogError(fmt::sprintf(" *** CAudioRecorder::Record - Invalid number of Samples Per Second %d.", samplesPerSecond));
        nRate = 16000;
    }
    m_wfx = WAVEFORMATEX{};
    m_wfx.wFormatTag = kWaveFormatPcm;
    m_wfx.nChannels = static_cast<uint16_t>(channels);
    m_wfx.nSamplesPerSec = static_cast<uint32_t>(nRate);
    m_wfx.wBitsPerSample = 16;
    m_wfx.nBlockAlign = static_cast<uint16_t>(channels * 2);
    m_wfx.nAvgBytesPerSec = static_cast<uint32_t>(nRate * channels * 2);

    // A negative length would make a negative byte count; it records nothing instead.
    const int64_t size = static_cast<int64_t>(nRate) * channels * std::max(seconds, 0) * 2;
    // The 64-bit product lets an oversized request show here instead of wrapping. At 48,000 Hz
    // stereo, three hours are 2,073,600,000 bytes and pass; four hours are 2,764,800,000 and are
    // refused. The state is still AR_STATE_IDLE then and no thread has been started.
    if (size > kMaxRecordBytes)
    {
        Trace(fmt::sprintf("Record - ERROR the audio file is too big to create. We are aborting. Size: %lld",
                           static_cast<long long>(size)));
        return;
    }
    if (size > kWarnRecordBytes)
        Trace(fmt::sprintf("Record - Warning the audio file is bigger than it should be. You may have trouble. Size: %lld",
                           static_cast<long long>(size)));
    m_nBytesRemaining = size;
    // Whole blocks of 16 frames, at most one second per buffer.
    m_nBufferSize = std::min<int>(m_nBufferSize, static_cast<int>(m_wfx.nAvgBytesPerSec));
    // At 8,000 Hz mono the one-second cap gives 16,000 bytes, already a multiple of the 32-byte
    // block; at 44,100 Hz the 32,768 default stands.
    m_nBufferSize -= m_nBufferSize % (16 * m_wfx.nBlockAlign);
    m_nAudioCard = (card < 0 || card > kMaxAudioCard) ? 0 : card;
    m_strFile = path;

    if (!m_thread.joinable())
    {
        m_bThreadRunning = true;
        m_thread = std::thread(&CAudioRecorder::ThreadMain, this);
    }
    // A provisional end, replaced below once the outcome is known, so that the time spent starting
    // is not taken from the recording.
    m_n64EndTime = NowSeconds() + seconds;
    // Must come before the wait: its condition is that the state is no longer AR_STATE_STARTING.
    SetState(AR_STATE_STARTING);
    m_nStartTries = 0;
    Trace("CAudioRecorder::Record - WM_RECORDSOUND_STARTRECORDING.");
    Post(WM_RECORDSOUND_STARTRECORDING);

    // The wait gives up m_lock, which OnStartRecording needs. It releases one level of the
    // recursive lock only, so a caller already holding GetLock would block the start until the
    // timeout.
    m_stateChanged.wait_for(guard, kStartWait, [this] { return m_eState != AR_STATE_STARTING; });
    if (m_eState == AR_STATE_RECORDING)
        Trace("CAudioRecorder::Record - Ending wait loop because of Recording.");
    else if (m_eState != AR_STATE_STARTING)
        Trace("CAudioRecorder::Record - Ending wait loop because recording no longer starting.");
    else
        LogError("CAudioRecorder::Record - Ending wait loop because of Timeout.");

    const int64_t now = NowSeconds();
    m_n64EndTime = m_eState == AR_STATE_RECORDING ? now + seconds : now;
    Trace(fmt::sprintf("Record - End time set to %lld Current Time: %lld m_eState:%d",
                       static_cast<long long>(m_n64EndTime), static_cast<long long>(now), m_eState.load()));
}

// Only asks for the stop; the file is closed later on the recorder's thread. PostStop takes m_lock
// again, which works because the lock is recursive.
void CAudioRecorder::StopRecording()
{
    std::lock_guard guard(m_lock);
    Trace("StopRecording.");
    if (m_eState == AR_STATE_STARTING || m_eState == AR_STATE_RECORDING)
        PostStop(0);
}

int CAudioRecorder::GetTimeRemaining()
{
    std::lock_guard guard(m_lock);
    const int64_t now = NowSeconds();
    // Polling thus ends a recording even when the device delivers no data. At the exact end second
    // the result is 0 and nothing is posted; one second later it is -1 and the stop goes out.
    if (m_n64EndTime < now && m_eState == AR_STATE_RECORDING)
    {
        Trace(fmt::sprintf("GetTimeRemaining - Posting StopRecording message. EndTime: %lld Current Time: %lld",
                           static_cast<long long>(m_n64EndTime), static_cast<long long>(now)));
        PostStop(0);
    }
    return static_cast<int>(m_n64EndTime - now);
}

int CAudioRecorder::GetBuffersAllocated() const
{
    std::lock_guard guard(m_lock);
    return m_nBuffersAllocated;
}

bool CAudioRecorder::IsRecording() const
{
    // Read once, so that both comparisons judge the same state. AR_STATE_STOPPING counts as
    // recording because the file is still open.
    const int eState = m_eState;
    return eState == AR_STATE_RECORDING || eState == AR_STATE_STOPPING;
}

void CAudioRecorder::PostStop(int nLimit)
{
    PostStopAfter(nLimit, 0ms);
}

void CAudioRecorder::PostStopAfter(int nLimit, std::chrono::milliseconds delay)
{
    std::lock_guard guard(m_lock);
    // A limit of 0 drops the request when a stop is already pending, so repeated polls and buffers
    // don't pile up messages.
    if (m_nPendingStops <= nLimit)
    {
        ++m_nPendingStops;
        Post(WM_RECORDSOUND_STOPRECORDING, delay);
    }
}

// The wait releases m_lock so the thread can finish its work; as with Record, the caller must not
// hold GetLock meanwhile.
bool CAudioRecorder::WaitUntilEnded(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(m_lock);
    return m_stateChanged.wait_for(guard, timeout, [this] { return !m_bThreadRunning; });
}

int CAudioRecorder::GetPendingStops() const
{
    std::lock_guard guard(m_lock);
    return m_nPendingStops;
}

std::string CAudioRecorder::GetErrorText() const
{
    std::lock_guard guard(m_lock);
    return m_strError;
}

std::string CAudioRecorder::GetFilePath() const
{
    std::lock_guard guard(m_lock);
    return m_strFile;
}

void CAudioRecorder::ComputeLevels(const uint8_t* pData, uint32_t nBytes, int nChannels, int nBits)
{
    // Input that can't be measured leaves the previous levels standing.
    if ((nChannels != 1 && nChannels != 2) || (nBits != 8 && nBits != 16) || !pData || nBytes == 0)
        return;
    const uint32_t nFrames = nBytes / static_cast<uint32_t>(nChannels * (nBits / 8));
    const SAMPLE_LEVELS levels = SampleLevels(pData, nFrames, nChannels, nBits);
    const int nMeanLeft = nFrames ? static_cast<int>(levels.sum[0] / nFrames) : 0;
    const int nMeanRight = nFrames ? static_cast<int>(levels.sum[1] / nFrames) : 0;
    m_nPeakLeft = levels.peak[0];
    m_nMeanLeft = nMeanLeft;
    m_nPeakRight = nChannels == 2 ? levels.peak[1] : levels.peak[0];
    m_nMeanRight = nChannels == 2 ? nMeanRight : nMeanLeft;
}

// Waiters recheck their own conditions, so waking them all is harmless. Callers hold m_lock, so a
// change can't slip in between a waiter's check and its sleep.
void CAudioRecorder::SetState(int eState)
{
    m_eState = eState;
    m_stateChanged.notify_all();
}

void CAudioRecorder::Post(unsigned nMessage, std::chrono::milliseconds delay)
{
    if (delay.count() > 0)
        m_queue.PostDelayed({nMessage, 0, nullptr}, delay);
    else
        m_queue.Post({nMessage, 0, nullptr});
}

void CAudioRecorder::Trace(const std::string& text)
{
    if (m_pLogSink)
        m_pLogSink->WriteLine(m_pTraceOwner,
                              fmt::sprintf("%llu CAudioRecorder::%s\n", static_cast<unsigned long long>(NowTick()), text),
                              0);
}

void CAudioRecorder::LogError(const std::string& text)
{
    Trace(text);
    // The text is stored before the flag, so an owner that sees m_bError finds a text. Only the
    // latest error is kept.
    m_strError = text;
    m_bError = true;
}

uint64_t CAudioRecorder::NowTick() const
{
    return m_services.TickMs ? m_services.TickMs() : GetTickCount64Ms();
}

uint64_t CAudioRecorder::SoundTick() const
{
    return m_services.SoundTickMs ? m_services.SoundTickMs() : NowTick();
}

int64_t CAudioRecorder::NowSeconds() const
{
    return m_services.TimeSeconds ? m_services.TimeSeconds() : static_cast<int64_t>(std::time(nullptr));
}
