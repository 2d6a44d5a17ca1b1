/*
 * Lists the machine's audio devices and opens input and output streams on them by position in the
 * list. The probe's result is cached in m_probed under m_lock, and ListDevices filters it by
 * direction for the name lists, the opens and the volume query. Input streams are implemented
 * here: RtAudio's thread calls Callback, which writes frames into the queued buffers while the
 * owner starts and stops the capture, both sides meeting at the stream's own lock. Output streams
 * are only created here and do their work in CRtAudioOutputStream.
 */
#include "platform/CRtAudioDevices.h"

#include "platform/AudioLibraryErrors.h"
#include "platform/CAudioBufferQueue.h"
#include "platform/CRtAudioOutputStream.h"
#include "platform/RtAudioApi.h"

#include <RtAudio.h>

#include <atomic>

namespace
{
// Shared by inputs and outputs, so that their ids do not collide; a stream that fails to open uses
// one up too.
std::atomic<int> g_nNextStreamId{1};

// One open RtAudio input; RtAudio's own thread delivers the frames.
class CRtAudioInputStream : public IAudioStream
{
public:
    CRtAudioInputStream(RtAudio::Api api, AUDIO_FORMAT format, AudioBufferDone onDone)
        : m_audio(api), m_format(format), m_queue(std::move(onDone)), m_nId(g_nNextStreamId++)
    {
        m_audio.showWarnings(false);
    }

    // Callback works on this object through a bare pointer, so the stream must be closed before
    // the members go: m_audio is declared first and would otherwise be destroyed last, after the
    // lock and the queue. Errors are swallowed because an exception must not leave a destructor.
    ~CRtAudioInputStream() override
    {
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

    int Open(unsigned nDeviceId)
    {
        RtAudio::StreamParameters input;
        input.deviceId = nDeviceId;
        input.nChannels = static_cast<unsigned>(m_format.nChannels);
        // 20 ms periods: short enough for the level meters, long enough for a busy machine.
        unsigned nFrames = static_cast<unsigned>(m_format.nSamplesPerSec / 50);
        try
        {
            // RtAudio may change nFrames to a size the device can do; Callback goes by the count
            // it is handed each time.
            m_audio.openStream(nullptr, &input, RTAUDIO_SINT16, static_cast<unsigned>(m_format.nSamplesPerSec),
                               &nFrames, &CRtAudioInputStream::Callback, this);
        }
        catch (const RtAudioError& error)
        {
            return RtAudioResultOf(error);
        }
        return kAudioNoError;
    }

    bool AddBuffer(AUDIO_BUFFER* pBuffer) override
    {
        if (!pBuffer || !pBuffer->pData)
            return false;
        std::lock_guard guard(m_lock);
        m_queue.Add(pBuffer);
        return true;
    }

    int Start() override
    {
        {
            std::lock_guard guard(m_lock);
            // Set before the stream starts, so that the first frames delivered are kept; a failed
            // start takes it back.
            m_bCapturing = true;
        }
        try
        {
            if (!m_audio.isStreamRunning())
                m_audio.startStream();
        }
        catch (const RtAudioError& error)
        {
            std::lock_guard guard(m_lock);
            m_bCapturing = false;
            return RtAudioResultOf(error);
        }
        return kAudioNoError;
    }

    int Stop() override
    {
        {
            std::lock_guard guard(m_lock);
            // From here on Callback drops its frames, even if stopping the stream fails.
            m_bCapturing = false;
        }
        // Not under the lock: stopping waits for a callback that may be waiting for it.
        try
        {
            if (m_audio.isStreamRunning())
                m_audio.stopStream();
        }
        catch (const RtAudioError&)
        {
        }
        std::lock_guard guard(m_lock);
        m_queue.ReturnPartial();
        return kAudioNoError;
    }

    int Reset() override
    {
        // Comes before the lock is taken: Stop locks the same mutex, which one thread cannot lock
        // twice.
        Stop();
        std::lock_guard guard(m_lock);
        m_queue.ReturnAll();
        return kAudioNoError;
    }

    int GetId() const override { return m_nId; }

private:
    static int Callback(void*, void* pInput, unsigned nFrames, double, RtAudioStreamStatus, void* pUser)
    {
        auto* pStream = static_cast<CRtAudioInputStream*>(pUser);
        std::lock_guard guard(pStream->m_lock);
        if (pStream->m_bCapturing && pInput)
            pStream->m_queue.Write(static_cast<const uint8_t*>(pInput),
                                   static_cast<size_t>(nFrames) * pStream->m_format.BlockAlign());
        // Zero tells RtAudio to keep the stream going.
        return 0;
    }

    RtAudio m_audio;
    AUDIO_FORMAT m_format;
    // Guards the queue and m_bCapturing, which RtAudio's thread uses as well.
    std::mutex m_lock;
    CAudioBufferQueue m_queue;
    bool m_bCapturing = false;
    int m_nId;
};
} // namespace

CRtAudioDevices::CRtAudioDevices() : CRtAudioDevices(ProbeRtAudioDevices)
{
}

CRtAudioDevices::CRtAudioDevices(Probe probe) : m_probe(std::move(probe))
{
    // ALSA's complaints while probing a machine without a sound card belong in the audio trace,
    // not on the terminal.
    RouteAudioLibraryErrors();
}

CRtAudioDevices::~CRtAudioDevices() = default;

void CRtAudioDevices::RefreshDevices()
{
    // Drops the cached list only; the next listing or open probes again, and positions handed out
    // before may then mean other devices.
    std::lock_guard guard(m_lock);
    m_probed.reset();
}

std::vector<CRtAudioDevices::DEVICE> CRtAudioDevices::ListDevices(bool bOutputs)
{
    // An empty probe function gives an empty list, which is cached like any other result.
    if (!m_probed)
        m_probed = m_probe ? m_probe() : std::vector<DEVICE>{};
    std::vector<DEVICE> devices;
    // Positions count within one direction: with a microphone first and a two-way card second, the
    // card is input 1 but output 0.
    for (const DEVICE& device : *m_probed)
        if ((bOutputs ? device.nOutputChannels : device.nInputChannels) > 0)
            devices.push_back(device);
    return devices;
}

std::vector<std::string> CRtAudioDevices::GetInputDeviceNames()
{
    std::lock_guard guard(m_lock);
    std::vector<std::string> names;
    for (const DEVICE& device : ListDevices(false))
        names.push_back(device.strName);
    return names;
}

std::unique_ptr<IAudioStream> CRtAudioDevices::OpenInput(int nDevice, const AUDIO_FORMAT& format,
                                                         AudioBufferDone onDone, int* pResult)
{
    std::lock_guard guard(m_lock);
    int nResult = kAudioNoError;
    std::unique_ptr<IAudioStream> pOpened;
    // Uses the same filter and order as GetInputDeviceNames, so until a refresh a position in its
    // list is a valid number here.
    const std::vector<DEVICE> inputs = ListDevices(false);
    if (nDevice < 0 || nDevice >= static_cast<int>(inputs.size()))
        nResult = kAudioBadDeviceId;
    else if (format.nBitsPerSample != 16 || format.nChannels < 1 || format.nSamplesPerSec < 1)
        nResult = kAudioBadFormat;
    else
    {
        const DEVICE& device = inputs[static_cast<size_t>(nDevice)];
        const auto api = static_cast<RtAudio::Api>(device.nApi);
        auto pStream = std::make_unique<CRtAudioInputStream>(api, format, std::move(onDone));
        // A stream that fails to open is destroyed at the end of this block, and the caller gets
        // null, with the error in pResult if it passed one.
        nResult = pStream->Open(device.nId);
        if (nResult == kAudioNoError)
            pOpened = std::move(pStream);
    }
    if (pResult)
        *pResult = nResult;
    return pOpened;
}

std::vector<std::string> CRtAudioDevices::GetOutputDeviceNames()
{
    std::lock_guard guard(m_lock);
    std::vector<std::string> names;
    for (const DEVICE& device : ListDevices(true))
        names.push_back(device.strName);
    return names;
}

// Works as OpenInput does, but takes 8-bit samples as well as 16-bit ones, since the output stream
// converts them on their way to the card.
std::unique_ptr<IAudioOutputStream> CRtAudioDevices::OpenOutput(int nDevice, const AUDIO_FORMAT& format,
                                                                AudioBufferDone onDone, int* pResult)
{
    std::lock_guard guard(m_lock);
    int nResult = kAudioNoError;
    std::unique_ptr<IAudioOutputStream> pOpened;
    const std::vector<DEVICE> outputs = ListDevices(true);
    if (nDevice < 0 || nDevice >= static_cast<int>(outputs.size()))
        nResult = kAudioBadDeviceId;
    else if ((format.nBitsPerSample != 8 && format.nBitsPerSample != 16) || format.nChannels < 1 ||
             format.nSamplesPerSec < 1)
        nResult = kAudioBadFormat;
    else
    {
        const DEVICE& device = outputs[static_cast<size_t>(nDevice)];
        const auto api = static_cast<RtAudio::Api>(device.nApi);
        auto pStream = std::make_unique<CRtAudioOutputStream>(api, format, std::move(onDone), g_nNextStreamId++);
        nResult = pStream->Open(device.nId);
        if (nResult == kAudioNoError)
            pOpened = std::move(pStream);
    }
    if (pResult)
        *pResult = nResult;
    return pOpened;
}

bool CRtAudioDevices::GetOutputVolume(int nDevice, uint32_t* pVolume)
{
    std::lock_guard guard(m_lock);
    // The list serves only to tell whether the device exists; asking may set off the first probe.
    if (nDevice < 0 || nDevice >= static_cast<int>(ListDevices(true).size()))
        return false;
    // The card's mixer level is the system's own business; the program's volume is the streams'.
    if (pVolume)
        *pVolume = kAudioFullVolume;
    return true;
}
