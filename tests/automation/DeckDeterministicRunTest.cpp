// A deck runs a day of short cuts on the null device, its tick and the device clock moved
// together in 50 ms steps; every cut must start on the frame the overlap rules and the tick give.
#include "AutomationTestSupport.h"
#include "DeckTestSupport.h"

#include "audio/PlayTestRig.h"

#include "audio/CPlayEngine.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandIf.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandSegue.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

#include <cmath>
#include <cstring>
#include <map>

namespace
{
// A low rate keeps a day of audio cheap; a tick is still 100 frames.
constexpr uint32_t kRate = 2000;
constexpr int kFramesPerMs = kRate / 1000;
constexpr int kStepMs = CMallowbyView::kTimerIntervalMs;

// Until the play commands land: a line that hands its cut to the deck's play engine and goes on
// once the cut has started, so that the next play line queues its cut behind this one.
class TestPlayLine : public CPlaylistCommand
{
public:
    int Process(int) override
    {
        CPlayEngine& engine = m_pPlaylist->m_PlayEngine;
        if (m_bDone)
        {
            m_bDone = 0;
            m_nPlayId = engine.Play(m_strFile, 0, false, false);
        }
        const tagPLAY_FILE* pFile = engine.FindChannel(m_nPlayId);
        if (pFile && pFile->nDeviceSlot == -1)
            return 0;
        m_bDone = 1;
        Advance();
        return 1;
    }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypePlayWave; }
    void GetName(std::string& text) const override { text = "Play Wave"; }

    std::string m_strFile;
    int m_nPlayId = 0;
};

// A cut: its length, its outro (end of music, so the next one overlaps it by that much) and the
// marker that its samples carry.
struct Cut
{
    int nLengthMs;
    int nOutroMs;
    int16_t nMarker;
};

int16_t CutSample(const Cut& cut, int64_t nFrame)
{
    return static_cast<int16_t>(cut.nMarker + nFrame % 500);
}

class DeckDeterministicRunTest : public DeckFixture
{
protected:
    DeckDeterministicRunTest() : playLine(kTypePlayWave, [](int) -> std::unique_ptr<CPlaylistCommand> { return std::make_unique<TestPlayLine>(); })
    {
        // The device clock and every tick of the program are one clock.
        rig.nTick = clock.tick;
        services.TickMs = [this] { return rig.nTick; };
        services.AppTickMs = [this] { return rig.nTick; };
        services.Now = [this] { return clock.start + static_cast<int64_t>((rig.nTick - DeckClock::kFirstTick) / 1000); };
        hooks.Counter = [this] { return static_cast<int64_t>(rig.nTick); };
        // A slot is free again one tick after its cut ended (the late-device tolerance is for
        // sound cards, which this run has none of).
        engineSettings.nMaxAudioNegativeTimerMS = 0;
        engineSettings.bAllowSameAudioDevice = true;
        // Play-state saves (each one synced to disk) are not what this run checks.
        ini.PutInt("Automation Throttling DO NOT MODIFY", "PlayStateUpdateIntervalMS", 100000);
        services.playEngine.channel = rig.Services();
        services.playEngine.pSettings = &engineSettings;
    }

    // The deck's play engine goes before the devices it plays on.
    ~DeckDeterministicRunTest() override { pDeck.reset(); }

    std::string MakeCut(size_t n, const Cut& cut)
    {
        std::vector<int16_t> samples(static_cast<size_t>(cut.nLengthMs) * kFramesPerMs);
        for (size_t frame = 0; frame < samples.size(); ++frame)
            samples[frame] = CutSample(cut, static_cast<int64_t>(frame));
        const std::string path = folder.Path("cut" + std::to_string(n) + ".wav");
        WriteWave(path, 1, kRate, samples, CutMetadata("", "", std::to_string(cut.nOutroMs / 1000) + "." +
                                                                   std::to_string(cut.nOutroMs % 1000 / 100), "EOM"));
        return path;
    }

    void PutPlay(int nLine, const std::string& path)
    {
        auto& line = dynamic_cast<TestPlayLine&>(Put(nLine, kTypePlayWave));
        line.m_strFile = path;
    }

    void PutGoto(int nLine, int nTarget) { dynamic_cast<CCommandGoto&>(Put(nLine, kTypeGoto)).m_nTarget = nTarget; }

    // One 50 ms step: the device plays, the channels' refills are handled, the deck ticks.
    void Step()
    {
        rig.nTick += kStepMs;
        rig.devices.AdvanceClock(kStepMs);
        CPlayEngine& engine = Deck().Playlist().m_PlayEngine;
        rig.Drain([&engine](unsigned nMessage, int nIdentifier) {
            if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                engine.OnFillBuffers(nIdentifier);
        });
        Deck().OnTimer(CMallowbyView::kTimerId, rig.nTick);
    }

    ScopedCommandClass playLine;
    PlayTestRig rig;
    PLAY_ENGINE_SETTINGS engineSettings;
};

// What the device played of one output: the cut it began with, when, and whether every frame
// so far followed the cut.
struct PlayedOutput
{
    int nCut = -1;
    double dStartMs = -1;
    int64_t nFrames = 0;
    bool bFramesFollowTheCut = true;
};
} // namespace

TEST_F(DeckDeterministicRunTest, ADayOfCutsStartsEveryOverlapOnTheComputedFrame)
{
    const std::vector<Cut> cuts = {{2000, 500, 1000}, {3500, 800, 3000}, {6000, 0, 5000},
                                   {2700, 300, 7000}, {4200, 700, 9000}, {5100, 100, 11000}};
    std::vector<std::string> paths;
    for (size_t n = 0; n < cuts.size(); ++n)
        paths.push_back(MakeCut(n, cuts[n]));

    // The flow between the cuts: mornings take the second branch, afternoons the first.
    CMallowbyView& deck = Deck();
    // The deck writes its play state (synced to disk) as each cut starts and ends; a day of
    // cuts is tens of thousands of writes, and what they hold is not what this run checks.
    deck.Playlist().m_bSuppressPlayStateSave = 1;
    CPlayEngine& engine = deck.Playlist().m_PlayEngine;
    engine.SetDevice(0, 0, &rig.owner);
    engine.SetDevice(1, 0, &rig.owner);
    dynamic_cast<CCommandLabel&>(Put(0, kTypeLabel)).m_strName = "Top";
    PutPlay(1, paths[0]);
    PutPlay(2, paths[1]);
    auto& test = dynamic_cast<CCommandIf&>(Put(3, kTypeIf));
    test.m_settings = CCommandIf::SETTINGS{};
    test.m_settings.bAfter = 1;
    test.m_settings.nHour = 12;
    test.m_settings.nTarget = 7;
    PutPlay(4, paths[2]);
    Put(5, kTypeSegue);
    PutGoto(6, 9);
    PutPlay(7, paths[3]);
    PutPlay(8, paths[4]);
    PutPlay(9, paths[5]);
    PutGoto(10, 0);

    std::map<int, PlayedOutput> outputs;
    std::vector<int> order;
    rig.devices.TakePlayedBytes([&](const NULL_OUTPUT_RECORD& record, int64_t nOffset, std::span<const uint8_t> bytes) {
        PlayedOutput& output = outputs[record.nStreamId];
        if (nOffset == 0)
        {
            int16_t first = 0;
            std::memcpy(&first, bytes.data(), 2);
            for (size_t n = 0; n < cuts.size(); ++n)
                if (first == cuts[n].nMarker)
                    output.nCut = static_cast<int>(n);
            output.dStartMs = record.dStartMs;
            order.push_back(record.nStreamId);
        }
        // A lost or doubled frame moves every frame after it: the first and last of each chunk
        // show it without reading a day of samples.
        const size_t nLast = bytes.size() / 2 * 2 - 2;
        for (size_t n : {size_t{0}, nLast})
        {
            if (output.nCut < 0 || bytes.size() < 2)
                break;
            int16_t sample = 0;
            std::memcpy(&sample, bytes.data() + n, 2);
            const int64_t nFrame = nOffset / 2 + static_cast<int64_t>(n / 2);
            output.bFramesFollowTheCut =
                output.bFramesFollowTheCut && sample == CutSample(cuts[static_cast<size_t>(output.nCut)], nFrame);
        }
        output.nFrames += static_cast<int64_t>(bytes.size() / 2);
    });

    deck.OnStart();
    const uint64_t startTick = rig.nTick + kStepMs;
    constexpr int64_t kDayMs = 24LL * 3600 * 1000;
    for (int64_t ms = 0; ms < kDayMs; ms += kStepMs)
    {
        Step();
        if (ms % 600000 == 0)
            rig.devices.ClearOutputRecords();
    }
    ASSERT_TRUE(deck.IsRunning());

    // Each cut starts on the first tick at or after the end of the one before less its outro.
    const auto clockOf = [this](uint64_t tick) { return static_cast<double>(rig.ClockOf(tick)); };
    double expected = clockOf(startTick);
    int previous = -1;
    int nMorning = 0, nAfternoon = 0;
    size_t nChecked = 0;
    for (int nStream : order)
    {
        const PlayedOutput& output = outputs[nStream];
        ASSERT_GE(output.nCut, 0) << "stream " << nStream << " began with a frame of no cut";
        if (previous >= 0)
        {
            const Cut& before = cuts[static_cast<size_t>(previous)];
            const double due = expected + before.nLengthMs - before.nOutroMs;
            expected = clockOf(DeckClock::kFirstTick) +
                       std::ceil((due - clockOf(DeckClock::kFirstTick)) / kStepMs) * kStepMs;
        }
        ASSERT_DOUBLE_EQ(output.dStartMs, expected) << "cut " << output.nCut << " of stream " << nStream;
        ASSERT_TRUE(output.bFramesFollowTheCut) << "stream " << nStream;
        if (nStream != order.back())
        {
            ASSERT_EQ(output.nFrames, cuts[static_cast<size_t>(output.nCut)].nLengthMs * kFramesPerMs) << nStream;
        }
        nMorning += output.nCut == 3;
        nAfternoon += output.nCut == 2;
        previous = output.nCut;
        ++nChecked;
    }
    EXPECT_GT(nChecked, 20000u);
    EXPECT_GT(nMorning, 1000);
    EXPECT_GT(nAfternoon, 1000);
}
