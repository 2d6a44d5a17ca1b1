#pragma once

#include "platform/AudioDevices.h"

#include <memory>
#include <mutex>
#include <vector>

// The sound cards, through RtAudio (ALSA, PulseAudio or JACK, whichever has devices). Inputs are
// numbered in the order RtAudio lists the devices that have input channels. On a machine
// without a sound card the list is empty and every open fails with kAudioBadDeviceId. Frames
// that arrive while no buffer is queued are lost, as with any sound card.
class CRtAudioDevices : public IAudioDevices
{
public:
    CRtAudioDevices();
    ~CRtAudioDevices() override;
    CRtAudioDevices(const CRtAudioDevices&) = delete;
    CRtAudioDevices& operator=(const CRtAudioDevices&) = delete;

    // Probes the devices again on every call, so a device plugged in later is seen.
    std::vector<std::string> GetInputDeviceNames() override;
    std::unique_ptr<IAudioStream> OpenInput(int nDevice, const AUDIO_FORMAT& format, AudioBufferDone onDone,
                                            int* pResult) override;

private:
    struct INPUT_DEVICE
    {
        unsigned nId = 0; // RtAudio's device number
        std::string strName;
    };
    std::vector<INPUT_DEVICE> ListInputs();

    std::mutex m_lock;
};
