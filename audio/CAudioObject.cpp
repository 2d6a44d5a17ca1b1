// The device channel's life: construction, its settings, loading a file and letting it go.

#include "audio/CAudioObject.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CDecodeStream.h"
#include "audio/IAudioObjectOwner.h"
#include "audio/IHdRadioPsdSender.h"
#include "audio/ProbeStream.h"
#include "core/files/CFTPFile.h"
#include "core/TextEncodings.h"
#include "core/TickCount.h"

#include <fmt/printf.h>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace
{
// How long the header from the metadata cache may be before the file is checked again.
constexpr int64_t kOpenHeaderAgeMs = 10;
// The least time between two hand-backs of freed memory by one channel.
constexpr uint64_t kReturnFreedMemoryEveryMs = 60 * 1000;

// The rate a required-rate setting stands for.
int NormalizeRate(int nRate)
{
    switch (nRate)
    {
    case 8:
    case 8000:
        return 8000;
    case 16:
    case 16000:
        return 16000;
    case 32:
    case 32000:
        return 32000;
    case 44:
    case 44000:
    case 44100:
        return 44100;
    case 48:
    case 48000:
        return 48000;
    default:
        return 22050;
    }
}

// The text after the last ".".
std::string ExtensionOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}
} // namespace

CAudioObject::CAudioObject(unsigned nFillInBufMessage, unsigned nFillOutBufMessage, int nIdentifier,
                           AUDIO_CHANNEL_SERVICES services)
    : m_services(std::move(services)), m_cRiffFile(m_services.bTruncateToFileSize),
      m_pFormat(std::make_unique<WAVE_FORMAT_RECORD>()), m_nFillInBufMessage(nFillInBufMessage),
      m_nFillOutBufMessage(nFillOutBufMessage), m_nIdentifier(nIdentifier), m_pTrace(m_services.pTrace)
{
    if (!m_services.TickMs)
        m_services.TickMs = [] { return GetTickCount64Ms(); };
    if (!m_services.ReadCounter || m_services.nCounterFrequency <= 0)
    {
        m_services.ReadCounter = []
        {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
        };
        m_services.nCounterFrequency = 1000000;
    }
    m_n64CounterFrequency = m_services.nCounterFrequency;
    RefreshOutputDevices(false);
    RefreshInputDevices(false);
}

CAudioObject::~CAudioObject()
{
    WriteTrace(fmt::sprintf("~CAudioObject Device: %d", DeviceNumberShown()));
    Stop();
    Eject();
    WriteTrace(fmt::sprintf("~CAudioObject End Device: %d", DeviceNumberShown()));
}

void CAudioObject::SetBufferCount(int n)
{
    m_nBuffers = (n == 64 || n == 96 || n == 128) ? n : 32;
}

void CAudioObject::SetRequiredSampleRate(bool bCheck, int nRate)
{
    m_bCheckSampleRate = bCheck;
    m_nRequiredSampleRate = bCheck ? NormalizeRate(nRate) : nRate;
}

bool CAudioObject::IsWaveLoaded()
{
    WriteTrace(fmt::sprintf("IsWaveLoaded Device: %d", DeviceNumberShown()));
    return (ShownState() & AO_LOADED) != 0;
}

bool CAudioObject::Open(const std::string& path)
{
    WriteTrace(fmt::sprintf("Open Device: %d", DeviceNumberShown()));
    // A worker still writing the last cut's first fill stops before anything of it changes.
    FinishFillJob(true);
    m_nState = 0;
    // Named first, so that a status text of a failed open names this file.
    m_strFile = path;
    if (!CFTPFile().FileExists(path))
    {
        Eject();
        return false;
    }
    // Readying a cut ahead leaves the cache's entry as it was: the start looks the file up anew.
    CAudioFileHeaderCache* pCache = m_services.pHeaderCache;
    m_pHeader = pCache && m_bHeld ? pCache->FindCached(path) : nullptr;
    if (!m_pHeader && pCache)
        m_pHeader = pCache->GetHeader(path, kOpenHeaderAgeMs);
    if (m_pHeader && m_services.pPsdSender && !m_bHeld)
        m_services.pPsdSender->SendHdRadioPsd(*m_pHeader);
    m_bUseBass = IsDecoded(path, m_pHeader.get());
    if (!(m_bUseBass ? OpenDecoded(path) : OpenWave(path)))
    {
        Eject();
        return false;
    }
    // A held channel's cut is not in use yet: its header ages in the cache as an idle one's does.
    if (m_pHeader && !m_bHeld)
        ++m_pHeader->InUseCount;
    m_nState |= AO_LOADED;
    if (m_bCheckSampleRate && m_nSampleRate != m_nRequiredSampleRate)
    {
        SetStatusText("BAD SAMPLE\tRATE");
        WriteTrace("ERROR:\tOpen - Bad sample rate.");
        LogMMError(-1);
        Eject();
        return false;
    }
    return true;
}

bool CAudioObject::IsDecoded(const std::string& path, const CAudioFileHeader* pHeader)
{
    return IsAudioExtensionEx(ExtensionOf(path)) || (pHeader && pHeader->IsCompressed);
}

bool CAudioObject::IsHeldReadAsNow()
{
    if (!m_bHeld)
        return false;
    // The look-up of an open, which the start repeats.
    const std::shared_ptr<CAudioFileHeader> pHeader =
        m_services.pHeaderCache ? m_services.pHeaderCache->GetHeader(m_strFile, kOpenHeaderAgeMs) : nullptr;
    return m_bUseBass == IsDecoded(m_strFile, pHeader.get());
}

bool CAudioObject::EndHeld()
{
    m_bHeld = false;
    ListHeld(false);
    // The header as the start has just looked it up, counted in use from now.
    if (m_services.pHeaderCache)
        if (std::shared_ptr<CAudioFileHeader> pHeader = m_services.pHeaderCache->GetHeader(m_strFile, kOpenHeaderAgeMs))
            m_pHeader = std::move(pHeader);
    if (m_pHeader)
        ++m_pHeader->InUseCount;
    // Told as the cut goes on air, not when it was readied.
    if (m_pHeader && m_services.pPsdSender)
        m_services.pPsdSender->SendHdRadioPsd(*m_pHeader);
    // The card's silence is counted from the start, as after a prefill then: a prefill ended
    // seconds ago must not read as a card that stopped asking for data.
    m_n64LastFillTick = static_cast<int64_t>(NowTick());
    return !m_bPrefillPending || AudioOutFillBuffers(kRequestPrefill);
}

bool CAudioObject::OpenWave(const std::string& path)
{
    if (!m_cRiffFile.Open(path, m_pFormat.get(), false))
    {
        WriteTrace("ERROR:\tOpen - Open failed.");
        LogMMError(-1);
        const int nError = m_cRiffFile.m_nLastError;
        SetStatusText(nError == ENOENT ? "FILE NOT FOUND" : nError == EACCES ? "ACCESS DENIED" : "CANT OPEN FILE");
        return false;
    }
    const WAVEFORMATEX& wfx = m_pFormat->wfx;
    m_nBlockAlign = std::max(1, wfx.wBitsPerSample * wfx.nChannels / 8);
    m_nSampleRate = std::max(1, static_cast<int>(wfx.nSamplesPerSec));
    m_nAvgBytesPerSec = std::max(1, static_cast<int>(wfx.nAvgBytesPerSec));
    m_lLength = static_cast<int32_t>(m_cRiffFile.GetDataLength() / static_cast<uint32_t>(m_nBlockAlign));
    m_n64TotalMs = static_cast<int64_t>(m_lLength) * 1000 / m_nSampleRate;
    return true;
}

bool CAudioObject::OpenDecoded(const std::string& path)
{
    m_pFormat->wfx = WAVEFORMATEX{};
    // The stream that measures the file is the one that plays it: file, URL, then module.
    auto pStream = std::make_unique<CDecodeStream>();
    bool bModule = false;
    if (!pStream->CreateFromFile(path) && !pStream->CreateFromUrl(path))
        bModule = pStream->LoadModule(path);
    STREAM_FIGURES figures;
    if (!MeasureStream(*pStream, figures))
    {
        WriteTrace("ERROR:\tOpen: Open - Can't open file.");
        LogMMError(-1);
        return false;
    }
    WAVEFORMATEX& wfx = m_pFormat->wfx;
    wfx.wFormatTag = kWaveFormatPcm;
    wfx.nChannels = static_cast<uint16_t>(figures.channels);
    wfx.nSamplesPerSec = static_cast<uint32_t>(figures.frequency);
    wfx.nBlockAlign = static_cast<uint16_t>(figures.bytesPerFrame);
    wfx.wBitsPerSample = static_cast<uint16_t>(figures.bytesPerFrame / figures.channels * 8);
    wfx.nAvgBytesPerSec = static_cast<uint32_t>(figures.bytesPerFrame * figures.frequency);
    m_nSampleRate = std::max(1, figures.frequency);
    m_nAvgBytesPerSec = std::max(1, static_cast<int>(wfx.nAvgBytesPerSec));
    m_nBlockAlign = std::max(1, m_nAvgBytesPerSec / m_nSampleRate);
    m_lLength = figures.lengthFrames;
    m_n64TotalMs = figures.lengthMs;

    WriteTrace("Open: Calling BASS_StreamCreateFile");
    if (bModule)
        WriteTrace("Open: Calling BASS_MusicLoad");
    m_hStream = std::move(pStream);
    return true;
}

void CAudioObject::Eject()
{
    WriteTrace(fmt::sprintf("Eject Device: %d", DeviceNumberShown()));
    // Only a load raised the count (together with AO_LOADED): a failed open, a second Eject or
    // a header left from an earlier file must not lower another channel's count.
    const bool bCounted = (m_nState & AO_LOADED) != 0 && !m_bHeld;
    Stop();
    // A readied file given up was never loaded as far as anyone looking at the channel knows.
    if (m_bHeld)
        m_strFile = m_strFileBeforeHeld;
    m_bHeld = false;
    ListHeld(false);
    m_bPrefillPending = false;
    m_nState = 0;
    m_cRiffFile.Close();
    if (m_hStream)
    {
        WriteTrace("Open: Calling BASS_StreamFree");
        m_hStream->Free();
        m_hStream.reset();
    }
    if (bCounted && m_pHeader && m_pHeader->InUseCount > 0)
        --m_pHeader->InUseCount;
    // A cut's decoder, frames and read-ahead leave holes between the allocations that outlive
    // them; the allocator keeps the holes' pages, so over a day on air the program would hold
    // the most any hour's cuts interleaved. Handing the free pages back as a cut goes keeps its
    // memory flat; a cut's end is a quiet moment on this thread. It walks the whole heap, so it
    // is done once a minute at most: by the channel of short cuts, and by the program's channels
    // together where they share one record of it.
    if (!bCounted)
        return;
    const uint64_t nNow = NowTick();
    std::atomic<uint64_t>& last = (m_services.pFreedMemory ? *m_services.pFreedMemory : m_ownFreedMemory).nLastTick;
    uint64_t nLast = last.load();
    if ((nLast == FREED_MEMORY_HAND_BACK::kNever || nNow - nLast >= kReturnFreedMemoryEveryMs) &&
        last.compare_exchange_strong(nLast, nNow))
        malloc_trim(0);
}

int64_t CAudioObject::ReadCounter() const
{
    return m_services.ReadCounter();
}

uint64_t CAudioObject::NowTick() const
{
    return m_services.TickMs();
}

void CAudioObject::Post(unsigned nMessage)
{
    if (m_hwnd)
        m_hwnd->PostAudioMessage(nMessage, m_nIdentifier);
}
