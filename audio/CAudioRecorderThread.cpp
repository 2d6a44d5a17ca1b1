// The recorder's own thread: the start, the driver's data and the stop, each handled with the
// recorder's lock held.
#include "audio/CAudioRecorder.h"

#include "core/files/CFTPFile.h"
#include "core/CFileName.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>

using namespace std::chrono_literals;

namespace
{
constexpr auto kRetryStartDelay = 50ms;
constexpr auto kStopRepeatDelay = 5ms;
// Measured from the stop request. With a repeat every 5 ms, the stop handler runs several times
// before the reset is due, giving the buffers time to come back on their own.
constexpr uint64_t kResetAfterMs = 50;
constexpr int64_t kBufferGiveUpSeconds = 120;
// Buffers waiting together are written in one go, up to this many: a quarter of a megabyte at
// the usual size, so that the lock the owner's calls take is not held long.
constexpr size_t kMaxBuffersPerWrite = 8;

bool EndsWithWav(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    // The extension is compared without case, so "A.WAV" is left alone. The unsigned char
    // parameter matters: std::tolower is undefined for negative values.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".wav";
}
} // namespace

// Handles one message at a time, so a start, a batch of data and a stop step never overlap. The
// loop ends only on WM_QUIT; a Get that times out just waits again.
void CAudioRecorder::ThreadMain()
{
    while (true)
    {
        const std::optional<THREAD_MESSAGE> message = m_queue.Get(1h);
        if (!message)
            continue;
        if (message->nMessage == WM_QUIT)
            break;
        if (message->nMessage == WM_RECORDSOUND_STARTRECORDING)
            OnStartRecording();
        else if (message->nMessage == WM_RECORDSOUND_STOPRECORDING)
            OnStopRecording();
        else if (message->nMessage == MM_WIM_DATA)
        {
            // A recorder that fell behind finds more buffers waiting: one write takes them all.
            m_backBuffers.assign(1, static_cast<AUDIO_BUFFER*>(message->lParam));
            while (m_backBuffers.size() < kMaxBuffersPerWrite)
            {
                const std::optional<THREAD_MESSAGE> next = m_queue.TakeNext(MM_WIM_DATA);
                if (!next)
                    break;
                m_backBuffers.push_back(static_cast<AUDIO_BUFFER*>(next->lParam));
            }
            OnSoundData(m_backBuffers);
        }
    }
    // The flag changes under the lock so that WaitUntilEnded can't miss the wake-up. The guard is
    // released after that, which is why the destructor must still join before the members go.
    std::lock_guard guard(m_lock);
    m_bThreadRunning = false;
    Trace("The recording thread ends.");
    m_stateChanged.notify_all();
}

void CAudioRecorder::OnStartRecording()
{
    std::lock_guard guard(m_lock);
    Trace("CAudioRecorder::OnStartRecording.");
    if (m_eState == AR_STATE_RECORDING)
    {
        LogError(" *** AudioRecorder::OnStartRecording - Error We can't start recording because we are already "
                 "recording. m_eState == AR_STATE_RECORDING.");
        return;
    }
    // Each step runs only if the one before succeeded, and a failed step has already posted a
    // retry or cleaned up. Data arriving meanwhile waits in the queue until this handler returns,
    // by when the file is open.
    if (OpenDevice() && StartDevice() && CreateFile())
    {
        SetState(AR_STATE_RECORDING);
        // The rest of the buffers are added only once the start has succeeded. All 32 at 32,768
        // bytes hold 1,048,576 bytes, almost 6 seconds of 44,100 Hz stereo, which covers a slow
        // disk write.
        for (int n = m_nInitialBuffers; n < m_nMaxBuffers; ++n)
            AddBuffer();
    }
    Trace("OnStartRecording - end.");
}

bool CAudioRecorder::OpenDevice()
{
    ++m_nStartTries;
    Trace(fmt::sprintf("OnStartRecording - About to call waveInOpen Try #%d m_nAudioCard: %d.", m_nStartTries,
                       m_nAudioCard));
    const AUDIO_FORMAT format{m_wfx.nChannels, static_cast<int>(m_wfx.nSamplesPerSec), m_wfx.wBitsPerSample};
    int nResult = kAudioNoError;
    // The driver's buffers come back as messages, so every write happens on this thread, in order.
    m_pRecord = m_devices.OpenInput(
        m_nAudioCard, format, [this](AUDIO_BUFFER* pBuffer) { m_queue.Post({MM_WIM_DATA, 0, pBuffer}); }, &nResult);
    // An open that fails without a code is given one, so that the trace doesn't report success.
    if (!m_pRecord && nResult == kAudioNoError)
        nResult = kAudioNoDriver;
    Trace(fmt::sprintf("OnStartRecording waveInOpen returned %d handle %d %s", nResult,
                       m_pRecord ? m_pRecord->GetId() : 0, AudioDeviceErrorText(nResult)));
    LogInputDevices();
    if (m_pRecord)
        return true;
    // Three failures lead to another try and the fourth ends the recorder. Between tries the state
    // stays AR_STATE_STARTING, so Record goes on waiting.
    if (m_nStartTries < kStartTries)
    {
        Trace(fmt::sprintf(" *** OnStartRecording - waveInOpen  - Soft Error. Try: %d", m_nStartTries));
        m_bError = false;
        Post(WM_RECORDSOUND_STARTRECORDING, kRetryStartDelay);
        return false;
    }
    LogError(fmt::sprintf(" *** CAudioRecorder::OnStartRecording - waveInOpen - Hard Error. Try: %d", m_nStartTries));
    SetState(AR_STATE_ENDED);
    EndThread();
    return false;
}

bool CAudioRecorder::StartDevice()
{
    // Buffers are queued before the start so that the first samples have somewhere to go.
    for (int n = 0; n < m_nInitialBuffers; ++n)
        AddBuffer();
    Trace(fmt::sprintf("OnStartRecording - About to call waveInStart m_hRecord: %d.", m_pRecord->GetId()));
    const int nResult = m_pRecord->Start();
    if (nResult == kAudioNoError)
        return true;
    LogError(fmt::sprintf(" *** OnStartRecording - waveInStart - Error. waveInGetErrorText = %s",
                          AudioDeviceErrorText(nResult)));
    AbandonStart();
    return false;
}

bool CAudioRecorder::CreateFile()
{
    // Stamped at the start, so that an owner measuring silence counts from here and not from tick
    // 0.
    m_n64LastSoundTick = static_cast<int64_t>(SoundTick());
    // Changes m_strFile itself, so GetFilePath gives the name really used.
    if (!EndsWithWav(m_strFile))
        m_strFile += ".wav";
    const std::string folder = CFileName(m_strFile).GetFolder();
    if (!folder.empty())
        CFTPFile().CreateDirectory(folder);
    Trace("CAudioRecorder::OnStartRecording - Create File.");
    // No data has been handled yet, so m_nBytesRemaining is still the whole planned size; Record's
    // limit keeps it within 32 bits.
    if (m_cRiffFile.Create(m_strFile, m_wfx, static_cast<uint32_t>(m_nBytesRemaining)))
        return true;
    LogError("OnStartRecording  ****** Fatal error. Create File failed.");
    AbandonStart();
    return false;
}

void CAudioRecorder::AbandonStart()
{
    // The start has failed for good: the device hands its buffers back and closes, and the
    // thread ends, so that the owner can delete the recorder.
    m_pRecord->Reset();
    m_pRecord.reset();
    // Freed only after the device is closed, since it fills this memory. Messages still queued for
    // these buffers do no harm: OnSoundData looks the pointer up in the map before using it.
    FreeAllBuffers();
    SetState(AR_STATE_ENDED);
    Trace("OnStartRecording - The start failed. Ending the recording thread.");
    EndThread();
}

void CAudioRecorder::AddBuffer()
{
    if (m_nBuffersAllocated >= m_nMaxBuffers)
        LogError(fmt::sprintf(" *** CAudioRecorder::AddBuffer - Too many allocated buffers %d vs %d.",
                              m_nBuffersAllocated, m_nMaxBuffers));
    auto pBuffer = std::make_unique<RECORD_BUFFER>();
    pBuffer->data.resize(static_cast<size_t>(m_nBufferSize));
    pBuffer->header.pData = pBuffer->data.data();
    pBuffer->header.nBufferLength = static_cast<uint32_t>(m_nBufferSize);
    AUDIO_BUFFER* pHeader = &pBuffer->header;
    Trace(fmt::sprintf("AddBuffer lpHdr->lpData: %x, lpHdr->dwBufferLength: %d.",
                       static_cast<unsigned>(reinterpret_cast<uintptr_t>(pHeader->pData)), m_nBufferSize));
    // The header's address is the key and is also what the device hands back. It stays valid
    // because moving the unique_ptr does not move the RECORD_BUFFER it owns, and data is not
    // resized again.
    m_buffers[pHeader] = std::move(pBuffer);
    if (!m_pRecord->AddBuffer(pHeader))
        LogError(fmt::sprintf("AddBuffer Error: waveInAddBuffer mmReturn: %x.", kAudioInvalidParam));
    ++m_nBuffersAllocated;
}

void CAudioRecorder::FreeBuffer(AUDIO_BUFFER* pBuffer)
{
    Trace("FreeBuffer.");
    if (m_nBuffersAllocated == 0)
        LogError("CAudioRecorder::FreeBuffer Error.");
    // pBuffer points into the erased entry, so it must not be used after this.
    m_buffers.erase(pBuffer);
    if (m_nBuffersAllocated > 0)
        --m_nBuffersAllocated;
}

// For use once the device is closed; map and count are cleared together so that they agree.
void CAudioRecorder::FreeAllBuffers()
{
    m_buffers.clear();
    m_nBuffersAllocated = 0;
}

bool CAudioRecorder::IsOwnBuffer(AUDIO_BUFFER* pBuffer) const
{
    return m_buffers.count(pBuffer) != 0;
}

// Works in two passes around a single write: the first clips and measures each buffer, the second
// counts it and hands it back or frees it. A buffer must not return to the device before the
// write, or new sound could overwrite it.
void CAudioRecorder::OnSoundData(std::span<AUDIO_BUFFER* const> buffers)
{
    std::lock_guard guard(m_lock);
    m_writtenBuffers.clear();
    m_writtenPieces.clear();
    // A running copy, so that buffers of one batch are clipped in turn. With 40,000 bytes left,
    // two full buffers of 32,768 give 32,768 and 7,232.
    int64_t nBytesRemaining = m_nBytesRemaining;
    for (AUDIO_BUFFER* pBuffer : buffers)
    {
        // A buffer freed when the device was given up on may still have been on its way.
        if (!IsOwnBuffer(pBuffer))
            continue;
        if (!m_cRiffFile.IsOpen() || !pBuffer->pData)
        {
            LogError("*** CAudioRecorder::OnSoundData - File is not open or no data.");
            continue;
        }
        uint32_t nBytes = static_cast<uint32_t>(
            std::min<int64_t>(pBuffer->nBytesRecorded, std::max<int64_t>(nBytesRemaining, 0)));
        // Rounds up to a whole 16-bit sample, 1,001 bytes to 1,002, but not past the end of the
        // buffer.
        if (nBytes % 2)
            nBytes = std::min(nBytes + 1, pBuffer->nBufferLength);
        nBytesRemaining -= nBytes;

        ComputeLevels(pBuffer->pData, nBytes, m_wfx.nChannels, m_wfx.wBitsPerSample);
        const int nThreshold = m_nSilenceThreshold;
        if (nThreshold < m_nMeanLeft || nThreshold < m_nMeanRight)
            m_n64LastSoundTick = static_cast<int64_t>(SoundTick());
        m_writtenBuffers.push_back(pBuffer);
        m_writtenPieces.emplace_back(pBuffer->pData, nBytes);
    }
    if (m_writtenBuffers.empty())
        return;

    const bool bWritten = m_cRiffFile.WriteData(m_writtenPieces);
    for (size_t n = 0; n < m_writtenBuffers.size(); ++n)
    {
        AUDIO_BUFFER* pBuffer = m_writtenBuffers[n];
        const auto nBytes = static_cast<uint32_t>(m_writtenPieces[n].size());
        if (!bWritten)
            LogError("*** CAudioRecorder::OnSoundData - Failed to write RIFF file. Trying to continue anyway.");
        m_n64RecordedBytes += nBytes;
        // For 16-bit stereo at 44,100 Hz, 176,400 bytes give 1,000 ms.
        m_nRecordedMs = static_cast<int>(m_n64RecordedBytes * 1000 / 2 / m_wfx.nChannels /
                                         static_cast<int64_t>(m_wfx.nSamplesPerSec));

        // While stopping, buffers are freed instead of reused. This brings m_nBuffersAllocated
        // down to the 0 that StopStepWhileStopping waits for.
        if (m_eState == AR_STATE_STOPPING || !m_pRecord)
            FreeBuffer(pBuffer);
        else if (!m_pRecord->AddBuffer(pBuffer))
            LogError(fmt::sprintf("AddBuffer Error: waveInAddBuffer mmReturn: %x.", kAudioInvalidParam));

        m_nBytesRemaining -= nBytes;
        // Ends at the planned bytes or with less than a second left, whichever comes first.
        // GetTimeRemaining may have posted a stop itself; the limit of 0 keeps this from adding a
        // second.
        if ((m_nBytesRemaining <= 0 || GetTimeRemaining() < 1) && m_eState == AR_STATE_RECORDING)
        {
            Trace("CAudioRecorder::OnSoundData - PostThreadMessage OnStopRecording.");
            PostStop(0);
        }
    }
}

// Runs many times for one stop: the first message moves the state to AR_STATE_STOPPING, and each
// later one takes another step until the buffers are back. In other states it only lowers the
// pending count.
void CAudioRecorder::OnStopRecording()
{
    std::lock_guard guard(m_lock);
    const int64_t now = NowSeconds();
    Trace("OnStopRecording - starting.");
    if (m_eState == AR_STATE_STARTING)
        Trace(" *** OnStopRecording - m_eState != AR_STATE_RECORDING && m_eState != AR_STATE_STOPPING.");
    if (m_eState == AR_STATE_RECORDING)
    {
        SetState(AR_STATE_STOPPING);
        m_n64StopTick = NowTick();
        const int nId = m_pRecord->GetId();
        Trace(fmt::sprintf("OnStopRecording About to call waveInStop for handle %d", nId));
        const int nResult = m_pRecord->Stop();
        Trace(fmt::sprintf("OnStopRecording waveInStop for handle %d returned %d", nId, nResult));
        m_bResetDone = false;
    }
    if (m_eState == AR_STATE_STOPPING)
        StopStepWhileStopping(now);
    // Lowered last, so the message being handled still counts during its own step. That is why the
    // repeat is posted with a limit of 1: a limit of 0 would drop it and the stop would stall.
    --m_nPendingStops;
    Trace("OnStopRecording - end.");
}

void CAudioRecorder::StopStepWhileStopping(int64_t nNowSeconds)
{
    // Counted from the planned end, not from the stop request: a recording stopped 60 seconds
    // early waits up to about 180 seconds. Setting the count to 0 lets this same call go on to
    // FinishStop.
    if (m_n64EndTime + kBufferGiveUpSeconds < nNowSeconds)
    {
        LogError(fmt::sprintf(" *** AudioRecorder::OnStopRecording - Error - Aborting due to negative 2 minutes "
                              "timeout. Buffers not returned by audio card = %d",
                              m_nBuffersAllocated));
        m_nBuffersAllocated = 0;
    }
    const int nId = m_pRecord->GetId();
    // m_bResetDone limits the reset to one per stop, however often this step repeats.
    if (!m_bResetDone && NowTick() - m_n64StopTick > kResetAfterMs)
    {
        Trace(fmt::sprintf("OnStopRecording About to call waveInReset for handle %d", nId));
        const int nResult = m_pRecord->Reset();
        Trace(fmt::sprintf("OnStopRecording waveInReset for handle %d returned %d", nId, nResult));
        m_bResetDone = true;
    }
    if (m_nBuffersAllocated > 0)
    {
        // Repeated until every buffer has come back through OnSoundData and been freed.
        Trace("OnStopRecording - Posting StopRecording message.");
        // Posting a message instead of looping here lets the thread handle the returned buffers in
        // between; a loop would wait for buffers that only this thread can free.
        PostStopAfter(1, kStopRepeatDelay);
        return;
    }
    FinishStop();
}

void CAudioRecorder::FinishStop()
{
    // Read first, because the stream is gone when the second trace needs the number.
    const int nId = m_pRecord->GetId();
    Trace(fmt::sprintf("OnStopRecording About to call waveInClose for handle %d", nId));
    m_pRecord.reset();
    Trace(fmt::sprintf("OnStopRecording waveInClose for handle %d returned %d", nId, kAudioNoError));
    // Buffers the device never gave back (the two-minute give-up) go with it.
    FreeAllBuffers();
    LogInputDevices();
    m_cRiffFile.Close();
    // Set after the file is closed, so an owner that sees AR_STATE_ENDED can open the finished
    // recording.
    SetState(AR_STATE_ENDED);
    Trace("OnStopRecording Posting WM_Quit to exit the recording thread.");
    EndThread();
}

// Called on the recorder's own thread, which can't join itself. It leaves its loop when it reaches
// the message, after the current handler has returned.
void CAudioRecorder::EndThread()
{
    m_queue.Post({WM_QUIT, 0, nullptr});
}

void CAudioRecorder::LogInputDevices()
{
    // The device names are fetched only when someone takes them.
    if (m_services.LogAudioInDevices)
        m_services.LogAudioInDevices(m_pTraceOwner, m_devices.GetInputDeviceNames());
}
