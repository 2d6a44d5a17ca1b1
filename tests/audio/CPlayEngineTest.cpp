#include "DecodeTestFiles.h"
#include "PlayTestRig.h"

#include "audio/CAudioMessageQueue.h"
#include "audio/CAudioObject.h"
#include "audio/CAudioTraceLog.h"
#include "audio/CPlayEngine.h"
#include "audio/IAudioObjectOwner.h"
#include "audio/IHdRadioPsdSender.h"
#include "audio/IPlayRotationEngine.h"
#include "core/settings/CIniCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kRate = 8000;
constexpr int kFramesPerMs = 8;
constexpr int16_t kLevel = 20000;
constexpr int kStepMs = 10;

class PlayEngineTest : public ::testing::Test
{
protected:
    void MakeEngine(int nSlots)
    {
        PLAY_ENGINE_SERVICES services;
        services.channel = rig.Services();
        services.pSettings = &settings;
        services.pSettingsStore = &ini;
        services.pRotations = pRotations;
        services.pTrace = &trace;
        services.channel.pPsdSender = &psd;
        ini.m_strDefaultFile = folder.Path("user.ini");
        engine = std::make_unique<CPlayEngine>(services);
        for (int slot = 0; slot < nSlots; ++slot)
            engine->SetDevice(slot, 0, &rig.owner);
    }

    // A cut at 8 kHz mono: a steady level, so that the level played shows the gain.
    std::string Cut(const std::string& name, int ms, const std::string& metadata = {})
    {
        const std::string path = folder.Path(name);
        WriteWave(path, 1, kRate, std::vector<int16_t>(static_cast<size_t>(ms) * kFramesPerMs, kLevel), metadata);
        return path;
    }

    // The owner's window and timer: the device and the tick move on together, finished buffers
    // are refilled, and the engine's step runs on every tick.
    void Run(int ms)
    {
        for (int done = 0; done < ms; done += kStepMs)
        {
            rig.nTick += kStepMs;
            rig.devices.AdvanceClock(kStepMs);
            rig.Drain([this](unsigned nMessage, int nIdentifier)
                      {
                          if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                              engine->OnFillBuffers(nIdentifier);
                          else if (nMessage == WM_AUDIO_FILL_IN_BUF && bStopAtEndOfData)
                              engine->StopChannel(nIdentifier);
                      });
            engine->OnTimer();
        }
    }

    NULL_OUTPUT_RECORD Output(size_t n) const { return rig.devices.GetOutputRecords().at(n); }

    // The gain in percent at which the output played ms after its first frame.
    static int PercentAt(const NULL_OUTPUT_RECORD& record, int ms)
    {
        const int16_t sample = PlayedSample(record.played, static_cast<size_t>(ms * kFramesPerMs + 40));
        return static_cast<int>(std::lround(sample * 100.0 / kLevel));
    }

    AudioTestFolder folder;
    PlayTestRig rig;
    PLAY_ENGINE_SETTINGS settings;
    CIniCache ini;
    CAudioTraceLog trace;
    IPlayRotationEngine* pRotations = nullptr;
    // The owner stops a slot whose data has all been played, as the decks and players do;
    // otherwise the engine's own clock ends it.
    bool bStopAtEndOfData = false;
    std::unique_ptr<CPlayEngine> engine;

    // The HD Radio data sent: the length of each cut named, at the tick it was sent.
    struct PsdSender : IHdRadioPsdSender
    {
        explicit PsdSender(const PlayTestRig& rig) : rig(rig) {}
        void SendHdRadioPsd(const CAudioFileHeader& header) override { sent.emplace_back(header.LengthInMS, rig.nTick); }
        const PlayTestRig& rig;
        std::vector<std::pair<int64_t, uint64_t>> sent;
    } psd{rig};
};
} // namespace

TEST_F(PlayEngineTest, NextItemOverlapsTheEndOfMusicOrTheMinimumOverlap)
{
    struct Case
    {
        int nMinOverlapMs;
        double dOverlapMs;
    };
    for (const Case& c : {Case{0, 3000.0}, Case{5000, 5000.0}})
    {
        rig.devices.ClearOutputRecords();
        settings.nMinOverlapTimeMs = c.nMinOverlapMs;
        settings.bAllowSameAudioDevice = true;
        MakeEngine(2);
        ASSERT_TRUE(engine->CanOverlap());
        const int first = engine->Play(Cut("first.wav", 8000, CutMetadata("", "", "3", "EOM")), 0, false, false);
        const int second = engine->Play(Cut("second.wav", 4000), 0, false, false);
        ASSERT_NE(first, 0);
        ASSERT_EQ(second, first + 1);
        EXPECT_EQ(engine->FindChannel(second)->nDeviceSlot, -1) << "waits for its time";
        Run(12000);

        const NULL_OUTPUT_RECORD a = Output(0);
        const NULL_OUTPUT_RECORD b = Output(1);
        EXPECT_DOUBLE_EQ(b.dStartMs - a.dStartMs, 8000.0 - c.dOverlapMs) << c.nMinOverlapMs;
        EXPECT_EQ(a.played.size(), 2u * 8000 * kFramesPerMs) << "the first plays to its end";
        EXPECT_EQ(b.played.size(), 2u * 4000 * kFramesPerMs);
        EXPECT_EQ(a.nGapFrames + b.nGapFrames, 0);
        EXPECT_FALSE(engine->IsPlaying());
        engine.reset();
    }
}

TEST_F(PlayEngineTest, WithOneSlotTheNextItemWaitsForTheOneBefore)
{
    MakeEngine(1);
    EXPECT_EQ(engine->CalcSegueOverlap(kFadeEndOfMusic, 3000, 8000, kFadeNone, 0, 4000), 0);
    engine->Play(Cut("first.wav", 2000, CutMetadata("", "", "1", "EOM")), 0, false, false);
    engine->Play(Cut("second.wav", 1000), 0, false, false);
    Run(6000);
    // The first is held until the tick after its end plus the tolerance for a device that runs
    // late, and the second starts on the tick after that.
    EXPECT_DOUBLE_EQ(Output(1).dStartMs - Output(0).dStartMs, 2000.0 + settings.nMaxAudioNegativeTimerMS + 2 * kStepMs);
}

TEST_F(PlayEngineTest, AShortCutAfterALongerOneOnTheSameSlotPlaysEveryFrame)
{
    // Stereo at 44.1 kHz, the first reversed: a frame of either lost, repeated or moved shows.
    const auto stereoCut = [this](const std::string& name, int nSeconds, bool bReversed)
    {
        std::vector<int16_t> samples = PatternSamples(static_cast<size_t>(nSeconds) * 2 * 44100);
        if (bReversed)
            std::reverse(samples.begin(), samples.end());
        WriteWave(folder.Path(name), 2, 44100, samples);
        return samples;
    };
    const std::vector<int16_t> first = stereoCut("first.wav", 3, true);
    const std::vector<int16_t> second = stereoCut("second.wav", 1, false);
    struct Case
    {
        bool bQueued; // handed over while the first plays, else played once the first has ended
        bool bStopAtEndOfData;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}})
    {
        SCOPED_TRACE(::testing::Message() << (c.bQueued ? "queued" : "after the end")
                                          << (c.bStopAtEndOfData ? ", stopped at the end of its data" : ""));
        rig.devices.ClearOutputRecords();
        bStopAtEndOfData = c.bStopAtEndOfData;
        // Ended by the engine's clock alone, with no time allowed past the end: the clock must
        // count from when the device started, not from when the item was due.
        settings.nMaxAudioNegativeTimerMS = c.bStopAtEndOfData ? 2000 : 0;
        MakeEngine(1);
        engine->ReadyBuffers(); // the slot's ring goes from cut to cut, as on a deck
        const auto runWhile = [this](const std::function<bool()>& busy)
        {
            for (int n = 0; n < 1000 && busy(); ++n)
                Run(kStepMs);
        };
        const int nFirst = engine->Play(folder.Path("first.wav"), 0, true, false);
        ASSERT_NE(nFirst, 0);
        Run(500);
        if (!c.bQueued)
            runWhile([&] { return engine->FindChannel(nFirst) != nullptr; });
        const int nSecond = engine->Play(folder.Path("second.wav"), 0, !c.bQueued, false);
        ASSERT_NE(nSecond, 0);
        runWhile([&] { return engine->FindChannel(nSecond) != nullptr; });

        ASSERT_FALSE(engine->IsPlaying());
        const std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].played.size(), second.size() * 2);
        EXPECT_EQ(PlayedSamples(records[0]), first);
        EXPECT_EQ(PlayedSamples(records[1]), second);
        EXPECT_FALSE(records[1].bOpen);
        EXPECT_EQ(records[0].nGapFrames + records[1].nGapFrames, 0);
        // A slot freed at the end of its data takes the waiting cut on that tick; one the clock
        // ends frees on the tick after the end, and the waiting cut starts on the next.
        if (c.bQueued)
        {
            EXPECT_DOUBLE_EQ(records[1].dStartMs - records[0].dStartMs,
                             c.bStopAtEndOfData ? 3000.0 : 3000.0 + 2 * kStepMs);
        }
        engine.reset();
    }
}

TEST_F(PlayEngineTest, SegueOverlapFollowsTheFadeTypesOfBothItems)
{
    struct Case
    {
        int prevType, prevTime, nextType, nextTime;
        bool bEomBeatsTalkover;
        int nExpected;
    };
    const Case cases[] = {
        {kFadeEndOfMusic, 3000, kFadeTalkOver, 5000, true, 3000},
        {kFadeEndOfMusic, 3000, kFadeTalkOver, 5000, false, 5000},
        {kFadeTalkOver, 4000, kFadeNone, 1000, true, 4000},
        {kFadeTalkOver, 0, kFadeNone, 1000, true, 1000},
        {kFadeNone, 2000, kFadeTalkOver, 0, true, 2000},
        {kFadeFade, 2000, kFadeFade, 1500, true, 1500},
        {kFadeFade, 9000, kFadeNone, 0, true, 0},
        {kFadeEndOfMusic, 20000, kFadeNone, 0, true, 10000}, // cut to the item before
    };
    settings.bAllowSameAudioDevice = true;
    MakeEngine(2);
    for (const Case& c : cases)
    {
        settings.bEomBeatsTalkover = c.bEomBeatsTalkover;
        EXPECT_EQ(engine->CalcSegueOverlap(c.prevType, c.prevTime, 10000, c.nextType, c.nextTime, 30000), c.nExpected)
            << c.prevType << " " << c.prevTime << " " << c.nextType << " " << c.nextTime;
    }
}

TEST_F(PlayEngineTest, TalkOverWindowRampsTheNextItemDownAndBackUp)
{
    settings.bAllowSameAudioDevice = true;
    MakeEngine(2);
    const int first = engine->Play(Cut("first.wav", 8000, CutMetadata("", "", "4", "TALKOVER")), 0, false, false);
    const int second = engine->Play(Cut("second.wav", 8000), 0, false, false);
    const tagPLAY_FILE* pSecond = engine->FindChannel(second);
    ASSERT_TRUE(pSecond);
    EXPECT_EQ(pSecond->bIntroTalkOver, 1);
    EXPECT_EQ(pSecond->nIntroTime, 4000);
    EXPECT_EQ(engine->FindChannel(first)->bOutroTalkOver, 0) << "the item before keeps no talk-over of its own";
    Run(13000);

    const NULL_OUTPUT_RECORD a = Output(0);
    const NULL_OUTPUT_RECORD b = Output(1);
    EXPECT_DOUBLE_EQ(b.dStartMs - a.dStartMs, 4000.0);
    EXPECT_EQ(PercentAt(a, 5000), 100);
    // With "TalkOverVolume" 50 and the default ramps (a tenth of the 4000 ms window each).
    struct Point
    {
        int ms;
        int nPercent;
    };
    for (const Point& point : {Point{0, 0}, Point{200, 25}, Point{400, 50}, Point{2000, 50}, Point{3590, 50},
                               Point{3800, 75}, Point{4000, 100}, Point{7000, 100}})
        EXPECT_NEAR(PercentAt(b, point.ms), point.nPercent, 1) << point.ms << " ms into the window";
}

TEST_F(PlayEngineTest, TalkOverLawOfAWindow)
{
    MakeEngine(1);
    struct Case
    {
        int nStartingFadeMs;
        int ms;
        int nRising;
        int nFalling;
    };
    const Case cases[] = {
        {9999, 200, 25, 75},  {9999, 400, 50, 50},   {9999, 3600, 50, 50},
        {9999, 3800, 75, 25}, {500, 250, 25, 75},    {500, 450, 45, 55},
    };
    for (const Case& c : cases)
    {
        settings.nTalkOverStartingFadeTimeMS = c.nStartingFadeMs;
        const int nWindowStart = static_cast<int>(rig.nTick - static_cast<uint64_t>(c.ms));
        EXPECT_EQ(engine->CalcTalkOverVolume(true, nWindowStart, 4000, 50), c.nRising) << c.ms;
        EXPECT_EQ(engine->CalcTalkOverVolume(false, nWindowStart, 4000, 50), c.nFalling) << c.ms;
    }
}

TEST_F(PlayEngineTest, IntroFadeRisesToFullLevelAndStaysThere)
{
    MakeEngine(1);
    ASSERT_NE(engine->Play(Cut("intro.wav", 5000, CutMetadata("2", "FADE", "", "")), 0, true, false), 0);
    Run(5000);
    const NULL_OUTPUT_RECORD record = Output(0);
    EXPECT_LE(PercentAt(record, 0), 1) << "an item that fades in starts silent";
    EXPECT_NEAR(PercentAt(record, 1000), 50, 1);
    EXPECT_EQ(PercentAt(record, 2000), 100);
    EXPECT_EQ(PercentAt(record, 4500), 100);
}

TEST_F(PlayEngineTest, FadeToStopRampsDownThenFreesTheSlotAndDropsWhatWaits)
{
    struct Case
    {
        int nPlayedMs; // before the fade, of a 10 s item
        int nFadeMs;
    };
    for (const Case& c : {Case{0, 3000}, Case{9000, 1000}})
    {
        rig.devices.ClearOutputRecords();
        MakeEngine(1);
        const int id = engine->Play(Cut("long.wav", 10000), 0, true, false);
        Run(c.nPlayedMs);
        engine->Play(Cut("next.wav", 1000), 0, false, false);
        engine->Play(Cut("after.wav", 1000), 0, false, false);
        engine->FadeToStop(3000);
        EXPECT_EQ(engine->FindChannel(id + 1), nullptr) << "waiting items go";
        EXPECT_EQ(engine->FindChannel(id + 2), nullptr);

        const int nFadeStart = c.nPlayedMs;
        Run(c.nFadeMs);
        EXPECT_TRUE(engine->IsPlaying()) << "stopped on the first tick after the fade";
        Run(kStepMs);
        EXPECT_FALSE(engine->IsPlaying());
        EXPECT_EQ(engine->FindChannel(id), nullptr);
        const NULL_OUTPUT_RECORD record = Output(0);
        EXPECT_FALSE(record.bOpen);
        EXPECT_NEAR(PercentAt(record, nFadeStart + c.nFadeMs / 2), 50, 1);
        EXPECT_LE(PercentAt(record, nFadeStart + c.nFadeMs - 20), 2);
        engine.reset();
    }
}

TEST_F(PlayEngineTest, ItemStillPlayingPastItsEndIsStopped)
{
    MakeEngine(1);
    const int id = engine->Play(Cut("short.wav", 2000), 0, true, false);
    Run(2000 + settings.nMaxAudioNegativeTimerMS);
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_EQ(engine->GetOldestPlayingId(), id);
    EXPECT_LT(engine->GetTimeRemainingMs(id), 0);
    Run(kStepMs);
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_EQ(engine->GetOldestPlayingId(), 2147483647);
}

TEST_F(PlayEngineTest, PlayRefusesWhatItCannotPlay)
{
    MakeEngine(1);
    const std::string cut = Cut("cut.wav", 1000);
    for (int n = 1; n <= CPlayEngine::kMaxChannels; ++n)
        EXPECT_EQ(engine->Play(cut, 0, false, false), n);
    EXPECT_EQ(engine->Play(cut, 0, false, false), 0) << "every record in use";
    EXPECT_EQ(engine->FindChannel(7), nullptr);
    engine->StopAll();
    EXPECT_FALSE(engine->IsPlaying());

    EXPECT_EQ(engine->Play(folder.Path("missing.wav"), 0, true, false), 0);
    settings.bCheckSampleRate = true;
    settings.nSampleRateAllowed = 44100;
    EXPECT_EQ(engine->Play(cut, 0, true, false), 0);
    settings.bCheckSampleRate = false;

    // A device that refuses, with no retry time: the start gives up and Play says so.
    rig.devices.FailNextOpens(1);
    EXPECT_EQ(engine->Play(cut, 0, true, false), 0);
    EXPECT_FALSE(engine->IsPlaying());
    // With a retry time the item waits and starts on a later tick.
    settings.nSecondsToRetryOnAudioCardFailure = 1;
    rig.devices.FailNextOpens(1);
    const int id = engine->Play(cut, 0, true, false);
    ASSERT_NE(id, 0);
    EXPECT_FALSE(engine->IsPlaying());
    Run(kStepMs);
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_EQ(engine->GetOldestPlayingId(), id);
}

TEST_F(PlayEngineTest, PlaysOnlyTheLastMillisecondsAsked)
{
    MakeEngine(1);
    const int id = engine->Play(Cut("minute.wav", 60000), 10000, true, false);
    ASSERT_NE(id, 0);
    EXPECT_EQ(engine->FindChannel(id)->n64StartTimeMS, static_cast<int64_t>(rig.nTick) - 50000);
    EXPECT_EQ(engine->GetTimeRemainingMs(id), 10000);
    Run(11000);
    EXPECT_EQ(Output(0).played.size(), 2u * 10000 * kFramesPerMs);

    const int whole = engine->Play(Cut("short.wav", 1000), 1000, true, false);
    EXPECT_EQ(engine->GetTimeRemainingMs(whole), 1000) << "asking for all of it or more plays all of it";
}

TEST_F(PlayEngineTest, ASlotHasItsBuffersInMemoryOnceItsOwnerStartsAndUntilItsDeviceGoes)
{
    if (!kPlainAllocator)
        GTEST_SKIP() << "the address sanitizer's allocator maps memory of its own";
    // Rings of 128 buffers of 32 KB: 4 MB a slot.
    settings.nAudioBuffers = 128;
    MakeEngine(0);
    malloc_trim(0);
    long nKb = ResidentAnonymousKb();
    // The memory now in, less what was in before; the next step measures from here.
    const auto grown = [&nKb]
    {
        malloc_trim(0);
        const long nNowKb = ResidentAnonymousKb();
        const long nGrownKb = nNowKb - nKb;
        nKb = nNowKb;
        return nGrownKb;
    };
    engine->SetDevice(0, 0, &rig.owner);
    engine->SetDevice(1, CAudioObject::kNoDevice, &rig.owner);
    EXPECT_LT(grown(), 1024) << "a deck that opens but never starts holds no ring";
    engine->ReadyBuffers();
    const long nReadyKb = grown();
    EXPECT_GE(nReadyKb, 2048) << "the slot with a device has its ring in";
    EXPECT_LT(nReadyKb, 6144) << "the slot with none has none";
    engine->SetDevice(1, 0, &rig.owner);
    EXPECT_GE(grown(), 2048) << "a slot given a device once started has its ring in at once";
    engine->SetDevice(1, CAudioObject::kNoDevice, &rig.owner);
    EXPECT_LE(grown(), -2048) << "a slot whose device is taken away gives its ring back";
}

TEST_F(PlayEngineTest, PauseHoldsEverySchedule)
{
    settings.bAllowSameAudioDevice = true;
    MakeEngine(2);
    const int first = engine->Play(Cut("first.wav", 6000, CutMetadata("", "", "4", "EOM")), 0, false, false);
    const int second = engine->Play(Cut("second.wav", 4000), 0, false, false); // due 2 s from now
    Run(100);
    const int nFirstLeft = engine->GetTimeRemainingMs(first);
    EXPECT_EQ(engine->TogglePause(), 1);
    Run(10000);
    EXPECT_EQ(engine->GetTimeRemainingMs(first), nFirstLeft);
    EXPECT_EQ(engine->FindChannel(second)->nDeviceSlot, -1);
    EXPECT_EQ(engine->TogglePause(), 0);
    Run(1900 - kStepMs);
    EXPECT_EQ(engine->FindChannel(second)->nDeviceSlot, -1);
    Run(kStepMs);
    EXPECT_NE(engine->FindChannel(second)->nDeviceSlot, -1) << "2 s after the resume, as before the pause";
    EXPECT_EQ(engine->GetTimeRemainingMs(first), 4000);
}

TEST_F(PlayEngineTest, PauseBeforeTheFirstStepHoldsEveryScheduleWhateverTheUptime)
{
    // Fifty days up: the first step must not take the whole uptime for the time paused.
    rig.nTick = 50ull * 24 * 3600 * 1000;
    settings.bAllowSameAudioDevice = true;
    MakeEngine(2);
    const int first = engine->Play(Cut("first.wav", 6000, CutMetadata("", "", "4", "EOM")), 0, false, false);
    const int second = engine->Play(Cut("second.wav", 4000), 0, false, false); // due 2 s from now
    const int64_t nFirstEnd = engine->FindChannel(first)->n64EndingTimeMS;
    const int64_t nSecondStart = engine->FindChannel(second)->n64StartTimeMS;
    const int64_t nSecondOutro = engine->FindChannel(second)->n64OutroFadeStartTime;
    const int nFirstLeft = engine->GetTimeRemainingMs(first);
    EXPECT_EQ(nSecondStart, static_cast<int64_t>(rig.nTick) + 2000);

    EXPECT_EQ(engine->TogglePause(), 1);
    engine->OnTimer(); // the owner's timer, on the tick of the pause
    EXPECT_EQ(engine->FindChannel(second)->n64StartTimeMS, nSecondStart);
    EXPECT_EQ(engine->FindChannel(first)->n64EndingTimeMS, nFirstEnd);
    Run(10000);
    EXPECT_EQ(engine->FindChannel(second)->n64StartTimeMS, nSecondStart + 10000);
    EXPECT_EQ(engine->FindChannel(second)->n64OutroFadeStartTime, nSecondOutro + 10000);
    EXPECT_EQ(engine->FindChannel(first)->n64EndingTimeMS, nFirstEnd + 10000);
    EXPECT_EQ(engine->GetTimeRemainingMs(first), nFirstLeft);

    EXPECT_EQ(engine->TogglePause(), 0);
    Run(2000 - kStepMs);
    EXPECT_EQ(engine->FindChannel(second)->nDeviceSlot, -1);
    Run(kStepMs);
    EXPECT_NE(engine->FindChannel(second)->nDeviceSlot, -1) << "2 s after the resume, as before the pause";
    EXPECT_EQ(engine->GetTimeRemainingMs(first), 4000);
}

TEST_F(PlayEngineTest, DeviceThatCannotTellItsLevelSwitchesToTheFaderSetting)
{
    rig.devices.SetOutputDeviceVolume(0);
    MakeEngine(1);
    engine->Play(Cut("cut.wav", 1000), 0, true, false);
    Run(500);
    EXPECT_TRUE(settings.bFaderUseIni);
    EXPECT_TRUE(ini.GetBool("Automation", "FaderUseIni", false, false));
    EXPECT_EQ(PlayedSample(Output(0).played, 2000), 17999) << "\"FaderFullVolume\" 90 of full scale";
}

namespace
{
class OneFileRotation : public IPlayRotationEngine
{
public:
    int GetNextFile(const std::string& rotationPath, uint64_t, std::string& path,
                    std::shared_ptr<CAudioFileHeader>& header) override
    {
        m_strAsked = rotationPath;
        path = m_strFile;
        header = m_pCache->GetHeader(m_strFile, 30);
        return 1;
    }

    std::string m_strFile;
    std::string m_strAsked;
    CAudioFileHeaderCache* m_pCache = nullptr;
};
} // namespace

TEST_F(PlayEngineTest, RotationPlaysItsNextFileAndTracesWhenOn)
{
    OneFileRotation rotation;
    rotation.m_strFile = Cut("chosen.wav", 1000);
    rotation.m_pCache = &rig.cache;
    pRotations = &rotation;
    trace.SetPath(folder.Path("Audio.txt"));
    trace.SetOn(true);
    MakeEngine(1);

    const std::string rotationPath = folder.Path("Morning.rot");
    WriteFileBytes(rotationPath, "chosen.wav\r\n");
    const int id = engine->Play(rotationPath, 0, true, false);
    ASSERT_NE(id, 0);
    EXPECT_EQ(rotation.m_strAsked, rotationPath);
    EXPECT_EQ(engine->FindChannel(id)->strFilename, rotation.m_strFile);
    EXPECT_TRUE(engine->IsPlaying());

    std::string traced;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
        if (entry.path().filename().string().rfind("Audio_", 0) == 0)
            traced += ReadFileBytes(entry.path().string());
    EXPECT_NE(traced.find("CPlayEngine::Start Begin UseCount: 1"), std::string::npos);
    EXPECT_NE(traced.find("CPlayEngine::Play End UseCount: 1"), std::string::npos);
    engine.reset(); // before the trace and the rotation go
}

TEST_F(PlayEngineTest, AForcedSlotTakesTheNextPlayOnceThenTheTurnGoesOn)
{
    settings.bAllowSameAudioDevice = true;
    MakeEngine(3);
    ASSERT_EQ(engine->GetDeviceCount(), 3);
    engine->m_nForcedNextSlot = 2;
    EXPECT_EQ(engine->GetFreeDevice(), 2);
    const int nFirst = engine->Play(Cut("first.wav", 500), 0, true, false);
    Run(50);
    EXPECT_EQ(engine->GetAudioObject(2)->nPlayId, nFirst);
    EXPECT_EQ(engine->m_nForcedNextSlot, -1) << "used once";
    const int nSecond = engine->Play(Cut("second.wav", 500), 0, true, false);
    Run(50);
    EXPECT_EQ(engine->GetAudioObject(0)->nPlayId, nSecond) << "the turn goes on after the forced slot";
}

TEST_F(PlayEngineTest, ABusyForcedSlotIsNeitherReportedNorTakenAndIsDropped)
{
    settings.bAllowSameAudioDevice = true;
    MakeEngine(3);
    const int nFirst = engine->Play(Cut("first.wav", 5000), 0, true, false);
    Run(50);
    ASSERT_EQ(engine->GetAudioObject(0)->nPlayId, nFirst);
    engine->m_nForcedNextSlot = 0;
    EXPECT_EQ(engine->GetFreeDevice(), 1) << "the slot the next play will take";
    const int nSecond = engine->Play(Cut("second.wav", 500), 0, true, false);
    Run(50);
    EXPECT_EQ(engine->GetAudioObject(0)->nPlayId, nFirst) << "the busy slot plays on";
    EXPECT_EQ(engine->GetAudioObject(1)->nPlayId, nSecond) << "the next free slot in turn";
    EXPECT_EQ(engine->m_nForcedNextSlot, -1);
}

namespace
{
// The bytes of a WAV's data chunk (the last chunk of the test's WAVs).
std::string DataBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes.substr(bytes.find("data") + 8);
}

// A cut of samples that differ along it, so that a lost, repeated or moved frame shows.
std::string PatternCut(AudioTestFolder& folder, const std::string& name, int ms, int nSeed)
{
    std::vector<int16_t> samples = PatternSamples(static_cast<size_t>(ms) * kFramesPerMs + static_cast<size_t>(nSeed));
    samples.erase(samples.begin(), samples.begin() + nSeed);
    const std::string path = folder.Path(name);
    WriteWave(path, 1, kRate, samples);
    return path;
}

// What the output of a cut played, against the start of its run.
struct PLAYED_CUT
{
    std::vector<uint8_t> played;
    std::vector<uint32_t> bufferLengths;
    double dStartMs = -1;
    int64_t nGapFrames = 0;
    int64_t nLastFillTickAtStart = 0; // what the stall check measures from
};
} // namespace

// Two cuts back to back on two slots, the second readied ahead on the ticks before its Play (as
// a deck names its next cut), and what the readied slot shows meanwhile.
TEST_F(PlayEngineTest, ACutReadiedAheadPlaysTheSameBytesAtTheSameTimeAsOneStartedCold)
{
    settings.bAllowSameAudioDevice = true;
    const std::string first = PatternCut(folder, "first.wav", 3000, 0);
    const std::string second = PatternCut(folder, "second.wav", 40000, 5);
    const auto run = [&](int nReadyTicks)
    {
        rig.devices.ClearOutputRecords();
        psd.sent.clear();
        MakeEngine(2);
        const int64_t nBegin = rig.ClockOf(rig.nTick);
        EXPECT_NE(engine->Play(first, 0, true, false), 0);
        const std::string idleText = engine->GetSlotAudio(1)->GetStatusText(true, false);
        for (int n = 0; n < nReadyTicks; ++n)
        {
            Run(kStepMs);
            engine->PrepareNext(second);
            // Never heard, never shown: the slot is the free one it was.
            EXPECT_EQ(engine->GetFreeDevice(), 1);
            CAudioObject& slot = *engine->GetSlotAudio(1);
            EXPECT_FALSE(slot.IsPlaying());
            EXPECT_EQ(slot.GetState(), 0);
            EXPECT_EQ(slot.GetLeftLevel(), 0);
            EXPECT_EQ(slot.GetElapsedMs(), 0);
            EXPECT_EQ(slot.GetStatusText(true, false), idleText);
            EXPECT_EQ(slot.GetFile(), "");
        }
        if (nReadyTicks > 0)
        {
            EXPECT_EQ(engine->GetPreparedSlot(), 1) << nReadyTicks;
        }
        const int id = engine->Play(second, 0, false, false);
        EXPECT_NE(id, 0);
        Run(3000 - nReadyTicks * kStepMs - kStepMs);
        EXPECT_EQ(engine->GetSlotAudio(1)->GetPositionMs(), -1) << "nothing started before the first cut ends";
        EXPECT_EQ(psd.sent.size(), 1u) << nReadyTicks << ": the first cut's data only";
        Run(kStepMs);
        EXPECT_EQ(rig.devices.GetOutputRecords().back().nQueued, 13) << nReadyTicks << ": the whole prefill at the start";
        EXPECT_EQ(psd.sent.size(), 2u);
        EXPECT_EQ(psd.sent.back(), std::make_pair(int64_t{40000}, rig.nTick)) << nReadyTicks << ": sent as it starts";
        const int64_t nLastFillTickAtStart = engine->GetSlotAudio(1)->m_n64LastFillTick - static_cast<int64_t>(rig.nTick);
        Run(41000);
        const std::vector<NULL_OUTPUT_RECORD> outputs = rig.devices.GetOutputRecords();
        EXPECT_EQ(outputs.size(), 2u) << nReadyTicks;
        const NULL_OUTPUT_RECORD& record = outputs.back();
        engine.reset();
        return PLAYED_CUT{record.played, record.bufferLengths, record.dStartMs - static_cast<double>(nBegin),
                          record.nGapFrames, nLastFillTickAtStart};
    };
    const PLAYED_CUT cold = run(0);
    std::vector<int16_t> samples = PatternSamples(40000 * kFramesPerMs + 5);
    samples.erase(samples.begin(), samples.begin() + 5);
    const std::string expected = SampleBytes(samples);
    ASSERT_EQ(std::string(cold.played.begin(), cold.played.end()), expected);
    EXPECT_EQ(cold.dStartMs, 3000);
    // Opened only; part of the prefill written; all of it.
    for (const int nReadyTicks : {1, 5, 40})
    {
        const PLAYED_CUT readied = run(nReadyTicks);
        EXPECT_TRUE(readied.played == cold.played) << nReadyTicks;
        EXPECT_EQ(readied.dStartMs, cold.dStartMs) << nReadyTicks;
        EXPECT_EQ(readied.nGapFrames, 0) << nReadyTicks;
        EXPECT_EQ(readied.bufferLengths, cold.bufferLengths) << nReadyTicks;
        EXPECT_EQ(readied.nLastFillTickAtStart, cold.nLastFillTickAtStart) << nReadyTicks;
    }
}

// Whatever breaks the guess, the start plays what it names, as a start that had nothing readied.
TEST_F(PlayEngineTest, AReadiedCutThatIsNotWhatStartsIsGivenUpAndNeverSounds)
{
    settings.bAllowSameAudioDevice = true;
    const std::string first = PatternCut(folder, "first.wav", 3000, 0);
    const std::string readied = PatternCut(folder, "readied.wav", 20000, 3);
    const std::string other = PatternCut(folder, "other.wav", 20000, 7);
    struct Case
    {
        const char* pszWhat;
        std::function<void(CPlayEngine&)> change; // after the readying
        bool bPlaysReadied;                       // else the other cut
        int msBeforeEnd; // and then started at once: a waiting item plays whole
        bool bStillPlaysFirst;
        bool bGivesUpAtOnce; // else at the start
    };
    const std::vector<Case> cases{
        {"another cut named", [&](CPlayEngine& e) { e.PrepareNext(other); }, false, 0, true, false},
        {"no next cut known", [](CPlayEngine& e) { e.PrepareNext(""); }, true, 0, true, true},
        {"its last seconds asked at once", [](CPlayEngine&) {}, true, 5000, false, false},
        {"the file rewritten", [&](CPlayEngine&) { PatternCut(folder, "readied.wav", 19000, 9); }, true, 0, true, false},
        // As a copy that keeps its source's times puts it in place: only the content differs.
        {"the file replaced by one of the same size and time",
         [&](CPlayEngine&)
         {
             struct stat before{};
             ASSERT_EQ(::stat(readied.c_str(), &before), 0);
             std::ifstream file(readied, std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
             for (size_t n = bytes.find("data") + 8; n < bytes.size(); ++n)
                 bytes[n] = static_cast<char>(~bytes[n]);
             const std::string fresh = folder.Path("fresh.wav");
             std::ofstream(fresh, std::ios::binary) << bytes;
             ASSERT_EQ(std::rename(fresh.c_str(), readied.c_str()), 0);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, readied.c_str(), times, 0), 0);
         },
         true, 0, true, false},
        {"paused and resumed", [](CPlayEngine& e) { e.TogglePause(); e.TogglePause(); }, true, 0, true, true},
        {"the device set again", [&](CPlayEngine& e) { e.SetDevice(1, 0, &rig.owner); }, true, 0, true, true},
        {"a fade to stop", [](CPlayEngine& e) { e.FadeToStop(100); }, true, 0, false, true},
        {"all stopped", [](CPlayEngine& e) { e.StopAll(); }, true, 0, false, true},
    };
    for (const Case& c : cases)
    {
        rig.devices.ClearOutputRecords();
        MakeEngine(2);
        ASSERT_NE(engine->Play(first, 0, true, false), 0);
        for (int n = 0; n < 20; ++n)
        {
            Run(kStepMs);
            engine->PrepareNext(readied);
        }
        ASSERT_EQ(engine->GetPreparedSlot(), 1) << c.pszWhat;
        const int nReadiedStream = rig.devices.GetOutputRecords().back().nStreamId;
        c.change(*engine);
        if (c.bGivesUpAtOnce)
        {
            EXPECT_EQ(engine->GetPreparedSlot(), -1) << c.pszWhat;
            EXPECT_EQ(engine->GetSlotAudio(1)->GetFile(), "") << c.pszWhat << ": no file shown that never played";
            for (const NULL_OUTPUT_RECORD& record : rig.devices.GetOutputRecords())
            {
                if (record.nStreamId == nReadiedStream)
                {
                    EXPECT_FALSE(record.bOpen) << c.pszWhat << ": its device closed";
                }
            }
        }
        if (std::string(c.pszWhat) == "the file rewritten")
            engine->PrepareNext(readied);
        const std::string& played = c.bPlaysReadied ? readied : other;
        ASSERT_NE(engine->Play(played, c.msBeforeEnd, c.msBeforeEnd != 0, false), 0) << c.pszWhat;
        Run(30000);
        EXPECT_EQ(engine->GetPreparedSlot(), -1) << c.pszWhat;
        EXPECT_FALSE(engine->IsPlaying()) << c.pszWhat;
        // Every output that played anything played a stretch of the first cut, or all of what
        // was started (its last seconds when asked), at its time and without a gap.
        const std::string firstBytes = DataBytes(first);
        std::string expected = DataBytes(played);
        if (c.msBeforeEnd != 0)
            expected = expected.substr(expected.size() - static_cast<size_t>(c.msBeforeEnd) * kFramesPerMs * 2);
        const std::vector<NULL_OUTPUT_RECORD> outputs = rig.devices.GetOutputRecords();
        int nSounding = 0;
        for (const NULL_OUTPUT_RECORD& record : outputs)
        {
            EXPECT_FALSE(record.bOpen) << c.pszWhat << ": no output left open";
            const std::string bytes(record.played.begin(), record.played.end());
            if (bytes.empty() || record.nStreamId == outputs.front().nStreamId ||
                firstBytes.find(bytes) != std::string::npos)
                continue;
            ++nSounding;
                EXPECT_TRUE(bytes == expected) << c.pszWhat;
            EXPECT_EQ(record.nGapFrames, 0) << c.pszWhat;
            if (c.bStillPlaysFirst)
            {
                EXPECT_EQ(record.dStartMs, outputs.front().dStartMs + 3000) << c.pszWhat;
            }
        }
        EXPECT_EQ(nSounding, 1) << c.pszWhat;
        engine.reset();
    }
}

// Engines that share the program's readying share open and prefill no more between them in a
// tick than it allows, and each readied cut is whole when its time comes.
TEST_F(PlayEngineTest, EnginesReadyingTogetherShareEachTicksWork)
{
    settings.bAllowSameAudioDevice = true;
    settings.nAudioBuffers = 16; // thirty decks' rings in less memory; a prefill still fits
    constexpr int kEngines = 30; // more than a tick's opens, and a buffer each more than its buffers
    const std::string first = PatternCut(folder, "first.wav", 3000, 0);
    const std::string second = PatternCut(folder, "second.wav", 60000, 5);
    READY_AHEAD_SHARE share;
    std::vector<std::unique_ptr<CPlayEngine>> engines;
    for (int n = 0; n < kEngines; ++n)
    {
        PLAY_ENGINE_SERVICES services;
        services.channel = rig.Services();
        services.pSettings = &settings;
        services.pReadyAhead = &share;
        engines.push_back(std::make_unique<CPlayEngine>(services));
        engines.back()->SetChannelIdBase(10 * n);
        engines.back()->SetDevice(0, 0, &rig.owner);
        engines.back()->SetDevice(1, 0, &rig.owner);
        ASSERT_NE(engines.back()->Play(first, 0, true, false), 0);
    }
    const auto queuedOfReadied = [&]
    {
        int nOpened = 0;
        int nQueued = 0;
        const std::vector<NULL_OUTPUT_RECORD> outputs = rig.devices.GetOutputRecords();
        for (size_t n = engines.size(); n < outputs.size(); ++n)
        {
            ++nOpened;
            nQueued += static_cast<int>(outputs[n].bufferLengths.size());
        }
        return std::make_pair(nOpened, nQueued);
    };
    std::vector<std::pair<int, int>> ticks; // outputs opened and buffers written, after each tick
    for (int nTick = 0; nTick < 40; ++nTick)
    {
        rig.nTick += READY_AHEAD_SHARE::kTickMs;
        rig.devices.AdvanceClock(READY_AHEAD_SHARE::kTickMs);
        for (auto& pEngine : engines)
            pEngine->PrepareNext(second);
        ticks.push_back(queuedOfReadied());
    }
    for (size_t n = 0; n < ticks.size(); ++n)
    {
        const std::pair<int, int> before = n == 0 ? std::make_pair(0, 0) : ticks[n - 1];
        EXPECT_LE(ticks[n].first - before.first, READY_AHEAD_SHARE::kOpensATick) << n;
        EXPECT_LE(ticks[n].second - before.second, READY_AHEAD_SHARE::kBuffersATick) << n;
    }
    EXPECT_EQ(ticks.back(), std::make_pair(kEngines, kEngines * 13)) << "every engine's prefill whole in the end";
    for (auto& pEngine : engines)
        EXPECT_EQ(pEngine->GetPreparedSlot(), 1);
    engines.clear();
}

// A cut replaced by one of another format after the metadata cache last read it, and readied
// before the cache read it again: its start decodes it as a start with nothing readied does.
TEST_F(PlayEngineTest, ACutReadiedWhileTheCacheHeldItsOlderFormatPlaysAsItsStartReadsIt)
{
    settings.bAllowSameAudioDevice = true;
    const std::string first = PatternCut(folder, "first.wav", 3000, 0);
    const auto run = [&](bool bReady)
    {
        rig.devices.ClearOutputRecords();
        MakeEngine(2);
        // A name of its own each run: the cache knows nothing else of it.
        const std::string next = PatternCut(folder, bReady ? "readied.wav" : "cold.wav", 4000, 5);
        EXPECT_TRUE(rig.cache.GetHeader(next, 0)) << "the 16-bit cut known";
        // The same name now a μ-law WAV: 8 bits a sample on disk, to be decoded.
        EXPECT_TRUE(EncodeToneFile(next, "wav", "pcm_mulaw", static_cast<int>(kRate), 1, 4000 * kFramesPerMs));
        const int64_t nBegin = rig.ClockOf(rig.nTick);
        EXPECT_NE(engine->Play(first, 0, true, false), 0);
        for (int n = 0; n < 20; ++n)
        {
            Run(kStepMs);
            if (bReady)
                engine->PrepareNext(next);
        }
        EXPECT_EQ(engine->GetPreparedSlot(), bReady ? 1 : -1);
        // As a deck's start does: the header is checked against the file first.
        rig.cache.InvalidateFile(next);
        EXPECT_NE(engine->Play(next, 0, false, false), 0);
        Run(10000);
        EXPECT_FALSE(engine->IsPlaying());
        NULL_OUTPUT_RECORD record = rig.devices.GetOutputRecords().back();
        record.dStartMs -= static_cast<double>(nBegin);
        engine.reset();
        return record;
    };
    const NULL_OUTPUT_RECORD cold = run(false);
    ASSERT_EQ(cold.format.nBitsPerSample, 16) << "decoded";
    const NULL_OUTPUT_RECORD readied = run(true);
    EXPECT_EQ(readied.format.nBitsPerSample, cold.format.nBitsPerSample);
    EXPECT_TRUE(readied.played == cold.played);
    EXPECT_EQ(readied.dStartMs, cold.dStartMs);
}

// A card that takes one stream at a time: a cut readied on it gives the card up to another
// owner's start (a cart player on the same card), is not readied again, and the deck's start
// then plays it as a cold start does.
TEST_F(PlayEngineTest, AReadiedCutGivesItsCardUpToAnotherOwnersStart)
{
    settings.bAllowSameAudioDevice = true;
    const std::string first = PatternCut(folder, "first.wav", 3000, 0);
    const std::string next = PatternCut(folder, "next.wav", 4000, 5);
    const std::string cart = PatternCut(folder, "cart.wav", 1000, 9);
    MakeEngine(2);
    ASSERT_NE(engine->Play(first, 0, true, false), 0);
    for (int n = 0; n < 20; ++n)
    {
        Run(kStepMs);
        engine->PrepareNext(next);
    }
    ASSERT_EQ(engine->GetPreparedSlot(), 1);
    const int nReadiedStream = rig.devices.GetOutputRecords().back().nStreamId;

    CAudioMessageQueue cartOwner;
    CAudioObject player(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, 99, rig.Services());
    player.SetOwnerWindow(&cartOwner);
    player.SetDevice(0);
    rig.devices.FailNextOpens(1); // the card is taken by the readied cut's stream
    ASSERT_TRUE(player.Open(cart));
    EXPECT_TRUE(player.Play()) << "no start is refused for a cut that is only readied";
    EXPECT_TRUE(player.IsPlaying());
    for (const NULL_OUTPUT_RECORD& record : rig.devices.GetOutputRecords())
    {
        if (record.nStreamId == nReadiedStream)
        {
            EXPECT_FALSE(record.bOpen) << "the readied cut's device closed";
        }
    }
    const size_t nOutputs = rig.devices.GetOutputRecords().size();
    for (int n = 0; n < 5; ++n)
    {
        Run(kStepMs);
        engine->PrepareNext(next);
    }
    EXPECT_EQ(engine->GetPreparedSlot(), -1);
    EXPECT_EQ(rig.devices.GetOutputRecords().size(), nOutputs) << "not readied again against the taken card";

    ASSERT_NE(engine->Play(next, 0, false, false), 0);
    Run(8000);
    const std::vector<NULL_OUTPUT_RECORD> outputs = rig.devices.GetOutputRecords();
    const NULL_OUTPUT_RECORD& started = outputs.back();
    EXPECT_TRUE(std::string(started.played.begin(), started.played.end()) == DataBytes(next));
    EXPECT_EQ(started.nGapFrames, 0);
    EXPECT_EQ(started.dStartMs, outputs.front().dStartMs + 3000);
    player.Eject();
}
