#pragma once

#include "platform/AudioDevices.h"

#include <string>
#include <vector>

// Sound cards that only have names: what start-up and the device listings look at. Opening one
// fails as a missing device would. Tests change the names between listings.
class FakeSoundCards : public IAudioDevices
{
public:
    std::vector<std::string> GetInputDeviceNames() override { return inputs; }
    std::unique_ptr<IAudioStream> OpenInput(int, const AUDIO_FORMAT&, AudioBufferDone, int* pResult) override
    {
        *pResult = kAudioBadDeviceId;
        return nullptr;
    }
    std::vector<std::string> GetOutputDeviceNames() override { return outputs; }
    std::unique_ptr<IAudioOutputStream> OpenOutput(int, const AUDIO_FORMAT&, AudioBufferDone, int* pResult) override
    {
        *pResult = kAudioBadDeviceId;
        return nullptr;
    }
    bool GetOutputVolume(int, uint32_t*) override { return false; }

    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
};
