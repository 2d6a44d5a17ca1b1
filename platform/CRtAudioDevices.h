#pragma once

#include "platform/AudioDevices.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The sound cards, through RtAudio (ALSA, PulseAudio or JACK, whichever has devices). Inputs and
// outputs are numbered in the order RtAudio lists the devices that have input, or output,
// channels. On a machine without a sound card the lists are empty and every open fails with
// kAudioBadDeviceId. The devices are probed at the first listing or open and kept until
// RefreshDevices: a probe starts every sound system and takes its time, and opens happen on the
// user-interface thread. Input frames that arrive while no buffer is queued are lost, and an output
// with no buffer queued plays silence, as with any sound card.
class CRtAudioDevices : public IAudioDevices
{
public:
    // A device as the probe found it: the sound system it belongs to (an RtAudio::Api), RtAudio's
    // number of it there, its name and its channels.
    struct DEVICE
    {
        int nApi = 0;
        unsigned nId = 0;
        std::string strName;
        unsigned nInputChannels = 0;
        unsigned nOutputChannels = 0;
    };
    // Lists the devices of the sound system the cards are reached through.
    using Probe = std::function<std::vector<DEVICE>()>;

    // Probes RtAudio's sound systems.
    CRtAudioDevices();
    explicit CRtAudioDevices(Probe probe);
    ~CRtAudioDevices() override;
    CRtAudioDevices(const CRtAudioDevices&) = delete;
    CRtAudioDevices& operator=(const CRtAudioDevices&) = delete;

    void RefreshDevices() override;
    std::vector<std::string> GetInputDeviceNames() override;
    std::unique_ptr<IAudioStream> OpenInput(int nDevice, const AUDIO_FORMAT& format, AudioBufferDone onDone,
                                            int* pResult) override;
    std::vector<std::string> GetOutputDeviceNames() override;
    std::unique_ptr<IAudioOutputStream> OpenOutput(int nDevice, const AUDIO_FORMAT& format,
                                                   AudioBufferDone onDone, int* pResult) override;
    bool GetOutputVolume(int nDevice, uint32_t* pVolume) override;

private:
    // The devices with input, or output, channels, in the order of the last probe; the first
    // listing probes. Under m_lock.
    std::vector<DEVICE> ListDevices(bool bOutputs);

    Probe m_probe;
    // What the last probe found; none until the first listing or since a refresh.
    std::optional<std::vector<DEVICE>> m_probed;
    std::mutex m_lock;
};
