/*
 * Plays one deck and one preset of the ten-deck model with the services the program's factory
 * builds, and checks that either start reaches the confirmation log of its own deck number. The
 * constructor points the global application at a temporary settings file and user folder. The test
 * then fills that store, and ReadOperatorSettings has to run before the factory is called, so that
 * the deck numbers are there to be picked up. The logs are read after FinishNowPlaying, because
 * the writer works on another thread.
 */
#include "TenDeckPlayFixture.h"

#include "shell/app/CQVApp.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "players/ui/C10DeckView.h"

#include <cstring>
#include <filesystem>

namespace
{

// The on-air screen with the services the program's own factory gives it: the now-playing decks
// come from the start-up settings and the starts reach the application's now-playing writer,
// whose confirmation logs the test reads.
class OnAirNowPlayingTest : public TenDeckPlayFixture
{
protected:
    OnAirNowPlayingTest()
    {
        // The application object outlives the test, so its cached settings are emptied before it
        // is pointed at this test's file, and the destructor empties them again.
        CQVApp& app = theApp;
        app.m_iniCache.RemoveAll();
        app.m_iniCache.m_strDefaultFile = ini;
        app.m_strUserIni.clear();
        app.m_strUserName = "jane";
        // The fixed clock decides the log's name: 6 May 2019 gives the "_5_6_2019_" that
        // ConfirmLog asks for, month first and without leading zeros.
        app.m_clock.Now = [] { return CTime(2019, 5, 6, 14, 5, 9); };
        std::filesystem::create_directories(folder.Path("USERS/jane/Confirm"));
        const std::string userFolder = folder.Path("USERS/jane/");
        // std::string::copy adds no terminator, so the array is cleared first and its last byte is
        // kept out of the copy.
        std::memset(app.m_stationConfig.szUserFolder, 0, sizeof app.m_stationConfig.szUserFolder);
        userFolder.copy(app.m_stationConfig.szUserFolder, sizeof app.m_stationConfig.szUserFolder - 1);
        RegisterOnAirWindows();
    }
    ~OnAirNowPlayingTest() override
    {
        model.reset();
        C10DeckView::ServicesFactory() = nullptr;
        theApp.m_iniCache.RemoveAll();
        theApp.m_livePlayConfirmDecks = {};
    }

    void PutApp(const std::string& section, const std::string& key, const std::string& value)
    {
        theApp.m_iniCache.PutString(section, key, value);
    }
    // nDeck is the now-playing number from the settings, not the index of the deck that played:
    // deck index 0 writes to log 7 here.
    std::string ConfirmLog(int nDeck) const
    {
        return TestFolder::Read(folder.Path("USERS/jane/Confirm/") + std::to_string(nDeck) +
                                "_5_6_2019_Playlist_ply.LOG");
    }
};

TEST_F(OnAirNowPlayingTest, StartsWriteNowPlayingForTheDecksOfTheLivePlaySettings)
{
    PutApp("log live play to rizazizo confirm file", "onair", "7");
    PutApp("log live play to rizazizo confirm file", "onair-instant-replay", "8");
    for (const char* deck : {"7", "8"})
        PutApp("Confirmation Log", deck, "Old");
    ReadOperatorSettings(theApp);
    theApp.m_nFadeToStopMaxTimeMs = 3000;

    TEST_CUT cut;
    cut.nLengthMs = 5000;
    Cut("Opener.wav", cut);
    Cut("Jingle.wav", cut);
    PutApp("10Deck AllDecks", "10Deck Audio Presets Device Name", "Card 1");
    PutApp("10Deck Preset0", "PresetName", "Spots");
    PutApp("10Deck Preset0", "Button0", dir + "Jingle.wav");

    TENDECK_SERVICES services = C10DeckView::ServicesFactory()();
    EXPECT_EQ(services.nOnAirNowPlayingDeck, 7);
    EXPECT_EQ(services.nInstantReplayNowPlayingDeck, 8);
    EXPECT_EQ(services.nFadeToStopMs, 3000);
    // The fixture's named cards stand in for the program's device list.
    const TENDECK_SERVICES cards = Services();
    services.OutputDeviceName = cards.OutputDeviceName;
    services.FindOutputDevice = cards.FindOutputDevice;
    services.pDeckEngine = &deckEngine;
    services.pPresetEngine = &presetEngine;
    // The services are moved away here, so the checks on them and the test's own engines and cards
    // have to come before this line.
    model = std::make_unique<C10DeckModel>(std::move(services));
    model->Construct();
    model->Create();

    ASSERT_EQ(model->LoadDeck(0, dir + "Opener.wav", "", 0, 0), 1);
    model->PlayWithStacking(0);
    ASSERT_EQ(model->m_aDecks[0].nState, DECK_PLAYING);
    model->PlayOrStopPreset(0);
    ASSERT_TRUE(model->m_bPresetPlaying);
    // The entries are the program's writer's, on a thread of its own.
    theApp.FinishNowPlaying();

    const std::string onAir = ConfirmLog(7);
    // Both logs are checked for the cut they must hold and for the one they must not, so swapped
    // numbers would fail.
    EXPECT_NE(onAir.find("Opener"), std::string::npos) << onAir;
    EXPECT_EQ(onAir.find("Jingle"), std::string::npos) << onAir;
    const std::string replay = ConfirmLog(8);
    EXPECT_NE(replay.find("Jingle"), std::string::npos) << replay;
    EXPECT_EQ(replay.find("Opener"), std::string::npos) << replay;
}

} // namespace
