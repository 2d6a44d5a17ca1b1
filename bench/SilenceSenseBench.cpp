// A Silence Sense line on a running deck records a 20-minute 44.1 kHz stereo input from the null
// input device and senses its silences, against a bare FFmpeg decode of the same programme as an
// MP3 file, measured in the same run. Recording and sensing should take at most twice the decode.
//
// The device hands over the MP3's audio, decoded into memory before the runs, as a sound card's
// driver hands over what it captured. The time the device spends copying it out is the input's,
// not the recorder's: it is taken off the recording's figure and reported as input_ms.
//
// The deck's clocks move 50 ms a step; after each step the bench waits until the recorder has
// taken the audio of the time that passed, and, once it stops, until its thread has ended, so the
// whole programme goes through the recorder and its stop is seen in step however fast the machine
// is.
#include "automation/AutomationServices.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "bench/BareDecode.h"
#include "bench/BenchEncode.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"
#include "commands/CCommandSilenceSense.h"
#include "commands/PlayCommandServices.h"
#include "platform/CNullAudioDevices.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kMinutes = 20;
constexpr int kStepMs = 50;

// The programme: a changing tone with ten seconds of silence at the end of every fifth minute.
int16_t Programme(int64_t nFrame, int nChannel)
{
    const int64_t nSecond = nFrame / kRate;
    if (nSecond % 300 >= 290)
        return 0;
    return static_cast<int16_t>((nFrame * (7 + nChannel)) % 20000 - 10000);
}

// The interleaved 16-bit samples FFmpeg decodes from the file; empty on failure.
std::vector<int16_t> DecodeToMemory(const std::string& path)
{
    std::vector<int16_t> samples;
    DecodeFrames(path, [&samples](const AVFrame& frame) {
        const int channels = frame.ch_layout.nb_channels;
        for (int i = 0; i < frame.nb_samples; ++i)
            for (int c = 0; c < channels; ++c)
                if (frame.format == AV_SAMPLE_FMT_FLTP)
                    samples.push_back(static_cast<int16_t>(
                        std::clamp(reinterpret_cast<const float*>(frame.data[c])[i] * 32767.0f, -32768.0f, 32767.0f)));
                else if (frame.format == AV_SAMPLE_FMT_S16P)
                    samples.push_back(reinterpret_cast<const int16_t*>(frame.data[c])[i]);
                else if (frame.format == AV_SAMPLE_FMT_S16)
                    samples.push_back(reinterpret_cast<const int16_t*>(frame.data[0])[i * channels + c]);
    });
    return samples;
}

// The programme's audio in memory, handed out a block at a time; counts the time and CPU time
// spent doing so, in ns, on whichever thread asks.
class CapturedInput
{
public:
    explicit CapturedInput(const std::vector<int16_t>& samples) : m_samples(samples) {}

    NullAudioBlockSignal Blocks()
    {
        return [this](int64_t nFirstFrame, int nChannels, std::span<int16_t> samples) {
            const double cpuStart = ThreadCpuSeconds();
            const double seconds = SecondsOf([&] {
                const auto nAll = static_cast<int64_t>(m_samples.size());
                const int64_t nFirst = std::min(nFirstFrame * nChannels, nAll);
                const auto nCopied = std::min(static_cast<int64_t>(samples.size()), nAll - nFirst);
                std::copy_n(m_samples.begin() + nFirst, nCopied, samples.begin());
                std::fill(samples.begin() + nCopied, samples.end(), int16_t{0});
            });
            m_nNs += static_cast<int64_t>(seconds * 1e9);
            m_nCpuNs += static_cast<int64_t>((ThreadCpuSeconds() - cpuStart) * 1e9);
        };
    }
    double Seconds() const { return static_cast<double>(m_nNs.load()) * 1e-9; }
    double CpuSeconds() const { return static_cast<double>(m_nCpuNs.load()) * 1e-9; }

private:
    const std::vector<int16_t>& m_samples;
    std::atomic<int64_t> m_nNs{0};
    std::atomic<int64_t> m_nCpuNs{0};
};

// The line with a flag for its end, and a count of the silences it sensed.
class BenchSilenceSense : public CCommandSilenceSense
{
public:
    using CCommandSilenceSense::CCommandSilenceSense;
    void LogEvent(int, const std::string& text, int) override
    {
        if (text.starts_with("CCommandSilenceSense::Process deleting"))
            m_bEnded = true;
        if (text.starts_with("Silenc Sense: Starting Custom Command."))
            ++m_nSensed;
    }
    bool m_bEnded = false;
    int m_nSensed = 0;
};

struct SOURCE
{
    SOURCE()
    {
        dir = std::filesystem::temp_directory_path() / ("silence_sense_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        source = (dir / "programme.mp3").string();
        if (EncodeBenchFile(source, "mp3", "libmp3lame", kRate, kChannels, 60 * kMinutes, Programme))
            samples = DecodeToMemory(source);
        bMade = samples.size() >= static_cast<size_t>(kRate) * (60 * kMinutes - 1) * kChannels;
    }
    ~SOURCE() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string source;
    std::vector<int16_t> samples;
    bool bMade = false;
};

// The recorder takes a second's buffer at a time; lets it catch up with the clock. The device
// hands captured audio only to buffers queued when it is pumped, so buffers the recorder gives
// back while it catches up are filled here, not a step later.
void WaitForRecorder(CNullAudioDevices& devices, CAudioRecorder& recorder, int64_t nElapsedMs)
{
    // A recorder that is stopping ends on its own clock, not the deck's: the deck waits for it,
    // so a loaded machine does not see the deck's stop check run ahead of it. The line still
    // checks the stop itself, by its state and its error text.
    const int nState = recorder.GetState();
    if (nState == CAudioRecorder::AR_STATE_STOPPING || nState == CAudioRecorder::AR_STATE_ENDED)
    {
        recorder.WaitUntilEnded(std::chrono::minutes(1));
        return;
    }
    for (int nSpins = 0; recorder.IsRecording() && recorder.m_nRecordedMs < nElapsedMs - 2000; ++nSpins)
    {
        // Now and then only: the pump takes the lock the recorder's buffers go back under.
        if (nSpins % 256 == 255)
            devices.AdvanceClock(0);
        std::this_thread::yield();
    }
}

// The programme through a deck: true when the line recorded it all and ended. The time spent waiting
// for the recorder is added to waitSeconds.
bool RecordTheProgramme(const SOURCE& files, CNullAudioDevices& devices, const std::string& target, double& waitSeconds)
{
    uint64_t nTick = 1000000;
    const CTime start(2025, 3, 10, 9, 0, 0);
    std::array<bool, kPlaylistCommandTypeCount> skip{};
    AUTOMATION_SERVICES services;
    services.pCommandsToSkip = &skip;
    services.Now = [&] { return start + static_cast<int64_t>((nTick - 1000000) / 1000); };
    services.TickMs = [&] { return nTick; };
    services.AppTickMs = [&] { return nTick; };
    // Each deck starts afresh: no playlist or play state of the run before.
    const std::string sysdat = (files.dir / "sysdat").string() + "/";
    std::filesystem::remove_all(sysdat);
    std::filesystem::create_directories(sysdat);
    services.SysdatFolder = [&] { return sysdat; };
    services.playEngine.channel.pDevices = &devices;
    services.playEngine.channel.TickMs = [&] { return nTick; };
    PLAY_COMMAND_SERVICES play;
    SetPlaylistCommandServices(&services);
    bool bRecorded = false;
    {
        CMallowbyView deck(services, DECK_HOOKS{}, 0);
        deck.Create();
        deck.m_nRecordingDevice = 0;
        auto pLine = std::make_unique<BenchSilenceSense>(&play);
        BenchSilenceSense& line = *pLine;
        line.m_strFileName = target;
        line.m_strQuality = "Q44";
        line.m_nMaxLength = kMinutes * 60;
        line.m_nSilenceLevel = 655;
        line.m_nMaxSilenceMs = 5000;
        line.m_bGotoOnSilence = false;
        line.m_bStopOnSilence = false;
        line.m_nCustomCommand = 0;
        deck.Playlist().ReplaceLine(0, std::move(pLine));
        deck.OnStart();
        int64_t nElapsedMs = 0;
        while (!line.m_bEnded && nElapsedMs < (kMinutes * 60 + 30) * 1000)
        {
            nTick += kStepMs;
            nElapsedMs += kStepMs;
            devices.AdvanceClock(kStepMs);
            deck.OnTimer(CMallowbyView::kTimerId, nTick);
            if (CAudioRecorder* pRecorder = line.m_pcRecorder.get())
                waitSeconds += SecondsOf([&] { WaitForRecorder(devices, *pRecorder, nElapsedMs); });
        }
        bRecorded = line.m_bEnded && line.m_nSensed > 0 && line.m_strErrorText.empty();
    }
    SetPlaylistCommandServices(nullptr);
    return bRecorded;
}

void BM_SilenceSenseAgainstBareDecode(benchmark::State& state)
{
    static const SOURCE files;
    if (!files.bMade)
    {
        state.SkipWithError("the MP3 programme could not be made");
        return;
    }
    BENCH_TIMES sense;
    BENCH_TIMES decode;
    double waitSeconds = 0;
    double inputSeconds = 0;
    double inputCpuSeconds = 0;
    const std::string target = (files.dir / "recorded.wav").string();
    for (auto _ : state)
    {
        CapturedInput input(files.samples);
        bool bRecorded = false;
        sense.Add([&] {
            CNullAudioDevices devices;
            devices.SetInputBlocks(input.Blocks());
            bRecorded = RecordTheProgramme(files, devices, target, waitSeconds);
        });
        int64_t decoded = 0;
        decode.Add([&] { decoded = BareDecode(files.source); });
        inputSeconds += input.Seconds();
        inputCpuSeconds += input.CpuSeconds();
        // The recorder ends by the deck's clock, at most a buffer or two behind the input.
        const uint64_t dataBytes = 1ull * kRate * (60 * kMinutes - 3) * kChannels * 2;
        if (!bRecorded || decoded <= 0 || std::filesystem::file_size(target) < dataBytes)
        {
            state.SkipWithError("the recording or the decode failed");
            return;
        }
        std::filesystem::remove(target);
    }
    // Time the deck spent waiting for the recorder to catch up with the clock.
    ReportMsPerRun(state, "wait_ms", waitSeconds);
    // Time the device spent handing over the input, taken off the recording's figures.
    ReportMsPerRun(state, "input_ms", inputSeconds);
    ReportMsPerRun(state, "decode_ms", decode.seconds);
    ReportMsPerRun(state, "sense_ms", sense.seconds - inputSeconds);
    // On a loaded machine the wall clock also counts time spent waiting for a CPU.
    ReportMsPerRun(state, "sense_cpu_ms", sense.cpuSeconds - inputCpuSeconds);
    ReportMsPerRun(state, "decode_cpu_ms", decode.cpuSeconds);
    state.counters["sense_cpu_share_of_decode"] = (sense.cpuSeconds - inputCpuSeconds) / decode.cpuSeconds;
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", (sense.seconds - inputSeconds) / runs * 1e3, decode.seconds / runs * 1e3,
                     (sense.seconds - inputSeconds) / decode.seconds, 2.0);
}
BENCHMARK(BM_SilenceSenseAgainstBareDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
