// A Silence Sense line on a running deck records a 20-minute 44.1 kHz stereo input from the null
// input device and senses its silences, against what a plain program would do with the same
// samples, measured in the same run: write them to a WAV file a second at a time, scanning each
// second's peaks, and find the same silences. Recording and sensing should take at most twice
// that, by the wall clock.
//
// The device hands over the programme's samples, made in memory before the runs, as a sound card's
// driver hands over what it captured. The time the device spends copying them out is the input's,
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
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"
#include "bench/BenchWave.h"
#include "commands/CCommandSilenceSense.h"
#include "commands/PlayCommandServices.h"
#include "platform/CNullAudioDevices.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
// The line's silence: both channels at or under the level for longer than the time.
constexpr int kSilenceLevel = 655;
constexpr int kMaxSilenceMs = 5000;
// A silence is sensed once: the line looks again after this long, well after the silence ended.
constexpr int kAutoResetSeconds = 60;

// The programme: a changing tone with ten seconds of silence at the end of every fifth minute.
int16_t Programme(int64_t nFrame, int nChannel)
{
    const int64_t nSecond = nFrame / kRate;
    if (nSecond % 300 >= 290)
        return 0;
    return static_cast<int16_t>((nFrame * (7 + nChannel)) % 20000 - 10000);
}

// The whole programme's interleaved samples.
std::vector<int16_t> ProgrammeSamples()
{
    std::vector<int16_t> samples(static_cast<size_t>(kRate) * 60 * kMinutes * kChannels);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = Programme(static_cast<int64_t>(n / kChannels), static_cast<int>(n % kChannels));
    return samples;
}

// What a plain program does with the samples: writes them to a 16-bit WAV file a second at a time,
// scanning each second's peaks, and counts the silences longer than the line's. -1 when the file
// could not be written.
int RecordAndScan(const std::vector<int16_t>& samples, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return -1;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const std::string head = PcmWaveHead(kRate, kChannels, dataBytes);
    bool bWritten = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
    int nSilences = 0;
    int nSilentMs = 0;
    const size_t nSecond = static_cast<size_t>(kRate) * kChannels;
    for (size_t first = 0; first < samples.size() && bWritten; first += nSecond)
    {
        const std::span<const int16_t> second(samples.data() + first, std::min(nSecond, samples.size() - first));
        int nPeak = 0;
        for (const int16_t sample : second)
            nPeak = std::max(nPeak, std::abs(static_cast<int>(sample)));
        const int nMs = static_cast<int>(second.size() * 1000 / nSecond);
        nSilentMs = nPeak <= kSilenceLevel ? nSilentMs + nMs : 0;
        if (nSilentMs > kMaxSilenceMs && nSilentMs - nMs <= kMaxSilenceMs)
            ++nSilences;
        const auto nBytes = static_cast<ssize_t>(second.size_bytes());
        bWritten = ::write(fd, second.data(), static_cast<size_t>(nBytes)) == nBytes;
    }
    return ::close(fd) == 0 && bWritten ? nSilences : -1;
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
        samples = ProgrammeSamples();
    }
    ~SOURCE() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::vector<int16_t> samples;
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

// The programme through a deck: the silences the line sensed, or -1 when it did not record it all
// and end. The time spent waiting for the recorder is added to waitSeconds.
int RecordTheProgramme(const SOURCE& files, CNullAudioDevices& devices, const std::string& target, double& waitSeconds)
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
    PLAY_COMMAND_SETTINGS settings;
    settings.nSilenceSenseAutoResetSeconds = kAutoResetSeconds;
    PLAY_COMMAND_SERVICES play;
    play.pSettings = &settings;
    SetPlaylistCommandServices(&services);
    int nSensed = -1;
    {
        CMallowbyView deck(services, DECK_HOOKS{}, 0);
        deck.Create();
        deck.m_nRecordingDevice = 0;
        auto pLine = std::make_unique<BenchSilenceSense>(&play);
        BenchSilenceSense& line = *pLine;
        line.m_strFileName = target;
        line.m_strQuality = "Q44";
        line.m_nMaxLength = kMinutes * 60;
        line.m_nSilenceLevel = kSilenceLevel;
        line.m_nMaxSilenceMs = kMaxSilenceMs;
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
        if (line.m_bEnded && line.m_strErrorText.empty())
            nSensed = line.m_nSensed;
    }
    SetPlaylistCommandServices(nullptr);
    return nSensed;
}

void BM_SilenceSenseAgainstRecordAndScan(benchmark::State& state)
{
    static const SOURCE files;
    BENCH_TIMES sense;
    BENCH_TIMES plain;
    double waitSeconds = 0;
    double inputSeconds = 0;
    double inputCpuSeconds = 0;
    const std::string target = (files.dir / "recorded.wav").string();
    const std::string plainTarget = (files.dir / "plain.wav").string();
    for (auto _ : state)
    {
        CapturedInput input(files.samples);
        int nSensed = -1;
        sense.Add([&] {
            CNullAudioDevices devices;
            devices.SetInputBlocks(input.Blocks());
            nSensed = RecordTheProgramme(files, devices, target, waitSeconds);
        });
        int nFound = -1;
        plain.Add([&] { nFound = RecordAndScan(files.samples, plainTarget); });
        inputSeconds += input.Seconds();
        inputCpuSeconds += input.CpuSeconds();
        // The recorder ends by the deck's clock, at most a buffer or two behind the input.
        const uint64_t dataBytes = 1ull * kRate * (60 * kMinutes - 3) * kChannels * 2;
        if (nSensed <= 0 || nSensed != nFound || std::filesystem::file_size(target) < dataBytes)
        {
            state.SkipWithError("the line and the plain scan found different silences, or a recording failed");
            return;
        }
        state.counters["silences"] = nSensed;
        std::filesystem::remove(target);
        std::filesystem::remove(plainTarget);
    }
    // Time the deck spent waiting for the recorder to catch up with the clock.
    ReportMsPerRun(state, "wait_ms", waitSeconds);
    // Time the device spent handing over the input, taken off the recording's figures.
    ReportMsPerRun(state, "input_ms", inputSeconds);
    ReportMsPerRun(state, "plain_ms", plain.seconds);
    ReportMsPerRun(state, "sense_ms", sense.seconds - inputSeconds);
    // On a loaded machine the wall clock also counts time spent waiting for a CPU.
    ReportMsPerRun(state, "sense_cpu_ms", sense.cpuSeconds - inputCpuSeconds);
    ReportMsPerRun(state, "plain_cpu_ms", plain.cpuSeconds);
    state.counters["cpu_x_plain"] = (sense.cpuSeconds - inputCpuSeconds) / plain.cpuSeconds;
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", (sense.seconds - inputSeconds) / runs * 1e3, plain.seconds / runs * 1e3,
                     (sense.seconds - inputSeconds) / plain.seconds, 2.0);
}
BENCHMARK(BM_SilenceSenseAgainstRecordAndScan)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
