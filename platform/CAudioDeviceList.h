#pragma once

#include "platform/AudioDevices.h"

#include <memory>
#include <vector>

// All the devices of the program as one list: each backend's devices in turn, numbered on from
// the previous backend's (inputs and outputs apart). The program's list is the sound cards
// followed by the null device, so the null device is always there, last.
class CAudioDeviceList : public IAudioDevices
{
public:
    // The platform's default output: the first device of the list, which is the first sound card,
    // or the null device where there is none.
    static constexpr int kDefaultOutput = -1;

    explicit CAudioDeviceList(std::vector<std::unique_ptr<IAudioDevices>> backends);
    // The sound cards (RtAudio) and the null device.
    static std::unique_ptr<CAudioDeviceList> CreateDefault();

    // Every backend takes its devices again at their next use.
    void RefreshDevices() override;
    std::vector<std::string> GetInputDeviceNames() override;
    std::unique_ptr<IAudioStream> OpenInput(int nDevice, const AUDIO_FORMAT& format, AudioBufferDone onDone,
                                            int* pResult) override;
    std::vector<std::string> GetOutputDeviceNames() override;
    std::unique_ptr<IAudioOutputStream> OpenOutput(int nDevice, const AUDIO_FORMAT& format,
                                                   AudioBufferDone onDone, int* pResult) override;
    bool GetOutputVolume(int nDevice, uint32_t* pVolume) override;

private:
    // The backend that has output nDevice, with the number within it; null when none has.
    IAudioDevices* FindOutput(int nDevice, int& nWithin);

    std::vector<std::unique_ptr<IAudioDevices>> m_backends;
};
