#pragma once

#include "audio/AudioChannelServices.h"
#include "audio/CAudioRiffFile.h"
#include "audio/FillWorkers.h"
#include "audio/WaveFormat.h"
#include "platform/AudioDevices.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAudioFileHeader;
class CAudioTraceLog;
class CDecodeStream;
class CIniCache;
class IAudioObjectOwner;

// A length split for display, to the nearest hundredth.
struct CAudioObjectTime
{
    int nHours = 0;
    int nMinutes = 0;
    int nSeconds = 0;
    int nHundredths = 0;
};

// An audio device channel: plays one audio file at a time on one output device. A WAV file is
// read as it stands; compressed and module formats go through a decode stream to 16-bit PCM.
// The channel keeps a ring of about 32 KB buffers on the device; the device hands each played
// buffer back on its own thread, where the channel only posts WM_AUDIO_FILL_OUT_BUF to its
// owner, and the owner calls AudioOutFillBuffers(101) on its user-interface thread. Everything
// but that callback runs on the user-interface thread; one owner drives a channel. With the
// program's fill workers, the rest of a decoded cut's first fill is written on one of them while
// the device plays the first part (see StartFillJob).
class CAudioObject
{
public:
    // State bits.
    enum : int
    {
        AO_PLAYING = 1,
        AO_PAUSED = 4,
        AO_STOPPED = 8,
        AO_LOADED = 16,
    };
    static constexpr int kMaxBuffers = 128;
    static constexpr int kBufferBytes = 32768;
    static constexpr int kFormatBytes = WAVE_FORMAT_RECORD::kSize;
    static constexpr int kNoDevice = 99;
    // Request codes of the refill.
    static constexpr int kRequestPrefill = 100;
    static constexpr int kRequestRefill = 101;
    // How long a status text shows.
    static constexpr uint32_t kStatusShowMs = 5000;

    CAudioObject(unsigned nFillInBufMessage, unsigned nFillOutBufMessage, int nIdentifier,
                 AUDIO_CHANNEL_SERVICES services);
    virtual ~CAudioObject();
    CAudioObject(const CAudioObject&) = delete;
    CAudioObject& operator=(const CAudioObject&) = delete;

    // Set by owners before the first open. The owner must outlive the channel's device.
    void SetOwnerWindow(IAudioObjectOwner* pOwner) { m_hwnd = pOwner; }
    // No device (kNoDevice) gives back the memory of the ring kept from the last cut.
    void SetDevice(int nDevice);
    int GetDevice() const { return m_nDevice; }
    void SetBufferCount(int n);
    // Makes the memory of its ring of buffers now, and writes it so that its pages are in: a
    // channel whose first cut starts on a timer's tick, with other channels' cuts, does not pay
    // for them there. Kept from cut to cut while the channel has a device.
    void ReadyBuffers();
    void SetRequiredSampleRate(bool bCheck, int nRate);
    // The trace switch and path shared by the channels; null: no trace.
    void SetTrace(CAudioTraceLog* pTrace) { m_pTrace = pTrace; }
    int GetIdentifier() const { return m_nIdentifier; }

    // Playback, in calling order. The channel must be ejected (or new) before Open.
    virtual bool Open(const std::string& path);
    bool PrepareToPlay(int msBeforeEnd);
    bool Play();
    void Pause();
    void Stop();
    void Eject();
    // The refill: kRequestRefill on every WM_AUDIO_FILL_OUT_BUF, kRequestPrefill from the prepare.
    bool AudioOutFillBuffers(int requestCode);

    // A cut readied ahead of its start: PrepareHeld opens the file and the device and writes none
    // of the prefill, ContinuePrefill writes some more of it (a tick at a time), and Play starts
    // it once the prefill is whole; Eject gives it up. Until Play the channel sounds nothing and
    // shows as the idle channel it was: not playing, no file, no levels, no status text.
    bool PrepareHeld(const std::string& path);
    bool ContinuePrefill(int nBuffers);
    bool IsHeld() const { return m_bHeld; }
    // Whether the held channel reads its file as an open now would: the file's header may have
    // been read again since, and found another format.
    bool IsHeldReadAsNow();
    bool IsPrefillPending() const { return m_bPrefillPending; }
    // The file is read up to its end: what is left of it is on the device. Not while the rest
    // of the first fill is still to be written.
    bool HasReadAll() const { return !m_pFillJob && m_n64Position >= m_lEndSample; }

    bool IsPlaying() const { return (ShownState() & AO_PLAYING) != 0; }
    bool IsPaused() const { return (ShownState() & AO_PAUSED) != 0; }
    bool IsStopped() const { return (ShownState() & AO_STOPPED) != 0; }
    bool IsWaveLoaded();
    int GetState() const { return ShownState(); }

    // Volume: each side 0 to 65535, kept for the device and applied whenever it is open.
    bool SupportsVolume();
    bool SupportsVolume(int nDevice);
    void SetVolume(int left, int right);

    // Times and positions.
    int GetElapsedMs();
    int GetRemainingMs();
    int GetTotalMs() const { return static_cast<int>(m_n64TotalMs); }
    CAudioObjectTime GetTotalTime(int* pMs = nullptr);
    int GetPositionMs();
    int GetPositionSamples();
    int GetLengthInSamples();
    int GetSampleRate() const { return m_nSampleRate; }

    // Levels of the audio written, one entry per 50 ms slot of the file.
    void ComputeLevels(const uint8_t* pData, uint32_t nBytes, int64_t nFirstFrame);
    int GetLeftLevel();
    int GetRightLevel();

    // Status line.
    void SetStatusText(const std::string& text);
    std::string GetStatusText(bool bShowName, bool bAlwaysHours);

    // Trace and error texts.
    void WriteTrace(const std::string& text);
    void LogMMError(int nCode);
    static std::string GetMMErrorText(int nCode);

    // Device names, in device-number order; 99 is no device ("None").
    void RefreshOutputDevices(bool bForce);
    void RefreshInputDevices(bool bForce);
    std::string GetOutputDeviceName(int n) const;
    const std::vector<std::string>& GetOutputDevices() const { return m_arrOutputDevices; }
    const std::vector<std::string>& GetInputDevices() const { return m_arrInputDevices; }
    std::string GetInputDeviceName(int n) const;
    int FindOutputDevice(const std::string& name);
    int FindInputDevice(const std::string& name);
    std::string GetDeviceName() const;
    // The file loaded on the channel, or last loaded; a held channel shows the one before.
    const std::string& GetFile() const { return m_bHeld ? m_strFileBeforeHeld : m_strFile; }
    int GetInputDeviceFormats(int nDevice);
    // Field index of the comma list under [AudioPlayer] key in the user's settings.
    static int GetAudioBoardsFlag(CIniCache& settings, const std::string& key, int index);
    // An automation deck's field (deck index from 0) of one of those lists. They were kept for
    // eight decks: a deck past them without a field of its own takes the lists' default, the
    // first device, not the eighth deck's.
    static int GetDeckAudioBoard(CIniCache& settings, const std::string& key, int nDeckIndex);
    // Whether a deck's stored Play 1 name is the "None" that builds unable to set decks past the
    // eighth wrote for them: "None" without the device number that a choice stores beside it.
    static bool IsUnsetDeckPlayDevice(CIniCache& settings, int nDeckIndex, const std::string& name);

    // Tick (ms) of the last refill; the play engine reads and refreshes it. On the tick, so that
    // a change of the time of day is not taken for a card that stopped asking for data.
    int64_t m_n64LastFillTick = 0;

protected:
    // The device and its buffers.
    bool AudioOutOpenDevice();
    void AudioOutCloseDevice();
    bool AudioPrepareToPlay(int32_t start, int32_t end);
    bool AudioPlay(int32_t start, int32_t end);
    void AudioStop();
    // The device's thread: a buffer has been played.
    void waveOutProc(AUDIO_BUFFER* pBuffer);

private:
    struct OUT_BUFFER
    {
        AUDIO_BUFFER header;
        // Left as allocated: a buffer is queued with the length written into it.
        std::unique_ptr<uint8_t[]> data;
    };

    // Open's two sources.
    bool OpenWave(const std::string& path);
    bool OpenDecoded(const std::string& path);
    // Bytes of one buffer: about 32 KB of whole frames.
    int BufferBytes() const;
    bool IsSourceLive() const;
    // Reads the next stretch of the source into the buffer: the bytes read, 0 when the data
    // ran out, -1 when a decode stream has nothing more to give.
    int64_t ReadSource(OUT_BUFFER& buffer, uint32_t nBytes);
    enum class WRITTEN
    {
        kAll,      // as far as the request goes, or the data's end
        kBudget,   // stopped at nBudget buffers of a prefill, short of the whole
        kRefused,  // the device refused a buffer
    };
    // Reads the source into the free buffers of the ring and queues them: a prefill up to
    // nBudget buffers or the first fill's count, a top-up a few; stops between buffers once
    // pCancel is set.
    WRITTEN WriteBuffers(int requestCode, int nBudget, bool bTopUp, const std::atomic<bool>* pCancel);
    // The buffers a cold start of a decoded cut writes itself, before a worker takes over the
    // rest of its first fill; 0: it writes it all (no workers, or the first fill is no longer).
    int FirstPartBuffers() const;
    // Hands the rest of the first fill to a worker: while it runs the worker alone reads the
    // decoder and writes the ring, the position and the levels.
    void StartFillJob();
    // Returns once the worker's part no longer runs, cut short (or dropped unrun) when bCancel.
    // A buffer the device refused it is kept for the next refill to tell.
    void FinishFillJob(bool bCancel);
    // The refill's last step for a decoded source: the length found replaces the expected one.
    void SettleDecodedLength();
    void Post(unsigned nMessage);
    int64_t ReadCounter() const;
    uint64_t NowTick() const;
    int DeviceNumberShown() const { return m_nDevice + 1; }
    // A held channel's start: what its open would have done then, and the rest of its prefill;
    // false when that could not be written.
    bool EndHeld();
    // Whether the channel is among the program's held outputs (see HELD_OUTPUTS).
    void ListHeld(bool bListed);
    // Ejects every held channel of the program, for a device that would not open; false when
    // there was none.
    bool GiveUpHeldOutputs();
    // The state others see: a held channel is idle to them.
    int ShownState() const { return m_bHeld ? 0 : m_nState.load(); }
    // Whether the file goes through a decode stream, by its name and header.
    static bool IsDecoded(const std::string& path, const CAudioFileHeader* pHeader);

    AUDIO_CHANNEL_SERVICES m_services;
    CAudioRiffFile m_cRiffFile;
    std::unique_ptr<WAVE_FORMAT_RECORD> m_pFormat;
    std::shared_ptr<CAudioFileHeader> m_pHeader;
    unsigned m_nFillInBufMessage;
    unsigned m_nFillOutBufMessage;
    int m_nIdentifier;
    IAudioObjectOwner* m_hwnd = nullptr;
    int m_nDevice = 0;
    std::unique_ptr<IAudioOutputStream> m_hWaveOut;
    int m_nBuffers = 32;
    std::vector<std::unique_ptr<OUT_BUFFER>> m_buffers;
    // The memory of the buffers of the device last closed, kBufferBytes each, for the next open.
    std::vector<std::unique_ptr<uint8_t[]>> m_spareBufferData;
    int m_nBuffersAllocated = 0;
    std::atomic<int> m_nBuffersQueued{0};
    int m_nNextBuffer = 0;
    uint32_t m_nVolume = kAudioFullVolume;
    int32_t m_lStartSample = 0;
    int64_t m_n64Position = 0;
    int32_t m_lEndSample = 0;
    int32_t m_lLength = 0;
    int64_t m_n64TotalMs = 0;
    int m_nBlockAlign = 1;
    int m_nAvgBytesPerSec = 1;
    int m_nSampleRate = 1;
    bool m_bUseBass = false;
    std::unique_ptr<CDecodeStream> m_hStream;
    std::string m_strFile;
    FREED_MEMORY_HAND_BACK m_ownFreedMemory; // when services name none
    std::atomic<int> m_nState{0};
    bool m_bCheckSampleRate = false;
    int m_nRequiredSampleRate = 16000;
    int64_t m_n64CounterFrequency = 1;
    int64_t m_n64PlayStartCounter = 0;
    int64_t m_n64PlayedCounts = 0;
    int m_nRemainingAtPause = 0;
    std::atomic<bool> m_bFilling{false};
    // The rest of the first fill on a worker; whether the device refused a buffer of it, read
    // once the job has ended.
    std::shared_ptr<FILL_WORKERS::JOB> m_pFillJob;
    bool m_bFillRefused = false;
    // Held: prepared ahead, not started (see PrepareHeld). The prefill writes at most
    // m_nPrefillBudget buffers a call; pending: it stopped there, short of the whole prefill.
    bool m_bHeld = false;
    bool m_bPrefillPending = false;
    bool m_bHeldListed = false; // in the program's held outputs
    int m_nPrefillBudget = kMaxBuffers;
    std::string m_strFileBeforeHeld;
    std::vector<int32_t> m_arrLeftLevels;
    std::vector<int32_t> m_arrRightLevels;
    std::string m_strStatus;
    uint32_t m_dwStatusTick = 0;
    std::vector<std::string> m_arrOutputDevices;
    std::vector<std::string> m_arrInputDevices;
    CAudioTraceLog* m_pTrace = nullptr;
};
