// The decoder's one-time start and the look-ups of sound-card names.
#include "app/CQVApp.h"

#include "audio/CAudioObject.h"
#include "audio/CDecodeStream.h"
#include "platform/CRtAudioDevices.h"

#include <algorithm>

void CQVApp::InitDecoder()
{
    if (m_bDecoderReady)
        return;
    EnsureDecoderReady();
    // Set only after the decoder start returns, so a start that throws is tried again.
    m_bDecoderReady = true;
}

// Made on first use. The lister is given a bare pointer to the device list, so that list must
// outlive it.
CAudioObject& CQVApp::DeviceLister()
{
    if (!m_deviceLister)
    {
        if (!m_pAudioDevices)
            m_pAudioDevices = std::make_unique<CRtAudioDevices>();
        AUDIO_CHANNEL_SERVICES services;
        services.pDevices = m_pAudioDevices.get();
        m_deviceLister = std::make_unique<CAudioObject>(0, 0, 0, services);
    }
    return *m_deviceLister;
}

void CQVApp::CheckAudioDeviceName(const std::string& section, const std::string& key, bool bOutput,
                                  std::vector<std::string>& missing)
{
    const std::string name = m_iniCache.GetString(section, key, "", false);
    if (name.empty())
        return;
    CAudioObject& lister = DeviceLister();
    const int number = bOutput ? lister.FindOutputDevice(name) : lister.FindInputDevice(name);
    // Numbers 0 to 98 count as found, and "None" passes whatever the look-up gives.
    if ((number >= 0 && number <= 98) || name == "None")
        return;
    // A name used by several settings is listed once.
    if (std::find(missing.begin(), missing.end(), name) == missing.end())
        missing.push_back(name);
}
