// The on-air players in the running program, opened from its Programs menu: what they play
// reaches the program's own null output.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "audio/CAudioObject.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "players/AudioPlayer.h"
#include "players/CMallowby2Model.h"
#include "players/CQVCartModel.h"
#include "players/LiveAssistDecks.h"
#include "players/TenDeck.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"
#include "players/ui/CLiveAssistFrame.h"
#include "players/ui/CLiveAssistView.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"
#include "platform/FileShare.h"
#include "ui/controls/CWaveListCtrl.h"

#include <QPushButton>
#include <QTreeWidgetItem>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace
{

class PlayersProgramTest : public ProgramFixture
{
protected:
    // The one frame the template has open, as its class.
    template <class Frame>
    static Frame* OpenFrame(CMultiDocTemplate* pTemplate)
    {
        const auto frames = pTemplate ? pTemplate->GetFrames() : std::vector<CPersisIniMDIChildWnd*>{};
        return frames.size() == 1 ? qobject_cast<Frame*>(frames.front()) : nullptr;
    }

    // The media log ("&Media Log") switched on, writing beside Audio.txt in the home.
    void SwitchMediaLogOn() { PutUserSetting("Automation", "AudioLogFilename", Home("Audio.txt")); }
    // Every line the media log wrote, from its hourly files.
    std::string MediaLogText() const
    {
        std::string text;
        for (const std::string& file : FilesIn(Home(), ".txt"))
            if (std::filesystem::path(file).filename().string().rfind("Audio_", 0) == 0)
                text += Read(file);
        return text;
    }
};

} // namespace

TEST_F(PlayersProgramTest, OnAirLoadThenF3PlaysTheCutToItsEndAndTheStackedNextDeckFollows)
{
    const std::string first = MakeCut("Audio/LONG.wav", 12000, 1000);
    const std::string second = MakeCut("Audio/NEXT.wav", 2000, 5000);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_ONAIR));
    auto* pFrame = OpenFrame<C10DeckFrame>(theApp.m_pTenDeckTemplate);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    C10DeckModel& model = pView->Model();

    // Ctrl+1 selects deck 1 and Alt+F8 loads it from the chooser; the same for deck 2.
    for (int nDeck : {0, 1})
    {
        ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + nDeck))));
        const auto pAnswered = AnswerFileChooser(nDeck == 0 ? first : second);
        ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::ALT | Qt::Key_F8)));
        ASSERT_TRUE(*pAnswered) << "deck " << nDeck + 1 << " asked for no cut";
        ASSERT_EQ(model.m_aDecks[static_cast<size_t>(nDeck)].nState, DECK_LOADED) << nDeck + 1;
    }

    // F3 stacks both loaded decks and plays deck 1; deck 2 waits until it has ended.
    ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::Key_F3)));
    EXPECT_EQ(model.m_aDecks[0].nState, DECK_PLAYING);
    EXPECT_EQ(model.m_aDecks[1].nState, DECK_CUED);
    Advance(11900);
    EXPECT_EQ(model.m_aDecks[0].nState, DECK_PLAYING);
    EXPECT_EQ(model.m_aDecks[1].nState, DECK_CUED);
    ASSERT_TRUE(AdvanceUntil([&] { return model.m_aDecks[1].nState == DECK_PLAYING; }, 1000))
        << "deck 1 is " << model.m_aDecks[0].nState;
    EXPECT_EQ(model.m_aDecks[0].nState, DECK_PLAYED);
    ASSERT_TRUE(AdvanceUntil([&] { return model.m_aDecks[1].nState == DECK_PLAYED; }, 3000));
    EXPECT_FALSE(model.m_bDecksRunning);

    // The null output played all of the first cut, then all of the second after it.
    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 1000, 12000));
    EXPECT_TRUE(PlayedWholeCut(outputs[1], 5000, 2000));
    EXPECT_GE(outputs[1].dStartMs, outputs[0].dStartMs + 12000);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The on-air screen logs what it plays in deck 1's as-run log. While another workstation holds
// that log's lock, Ctrl+2, Alt+F8 and F3 load and play a second cut: the window goes on at once,
// the cut plays, and its entry is appended once the lock is let go, not given up.
TEST_F(PlayersProgramTest, AnOnAirCutPlaysWhileAnotherWorkstationHoldsTheAsRunLogAndIsLoggedOnceItIsFree)
{
    PutUserSetting("Confirmation Log", "1", "New");
    PutUserSetting("log live play to rizazizo confirm file", "onair", "1");
    const std::string first = MakeCut("Audio/FIRST.wav", 500, 1000);
    const std::string second = MakeCut("Audio/SECOND.wav", 500, 5000);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_ONAIR));
    auto* pFrame = OpenFrame<C10DeckFrame>(theApp.m_pTenDeckTemplate);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    C10DeckModel& model = pView->Model();
    const auto play = [&](int nDeck, const std::string& cut) {
        ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + nDeck))));
        const auto pAnswered = AnswerFileChooser(cut);
        ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::ALT | Qt::Key_F8)));
        ASSERT_TRUE(*pAnswered);
        ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::Key_F3)));
        EXPECT_EQ(model.m_aDecks[static_cast<size_t>(nDeck)].nState, DECK_PLAYING) << nDeck + 1;
    };
    const auto logText = [this] {
        std::string text;
        for (const std::string& path : FilesIn(UserFolder("Confirm/"), ".LOG"))
            text += Read(path);
        return text;
    };

    play(0, first);
    ASSERT_TRUE(AdvanceUntil([&] { return model.m_aDecks[0].nState == DECK_PLAYED; }, 2000));
    theApp.m_asRunWriter.Wait();
    const std::vector<std::string> logs = FilesIn(UserFolder("Confirm/"), ".LOG");
    ASSERT_EQ(logs.size(), 1u);
    ASSERT_NE(logText().find("FIRST"), std::string::npos);

    // Another workstation's open of the log, holding the whole file as an append does.
    const int fd = ::open(logs.front().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(LockFileRegion(fd, 0, uint64_t{1} << 60), 0);
    play(1, second);
    Advance(100);
    EXPECT_EQ(logText().find("SECOND"), std::string::npos) << "appended through another's lock";
    ::close(fd);
    theApp.m_asRunWriter.Wait();
    Advance(100);

    const std::string text = logText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find("SECOND"), std::string::npos) << text;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(PlayersProgramTest, ASixDeckPlayerDeckLoadedFromTheChooserPlaysOnTheDeviceItNames)
{
    const std::string cut = MakeCut("Audio/SIX.wav", 3000, 7000);
    SwitchMediaLogOn();
    ASSERT_TRUE(Start());
    // The player's device numbers are the program's: deck 3 on the null device.
    theApp.m_iniCache.PutInt(CLiveAssistDecks::kDeviceSection, "Deck3", NullOutputNumber());
    ASSERT_TRUE(RunMenuCommand(ID_SIX_DECK));
    auto* pFrame = OpenFrame<CLiveAssistFrame>(theApp.m_pSixDeckTemplate);
    ASSERT_NE(pFrame, nullptr);
    CLiveAssistView* pView = pFrame->View();
    ASSERT_NE(pView, nullptr);
    const auto button = [pView](int nId) { return pView->findChild<QPushButton*>(QString::number(nId)); };

    const auto pAnswered = AnswerFileChooser(cut);
    ASSERT_NE(button(SixDeckIds::kLoad + 2), nullptr);
    button(SixDeckIds::kLoad + 2)->click();
    ASSERT_TRUE(*pAnswered);
    ASSERT_EQ(pView->Decks().State(2), LiveAssistDeckState::Ready);
    button(SixDeckIds::kPlay + 2)->click();
    EXPECT_EQ(pView->Decks().State(2), LiveAssistDeckState::Playing);
    Advance(2900);
    EXPECT_EQ(pView->Decks().State(2), LiveAssistDeckState::Playing);
    ASSERT_TRUE(AdvanceUntil([&] { return pView->Decks().State(2) == LiveAssistDeckState::Played; }, 1000));

    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 7000, 3000));
    // The deck's channel writes to the program's media log.
    EXPECT_NE(MediaLogText().find("AudioOutOpenDevice Device:"), std::string::npos);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(PlayersProgramTest, TheMainWindowKeepsTheNullDeviceInTimeWhileADeckPlays)
{
    // Only the program's own timers move the null device here: without its pacer nothing plays.
    bPaceNullAudio = false;
    const std::string cut = MakeCut("Audio/PACED.wav", 1000, 9000);
    // The deck plays on the default output ("--"): without a sound card, the null device.
    PutUserSetting(CLiveAssistDecks::kDeviceSection, "Deck1", "-1");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_SIX_DECK));
    auto* pFrame = OpenFrame<CLiveAssistFrame>(theApp.m_pSixDeckTemplate);
    ASSERT_NE(pFrame, nullptr);
    CLiveAssistView* pView = pFrame->View();
    const auto button = [pView](int nId) { return pView->findChild<QPushButton*>(QString::number(nId)); };
    const auto pAnswered = AnswerFileChooser(cut);
    button(SixDeckIds::kLoad)->click();
    ASSERT_TRUE(*pAnswered);
    button(SixDeckIds::kPlay)->click();
    ASSERT_TRUE(AdvanceUntil([&] { return pView->Decks().State(0) == LiveAssistDeckState::Played; }, 3000));

    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 9000, 1000));
}

TEST_F(PlayersProgramTest, AnAudioPlayerDeckAndItsFirstPresetPlayOnTheDevicesTheyName)
{
    const std::string song = MakeCut("Audio/SONG.wav", 2000, 11000);
    const std::string spot = MakeCut("Audio/SPOT.wav", 1000, 15000);
    PutUserSetting("10Deck Preset0", "PresetName", "Spots");
    PutUserSetting("10Deck Preset0", "Button0", spot);
    SwitchMediaLogOn();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_AUDIO_PLAYER));
    auto* pFrame = OpenFrame<CQVCartFrame>(theApp.m_pAudioPlayerTemplate);
    ASSERT_NE(pFrame, nullptr);
    CQVCartView* pView = pFrame->CartView();
    ASSERT_NE(pView, nullptr);
    CQVCartModel& model = pView->Model();
    const auto button = [pView](int nId) { return pView->findChild<QPushButton*>(QString::number(nId)); };

    // Add Audio puts the chosen cut in the list; deck 1's Load takes it, Play plays it to its end.
    const auto pAnswered = AnswerFileChooser(song);
    ASSERT_NE(button(AudioPlayerIds::kAddAudio), nullptr);
    button(AudioPlayerIds::kAddAudio)->click();
    ASSERT_TRUE(*pAnswered);
    Advance(200);
    ASSERT_EQ(pView->WaveList()->topLevelItemCount(), 1);
    pView->WaveList()->topLevelItem(0)->setSelected(true);
    Advance(200);
    ASSERT_TRUE(button(AudioPlayerIds::kLoad[0])->isEnabled());
    button(AudioPlayerIds::kLoad[0])->click();
    ASSERT_TRUE(model.DeckPlayer(1).IsWaveLoaded());
    Advance(200);
    button(AudioPlayerIds::kPlay[0])->click();
    EXPECT_EQ(model.DeckView(1).crBack, CQVCartModel::kGreen) << "red: the deck's device refused it";
    ASSERT_TRUE(AdvanceUntil([&] { return !model.DeckPlayer(1).IsPlaying(); }, 3000));

    // Preset A plays the group's first cut on the preset player.
    button(AudioPlayerIds::kPresetButton)->click();
    EXPECT_TRUE(model.m_bPresetPlaying);
    ASSERT_TRUE(AdvanceUntil([&] { return !model.m_bPresetPlaying; }, 2000));

    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 11000, 2000));
    EXPECT_TRUE(PlayedWholeCut(outputs[1], 15000, 1000));
    const std::string log = MediaLogText();
    EXPECT_NE(log.find("AudioOutOpenDevice Device:"), std::string::npos);
    EXPECT_NE(log.find("Open Device:"), std::string::npos);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(PlayersProgramTest, AConsolePresetButtonOpenedFromTheDeckPlaysItsCutOnThePresetChannel)
{
    const std::string spot = MakeCut("Audio/JINGLE.wav", 1500, 17000);
    // The console's preset groups are the person's own.
    std::filesystem::create_directories(Home("LiveAssist/DEMO"));
    std::ofstream(Home("LiveAssist/DEMO/DEMO.ini"), std::ios::binary)
        << "[10Deck Preset0]\r\nPresetName=Jingles\r\nButton0=" << spot << "\r\n";
    for (const char* key : {"Presets Audio Device Name 1", "Presets Audio Device Name 2", "Presets Audio Device Name 3"})
        PutUserSetting("Duro Vevoda2", key, kNullDevice);
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pDeck = GetDeckView(theApp, 0);
    ASSERT_NE(pDeck, nullptr);
    Advance(1000);

    // Ctrl+A in the deck opens its console; A plays the first preset button.
    ASSERT_TRUE(Press(&pDeck->Window(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    auto* pConsole = qobject_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame);
    ASSERT_NE(pConsole, nullptr);
    auto* pView = qobject_cast<CMallowby2View*>(pConsole->widget());
    ASSERT_NE(pView, nullptr);
    Advance(200);
    ASSERT_TRUE(Press(pConsole, QKeySequence(Qt::Key_A)));
    EXPECT_TRUE(pView->Model().m_bPresetPlaying[0]);
    ASSERT_TRUE(AdvanceUntil([&] { return !pView->Model().m_bPresetPlaying[0]; }, 3000));

    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 17000, 1500));
    EXPECT_TRUE(messages.empty()) << messages.front();
}
