// The decoder's one-time start, the program's sound devices and what its channels open with,
// and the look-ups of sound-card names.
#include "shell/app/CQVApp.h"

#include "automation/AutomationServices.h"
#include "audio/AudioDeviceList.h"
#include "audio/CAudioObject.h"
#include "audio/CDecodeStream.h"
#include "audio/FillWorkers.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "platform/CAudioDeviceList.h"
#include "platform/CNullAudioDevices.h"
#include "platform/CRtAudioDevices.h"

#include <algorithm>
#include <ctime>
#include <thread>

// The flag is set after EnsureDecoderReady returns, so a start that throws is tried again on the
// next call.
void CQVApp::InitDecoder()
{
    if (m_bDecoderReady)
        return;
    EnsureDecoderReady();
    m_bDecoderReady = true;
}

// Makes the device list on first use, with the real sound devices ahead of the null device. A list
// already in m_pAudioDevices is returned as it is.
IAudioDevices& CQVApp::AudioDevices()
{
    if (!m_pAudioDevices)
    {
        auto pNull = std::make_unique<CNullAudioDevices>();
        // What the null device plays is heard by no one: it is not kept.
        pNull->TakePlayedBytes([](const NULL_OUTPUT_RECORD&, int64_t, std::span<const uint8_t>) {});
        // The raw pointer is taken before the move below hands ownership to the list.
        m_pMadeNullAudio = pNull.get();
        std::vector<std::unique_ptr<IAudioDevices>> backends;
        backends.push_back(std::make_unique<CRtAudioDevices>());
        backends.push_back(std::move(pNull));
        m_pAudioDevices = std::make_unique<CAudioDeviceList>(std::move(backends));
        // Remembers which list was made here, so that NullAudioDevice can tell it from one put in
        // its place.
        m_pMadeAudioDevices = m_pAudioDevices.get();
        // Pacing starts from the present tick; otherwise the first PaceNullAudio would play the
        // whole tick count at once.
        m_nNullAudioPacedTo = m_clock.Tick();
    }
    return *m_pAudioDevices;
}

// Gives null unless the list in use is the one AudioDevices made. With another list in place,
// m_pMadeNullAudio may point to a device that went with the old one.
CNullAudioDevices* CQVApp::NullAudioDevice() const
{
    return m_pAudioDevices && m_pAudioDevices.get() == m_pMadeAudioDevices ? m_pMadeNullAudio : nullptr;
}

void CQVApp::PaceNullAudio()
{
    CNullAudioDevices* pNull = NullAudioDevice();
    if (!pNull)
        return;
    const uint64_t now = m_clock.Tick();
    // A tick that went back (a test's clock set anew) plays nothing until it passes the last.
    if (now > m_nNullAudioPacedTo)
    {
        // The null device advances by the ticks since the last call: paced to 1000 and now at
        // 1020, it plays 20 and the mark moves to 1020.
        pNull->AdvanceClock(static_cast<int64_t>(now - m_nNullAudioPacedTo));
        m_nNullAudioPacedTo = now;
    }
}

AUDIO_CHANNEL_SERVICES CQVApp::ChannelServices()
{
    AUDIO_CHANNEL_SERVICES services;
    services.pDevices = &AudioDevices();
    services.pHeaderCache = &AudioFileHeaderCache();
    services.pPsdSender = GetPsdSender();
    services.nBuffersInitiallyRead = m_nAudioBuffersInitiallyRead;
    services.bTruncateToFileSize = m_bTruncateOnLengthMismatch;
    services.pTrace = &m_audioTrace;
    services.pFreedMemory = &m_freedMemory;
    services.pHeldOutputs = &m_heldOutputs;
    // The worker pool is made once and shared by the channels; later calls pass the same pointer.
    if (!m_pFillWorkers)
        m_pFillWorkers = std::make_unique<FILL_WORKERS>(FILL_WORKERS::ThreadsFor(std::thread::hardware_concurrency()));
    services.pFillWorkers = m_pFillWorkers.get();
    // Every clock of a channel is the application's, so that a stepped tick steps play too.
    services.TickMs = [this] { return m_clock.Tick(); };
    // Both clock functions capture this, so the application must outlive the channels that hold
    // them.
    services.ReadCounter = [this] { return static_cast<int64_t>(m_clock.Tick()); };
    // The counter is the millisecond tick itself, hence 1000 counts a second.
    services.nCounterFrequency = 1000;
    return services;
}

PLAY_ENGINE_SERVICES CQVApp::PlayEngineServices()
{
    PLAY_ENGINE_SERVICES services;
    services.channel = ChannelServices();
    // Null until the automation services exist, so services taken earlier carry no engine
    // settings.
    services.pSettings = m_pAutomationServices ? m_pAutomationServices->playEngine.pSettings : nullptr;
    services.pTrace = &m_audioTrace;
    services.pRotations = &PlayRotationEngine();
    services.pSettingsStore = &m_iniCache;
    services.pReadyAhead = &m_readyAhead;
    return services;
}

// One audio object kept for listing and finding devices; of the services it gets only the device
// list.
CAudioObject& CQVApp::DeviceLister()
{
    if (!m_deviceLister)
    {
        AUDIO_CHANNEL_SERVICES services;
        services.pDevices = &AudioDevices();
        m_deviceLister = std::make_unique<CAudioObject>(0, 0, 0, services);
    }
    return *m_deviceLister;
}

void CQVApp::LogAudioDevicesFound()
{
    CAudioObject& lister = DeviceLister();
    lister.RefreshOutputDevices(false);
    lister.RefreshInputDevices(false);
    WriteTraceLog(AudioDeviceListText("Audio Out devices found:\n", lister.GetOutputDevices()));
    WriteTraceLog(AudioDeviceListText("Audio In devices found:\n", lister.GetInputDevices()));
}

// Adds a configured device name to missing when no such device is found. An empty name means
// nothing is configured and passes.
void CQVApp::CheckAudioDeviceName(const std::string& section, const std::string& key, bool bOutput,
                                  std::vector<std::string>& missing)
{
    const std::string name = m_iniCache.GetString(section, key, "", false);
    if (name.empty())
        return;
    CAudioObject& lister = DeviceLister();
    const int number = bOutput ? lister.FindOutputDevice(name) : lister.FindInputDevice(name);
    // Numbers 0 to 98 count as found, and "None", spelled exactly so, is a valid choice without a
    // device.
    if ((number >= 0 && number <= 98) || name == "None")
        return;
    // A name used by several settings is listed once.
    if (std::find(missing.begin(), missing.end(), name) == missing.end())
        missing.push_back(name);
}
