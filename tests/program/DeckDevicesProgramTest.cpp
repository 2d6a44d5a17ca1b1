// The automation decks' sound devices in the running program: a deck added past the eighth, set
// up through its Setup menu, and a deck whose device is not there.
#include "ProgramFixture.h"

#include "audio/ui/CWavePropSheets.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <array>
#include <vector>

namespace
{

class DeckDevicesProgramTest : public ProgramFixture
{
protected:
    static RecordBuffer StopLine()
    {
        constexpr int kStopLineType = 11;
        return TaggedLine(kStopLineType, [](RecordBuffer&, int&) {});
    }

    // The device list of a deck's group on the sheet's deck page, found by its caption.
    static QComboBox* DeckDeviceList(QWidget& sheet, int nDeck, const QString& caption)
    {
        for (QGroupBox* pGroup : sheet.findChildren<QGroupBox*>())
            if (pGroup->title() == QString("Deck %1").arg(nDeck))
                for (QLabel* pLabel : pGroup->findChildren<QLabel*>())
                    if (pLabel->text() == caption)
                        return qobject_cast<QComboBox*>(pLabel->buddy());
        return nullptr;
    }

    static QPushButton* Button(QWidget& window, const QString& text)
    {
        for (QPushButton* pButton : window.findChildren<QPushButton*>())
            if (pButton->text() == text)
                return pButton;
        return nullptr;
    }

    static QString FrameTitle(int nDeckIndex)
    {
        CPersisIniMDIChildWnd* pFrame = theApp.m_deckFrames[static_cast<size_t>(nDeckIndex)];
        return pFrame ? pFrame->windowTitle() : QString();
    }
};

// What a station may have stored before it adds a ninth deck.
struct NINTH_DECK_CASE
{
    const char* name;
    std::vector<std::array<const char*, 3>> settings;
};

void PrintTo(const NINTH_DECK_CASE& stored, std::ostream* pOut)
{
    *pOut << stored.name;
}

class NinthDeckProgramTest : public DeckDevicesProgramTest, public ::testing::WithParamInterface<NINTH_DECK_CASE>
{
};

} // namespace

// MaxAutomates 9 and a name for deck 9, as a station adds a deck: it opens on the default output
// (the first of the list) whatever the eighth deck plays on, "Audio Boards..." in its Setup menu
// lists it there and sets it, and a cut started on it plays to its end on the device chosen.
TEST_P(NinthDeckProgramTest, ANinthDeckPlaysOnTheDefaultOutputAndTakesTheDeviceSetInAudioBoards)
{
    PutUserSetting("Automation", "MaxAutomates", "9");
    PutUserSetting("Automation", "Deck 9 Name", "Night Deck");
    for (const auto& [section, key, value] : GetParam().settings)
        PutUserSetting(section, key, value);
    const std::string cut = MakeCut("Audio/NIGHT.wav", 2000, 3000);
    WriteDeckPlaylist(8, {PlayWaveLine(cut), StopLine()});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = GetDeckView(theApp, 8);
    ASSERT_NE(pView, nullptr) << "deck 9 opens at start-up";
    Advance(1000);
    EXPECT_TRUE(FrameTitle(8).startsWith("9: Automate - Mallowby - Night Deck")) << FrameTitle(8).toStdString();
    EXPECT_TRUE(FrameTitle(8).contains("Audio Card: 1/")) << FrameTitle(8).toStdString();

    // Setup > Audio Boards...: deck 9's Play 1 moved to the last output, the program's null
    // device, then OK.
    QString chosen;
    int nShown = -1;
    const auto pSet = WhenModal<CWavePropSheets>([&chosen, &nShown](CWavePropSheets& sheet) {
        QComboBox* pPlay1 = DeckDeviceList(sheet, 9, "Play 1");
        if (!pPlay1)
            return sheet.reject();
        nShown = pPlay1->currentIndex();
        QTest::keyClick(pPlay1, Qt::Key_End);
        chosen = pPlay1->currentText();
        if (QPushButton* pOK = Button(sheet, "OK"))
            QTest::mouseClick(pOK, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenuItem(pView->Window().MenuBar(), "&Setup", "&Audio Boards..."));
    ASSERT_TRUE(*pSet);
    ASSERT_TRUE(chosen.endsWith(kNullDevice)) << "the sheet lists deck 9: " << chosen.toStdString();
    EXPECT_EQ(nShown, 1) << "the sheet shows deck 9 on the first output before it is set";
    EXPECT_EQ(theApp.m_iniCache.GetString("Automation Deck 9", "Audio Device Name 1", "", false), kNullDevice);
    EXPECT_EQ(pView->Deck().m_nAudioDevices[0], NullOutputNumber());
    Advance(1000);
    EXPECT_TRUE(FrameTitle(8).contains(QString("Audio Card: %1/").arg(NullOutputNumber() + 1)))
        << FrameTitle(8).toStdString();

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !pView->Deck().IsRunning(); }, 10000))
        << "deck 9 is on line " << pView->Deck().Playlist().m_nCurrentCommand + 1;
    const std::vector<NULL_OUTPUT_RECORD> played = PlayedOutputs();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(PlayedWholeCut(played[0], 3000, 2000));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(
    Stored, NinthDeckProgramTest,
    ::testing::Values(NINTH_DECK_CASE{"Nothing", {}},
                      NINTH_DECK_CASE{"EighthDeckOnNoDevice", {{{"AudioPlayer", "Audio Boards", "0,0,0,0,0,0,0,99"}}}},
                      // What a build that could not set a ninth deck stored when it opened one.
                      NINTH_DECK_CASE{"LeftSilentByAnOlderBuild",
                                      {{{"Automation Deck 9", "Audio Device Name 1", "None"}},
                                       {{"Automation Deck 9", "Audio Device Name 2", "None"}},
                                       {{"Automation Deck 9", "Audio Device Name 3", "None"}},
                                       {{"Automation Deck 9", "Audio Card 2", "99"}},
                                       {{"Automation Deck 9", "Audio Card 3", "99"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Deck 1's devices name a card that is not there: its Play Wave line fails as a refused start
// does ("Could not play" in the deck's trace log, "ERROR-PLAY FAILURE" to now playing, which
// writes nothing for a failure), and the deck goes on to the Stop after it.
TEST_F(DeckDevicesProgramTest, APlayLineWhoseDeviceIsMissingTracesThePlayFailureAndTheDeckMovesOn)
{
    for (const char* key : {"Audio Device Name 1", "Audio Device Name 2"})
        PutUserSetting("Automation Deck 1", key, "Studio Card Unplugged");
    // The start-up box listing missing devices is not what this test is about.
    PutUserSetting("Audio", "Check Audio Device Descriptions On Startup", "No");
    PutUserSetting("Log", "1", "Yes");
    PutUserSetting("Log", "Verbose Play Command Logging", "1");
    PutUserSetting("Confirmation Log", "1", "New");
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/LOST.wav", 2000, 4000)), StopLine()});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    EXPECT_EQ(deck.m_nAudioDevices[0], 99) << "the missing card is no device";

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 5000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;
    EXPECT_EQ(deck.Playlist().m_nCurrentCommand, 2) << "the Stop line after it ran";
    EXPECT_TRUE(PlayedOutputs().empty());

    deck.TechLog().Close();
    const std::string trace = TechLogText();
    EXPECT_NE(trace.find("Could not play " + Home("Audio/LOST.wav") + " on Device: 100 None"), std::string::npos)
        << trace;
    EXPECT_TRUE(FilesIn(UserFolder("Confirm/"), ".LOG").empty()) << "a failed cut is not logged as played";
    EXPECT_TRUE(messages.empty()) << messages.front();
}
