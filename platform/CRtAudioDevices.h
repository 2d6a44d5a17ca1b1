#pragma once

#include "platform/AudioDevices.h"

#include <memory>
#include <mutex>
#include <vector>

// The sound cards, through RtAudio (ALSA, PulseAudio or JACK, whichever has devices). Inputs and
// outputs are numbered in the order RtAudio lists the devices that have input, or output,
// channels. On a machine without a sound card the lists are empty and every open fails with
// kAudioBadDeviceId. Input frames that arrive while no buffer is queued are lost, and an output
// with no buffer queued plays silence, as with any sound card.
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
    std::vector<std::string> GetOutputDeviceNames() override;
    std::unique_ptr<IAudioOutputStream> OpenOutput(int nDevice, const AUDIO_FORMAT& format,
                                                   AudioBufferDone onDone, int* pResult) override;
    bool GetOutputVolume(int nDevice, uint32_t* pVolume) override;

private:
    struct DEVICE
    {
        int nApi = 0;     // the sound system it belongs to (an RtAudio::Api)
        unsigned nId = 0; // RtAudio's device number within it
        std::string strName;
    };
    std::vector<DEVICE> ListDevices(bool bOutputs);

    std::mutex m_lock;
};
