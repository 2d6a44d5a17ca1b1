#pragma once

#include "platform/CAudioBufferQueue.h"
#include "platform/NullAudioState.h"

#include <memory>
#include <vector>

// An output of the null device: plays its queued buffers as the virtual clock advances, at the
// stream's rate, and records every byte it plays at the volume it plays it at. Time with no
// buffer queued plays silence and is lost, as on a sound card.
class CNullOutputStream : public IAudioOutputStream
{
public:
    CNullOutputStream(std::shared_ptr<CNullAudioDevices::State> pState, const AUDIO_FORMAT& format,
                      AudioBufferDone onDone, int nId);
    ~CNullOutputStream() override;

    bool AddBuffer(AUDIO_BUFFER* pBuffer) override;
    int Start() override;
    int Stop() override;
    int Reset() override;
    int GetId() const override { return m_nId; }
    int64_t GetPlayedFrames() const override;
    void SetVolume(uint32_t nVolume) override;

    // With the state locked: plays what the clock has reached since the last call.
    void Pump();
    // With the state locked: nMs pass without the stream taking anything from its queue.
    void Hold(int64_t nMs) { m_nRunStartMs += nMs; }

private:
    void PlayChunk(int64_t nFrames);

    std::shared_ptr<CNullAudioDevices::State> m_pState;
    std::shared_ptr<NULL_OUTPUT_RECORD> m_pRecord;
    AUDIO_FORMAT m_format;
    CAudioBufferQueue m_queue;
    int m_nId;
    bool m_bRunning = false;
    uint32_t m_nVolume = kAudioFullVolume;
    int64_t m_nRunStartMs = 0; // clock when the current run started
    int64_t m_nRunFrames = 0;  // frame times of the current run gone by
    int64_t m_nPlayedFrames = 0;
    int64_t m_nPendingSilence = 0; // silent frames since the last played one
    std::vector<uint8_t> m_chunk;
};
