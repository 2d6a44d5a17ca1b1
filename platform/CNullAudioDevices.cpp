#include "platform/CNullAudioDevices.h"

#include "platform/CAudioBufferQueue.h"
#include "platform/CNullOutputStream.h"
#include "platform/NullAudioState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <span>

bool CNullAudioDevices::State::TakeFailedOpen(int* pResult)
{
    if (nFailOpens <= 0)
        return false;
    --nFailOpens;
    if (pResult)
        *pResult = nFailResult;
    return true;
}

namespace
{
// Frames generated at a time while filling buffers.
constexpr int64_t kChunkFrames = 4096;
} // namespace

class CNullInputStream : public IAudioStream
{
public:
    CNullInputStream(std::shared_ptr<CNullAudioDevices::State> pState, const AUDIO_FORMAT& format,
                     AudioBufferDone onDone, int nId)
        : m_pState(std::move(pState)), m_format(format), m_queue(std::move(onDone)), m_nId(nId)
    {
    }

    ~CNullInputStream() override
    {
        std::unique_lock guard(m_pState->lock);
        // A pump on another thread may be making samples for this stream with the lock released.
        WaitForPump(guard);
        auto& inputs = m_pState->inputs;
        inputs.erase(std::remove(inputs.begin(), inputs.end(), this), inputs.end());
    }

    bool AddBuffer(AUDIO_BUFFER* pBuffer) override
    {
        if (!pBuffer || !pBuffer->pData)
            return false;
        std::unique_lock guard(m_pState->lock);
        m_pState->bufferLengths.insert(pBuffer->nBufferLength);
        m_queue.Add(pBuffer);
        // A pump already running on another thread fills this buffer too.
        Pump(guard);
        return true;
    }

    int Start() override
    {
        std::lock_guard guard(m_pState->lock);
        if (!m_bStarted)
        {
            m_bStarted = true;
            m_nStartClockMs = m_pState->nClockMs;
        }
        return kAudioNoError;
    }

    int Stop() override
    {
        std::unique_lock guard(m_pState->lock);
        StopLocked(guard);
        return kAudioNoError;
    }

    int Reset() override
    {
        std::unique_lock guard(m_pState->lock);
        StopLocked(guard);
        m_queue.ReturnAll();
        return kAudioNoError;
    }

    int GetId() const override { return m_nId; }
    bool IsPumping() const { return m_bPumping; }

    // With the state locked through guard: capture up to the clock's time and fill what buffers
    // there are. The samples are made with the lock released, so that an owner handing a buffer
    // back is not held up while a source copies its audio; the buffers still come back in order,
    // with it held. Whole frames that fit the buffer being filled go straight into it; the rest
    // go through m_chunk. One pump runs per stream at a time, and a stop waits for it, so the
    // buffer it writes into stays queued; a call that finds one running leaves the new buffer or
    // time to it, as it looks for work again before it ends.
    void Pump(std::unique_lock<std::mutex>& guard)
    {
        if (!m_bStarted || m_bPumping)
            return;
        m_bPumping = true;
        const PumpEnd end{*this, guard};
        const int64_t nAlign = m_format.BlockAlign();
        while (CapturedFrames() > m_nDelivered && !m_queue.IsEmpty())
        {
            const int64_t nFirst = m_nDelivered;
            int64_t nFrames = std::min(CapturedFrames() - nFirst, kChunkFrames);
            const std::shared_ptr<const NullAudioBlockSignal> pBlocks = m_pState->pBlocks;
            uint8_t* pFree = m_queue.FrontFree();
            const int64_t nRoomFrames = m_queue.FrontSpace() / nAlign;
            if (nRoomFrames > 0 && reinterpret_cast<uintptr_t>(pFree) % alignof(int16_t) == 0)
            {
                nFrames = std::min(nFrames, nRoomFrames);
                const std::span<int16_t> samples(reinterpret_cast<int16_t*>(pFree),
                                                 static_cast<size_t>(nFrames * m_format.nChannels));
                guard.unlock();
                Generate(pBlocks.get(), nFirst, samples);
                guard.lock();
                m_queue.CommitFront(static_cast<size_t>(nFrames * nAlign));
                m_nDelivered += nFrames;
                continue;
            }
            m_chunk.resize(static_cast<size_t>(nFrames * m_format.nChannels));
            guard.unlock();
            Generate(pBlocks.get(), nFirst, m_chunk);
            guard.lock();
            const size_t taken = m_queue.Write(reinterpret_cast<const uint8_t*>(m_chunk.data()), m_chunk.size() * 2);
            // A frame split by the end of the last buffer counts as delivered.
            m_nDelivered += (static_cast<int64_t>(taken) + nAlign - 1) / nAlign;
        }
    }

private:
    // Marks the pump ended however it leaves, a throwing source included, with the lock held
    // again; otherwise a stop, reset or close would wait for it forever.
    struct PumpEnd
    {
        CNullInputStream& stream;
        std::unique_lock<std::mutex>& guard;

        ~PumpEnd()
        {
            if (!guard.owns_lock())
                guard.lock();
            stream.m_bPumping = false;
            stream.m_pState->pumpEnded.notify_all();
        }
    };

    int64_t CapturedFrames() const
    {
        if (!m_bStarted)
            return m_nCapturedBeforeStart;
        return m_nCapturedBeforeStart + (m_pState->nClockMs - m_nStartClockMs) * m_format.nSamplesPerSec / 1000;
    }

    void WaitForPump(std::unique_lock<std::mutex>& guard)
    {
        m_pState->pumpEnded.wait(guard, [this] { return !m_bPumping; });
    }

    void StopLocked(std::unique_lock<std::mutex>& guard)
    {
        WaitForPump(guard);
        if (!m_bStarted)
            return;
        m_queue.ReturnPartial();
        // What found no buffer is lost, as it would be on a sound card.
        m_nCapturedBeforeStart = CapturedFrames();
        m_nDelivered = m_nCapturedBeforeStart;
        m_bStarted = false;
    }

    // Fills samples with the frames from nFirstFrame on, as the little-endian samples a buffer
    // holds.
    void Generate(const NullAudioBlockSignal* pBlocks, int64_t nFirstFrame, std::span<int16_t> samples) const
    {
        if (pBlocks && *pBlocks)
            (*pBlocks)(nFirstFrame, m_format.nChannels, samples);
        else
            std::fill(samples.begin(), samples.end(), int16_t{0});
        if constexpr (std::endian::native == std::endian::big)
            for (int16_t& sample : samples)
            {
                const auto value = static_cast<uint16_t>(sample);
                sample = static_cast<int16_t>(static_cast<uint16_t>((value << 8) | (value >> 8)));
            }
    }

    std::shared_ptr<CNullAudioDevices::State> m_pState;
    AUDIO_FORMAT m_format;
    CAudioBufferQueue m_queue;
    int m_nId;
    bool m_bStarted = false;
    bool m_bPumping = false;
    int64_t m_nStartClockMs = 0;
    int64_t m_nCapturedBeforeStart = 0;
    int64_t m_nDelivered = 0;
    // Frames that do not fit the buffer being filled whole; kept between pumps, so a pump
    // allocates nothing.
    std::vector<int16_t> m_chunk;
};

namespace
{
// A per-sample signal asked for a block, one sample at a time.
NullAudioBlockSignal SampleBySample(NullAudioSignal signal)
{
    return [signal = std::move(signal)](int64_t nFirstFrame, int nChannels, std::span<int16_t> samples)
    {
        const auto nStride = static_cast<size_t>(nChannels);
        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = signal(nFirstFrame + static_cast<int64_t>(n / nStride), static_cast<int>(n % nStride));
    };
}
} // namespace

NullAudioSignal NullSilence()
{
    return [](int64_t, int) -> int16_t { return 0; };
}

NullAudioSignal NullTone(double hz, int nAmplitude, int nSamplesPerSec)
{
    const double rate = std::max(nSamplesPerSec, 1);
    return [hz, nAmplitude, rate](int64_t nFrame, int) -> int16_t
    {
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(nFrame) / rate;
        return static_cast<int16_t>(std::lround(nAmplitude * std::sin(phase)));
    };
}

NullAudioSignal NullSamples(std::vector<int16_t> samples, int nChannels)
{
    auto pSamples = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    return [pSamples, nChannels](int64_t nFrame, int nChannel) -> int16_t
    {
        const auto index = static_cast<size_t>(nFrame * nChannels + std::min(nChannel, nChannels - 1));
        return index < pSamples->size() ? (*pSamples)[index] : 0;
    };
}

CNullAudioDevices::CNullAudioDevices() : m_pState(std::make_shared<State>()) {}

CNullAudioDevices::~CNullAudioDevices() = default;

std::vector<std::string> CNullAudioDevices::GetInputDeviceNames()
{
    return {kDeviceName};
}

std::unique_ptr<IAudioStream> CNullAudioDevices::OpenInput(int nDevice, const AUDIO_FORMAT& format,
                                                           AudioBufferDone onDone, int* pResult)
{
    auto fail = [pResult](int nResult) -> std::unique_ptr<IAudioStream>
    {
        if (pResult)
            *pResult = nResult;
        return nullptr;
    };
    if (nDevice != 0)
        return fail(kAudioBadDeviceId);
    if (format.nBitsPerSample != 16 || format.nChannels < 1 || format.nSamplesPerSec < 1)
        return fail(kAudioBadFormat);
    std::lock_guard guard(m_pState->lock);
    if (m_pState->TakeFailedOpen(pResult))
        return nullptr;
    auto pStream = std::make_unique<CNullInputStream>(m_pState, format, std::move(onDone),
                                                      m_pState->nNextStreamId++);
    m_pState->inputs.push_back(pStream.get());
    if (pResult)
        *pResult = kAudioNoError;
    return pStream;
}

std::vector<std::string> CNullAudioDevices::GetOutputDeviceNames()
{
    return {kDeviceName};
}

std::unique_ptr<IAudioOutputStream> CNullAudioDevices::OpenOutput(int nDevice, const AUDIO_FORMAT& format,
                                                                  AudioBufferDone onDone, int* pResult)
{
    int nResult = kAudioNoError;
    if (nDevice != 0)
        nResult = kAudioBadDeviceId;
    else if ((format.nBitsPerSample != 8 && format.nBitsPerSample != 16) || format.nChannels < 1 ||
             format.nSamplesPerSec < 1)
        nResult = kAudioBadFormat;
    if (nResult != kAudioNoError)
    {
        if (pResult)
            *pResult = nResult;
        return nullptr;
    }
    std::lock_guard guard(m_pState->lock);
    if (m_pState->TakeFailedOpen(pResult))
        return nullptr;
    auto pStream = std::make_unique<CNullOutputStream>(m_pState, format, std::move(onDone),
                                                       m_pState->nNextStreamId++);
    m_pState->outputs.push_back(pStream.get());
    if (pResult)
        *pResult = kAudioNoError;
    return pStream;
}

bool CNullAudioDevices::GetOutputVolume(int nDevice, uint32_t* pVolume)
{
    if (nDevice != 0)
        return false;
    std::lock_guard guard(m_pState->lock);
    if (pVolume)
        *pVolume = m_pState->nOutputVolume;
    return true;
}

void CNullAudioDevices::SetInputSignal(NullAudioSignal signal)
{
    std::lock_guard guard(m_pState->lock);
    m_pState->pBlocks =
        signal ? std::make_shared<const NullAudioBlockSignal>(SampleBySample(std::move(signal))) : nullptr;
}

void CNullAudioDevices::SetInputBlocks(NullAudioBlockSignal blocks)
{
    std::lock_guard guard(m_pState->lock);
    m_pState->pBlocks = blocks ? std::make_shared<const NullAudioBlockSignal>(std::move(blocks)) : nullptr;
}

void CNullAudioDevices::AdvanceClock(int64_t nMs)
{
    std::unique_lock guard(m_pState->lock);
    m_pState->nClockMs += std::max<int64_t>(nMs, 0);
    // A pump releases the lock while it makes samples, when a stream may close. Each one still
    // open is pumped once a pump running on another thread has ended, so that it has its
    // buffers filled when this returns.
    const std::vector<CNullInputStream*> inputs = m_pState->inputs;
    for (CNullInputStream* pInput : inputs)
    {
        const auto isOpen = [&] {
            return std::find(m_pState->inputs.begin(), m_pState->inputs.end(), pInput) != m_pState->inputs.end();
        };
        m_pState->pumpEnded.wait(guard, [&] { return !isOpen() || !pInput->IsPumping(); });
        if (isOpen())
            pInput->Pump(guard);
    }
    for (CNullOutputStream* pOutput : m_pState->outputs)
    {
        if (m_pState->bOutputsStalled)
            pOutput->Hold(std::max<int64_t>(nMs, 0));
        else
            pOutput->Pump();
    }
}

void CNullAudioDevices::StallOutputs(bool bStalled)
{
    std::lock_guard guard(m_pState->lock);
    m_pState->bOutputsStalled = bStalled;
}

int64_t CNullAudioDevices::GetClockMs() const
{
    std::lock_guard guard(m_pState->lock);
    return m_pState->nClockMs;
}

void CNullAudioDevices::FailNextOpens(int nCount, int nResult)
{
    std::lock_guard guard(m_pState->lock);
    m_pState->nFailOpens = nCount;
    m_pState->nFailResult = nResult;
}

void CNullAudioDevices::RefuseOutputBufferAfter(int nAccepted)
{
    std::lock_guard guard(m_pState->lock);
    m_pState->nAcceptBuffers = nAccepted;
}

std::set<uint32_t> CNullAudioDevices::GetInputBufferLengths() const
{
    std::lock_guard guard(m_pState->lock);
    return m_pState->bufferLengths;
}

int CNullAudioDevices::GetOpenInputCount() const
{
    std::lock_guard guard(m_pState->lock);
    return static_cast<int>(m_pState->inputs.size());
}

int CNullAudioDevices::GetOpenOutputCount() const
{
    std::lock_guard guard(m_pState->lock);
    return static_cast<int>(m_pState->outputs.size());
}

void CNullAudioDevices::SetOutputDeviceVolume(uint32_t nVolume)
{
    std::lock_guard guard(m_pState->lock);
    m_pState->nOutputVolume = nVolume;
}

std::vector<NULL_OUTPUT_RECORD> CNullAudioDevices::GetOutputRecords() const
{
    std::lock_guard guard(m_pState->lock);
    std::vector<NULL_OUTPUT_RECORD> records;
    for (const auto& pRecord : m_pState->outputRecords)
        records.push_back(*pRecord);
    return records;
}

void CNullAudioDevices::ClearOutputRecords()
{
    std::lock_guard guard(m_pState->lock);
    m_pState->outputRecords.clear();
}

void CNullAudioDevices::TakePlayedBytes(NullPlayedSink sink)
{
    std::lock_guard guard(m_pState->lock);
    m_pState->playedSink = std::move(sink);
}
