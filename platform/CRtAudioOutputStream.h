#pragma once

#include "platform/AudioDevices.h"
#include "platform/CAudioBufferQueue.h"

#include <RtAudio.h>

#include <mutex>

// The result code for an RtAudio failure.
int RtAudioResultOf(const RtAudioError& error);

// One open RtAudio output: RtAudio's own thread takes the frames from the queued buffers as the
// card asks for them, at the stream's volume. While paused, or when the owner has queued
// nothing, the card plays silence.
class CRtAudioOutputStream : public IAudioOutputStream
{
public:
    CRtAudioOutputStream(RtAudio::Api api, AUDIO_FORMAT format, AudioBufferDone onDone, int nId);
    ~CRtAudioOutputStream() override;

    int Open(unsigned nDeviceId);
    bool AddBuffer(AUDIO_BUFFER* pBuffer) override;
    int Start() override;
    int Stop() override;
    int Reset() override;
    int GetId() const override { return m_nId; }
    int64_t GetPlayedFrames() const override;
    void SetVolume(uint32_t nVolume) override;

private:
    static int Callback(void* pOutput, void* pInput, unsigned nFrames, double, RtAudioStreamStatus, void* pUser);
    void Fill(uint8_t* pOut, unsigned nFrames);

    RtAudio m_audio;
    AUDIO_FORMAT m_format;
    mutable std::mutex m_lock;
    CAudioBufferQueue m_queue;
    bool m_bRunning = false;
    uint32_t m_nVolume = kAudioFullVolume;
    int64_t m_nPlayedFrames = 0;
    int m_nId;
};
