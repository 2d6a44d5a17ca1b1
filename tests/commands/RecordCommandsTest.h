#pragma once

#include "PlayWaveTestSupport.h"

#include "audio/AudioTestFiles.h"

#include "commands/CCommandRecordName.h"
#include "commands/CCommandSilenceSense.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// A recording line whose deck log lines the test reads, each with the tick it was written at.
template <typename Line>
class LoggedLine : public Line
{
public:
    LoggedLine(const PLAY_COMMAND_SERVICES* pServices, const uint64_t& tick) : Line(pServices), m_tick(tick) {}
    void LogEvent(int, const std::string& text, int) override { log.emplace_back(text, m_tick); }
    // The tick of the first line that starts with the text; 0 when none.
    uint64_t LoggedAt(const std::string& start) const
    {
        for (const auto& [text, tick] : log)
            if (text.rfind(start, 0) == 0)
                return tick;
        return 0;
    }
    bool Logged(const std::string& start) const { return LoggedAt(start) != 0; }
    int CountLogged(const std::string& start) const
    {
        int n = 0;
        for (const auto& [text, tick] : log)
            n += text.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::pair<std::string, uint64_t>> log;

private:
    const uint64_t& m_tick;
};

// A deck on the null input device. The wall clock stands still while the ticks and the device
// move, so that a recording ends by its length in bytes, not by the seconds the test happens to
// take; the recorder's last-sound stamps follow the same ticks the line compares them with.
class RecordDeckFixture : public PlayWaveFixture
{
protected:
    RecordDeckFixture()
    {
        services.Now = [this] { return wallClock; };
        rotation.Now = [this] { return wallClock; };
        play.pRecordNameMacros = &macros;
        Deck().m_nRecordingDevice = 0;
    }

    template <typename Line>
    LoggedLine<Line>& PutLine(int nLine)
    {
        auto pLine = std::make_unique<LoggedLine<Line>>(&play, rig.nTick);
        LoggedLine<Line>& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }

    void Start(int nLine)
    {
        display.nSelected = nLine;
        Deck().OnStart();
        display.nSelected = -1;
    }

    // The input stream of a recording: its bytes a second and the recorder's buffer size.
    struct STREAM
    {
        int nBytesPerSecond = 0;
        int nBufferBytes = 0;
    };

    // One step, then a wait until the recorder has taken every whole buffer the device has filled
    // since the line started it (no wait without a stream), and until a recorder that is
    // stopping has ended its thread: its stamps and its end follow the audio, not the test's speed.
    template <typename Line>
    void StepInStep(const LoggedLine<Line>& line, STREAM stream)
    {
        Step();
        const uint64_t started = line.LoggedAt("Starting recording");
        CAudioRecorder* pRecorder = line.m_pcRecorder.get();
        if (!started || !pRecorder)
            return;
        const int nState = pRecorder->GetState();
        if (nState == CAudioRecorder::AR_STATE_STOPPING || nState == CAudioRecorder::AR_STATE_ENDED)
        {
            pRecorder->WaitUntilEnded(std::chrono::seconds(10));
            return;
        }
        if (stream.nBytesPerSecond == 0)
            return;
        const int64_t filled =
            static_cast<int64_t>(rig.nTick - started) * stream.nBytesPerSecond / 1000 / stream.nBufferBytes;
        const int nMsPerBuffer = static_cast<int>(static_cast<int64_t>(stream.nBufferBytes) * 1000 / stream.nBytesPerSecond);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pRecorder->m_nRecordedMs / nMsPerBuffer < filled && pRecorder->IsRecording() &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    }

    // Runs the deck until the line has written the log line.
    template <typename Line>
    bool RunUntilLogged(const LoggedLine<Line>& line, const std::string& text, STREAM stream, int nMaxSteps = 4000)
    {
        for (int n = 0; n < nMaxSteps && !line.Logged(text); ++n)
            StepInStep(line, stream);
        return line.Logged(text);
    }

    // What soxi says of the file: "channels rate samples".
    static std::string SoxInfo(const std::string& path)
    {
        std::string result;
        for (const char* option : {"-c", "-r", "-s"})
        {
            const std::string command = std::string("soxi ") + option + " '" + path + "' 2>/dev/null";
            FILE* pPipe = ::popen(command.c_str(), "r");
            if (!pPipe)
                return {};
            char buffer[64] = {};
            const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pPipe);
            ::pclose(pPipe);
            std::string value(buffer, n);
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
                value.pop_back();
            result += (result.empty() ? "" : " ") + value;
        }
        return result;
    }

    // The data bytes of a WAV file whose header agrees with the file on disk: the RIFF size
    // covers the whole file and the data chunk lies within it. -1 for anything else.
    static int64_t CompleteWaveDataBytes(const std::string& path)
    {
        const std::string bytes = TestFolder::Read(path);
        if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
            GetLe32At(bytes, 4) + uint64_t{8} != bytes.size())
            return -1;
        for (size_t at = 12; at + 8 <= bytes.size();)
        {
            const uint32_t size = GetLe32At(bytes, at + 4);
            if (bytes.compare(at, 4, "data") == 0)
                return at + 8 + size <= bytes.size() ? static_cast<int64_t>(size) : -1;
            at += 8 + size + (size & 1);
        }
        return -1;
    }

    // A tone for the first ms of the input, silence after it.
    static NullAudioSignal ToneThenSilence(int nToneMs, int nRate)
    {
        return [nToneMs, nRate](int64_t nFrame, int) -> int16_t {
            if (nFrame * 1000 / nRate >= nToneMs)
                return 0;
            return static_cast<int16_t>(12000 * std::sin(2 * 3.14159265358979 * 1000 * static_cast<double>(nFrame) / nRate));
        };
    }

    CTime wallClock{2019, 3, 7, 10, 0, 0};
    RecordNameMacros macros{};
};
