/*
 * Plays queued buffers into a record instead of a sound card, driven by a virtual clock in the
 * shared state. Once Start has marked a run, Pump turns elapsed clock time into a frame count, and
 * PlayChunk takes that many frames from the queue, applies the volume and passes them to the sink
 * or the record. AddBuffer, Start and the other control calls take the state's lock themselves,
 * while Pump and PlayChunk expect it held.
 */
#include "platform/CNullOutputStream.h"

#include "platform/AudioVolume.h"

#include <algorithm>

namespace
{
// Frames played at a time while the clock catches up.
constexpr int64_t kChunkFrames = 4096;
} // namespace

CNullOutputStream::CNullOutputStream(std::shared_ptr<CNullAudioDevices::State> pState,
                                     const AUDIO_FORMAT& format, AudioBufferDone onDone, int nId)
    : m_pState(std::move(pState)), m_pRecord(std::make_shared<NULL_OUTPUT_RECORD>()), m_format(format),
      m_queue(std::move(onDone)), m_nId(nId)
{
    m_pRecord->nStreamId = nId;
    m_pRecord->format = format;
    m_pRecord->nOpenedAtMs = m_pState->nClockMs;
    m_pState->outputRecords.push_back(m_pRecord);
}

CNullOutputStream::~CNullOutputStream()
{
    // The state lists its outputs by plain pointer, so this one must leave the list before its
    // memory goes.
    std::lock_guard guard(m_pState->lock);
    auto& outputs = m_pState->outputs;
    outputs.erase(std::remove(outputs.begin(), outputs.end(), this), outputs.end());
    m_pRecord->bOpen = false;
    // The sink has had what it played: a program that runs for days keeps no record per cut.
    if (m_pState->playedSink)
        std::erase(m_pState->outputRecords, m_pRecord);
}

bool CNullOutputStream::AddBuffer(AUDIO_BUFFER* pBuffer)
{
    if (!pBuffer || !pBuffer->pData)
        return false;
    std::lock_guard guard(m_pState->lock);
    // A negative count sets no limit. A count of 2 accepts two buffers, refuses the third and,
    // having dropped to -1, accepts those after it.
    if (m_pState->nAcceptBuffers >= 0 && m_pState->nAcceptBuffers-- == 0)
        return false;
    m_pRecord->bufferLengths.push_back(pBuffer->nBufferLength);
    m_queue.Add(pBuffer);
    m_pRecord->nQueued = static_cast<int>(m_queue.GetCount());
    return true;
}

int CNullOutputStream::Start()
{
    std::lock_guard guard(m_pState->lock);
    // A second Start during a run keeps the run's origin; a restart after Stop counts from the
    // present clock, so paused time plays nothing.
    if (!m_bRunning)
    {
        m_bRunning = true;
        m_nRunStartMs = m_pState->nClockMs;
        m_nRunFrames = 0;
    }
    return kAudioNoError;
}

int CNullOutputStream::Stop()
{
    std::lock_guard guard(m_pState->lock);
    m_bRunning = false;
    return kAudioNoError;
}

int CNullOutputStream::Reset()
{
    std::lock_guard guard(m_pState->lock);
    m_bRunning = false;
    // Silence before a reset must not count as a gap when new buffers play later.
    m_nPendingSilence = 0;
    m_queue.ReturnAll();
    m_pRecord->nQueued = 0;
    return kAudioNoError;
}

int64_t CNullOutputStream::GetPlayedFrames() const
{
    std::lock_guard guard(m_pState->lock);
    return m_nPlayedFrames;
}

void CNullOutputStream::SetVolume(uint32_t nVolume)
{
    std::lock_guard guard(m_pState->lock);
    m_nVolume = nVolume;
}

void CNullOutputStream::Pump()
{
    if (!m_bRunning)
        return;
    // Counting from the run's start keeps rounding from adding up: at 11025 frames a second, 1 ms
    // gives 11 frames, yet 100 ms gives 1102, not 1100.
    const int64_t nTarget = (m_pState->nClockMs - m_nRunStartMs) * m_format.nSamplesPerSec / 1000;
    while (m_nRunFrames < nTarget)
    {
        const int64_t nFrames = std::min(nTarget - m_nRunFrames, kChunkFrames);
        PlayChunk(nFrames);
        m_nRunFrames += nFrames;
    }
    m_pRecord->nQueued = static_cast<int>(m_queue.GetCount());
}

void CNullOutputStream::PlayChunk(int64_t nFrames)
{
    const int64_t nAlign = m_format.BlockAlign();
    m_chunk.resize(static_cast<size_t>(nFrames * nAlign));
    const size_t got = m_queue.Read(m_chunk.data(), m_chunk.size());
    // A frame cut short counts as played: 5 bytes at 4 bytes a frame make 2 frames.
    const int64_t nGotFrames = (static_cast<int64_t>(got) + nAlign - 1) / nAlign;
    NULL_OUTPUT_RECORD& record = *m_pRecord;
    if (got > 0)
    {
        if (record.dStartMs < 0)
            record.dStartMs = static_cast<double>(m_nRunStartMs) +
                              static_cast<double>(m_nRunFrames) * 1000.0 / m_format.nSamplesPerSec;
        // Silence becomes a gap only once sound follows it, so the quiet after the last buffer is
        // not counted.
        record.nGapFrames += m_nPendingSilence;
        m_nPendingSilence = 0;
        ApplyAudioVolume(m_chunk.data(), got, m_format, m_nVolume);
        // The byte count grows only after this, so the sink receives this piece's offset. The span
        // points into m_chunk, which the next call overwrites.
        if (m_pState->playedSink)
            m_pState->playedSink(record, record.nPlayedBytes, std::span<const uint8_t>(m_chunk.data(), got));
        else
            record.played.insert(record.played.end(), m_chunk.begin(), m_chunk.begin() + static_cast<ptrdiff_t>(got));
        record.nPlayedBytes += static_cast<int64_t>(got);
        m_nPlayedFrames += nGotFrames;
    }
    // Silence before the first frame is the start's own; only gaps after it count.
    if (record.dStartMs >= 0)
        m_nPendingSilence += nFrames - nGotFrames;
}
