#pragma once

#include "TenDeckFixture.h"

#include "audio/CPlayEngine.h"
#include "audio/IAudioObjectOwner.h"
#include "audio/PlayTestRig.h"

#include <memory>
#include <string>
#include <vector>

// The on-air screen with its two play engines on the null device: one clock moves the device,
// the engines and the screen's tick; the channels' messages reach the screen as its window
// would hand them over, and the screen's timer steps every 50 ms.
class TenDeckPlayFixture : public TenDeckFixture
{
protected:
    struct NOW_PLAYING
    {
        int nDeck = 0;
        std::string file;
        bool bHeader = false;
    };

    TenDeckPlayFixture() : deckEngine(EngineServices()), presetEngine(EngineServices())
    {
        presetEngine.SetChannelIdBase(kPresetChannelBase);
        deckEngine.SetDevice(0, 0, &rig.owner);
        presetEngine.SetDevice(0, 0, &rig.owner);
    }
    ~TenDeckPlayFixture() override
    {
        model.reset();
        deckEngine.StopAll();
        presetEngine.StopAll();
    }

    PLAY_ENGINE_SERVICES EngineServices()
    {
        PLAY_ENGINE_SERVICES services;
        services.channel = rig.Services();
        services.channel.pHeaderCache = &cache;
        services.pSettings = &engineSettings;
        services.pRotations = &engine;
        return services;
    }

    // The screen opened on the settings file as it stands.
    C10DeckModel& OpenScreen()
    {
        TENDECK_SERVICES services = Services();
        services.StopDeckEngine = nullptr;
        services.LoadPresets = nullptr;
        services.pDeckEngine = &deckEngine;
        services.pPresetEngine = &presetEngine;
        services.nOnAirNowPlayingDeck = nOnAir;
        services.nInstantReplayNowPlayingDeck = nInstantReplay;
        if (!tempPath.empty())
        {
            services.bPlayFromTempPathOnAir = true;
            services.strAudioTempPathOnAir = tempPath;
        }
        services.Tick = [this] { return rig.nTick; };
        services.Repaint = [this] { ++repaints; };
        services.WriteNowPlaying = [this](int nDeck, const std::string& file, const CAudioFileHeader* pHeader) {
            nowPlaying.push_back({nDeck, file, pHeader != nullptr && pHeader->LengthInMS > 0});
        };
        store.RemoveAll();
        model = std::make_unique<C10DeckModel>(std::move(services));
        model->Construct();
        model->Create();
        return *model;
    }

    // 50 ms of play: the device and the messages in 10 ms steps, then the screen's timer. With
    // bStopAtEnd the step ends at the first end-of-play message, before the timer runs.
    bool Step(bool bStopAtEnd = false)
    {
        bool bEnded = false;
        for (int n = 0; n < 5 && !(bStopAtEnd && bEnded); ++n)
        {
            rig.nTick += 10;
            rig.devices.AdvanceClock(10);
            rig.Drain([&](unsigned nMessage, int nIdentifier) {
                bEnded = bEnded || nMessage == WM_AUDIO_FILL_IN_BUF;
                model->OnAudioMessage(nMessage, nIdentifier);
            });
        }
        if (!(bStopAtEnd && bEnded))
            model->OnTimer();
        return bEnded;
    }
    // Steps until an end-of-play message came; false when none came in nMaxSteps.
    bool StepToEnd(int nMaxSteps = 200)
    {
        for (int n = 0; n < nMaxSteps; ++n)
            if (Step(true))
                return true;
        return false;
    }
    void Steps(int nCount)
    {
        for (int n = 0; n < nCount; ++n)
            Step();
    }

    tagDECK& Deck(int nDeck) { return model->m_aDecks[static_cast<size_t>(nDeck)]; }
    // A cut of the length in the audio folder, loaded into the deck.
    void LoadCut(int nDeck, const std::string& name, int nLengthMs = 1000)
    {
        TEST_CUT cut;
        cut.nLengthMs = nLengthMs;
        Cut(name, cut);
        ASSERT_EQ(model->LoadDeck(nDeck, dir + name, "", 0, 0), 1) << name;
    }

    PlayTestRig rig;
    PLAY_ENGINE_SETTINGS engineSettings;
    CPlayEngine deckEngine;
    CPlayEngine presetEngine;
    std::unique_ptr<C10DeckModel> model;
    int nOnAir = 0;
    int nInstantReplay = 0;
    std::string tempPath; // when set, the screen plays from temporary copies kept there
    std::vector<NOW_PLAYING> nowPlaying;
    int repaints = 0;
};
