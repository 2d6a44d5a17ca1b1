#pragma once

#include "audio/PlayTestRig.h"
#include "automation/DeckTestSupport.h"
#include "automation/RotationTestSupport.h"

#include "audio/CPlayEngine.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CommandTypes.h"
#include "commands/CCommandPlayWave.h"
#include "commands/PlayCommandServices.h"

#include <string>
#include <vector>

// A Play Wave line whose deck log lines the test reads: every line with its flag.
class RecordingPlayWave : public CCommandPlayWave
{
public:
    using CCommandPlayWave::CCommandPlayWave;
    void LogEvent(int, const std::string& text, int nFlag) override { log.emplace_back(text, nFlag); }
    bool Logged(const std::string& start) const
    {
        for (const auto& [text, flag] : log)
            if (text.rfind(start, 0) == 0)
                return true;
        return false;
    }
    std::vector<std::pair<std::string, int>> log;
};

// One now-playing report.
struct NOW_PLAYING_REPORT
{
    int nDeck = 0;
    std::string file;
    std::string code;
    std::string status;
};

// A deck on the null device whose Play Wave lines resolve through a real rotation engine and
// metadata cache; one clock moves the device, the ticks and the wall clock (10:00:00 at the
// start, a Monday).
class PlayWaveFixture : public DeckFixture
{
protected:
    static constexpr int kStepMs = 50;

    PlayWaveFixture() : rotation(rig.cache, 0)
    {
        clock.start = CTime(2025, 3, 10, 10, 0, 0);
        rig.nTick = clock.tick;
        services.TickMs = [this] { return rig.nTick; };
        services.AppTickMs = [this] { return rig.nTick; };
        services.Now = [this] { return Now(); };
        hooks.Counter = [this] { return static_cast<int64_t>(rig.nTick); };
        ini.PutInt("Automation Throttling DO NOT MODIFY", "PlayStateUpdateIntervalMS", 100000);
        audio = folder.Path("audio/");
        rotation.m_settings.strDefaultPlayPath = audio;
        rotation.Now = [this] { return Now(); };
        rotation.TickMs = [this] { return rig.nTick; };
        rotation.m_nOpenRetryWaitMs = 1;
        services.pRotationEngine = &rotation;
        services.playEngine.channel = rig.Services();
        services.playEngine.pSettings = &engineSettings;
        services.playEngine.pRotations = &rotation;
        engineSettings.bAllowSameAudioDevice = true;
        play.pSettings = &settings;
        play.pHeaderCache = &rig.cache;
        play.WriteNowPlaying = [this](int nDeck, const std::string& file, const CAudioFileHeader*,
                                      const std::string&, const std::string&, const std::string& code,
                                      const std::string& status) {
            reports.push_back({nDeck, file, code, status});
        };
        play.PulseOutput = [this](int nChannel, int nMs, bool) { pulses.emplace_back(nChannel, nMs); };
        play.WeekdayName = [](int nDay) { return "Day" + std::to_string(nDay); };
    }
    ~PlayWaveFixture() override { pDeck.reset(); }

    CTime Now() const { return clock.start + static_cast<int64_t>((rig.nTick - DeckClock::kFirstTick) / 1000); }

    // A cut of the length in the audio folder (8 kHz, 8 bits), with the given validity and outro.
    std::string Cut(const std::string& name, const TEST_CUT& cut = {})
    {
        const std::string path = audio + name;
        WriteTestCut(path, cut);
        return path;
    }
    std::string Cut(const std::string& name, int nLengthMs)
    {
        TEST_CUT cut;
        cut.nLengthMs = nLengthMs;
        return Cut(name, cut);
    }

    // A 16-bit cut (8 kHz mono unless said) whose frame n carries nMarker + n % 100 on every
    // channel, with an end-of-music outro when nOutroMs is not 0: what the device plays of it
    // shows which file played.
    static void WriteMarkedCut(const std::string& path, int nLengthMs, int16_t nMarker, int nOutroMs,
                               uint32_t nRate = 8000, unsigned nChannels = 1)
    {
        std::vector<int16_t> samples(static_cast<size_t>(nLengthMs) * nRate / 1000 * nChannels);
        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<int16_t>(nMarker + n / nChannels % 100);
        const std::string outro = nOutroMs == 0 ? std::string()
                                                : std::to_string(nOutroMs / 1000) + "." +
                                                      std::to_string(nOutroMs % 1000 / 100);
        WriteWave(path, nChannels, nRate, samples, CutMetadata("", "", outro, nOutroMs == 0 ? "" : "EOM"));
    }
    // Whether the output began with the first second of the marked 8 kHz mono cut.
    static bool BeginsWithMarkedCut(const NULL_OUTPUT_RECORD& output, int16_t nMarker)
    {
        const std::vector<int16_t> samples = PlayedSamples(output);
        if (samples.size() < 8000)
            return false;
        for (size_t n = 0; n < 8000; ++n)
            if (samples[n] != static_cast<int16_t>(nMarker + n % 100))
                return false;
        return true;
    }
    // The null device's outputs that played something, in the order they began.
    std::vector<NULL_OUTPUT_RECORD> PlayedOutputs() const
    {
        std::vector<NULL_OUTPUT_RECORD> played;
        for (const NULL_OUTPUT_RECORD& output : rig.devices.GetOutputRecords())
            if (!output.played.empty())
                played.push_back(output);
        return played;
    }

    // A Play Wave line of the file on the deck's line.
    RecordingPlayWave& PutPlay(int nLine, const std::string& file)
    {
        auto pLine = std::make_unique<RecordingPlayWave>(play);
        pLine->m_strFileName = file;
        pLine->m_n64CommandId = 7000000 + nLine;
        RecordingPlayWave& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }

    // Two device slots on the null device.
    void UseDevices(int nSlots = 2)
    {
        CPlayEngine& engine = Deck().Playlist().m_PlayEngine;
        for (int slot = 0; slot < nSlots; ++slot)
            engine.SetDevice(slot, 0, &Deck().AudioOwner());
    }

    // One 50 ms step: the device plays, and the deck's timer handles the channels' messages,
    // runs the engine and the lines.
    void Step(int ms = kStepMs)
    {
        rig.nTick += static_cast<uint64_t>(ms);
        rig.devices.AdvanceClock(ms);
        Deck().OnTimer(CMallowbyView::kTimerId, rig.nTick);
    }
    // Steps until the condition holds, at most nMaxSteps; true when it held.
    template <typename Condition>
    bool StepUntil(Condition condition, int nMaxSteps = 4000)
    {
        for (int n = 0; n < nMaxSteps; ++n)
        {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }

    PlayTestRig rig;
    CPlayRotationEngine rotation;
    PLAY_ENGINE_SETTINGS engineSettings;
    PLAY_COMMAND_SETTINGS settings;
    PLAY_COMMAND_SERVICES play;
    std::string audio;
    std::vector<NOW_PLAYING_REPORT> reports;
    std::vector<std::pair<int, int>> pulses;
};
