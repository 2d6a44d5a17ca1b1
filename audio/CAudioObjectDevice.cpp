// The device channel's device: opening it with its ring of buffers, refilling them on the
// user-interface thread, the device's "buffer done" callback, closing, and the volume.

#include "audio/CAudioObject.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CDecodeStream.h"
#include "audio/IAudioObjectOwner.h"
#include "audio/MetadataFiles.h"
#include "platform/PagesIn.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace
{
// The device's message for a finished buffer, as the traces name it.
constexpr int kWomDone = 0x3BD;
// Buffers a refill writes at most when the device holds a prefill's worth (see the refill).
constexpr int kRefillBuffersAtOnce = 4;
// The least a refill counts as a prefill's worth: the usual prefill's, some two seconds. A station
// that prefills fewer to start sooner still has its ring filled at the first refill.
constexpr int kTopUpFloorBuffers = 12;
// The least a start writes itself before a worker writes the rest of its first fill: the device
// plays it while the worker writes the rest, which takes a small part of that even behind the
// rests of fifty other starts. At least two buffers, so that the first one played back comes
// while the device still has one to play, and its refill, which waits for the rest, is in time.
constexpr int kFirstPartLeastBuffers = 2;
constexpr int64_t kFirstPartMs = 300;
} // namespace

int CAudioObject::BufferBytes() const
{
    // Frames per buffer: 32 KB of frames, or (for small frames at low rates) fewer.
    const int64_t frames = std::min<int64_t>(kBufferBytes / m_nBlockAlign,
                                             static_cast<int64_t>(m_nSampleRate) * m_nBlockAlign);
    return static_cast<int>(frames * m_nBlockAlign);
}

void CAudioObject::SetDevice(int nDevice)
{
    m_nDevice = nDevice;
    if (m_nDevice >= kNoDevice)
        m_spareBufferData.clear();
}

void CAudioObject::ReadyBuffers()
{
    try
    {
        for (size_t n = m_buffers.size() + m_spareBufferData.size(); n < static_cast<size_t>(m_nBuffers); ++n)
        {
            m_spareBufferData.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes));
            // A WAV cut is read into the ring by the kernel: its pages must be in for that too.
            ZeroPagesIn(m_spareBufferData.back().get(), kBufferBytes);
        }
    }
    catch (const std::bad_alloc&)
    {
        // The open makes what is missing, or plays with fewer.
    }
}

bool CAudioObject::IsSourceLive() const
{
    if (m_bUseBass)
        return m_hStream && m_hStream->IsActive();
    return m_cRiffFile.IsOpen();
}

bool CAudioObject::AudioOutOpenDevice()
{
    WriteTrace(fmt::sprintf("AudioOutOpenDevice Device: %d", DeviceNumberShown()));
    WriteTrace("AudioOutOpenDevice: Calling BASS_ChannelIsActive()\n");
    if (!IsSourceLive())
    {
        WriteTrace("ERROR:\tAudioOutOpenDevice - No\topen streams.");
        LogMMError(-1);
        return false;
    }
    if (m_hWaveOut)
    {
        WriteTrace("ERROR:\tAudioOutOpenDevice - Already something playing.");
        return true;
    }
    const WAVEFORMATEX& wfx = m_pFormat->wfx;
    const AUDIO_FORMAT format{wfx.nChannels, static_cast<int>(wfx.nSamplesPerSec), wfx.wBitsPerSample};
    int nResult = kAudioNoDriver;
    if (m_services.pDevices)
    {
        const auto open = [&]
        {
            return m_services.pDevices->OpenOutput(m_nDevice, format,
                                                   [this](AUDIO_BUFFER* pBuffer) { waveOutProc(pBuffer); }, &nResult);
        };
        m_hWaveOut = open();
        // A card may be held by a cut readied ahead; a start comes first.
        if (!m_hWaveOut && !m_bHeld && GiveUpHeldOutputs())
            m_hWaveOut = open();
    }
    if (!m_hWaveOut)
    {
        WriteTrace(fmt::sprintf("ERROR: AudioOutOpenDevice -\twaveOutOpen\tDevice: %d failed.", DeviceNumberShown()));
        LogMMError(nResult);
        return false;
    }
    m_hWaveOut->SetVolume(m_nVolume);

    const int nBytes = BufferBytes();
    m_buffers.clear();
    try
    {
        while (static_cast<int>(m_buffers.size()) < m_nBuffers)
        {
            auto pBuffer = std::make_unique<OUT_BUFFER>();
            if (m_spareBufferData.empty())
                pBuffer->data = std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes);
            else
            {
                pBuffer->data = std::move(m_spareBufferData.back());
                m_spareBufferData.pop_back();
            }
            pBuffer->header = {pBuffer->data.get(), static_cast<uint32_t>(nBytes), 0, nullptr};
            m_buffers.push_back(std::move(pBuffer));
        }
    }
    catch (const std::bad_alloc&)
    {
        // Fewer buffers than asked still play.
    }
    // Left over from a larger ring.
    m_spareBufferData.clear();
    if (m_buffers.empty())
    {
        WriteTrace("ERROR:\tAudioOutOpenDevice - Can't open\tbuffers.");
        LogMMError(-1);
        AudioOutCloseDevice();
        return false;
    }
    m_nBuffersAllocated = static_cast<int>(m_buffers.size());
    m_nBuffersQueued = 0;
    m_nNextBuffer = 0;
    return true;
}

void CAudioObject::AudioOutCloseDevice()
{
    if (!m_hWaveOut)
        return;
    WriteTrace(fmt::sprintf("AudioOutCloseDevice: Device: %d", DeviceNumberShown()));
    // The device goes first, so that no buffer is handed back while the buffers are freed.
    m_hWaveOut.reset();
    // The buffers' memory stays with the channel for its next cut: handed back and taken again,
    // each of its pages would be faulted in anew, which for a whole ring costs more than the
    // rest of a start, and on a round where many decks change cuts adds up past the tick.
    // A channel whose device was taken away meanwhile plays no next cut.
    while (!m_buffers.empty())
    {
        if (m_nDevice < kNoDevice)
            m_spareBufferData.push_back(std::move(m_buffers.back()->data));
        m_buffers.pop_back();
    }
    m_nBuffersAllocated = 0;
    m_arrLeftLevels.clear();
    m_arrRightLevels.clear();
}

bool CAudioObject::AudioOutFillBuffers(int requestCode)
{
    // A refill goes on from where the rest of the first fill ends, in the ring's order.
    FinishFillJob(false);
    const bool bRestRefused = std::exchange(m_bFillRefused, false);
    m_n64LastFillTick = static_cast<int64_t>(NowTick());
    WriteTrace(fmt::sprintf("AudioOutFillBuffers: Device: %d, n64Now: %d", DeviceNumberShown(),
                            static_cast<long long>(NowTick())));
    if (!(m_nState & AO_PLAYING))
    {
        WriteTrace("ERROR:\tAudioOutFillBuffers: No audio playing.");
        return true;
    }
    // A held channel's device has started nothing, so only its prefill writes to it.
    if (m_bHeld && requestCode != kRequestPrefill)
        return true;
    m_bFilling = true;
    // With the device holding a prefill's worth, a refill tops up a few buffers at a time: the
    // device hands one back in some 190 ms, far slower than a few fill, and channels started
    // together then do not all decode the rest of their cuts on the same tick. With less, it
    // fills every free buffer.
    const bool bTopUp = requestCode == kRequestRefill &&
                        m_nBuffersQueued >= std::max(m_services.nBuffersInitiallyRead, kTopUpFloorBuffers);
    // A buffer refused while a worker wrote is told here, as one refused by this refill.
    const WRITTEN written =
        bRestRefused ? WRITTEN::kRefused : WriteBuffers(requestCode, m_nPrefillBudget, bTopUp, nullptr);
    m_bPrefillPending = written == WRITTEN::kBudget;
    if (written == WRITTEN::kRefused)
    {
        WriteTrace("ERROR:\tAudioOutFillBuffers\t- Write\terror.");
        LogMMError(kAudioInvalidParam);
        m_bFilling = false;
        return false;
    }
    if (m_nBuffersQueued == 0 && !m_bPrefillPending)
    {
        Post(m_nFillInBufMessage);
        if (m_bUseBass)
            SettleDecodedLength();
    }
    m_bFilling = false;
    return true;
}

CAudioObject::WRITTEN CAudioObject::WriteBuffers(int requestCode, int nBudget, bool bTopUp,
                                                 const std::atomic<bool>* pCancel)
{
    const uint32_t nBufferFrames = static_cast<uint32_t>(BufferBytes() / m_nBlockAlign);
    int nWritten = 0;
    while (m_hWaveOut && m_nBuffersQueued < m_nBuffersAllocated)
    {
        if (!(m_nState & AO_PLAYING) || m_lEndSample <= m_n64Position || (pCancel && *pCancel))
            break;
        if (requestCode == kRequestPrefill && nWritten >= nBudget)
            return WRITTEN::kBudget;
        if (bTopUp && nWritten >= kRefillBuffersAtOnce)
            break;
        const uint32_t nFrames = static_cast<uint32_t>(std::min<int64_t>(m_lEndSample - m_n64Position, nBufferFrames));
        OUT_BUFFER& buffer = *m_buffers[static_cast<size_t>(m_nNextBuffer)];
        const int64_t got = ReadSource(buffer, nFrames * static_cast<uint32_t>(m_nBlockAlign));
        if (got < 0)
            break;
        if (got == 0)
        {
            // The data ended early: with the device nearly empty the end is reached now, so
            // that the next refill reports it.
            if (m_nBuffersQueued < 2)
                m_n64Position = m_lEndSample;
            break;
        }
        buffer.header.nBufferLength = static_cast<uint32_t>(got);
        const int64_t nFirstFrame = m_n64Position;
        m_n64Position += got / m_nBlockAlign;
        ComputeLevels(buffer.data.get(), static_cast<uint32_t>(got), nFirstFrame);
        // Counted before the device has it, since the device may hand it back at once.
        ++m_nBuffersQueued;
        if (!m_hWaveOut->AddBuffer(&buffer.header))
        {
            --m_nBuffersQueued;
            return WRITTEN::kRefused;
        }
        m_nNextBuffer = (m_nNextBuffer + 1) % m_nBuffersAllocated;
        ++nWritten;
        if (requestCode == kRequestPrefill && m_nBuffersQueued > m_services.nBuffersInitiallyRead)
            break;
    }
    return WRITTEN::kAll;
}

int CAudioObject::FirstPartBuffers() const
{
    if (!m_services.pFillWorkers || !m_bUseBass || m_bHeld || m_nPrefillBudget != kMaxBuffers)
        return 0;
    // Whole buffers of at least kFirstPartMs at the cut's own rate and frame size.
    const int64_t nBytes = static_cast<int64_t>(m_nSampleRate) * m_nBlockAlign * kFirstPartMs / 1000;
    const int64_t nBuffers = std::max<int64_t>(kFirstPartLeastBuffers, (nBytes + BufferBytes() - 1) / BufferBytes());
    const int nWholeFill = std::min(m_services.nBuffersInitiallyRead + 1, m_nBuffersAllocated);
    return nBuffers < nWholeFill ? static_cast<int>(nBuffers) : 0;
}

void CAudioObject::StartFillJob()
{
    m_bFillRefused = false;
    m_pFillJob = m_services.pFillWorkers->Submit([this](const std::atomic<bool>& bCancel) {
        m_bFillRefused = WriteBuffers(kRequestPrefill, kMaxBuffers, false, &bCancel) == WRITTEN::kRefused;
    });
}

void CAudioObject::FinishFillJob(bool bCancel)
{
    if (m_pFillJob)
    {
        m_services.pFillWorkers->Finish(*m_pFillJob, bCancel);
        m_pFillJob.reset();
    }
    // A cut let go takes its refused buffer with it, also when a poll of its levels ended the
    // job before: the next cut's start must not fail for it.
    if (bCancel)
        m_bFillRefused = false;
}

void CAudioObject::ListHeld(bool bListed)
{
    // Only a listed channel touches the list, so that one never held needs none at its end.
    if (!m_services.pHeldOutputs || bListed == m_bHeldListed)
        return;
    m_bHeldListed = bListed;
    std::vector<CAudioObject*>& channels = m_services.pHeldOutputs->channels;
    if (bListed)
        channels.push_back(this);
    else
        std::erase(channels, this);
}

bool CAudioObject::GiveUpHeldOutputs()
{
    if (!m_services.pHeldOutputs || m_services.pHeldOutputs->channels.empty())
        return false;
    const std::vector<CAudioObject*> held = std::exchange(m_services.pHeldOutputs->channels, {});
    for (CAudioObject* pHeld : held)
    {
        pHeld->m_bHeldListed = false;
        pHeld->WriteTrace("AudioOutOpenDevice: readied cut given up for another start");
        pHeld->Eject();
    }
    return true;
}

int64_t CAudioObject::ReadSource(OUT_BUFFER& buffer, uint32_t nBytes)
{
    if (!m_bUseBass)
    {
        const uint32_t got = m_cRiffFile.ReadData(buffer.data.get(), nBytes);
        if (got == 0)
            WriteTrace(fmt::sprintf("AudioOutFillBuffers: !m_bUseBass m_cRiffFile.ReadData lRead: %d", got));
        return got;
    }
    if (!m_hStream || !m_hStream->IsActive())
        return -1;
    return m_hStream->GetData(buffer.data.get(), nBytes);
}

void CAudioObject::SettleDecodedLength()
{
    const META_FILE_STATUS status = QueryFileStatus(m_strFile);
    if (m_lEndSample == m_n64Position && m_pHeader && m_pHeader->FileDate == status.time &&
        m_pHeader->FileSize == status.size)
        return;
    m_lEndSample = static_cast<int32_t>(m_n64Position);
    if (!m_pHeader)
        return;
    CAudioFileHeader& header = *m_pHeader;
    header.LengthInSamples = static_cast<int32_t>(m_n64Position);
    header.LengthInMS = m_n64Position * 1000 / m_nSampleRate;
    header.LengthSeconds = static_cast<int32_t>((header.LengthInMS + 500) / 1000);
    header.FileDate = status.time;
    header.FileSize = status.size;
    header.Write(m_strFile, false,
                 m_services.pHeaderCache ? m_services.pHeaderCache->GetMetadataSettings() : AUDIO_METADATA_SETTINGS{});
}

void CAudioObject::waveOutProc(AUDIO_BUFFER* pBuffer)
{
    const auto nBuffer = static_cast<int>(reinterpret_cast<uintptr_t>(pBuffer) & 0x7FFFFFFF);
    WriteTrace(fmt::sprintf("waveOutProc: hWaveOut: %d, uiMsg: %d, dwParam1: %d, dwParam2: %d", m_nIdentifier,
                            kWomDone, nBuffer, 0));
    WriteTrace("waveOutProc Get Status Flag.");
    if (!(m_nState & (AO_PLAYING | AO_LOADED)))
    {
        WriteTrace("waveOutProc ERROR: Data message received, but audio not playing.");
        WriteTrace(fmt::sprintf(
            "waveOutProc Unknown data message: hWaveOut: %d, uiMsg: %d, dwInstance: %d, dwParam1: %d, dwParam2: %d",
            m_nIdentifier, kWomDone, m_nIdentifier, nBuffer, 0));
        return;
    }
    --m_nBuffersQueued;
    WriteTrace(fmt::sprintf("waveOutProc Posting known data message: pAudioObject->m_nIdentifier: %d, hWaveOut: %d, "
                            "uiMsg: %d, dwInstance: %d, dwParam1: %d, dwParam2: %d",
                            m_nIdentifier, m_nIdentifier, kWomDone, m_nIdentifier, nBuffer, 0));
    WriteTrace(fmt::sprintf("waveOutProc pAudioObject->m_hwnd: %d, pAudioObject->m_nFillOutBufMessage: %d",
                            m_hwnd ? 1 : 0, m_nFillOutBufMessage));
    Post(m_nFillOutBufMessage);
    WriteTrace("waveOutProc End.");
}

bool CAudioObject::SupportsVolume()
{
    return SupportsVolume(m_nDevice);
}

bool CAudioObject::SupportsVolume(int nDevice)
{
    // Every output plays at a volume of its own.
    return nDevice >= 0 && nDevice < static_cast<int>(m_arrOutputDevices.size());
}

void CAudioObject::SetVolume(int left, int right)
{
    // Kept for the device, so that a volume set before the device opens (a silent start) holds.
    m_nVolume = (static_cast<uint32_t>(left) & 0xFFFF) | ((static_cast<uint32_t>(right) & 0xFFFF) << 16);
    if (m_hWaveOut)
        m_hWaveOut->SetVolume(m_nVolume);
}
