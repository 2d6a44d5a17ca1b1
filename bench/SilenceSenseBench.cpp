// A Silence Sense line on a running deck records a 60-minute 44.1 kHz stereo input from the null
// input device and senses its silences, against a bare FFmpeg decode of a WAV file holding the
// same audio, measured in the same run. Recording and sensing should take at most twice the
// decode.
//
// The deck's clocks move 50 ms a step; after each step the bench waits until the recorder has
// taken the audio of the time that passed, and, once it stops, until its thread has ended, so the
// whole hour goes through the recorder and its stop is seen in step however fast the machine is.
#include "automation/AutomationServices.h"
#include "automation/CMallowbyView.h"
#include "automation/CPlaylist.h"
#include "automation/CreatePlaylistCommand.h"
#include "bench/BareDecode.h"
#include "bench/BenchWave.h"
#include "bench/BenchSeconds.h"
#include "commands/CCommandSilenceSense.h"
#include "commands/PlayCommandServices.h"
#include "platform/CNullAudioDevices.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
constexpr int kMinutes = 60;
constexpr int kHeaderBytes = 44;
constexpr int kStepMs = 50;

// The programme: a changing tone with ten seconds of silence at the end of every fifth minute.
int16_t Programme(int64_t nFrame, int nChannel)
{
    const int64_t nSecond = nFrame / kRate;
    if (nSecond % 300 >= 290)
        return 0;
    return static_cast<int16_t>((nFrame * (7 + nChannel)) % 20000 - 10000);
}

// The source file held open, so the input device captures the very samples the decode reads.
// It reads them as the decode does, through the page cache: a sound card's driver hands over
// audio already in memory, and walking a mapping of the whole hour page by page would make the
// device, not the recorder, the cost measured on a machine where page-table walks are dear.
class SourceWave
{
public:
    explicit SourceWave(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY))
    {
        struct stat status{};
        if (m_fd >= 0 && ::fstat(m_fd, &status) == 0)
            m_nBytes = static_cast<int64_t>(status.st_size);
    }
    ~SourceWave()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SourceWave(const SourceWave&) = delete;
    SourceWave& operator=(const SourceWave&) = delete;

    bool IsOpen() const { return m_fd >= 0 && m_nBytes > kHeaderBytes; }
    // The device copies the file's samples a block at a time, as a sound card's driver hands
    // over what it captured.
    NullAudioBlockSignal Blocks() const
    {
        const int fd = m_fd;
        const int64_t nSamples = (m_nBytes - kHeaderBytes) / 2;
        return [fd, nSamples](int64_t nFirstFrame, int nChannels, std::span<int16_t> samples)
        {
            const int64_t nFirst = std::min(nFirstFrame * nChannels, nSamples);
            const auto nWanted = std::min(static_cast<int64_t>(samples.size()), nSamples - nFirst);
            const ssize_t nRead = ::pread(fd, samples.data(), static_cast<size_t>(nWanted) * 2, kHeaderBytes + nFirst * 2);
            const auto nCopied = std::max<int64_t>(0, nRead) / 2;
            std::fill(samples.begin() + nCopied, samples.end(), int16_t{0});
        };
    }

private:
    int m_fd = -1;
    int64_t m_nBytes = 0;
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
        source = (dir / "programme.wav").string();
        bMade = WritePcmWave(source, kRate, kChannels, 60 * kMinutes, Programme);
    }
    ~SOURCE() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string source;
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

// One hour through a deck: true when the line recorded it all and ended. The time spent waiting
// for the recorder is added to waitSeconds.
bool RecordTheHour(const SOURCE& files, CNullAudioDevices& devices, const std::string& target, double& waitSeconds)
{
    uint64_t nTick = 1000000;
    const CTime start(2025, 3, 10, 9, 0, 0);
    std::array<bool, kPlaylistCommandTypeCount> skip{};
    AUTOMATION_SERVICES services;
    services.pCommandsToSkip = &skip;
    services.Now = [&] { return start + static_cast<int64_t>((nTick - 1000000) / 1000); };
    services.TickMs = [&] { return nTick; };
    services.AppTickMs = [&] { return nTick; };
    const std::string sysdat = (files.dir / "sysdat").string() + "/";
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
    const SourceWave wave(files.source);
    if (!files.bMade || !wave.IsOpen())
    {
        state.SkipWithError("the source file could not be written");
        return;
    }
    double senseSeconds = 0;
    double decodeSeconds = 0;
    double senseCpuSeconds = 0;
    double waitSeconds = 0;
    double decodeCpuSeconds = 0;
    const std::string target = (files.dir / "recorded.wav").string();
    for (auto _ : state)
    {
        CNullAudioDevices devices;
        devices.SetInputBlocks(wave.Blocks());
        bool bRecorded = false;
        const double senseCpuStart = ProcessCpuSeconds();
        senseSeconds += SecondsOf([&] { bRecorded = RecordTheHour(files, devices, target, waitSeconds); });
        const double decodeCpuStart = ProcessCpuSeconds();
        int64_t decoded = 0;
        decodeSeconds += SecondsOf([&] { decoded = BareDecode(files.source); });
        senseCpuSeconds += decodeCpuStart - senseCpuStart;
        decodeCpuSeconds += ProcessCpuSeconds() - decodeCpuStart;
        // The recorder ends by the deck's clock, at most a buffer or two behind the input.
        const uint64_t dataBytes = 1ull * kRate * (60 * kMinutes - 3) * kChannels * 2;
        if (!bRecorded || decoded <= 0 || std::filesystem::file_size(target) < dataBytes)
        {
            state.SkipWithError("the recording or the decode failed");
            return;
        }
        std::filesystem::remove(target);
    }
    const double runs = static_cast<double>(state.iterations());
    // Time the deck spent waiting for the recorder to catch up with the clock.
    state.counters["wait_ms"] = waitSeconds / runs * 1e3;
    state.counters["sense_ms"] = senseSeconds / runs * 1e3;
    state.counters["decode_ms"] = decodeSeconds / runs * 1e3;
    state.counters["sense_share_of_decode"] = senseSeconds / decodeSeconds;
    // On a loaded machine the wall clock also counts time spent waiting for a CPU.
    state.counters["sense_cpu_ms"] = senseCpuSeconds / runs * 1e3;
    state.counters["decode_cpu_ms"] = decodeCpuSeconds / runs * 1e3;
    state.counters["sense_cpu_share_of_decode"] = senseCpuSeconds / decodeCpuSeconds;
}
BENCHMARK(BM_SilenceSenseAgainstBareDecode)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
