#pragma once

#include "platform/AudioDevices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// The sample of one channel at one frame of a test signal.
using NullAudioSignal = std::function<int16_t(int64_t nFrame, int nChannel)>;

NullAudioSignal NullSilence();
// A sine of the given frequency and peak on every channel, at nSamplesPerSec frames a second.
NullAudioSignal NullTone(double hz, int nAmplitude, int nSamplesPerSec);
// Interleaved samples of nChannels channels, then silence.
NullAudioSignal NullSamples(std::vector<int16_t> samples, int nChannels);

// The built-in device that needs no sound card: always present, paced by a virtual clock that
// only its owner moves. An open, started input captures the signal as the clock advances;
// frames that find no queued buffer wait for the next one, so a test gets every frame of the
// time it advanced however quickly the owner hands buffers back. 16-bit formats only.
class CNullAudioDevices : public IAudioDevices
{
public:
    static constexpr const char* kDeviceName = "Null Audio Device";

    CNullAudioDevices();
    ~CNullAudioDevices() override;
    CNullAudioDevices(const CNullAudioDevices&) = delete;
    CNullAudioDevices& operator=(const CNullAudioDevices&) = delete;

    std::vector<std::string> GetInputDeviceNames() override;
    std::unique_ptr<IAudioStream> OpenInput(int nDevice, const AUDIO_FORMAT& format, AudioBufferDone onDone,
                                            int* pResult) override;

    // What the input captures from now on.
    void SetInputSignal(NullAudioSignal signal);
    // Moves the clock on; started inputs capture that much audio and fill their buffers.
    void AdvanceClock(int64_t nMs);
    int64_t GetClockMs() const;
    // The next nCount opens fail with nResult, as a busy device would.
    void FailNextOpens(int nCount, int nResult = kAudioAllocated);
    // The lengths of the buffers inputs were given.
    std::set<uint32_t> GetInputBufferLengths() const;
    int GetOpenInputCount() const;

    struct State;

private:
    std::shared_ptr<State> m_pState;
};
