/*
 * Feeds queued buffers to a sound card through RtAudio and turns RtAudio's errors into the
 * program's result codes. AddBuffer fills the queue; RtAudio's thread calls Callback, whose Fill
 * empties it into the card's memory, with m_lock between the two sides. Open must succeed before
 * Start can. Stop and Reset leave the card running and just have it play silence.
 */
#include "platform/CRtAudioOutputStream.h"

#include "platform/AudioVolume.h"

#include <cstring>

int RtAudioResultOf(const RtAudioError& error)
{
    switch (error.getType())
    {
    case RtAudioError::NO_DEVICES_FOUND:
        return kAudioNoDriver;
    case RtAudioError::INVALID_DEVICE:
        return kAudioBadDeviceId;
    case RtAudioError::MEMORY_ERROR:
        return kAudioNoMemory;
    case RtAudioError::INVALID_PARAMETER:
        return kAudioBadFormat;
    // Other types end up here, driver and system errors included.
    default:
        return kAudioAllocated;
    }
}

CRtAudioOutputStream::CRtAudioOutputStream(RtAudio::Api api, AUDIO_FORMAT format, AudioBufferDone onDone, int nId)
    : m_audio(api), m_format(format), m_queue(std::move(onDone)), m_nId(nId)
{
    m_audio.showWarnings(false);
}

CRtAudioOutputStream::~CRtAudioOutputStream()
{
    // The stream is closed before the members go, since Callback uses this object through a bare
    // pointer; no exception may leave a destructor.
    try
    {
        if (m_audio.isStreamRunning())
            m_audio.abortStream();
        if (m_audio.isStreamOpen())
            m_audio.closeStream();
    }
    catch (const RtAudioError&)
    {
    }
}

int CRtAudioOutputStream::Open(unsigned nDeviceId)
{
    RtAudio::StreamParameters output;
    output.deviceId = nDeviceId;
    output.nChannels = static_cast<unsigned>(m_format.nChannels);
    // 20 ms periods, as for inputs.
    unsigned nFrames = static_cast<unsigned>(m_format.nSamplesPerSec / 50);
    // RtAudio has no unsigned 8-bit format, hence the signed one, to which Fill converts.
    const RtAudioFormat sampleFormat = m_format.nBitsPerSample == 8 ? RTAUDIO_SINT8 : RTAUDIO_SINT16;
    try
    {
        m_audio.openStream(&output, nullptr, sampleFormat, static_cast<unsigned>(m_format.nSamplesPerSec), &nFrames,
                           &CRtAudioOutputStream::Callback, this);
    }
    catch (const RtAudioError& error)
    {
        return RtAudioResultOf(error);
    }
    return kAudioNoError;
}

bool CRtAudioOutputStream::AddBuffer(AUDIO_BUFFER* pBuffer)
{
    if (!pBuffer || !pBuffer->pData)
        return false;
    std::lock_guard guard(m_lock);
    m_queue.Add(pBuffer);
    return true;
}

int CRtAudioOutputStream::Start()
{
    {
        std::lock_guard guard(m_lock);
        m_bRunning = true;
    }
    // The card runs from the first start on; pausing only stops taking frames from the buffers.
    try
    {
        // After a Stop the stream is still running, so a second Start only sets the flag.
        if (!m_audio.isStreamRunning())
            m_audio.startStream();
    }
    catch (const RtAudioError& error)
    {
        std::lock_guard guard(m_lock);
        m_bRunning = false;
        return RtAudioResultOf(error);
    }
    return kAudioNoError;
}

int CRtAudioOutputStream::Stop()
{
    std::lock_guard guard(m_lock);
    // Queued buffers stay where they are, and the next Start goes on from there.
    m_bRunning = false;
    return kAudioNoError;
}

int CRtAudioOutputStream::Reset()
{
    std::lock_guard guard(m_lock);
    m_bRunning = false;
    // The count of played frames is not cleared with the queue.
    m_queue.ReturnAll();
    return kAudioNoError;
}

int64_t CRtAudioOutputStream::GetPlayedFrames() const
{
    std::lock_guard guard(m_lock);
    return m_nPlayedFrames;
}

void CRtAudioOutputStream::SetVolume(uint32_t nVolume)
{
    std::lock_guard guard(m_lock);
    m_nVolume = nVolume;
}

int CRtAudioOutputStream::Callback(void* pOutput, void*, unsigned nFrames, double, RtAudioStreamStatus, void* pUser)
{
    if (pOutput)
        static_cast<CRtAudioOutputStream*>(pUser)->Fill(static_cast<uint8_t*>(pOutput), nFrames);
    return 0;
}

void CRtAudioOutputStream::Fill(uint8_t* pOut, unsigned nFrames)
{
    const size_t nAlign = static_cast<size_t>(m_format.BlockAlign());
    const size_t nBytes = nFrames * nAlign;
    // Stays 0 while paused, which makes the whole period silent.
    size_t got = 0;
    {
        std::lock_guard guard(m_lock);
        if (m_bRunning)
        {
            got = m_queue.Read(pOut, nBytes);
            // The volume comes before the sign change below, while the samples still have the
            // layout m_format describes.
            ApplyAudioVolume(pOut, got, m_format, m_nVolume);
            m_nPlayedFrames += static_cast<int64_t>(got / nAlign);
        }
    }
    if (m_format.nBitsPerSample == 8)
    {
        // WAV's 8-bit samples are unsigned; the card takes them signed.
        for (size_t n = 0; n < got; ++n)
            pOut[n] ^= 0x80;
    }
    // Zero is silence in both signed formats, so the rest is cleared without a sign change. With
    // 882 stereo 16-bit frames, 3528 bytes, and 1000 bytes read, 2528 are cleared.
    std::memset(pOut + got, 0, nBytes - got);
}
