#pragma once

#include "platform/AudioDevices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <vector>

// The sample of one channel at one frame of a test signal.
using NullAudioSignal = std::function<int16_t(int64_t nFrame, int nChannel)>;

NullAudioSignal NullSilence();
// A sine of the given frequency and peak on every channel, at nSamplesPerSec frames a second.
NullAudioSignal NullTone(double hz, int nAmplitude, int nSamplesPerSec);
// Interleaved samples of nChannels channels, then silence.
NullAudioSignal NullSamples(std::vector<int16_t> samples, int nChannels);

// Fills samples with the interleaved frames of nChannels channels from frame nFirstFrame on. A
// source that already holds its audio in blocks (a mapped file, say) copies them whole rather
// than answering for one sample at a time.
// Sources (of either kind) are called without the device's lock, and may run at the same time
// for different streams: a source that keeps state needs its own lock.
using NullAudioBlockSignal = std::function<void(int64_t nFirstFrame, int nChannels, std::span<int16_t> samples)>;

// What one output stream of the null device was given and played.
struct NULL_OUTPUT_RECORD
{
    int nStreamId = 0;
    AUDIO_FORMAT format;
    int64_t nOpenedAtMs = 0;
    std::vector<uint32_t> bufferLengths; // of every buffer queued, in order
    int nQueued = 0;                     // buffers queued and not yet played
    // Every byte played, in order, at the volume it was played at.
    std::vector<uint8_t> played;
    // Clock time at which the first played frame began; -1 before any. Frame n of played began
    // at dStartMs + n * 1000 / rate as long as nGapFrames is 0 and the stream was not paused.
    double dStartMs = -1;
    // Silent frames between played ones, when the owner did not queue buffers in time.
    int64_t nGapFrames = 0;
    bool bOpen = true;
    // Bytes played so far, those taken away by a sink included.
    int64_t nPlayedBytes = 0;
};

// Takes played bytes away as they are played: the output's record (its stream id, format and
// first frame's time), where the bytes lie in everything the output played, and the bytes.
using NullPlayedSink =
    std::function<void(const NULL_OUTPUT_RECORD& record, int64_t nOffsetBytes, std::span<const uint8_t> bytes)>;

// The built-in device that needs no sound card: always present, paced by a virtual clock that
// only its owner moves. An open, started input captures the signal as the clock advances;
// frames that find no queued buffer wait for the next one, so a test gets every frame of the
// time it advanced however quickly the owner hands buffers back. A started output plays its
// buffers as the clock advances, handing each one back once played, and records what it
// played. Inputs 16-bit only; outputs 8- or 16-bit. An input buffer added while another
// thread is filling that stream's buffers is filled by that thread, so AddBuffer may return
// before it is; AdvanceClock returns only once every started input has put what it captured
// into the buffers it has.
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

    std::vector<std::string> GetOutputDeviceNames() override;
    std::unique_ptr<IAudioOutputStream> OpenOutput(int nDevice, const AUDIO_FORMAT& format,
                                                   AudioBufferDone onDone, int* pResult) override;
    bool GetOutputVolume(int nDevice, uint32_t* pVolume) override;

    // What the input captures from now on: blocks not yet begun; a block a running fill has
    // already started still comes from the source it started with.
    void SetInputSignal(NullAudioSignal signal);
    void SetInputBlocks(NullAudioBlockSignal blocks);
    // Moves the clock on; started inputs capture that much audio and fill their buffers, started
    // outputs play that much of theirs.
    void AdvanceClock(int64_t nMs);
    int64_t GetClockMs() const;
    // The next nCount opens fail with nResult, as a busy device would.
    void FailNextOpens(int nCount, int nResult = kAudioAllocated);
    // For tests: the outputs take nAccepted more buffers, then refuse the next one.
    void RefuseOutputBufferAfter(int nAccepted);
    // While stalled the outputs stop asking for data, as a hung sound card does; the time that
    // passes meanwhile is not played afterwards.
    void StallOutputs(bool bStalled);
    // The lengths of the buffers inputs were given.
    std::set<uint32_t> GetInputBufferLengths() const;
    int GetOpenInputCount() const;
    int GetOpenOutputCount() const;
    // The output's own level; 0 is what a device that cannot set its level reports.
    void SetOutputDeviceVolume(uint32_t nVolume);
    // Every output stream opened since the last clear, in the order they were opened; while a
    // sink takes the played bytes, only the outputs still open.
    std::vector<NULL_OUTPUT_RECORD> GetOutputRecords() const;
    void ClearOutputRecords();
    // From now on the bytes every output plays go to the sink instead of into its record, and an
    // output's record goes when it closes, so a long run keeps nothing of what it has checked;
    // an empty sink keeps them in the records again.
    void TakePlayedBytes(NullPlayedSink sink);

    struct State;

private:
    std::shared_ptr<State> m_pState;
};
