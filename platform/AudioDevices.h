#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Sound-card devices, listed and opened by number (the position in the device list, from 0;
// inputs and outputs are numbered apart). A stream works on buffers that its owner allocates and
// queues: an input stream fills them, and each one comes back through the owner's done callback
// when it is full, or partly filled when the stream is stopped or reset; an output stream plays
// them, and each one comes back when it has been played, or unplayed when the stream is reset.
// The callback runs on the device's own thread (or inside Stop/Reset/AddBuffer, or whatever
// moves a virtual clock) with the stream's lock held, so buffers come back in order; it must not
// call back into the stream, only hand the buffer on.

// Result codes of opening and driving a device; the numbers are the usual multimedia ones.
enum AudioDeviceResult : int
{
    kAudioNoError = 0,
    kAudioBadDeviceId = 2,
    kAudioAllocated = 4,
    kAudioNoDriver = 6,
    kAudioNoMemory = 7,
    kAudioInvalidParam = 11,
    kAudioBadFormat = 32,
};

// A short text for a result code, for traces.
std::string AudioDeviceErrorText(int nResult);

// Interleaved PCM.
struct AUDIO_FORMAT
{
    int nChannels = 2;
    int nSamplesPerSec = 44100;
    int nBitsPerSample = 16;

    int BlockAlign() const { return nChannels * nBitsPerSample / 8; }
};

// One buffer of a stream; the owner allocates it and keeps it alive while the stream has it.
struct AUDIO_BUFFER
{
    uint8_t* pData = nullptr;
    uint32_t nBufferLength = 0;
    // Input: the bytes filled when the buffer comes back. Output: the bytes played so far.
    uint32_t nBytesRecorded = 0;
    void* pUser = nullptr;       // the owner's own
};

using AudioBufferDone = std::function<void(AUDIO_BUFFER* pBuffer)>;

class IAudioStream
{
public:
    virtual ~IAudioStream() = default;

    // Queues a buffer: input fills it, output plays its nBufferLength bytes. False when the
    // stream cannot take it.
    virtual bool AddBuffer(AUDIO_BUFFER* pBuffer) = 0;
    virtual int Start() = 0;
    // Input: stops capturing; the buffer being filled comes back, empty ones stay queued.
    // Output: pauses; every buffer stays queued and play goes on from there at the next Start.
    virtual int Stop() = 0;
    // Stops and hands every queued buffer back.
    virtual int Reset() = 0;
    // A small number naming the open stream in traces.
    virtual int GetId() const = 0;
};

// An output stream is opened paused: nothing plays before Start.
class IAudioOutputStream : public IAudioStream
{
public:
    // Frames played since the stream was opened.
    virtual int64_t GetPlayedFrames() const = 0;
    // The level the stream's samples are played at from now on: left in the low word, right in
    // the high word, each from 0 (silent) to 0xFFFF (as given). Full when opened.
    virtual void SetVolume(uint32_t nVolume) = 0;
};

// Full volume on both sides.
constexpr uint32_t kAudioFullVolume = 0xFFFFFFFF;

// A set of devices: one backend (RtAudio, the null device) or the list of all of them.
// Destroying a stream closes it: queued buffers are dropped without a callback.
class IAudioDevices
{
public:
    virtual ~IAudioDevices() = default;

    // The device lists are taken again at their next use: a device plugged in or removed since
    // they were taken is seen then. A backend whose list cannot change does nothing.
    virtual void RefreshDevices() {}

    virtual std::vector<std::string> GetInputDeviceNames() = 0;
    // Opens input device nDevice; on failure null, with the reason in *pResult.
    virtual std::unique_ptr<IAudioStream> OpenInput(int nDevice, const AUDIO_FORMAT& format,
                                                    AudioBufferDone onDone, int* pResult) = 0;

    virtual std::vector<std::string> GetOutputDeviceNames() = 0;
    // Opens output device nDevice, 8- or 16-bit PCM; on failure null, with the reason in *pResult.
    virtual std::unique_ptr<IAudioOutputStream> OpenOutput(int nDevice, const AUDIO_FORMAT& format,
                                                           AudioBufferDone onDone, int* pResult) = 0;
    // The output device's own level, as IAudioOutputStream::SetVolume takes it; the streams'
    // volumes come on top of it. False when the device cannot tell.
    virtual bool GetOutputVolume(int nDevice, uint32_t* pVolume) = 0;
};
