#pragma once

#include "audio/CAudioRiffFile.h"
#include "audio/IAudioRecorderLogSink.h"
#include "audio/WaveFormat.h"
#include "platform/AudioDevices.h"
#include "platform/CThreadMessageQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

// What a recorder uses of the program around it; an empty member takes the system's own.
struct AUDIO_RECORDER_SERVICES
{
    std::function<uint64_t()> TickMs;     // the millisecond tick; GetTickCount64Ms
    std::function<int64_t()> TimeSeconds; // seconds since 1970; the system clock
    // The tick the last-sound stamps are taken on, so that an owner can compare them with its own
    // clock; none: TickMs.
    std::function<uint64_t()> SoundTickMs;
    // Lists the input devices into the application trace log of the trace owner; none: nothing.
    std::function<void(const void* pTraceOwner, const std::vector<std::string>& names)> LogAudioInDevices;
};

// Records one input device into one 16-bit PCM WAV file on a thread of its own. The owner calls
// Record, polls IsRecording and GetTimeRemaining, may call StopRecording, and deletes the
// recorder once it has ended; the recording also ends by itself at its planned length.
class CAudioRecorder
{
public:
    // Messages of the recorder's thread.
    static constexpr unsigned WM_RECORDSOUND_STARTRECORDING = 3024;
    static constexpr unsigned WM_RECORDSOUND_STOPRECORDING = 3025;
    static constexpr unsigned MM_WIM_DATA = 0x3C0;
    static constexpr unsigned WM_QUIT = 0x12;

    enum State : int
    {
        AR_STATE_IDLE = 0,
        AR_STATE_STARTING = 1,
        AR_STATE_RECORDING = 2,
        AR_STATE_STOPPING = 3,
        AR_STATE_ENDED = 4,
    };

    // The largest recording a WAV file can hold, and the size above which a warning is traced.
    static constexpr int64_t kMaxRecordBytes = 0x7FFF0000;
    static constexpr int64_t kWarnRecordBytes = 1073741824;
    static constexpr int kMaxAudioCard = 20;
    static constexpr int kStartTries = 4;

    explicit CAudioRecorder(IAudioDevices& devices, AUDIO_RECORDER_SERVICES services = {});
    ~CAudioRecorder();
    CAudioRecorder(const CAudioRecorder&) = delete;
    CAudioRecorder& operator=(const CAudioRecorder&) = delete;

    // Starts recording seconds of audio from input device card into path; returns once the
    // recording runs, the start has failed, or about 2 s have passed. nUnused has no effect.
    void Record(const std::string& path, int channels, int samplesPerSecond, int seconds, int card, int nUnused = 0);
    void StopRecording();
    // Seconds left to the planned end; past it, while recording, the stop is posted.
    int GetTimeRemaining();
    bool IsRecording() const;
    void PostStop(int nLimit);

    // For the owner before deleting: true once the thread has ended (at once when none ran).
    bool WaitUntilEnded(std::chrono::milliseconds timeout);
    int GetState() const { return m_eState; }
    // Stops posted to the thread and not yet handled.
    int GetPendingStops() const;
    bool IsThreadRunning() const { return m_bThreadRunning; }
    // Input buffers handed to the driver and not yet back; 0 once the thread is done with the
    // device, so the recorder can be let go.
    int GetBuffersAllocated() const;
    // The lock the thread holds while it writes a filled buffer to the file.
    std::recursive_mutex& GetLock() const { return m_lock; }
    std::string GetErrorText() const;
    // The path written, ".wav" added when it was missing.
    std::string GetFilePath() const;

    // Peak and mean absolute levels of the data; mono: right = left.
    void ComputeLevels(const uint8_t* pData, uint32_t nBytes, int nChannels, int nBits);

    // Read by owners while the recorder runs.
    std::atomic<bool> m_bError{false};
    std::atomic<int> m_nRecordedMs{0};
    std::atomic<int> m_nPeakLeft{0};
    std::atomic<int> m_nPeakRight{0};
    std::atomic<int> m_nMeanLeft{0};
    std::atomic<int> m_nMeanRight{0};
    std::atomic<int64_t> m_n64LastSoundTick{0};
    // Set by owners before Record. A buffer whose mean level on either channel is above the
    // threshold counts as sound.
    std::atomic<int> m_nSilenceThreshold{0};
    IAudioRecorderLogSink* m_pLogSink = nullptr; // must outlive the recorder
    const void* m_pTraceOwner = nullptr; // handed back to the logs, never read here

private:
    struct RECORD_BUFFER
    {
        AUDIO_BUFFER header;
        std::vector<uint8_t> data;
    };

    // CAudioRecorderThread.cpp: the handlers on the recorder's thread.
    void ThreadMain();
    void OnStartRecording();
    void OnStopRecording();
    // Buffers the device handed back, in order: each one's levels and bytes as it comes, all of
    // them written to the file together.
    void OnSoundData(std::span<AUDIO_BUFFER* const> buffers);
    // The steps of a start, each false when the start ends there.
    bool OpenDevice();
    bool StartDevice();
    bool CreateFile();
    void AbandonStart();
    void AddBuffer();
    void FreeBuffer(AUDIO_BUFFER* pBuffer);
    void FreeAllBuffers();
    bool IsOwnBuffer(AUDIO_BUFFER* pBuffer) const;
    void StopStepWhileStopping(int64_t nNowSeconds);
    void FinishStop();
    void LogInputDevices();

    void PostStopAfter(int nLimit, std::chrono::milliseconds delay);
    void SetState(int eState);
    void EndThread();
    void Post(unsigned nMessage, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void Trace(const std::string& text);
    void LogError(const std::string& text);
    uint64_t NowTick() const;
    uint64_t SoundTick() const;
    int64_t NowSeconds() const;

    IAudioDevices& m_devices;
    AUDIO_RECORDER_SERVICES m_services;

    mutable std::recursive_mutex m_lock;
    std::condition_variable_any m_stateChanged;
    CThreadMessageQueue m_queue;
    std::thread m_thread;

    std::atomic<int> m_eState{AR_STATE_IDLE};
    std::unique_ptr<IAudioStream> m_pRecord; // the open input; null when closed
    int m_nAudioCard = 0;
    std::string m_strFile;
    WAVEFORMATEX m_wfx{};
    int m_nBufferSize = 32768;
    int m_nMaxBuffers = 32;
    int m_nInitialBuffers = 4;
    int m_nBuffersAllocated = 0;
    int64_t m_nBytesRemaining = 0;
    // Bytes written since Record: the recorded time is worked out from the whole, so it does not
    // lose a part of a millisecond at each buffer.
    int64_t m_n64RecordedBytes = 0;
    int64_t m_n64EndTime = -1;
    int m_nStartTries = 0;
    int m_nPendingStops = 0;
    uint64_t m_n64StopTick = 0;
    bool m_bResetDone = false;
    std::atomic<bool> m_bThreadRunning{false};
    std::string m_strError;
    std::map<AUDIO_BUFFER*, std::unique_ptr<RECORD_BUFFER>> m_buffers;
    // The thread's batch of buffers back from the device, and what of each goes to the file;
    // kept between batches so that a batch allocates nothing.
    std::vector<AUDIO_BUFFER*> m_backBuffers;
    std::vector<AUDIO_BUFFER*> m_writtenBuffers;
    std::vector<std::span<const uint8_t>> m_writtenPieces;
    CAudioRiffFile m_cRiffFile;
};
