// The automation deck's menus in the running program: the status and device windows of its Setup
// menu and the editors of the lines it inserts.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "shell/startup/CSystemSettings.h"
#include "audio/ui/CAudioBoardSelectionDlg.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "commands/CCommandPlayWaveRotation.h"
#include "library/ui/CFileSelectDlg.h"
#include "players/CMallowby2Model.h"
#include "players/ui/CMallowby2View.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <fstream>
#include <map>

namespace
{

constexpr int kSystemStatusCommand = 4337;
constexpr int kPresetAudioBoardsCommand = 3686;
constexpr int kInsertScheduleRotationCommand = 4206;
constexpr int kScheduleRotationType = 71;

class DeckMenuProgramTest : public ProgramFixture
{
protected:
    // Deck 1 as start-up opened it, its timer started by the main window.
    CMallowbyDeckView* StartWithDeck()
    {
        return Start() ? OpenedDeck() : nullptr;
    }

    // The deck's menu entry as the person picks it: false when it is not there or disabled.
    static bool PickDeckMenu(CMallowbyDeckView& view, int nId)
    {
        view.Window().UpdateMenuStates();
        QAction* pAction = view.Window().MenuAction(nId);
        if (!pAction || !pAction->isEnabled())
            return false;
        pAction->trigger();
        return true;
    }

    // The three device lists set to the program's null output, then OK.
    std::shared_ptr<bool> ChooseNullForThePresets()
    {
        const int nIndex = NullOutputNumber() + 1; // after "--"
        return WhenModal<CAudioBoardSelectionDlg>([nIndex](CAudioBoardSelectionDlg& dialog) {
            for (QComboBox* pDevices : dialog.m_pDevices)
                pDevices->setCurrentIndex(nIndex);
            dialog.OnOK();
        });
    }
};

} // namespace

TEST_F(DeckMenuProgramTest, SystemStatusShowsHowLongTheProgramRunsAndTheMetadataCache)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/STATUS.wav", 2000, 3000))});
    PutUserSetting("Automation", "infocache_play_age_limit", "45");
    CMallowbyDeckView* pView = StartWithDeck();
    ASSERT_NE(pView, nullptr);
    Advance(2000);

    std::map<int, std::string> shown;
    const auto pShown = WhenModal<CSystemSettings>([&shown](CSystemSettings& dialog) {
        for (const int nId : {CSystemSettings::IDC_RUNNING, CSystemSettings::IDC_VERSION, CSystemSettings::IDC_PLAY_AGE,
                              CSystemSettings::IDC_CACHE_ENTRIES, CSystemSettings::IDC_SYNCDIR_FILE})
            shown[nId] = dialog.GetField(nId)->text().toStdString();
        dialog.reject();
    });
    ASSERT_TRUE(PickDeckMenu(*pView, kSystemStatusCommand)) << "System Status... is offered";
    ASSERT_TRUE(*pShown);
    EXPECT_EQ(shown[CSystemSettings::IDC_RUNNING], "0:00:00:03");
    EXPECT_EQ(shown[CSystemSettings::IDC_VERSION], "Version 13.014I");
    EXPECT_EQ(shown[CSystemSettings::IDC_PLAY_AGE], "45");
    EXPECT_EQ(shown[CSystemSettings::IDC_SYNCDIR_FILE], Home("SYSTEM/syncdir32.dat"));
    // The deck's line read its cut's header through the program's cache.
    EXPECT_GE(std::stoi(shown[CSystemSettings::IDC_CACHE_ENTRIES]), 1);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(DeckMenuProgramTest, PresetAudioBoardsChoosesTheConsolesPresetDevices)
{
    CMallowbyDeckView* pView = StartWithDeck();
    ASSERT_NE(pView, nullptr);

    // No console open: the choice is kept where the console reads it when it opens.
    auto pChosen = ChooseNullForThePresets();
    ASSERT_TRUE(PickDeckMenu(*pView, kPresetAudioBoardsCommand)) << "Preset Audio Boards is offered";
    ASSERT_TRUE(*pChosen);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(theApp.m_iniCache.GetString("Duro Vevoda2", "Presets Audio Device Name " + std::to_string(k + 1), "",
                                              false),
                  kNullDevice);
        EXPECT_EQ(theApp.m_iniCache.GetInt("Duro Vevoda2", "PresetsAudioCard" + std::to_string(k), 0, false),
                  NullOutputNumber() + 1);
    }
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    ASSERT_NE(theApp.m_pLiveAssistFrame, nullptr);
    auto* pConsole = qobject_cast<CMallowby2View*>(theApp.m_pLiveAssistFrame->widget());
    ASSERT_NE(pConsole, nullptr);
    EXPECT_EQ(pConsole->Model().m_nPresetDevice[2], NullOutputNumber()) << "the console opens on the choice";

    // With the console open its channels take a new choice at once.
    theApp.m_iniCache.PutString("Duro Vevoda2", "Presets Audio Device Name 1", "None");
    pConsole->Model().m_nPresetDevice.fill(99);
    pChosen = ChooseNullForThePresets();
    ASSERT_TRUE(PickDeckMenu(*pView, kPresetAudioBoardsCommand));
    ASSERT_TRUE(*pChosen);
    for (const int nDevice : pConsole->Model().m_nPresetDevice)
        EXPECT_EQ(nDevice, NullOutputNumber());
    EXPECT_EQ(theApp.m_iniCache.GetString("Duro Vevoda2", "Presets Audio Device Name 1", "", false), kNullDevice);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(DeckMenuProgramTest, AScheduleRotationLinePlaysTheCutTypedAsItsFileInRotation)
{
    const std::string first = MakeCut("Audio/FIRST.wav", 1000, 1000);
    const std::string second = MakeCut("Audio/SECOND.wav", 1000, 5000);
    std::ofstream(Home("Audio/MORNING.rpl"), std::ios::binary) << "[FIRST.wav]\r\n[SECOND.wav]\r\n";
    CMallowbyDeckView* pView = StartWithDeck();
    ASSERT_NE(pView, nullptr);

    // The rotation is picked from the list, the cut typed into the field under it.
    bool bTyped = false;
    const auto pAnswered = WhenModal<CFileSelectDlg>([&](CFileSelectDlg& chooser) {
        chooser.SetFolder(Home("Audio/"));
        chooser.FileNameEdit()->setText("MORNING.rpl");
        for (QLineEdit* pField : chooser.findChildren<QLineEdit*>())
            if (pField->isVisible() && pField->text() == "UNASSIGNED")
            {
                pField->setFocus();
                pField->selectAll();
                QKeyEvent typed(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QString::fromStdString(second));
                QCoreApplication::sendEvent(pField, &typed);
                bTyped = pField->text().toStdString() == second;
            }
        chooser.RunCommand(bTyped ? CFileSelectDlg::kCmdOk : CFileSelectDlg::kCmdCancel);
    });
    ASSERT_TRUE(PickDeckMenu(*pView, kInsertScheduleRotationCommand));
    ASSERT_TRUE(*pAnswered);
    ASSERT_TRUE(bTyped) << "the file in rotation can be typed into";

    CMallowbyView& deck = pView->Deck();
    int nLine = -1;
    for (int n = 0; n < kPlaylistLines && nLine < 0; ++n)
        if (deck.Playlist().GetLine(n) && deck.Playlist().GetLine(n)->GetType() == kScheduleRotationType)
            nLine = n;
    ASSERT_GE(nLine, 0) << "the line was inserted";
    auto* pLine = dynamic_cast<CCommandPlayWaveRotation*>(deck.Playlist().GetLine(nLine));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_strFileName, Home("Audio/MORNING.rpl"));
    EXPECT_EQ(pLine->m_strAssignedFile, second);

    // Started on that line, the deck plays the typed cut, not the rotation's next one.
    deck.SelectLine(nLine);
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !PlayedOutputs().empty(); }, 3000));
    ASSERT_TRUE(AdvanceUntil([&] { return PlayedOutputs().front().played.size() >= 1000u * kRate / 1000 * 2; }, 3000));
    EXPECT_TRUE(PlayedWholeCut(PlayedOutputs().front(), 5000, 1000));
    EXPECT_TRUE(messages.empty()) << messages.front();
}
