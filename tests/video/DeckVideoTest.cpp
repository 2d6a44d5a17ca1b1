/*
 * Tests video command lines on an automation deck, from server replies to setup, pausing, the
 * command menu and the editors. The fixture registers its video services for the length of each
 * test, puts commands on playlist lines and drives the deck with direct calls and ticks. Dialog
 * windows work on separate dialog objects, whose values reach the deck or the command only after
 * they are accepted.
 */
#include "automation/DeckTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "video/CCommandPlayVideoFile.h"
#include "video/CCommandGetMedia.h"
#include "video/CCommandLoadTextDisplay.h"
#include "video/CSorrendoSetupDlg.h"
#include "video/CVideoCommandDlgs.h"
#include "video/ui/VideoEditorWindows.h"
#include "video/VideoServices.h"
#include "video/ui/CSorrendoSetupDlgWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The initialiser runs before main, which registers the environment in time. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class DeckVideoTest : public DeckFixture
{
protected:
    // Registration hands out a pointer to the member video. The destructor body clears it before
    // the member is destroyed, so no command is left with a dangling pointer.
    DeckVideoTest() { RegisterVideoCommands(&video); }
    ~DeckVideoTest() override { RegisterVideoCommands(nullptr); }

    CCommandPlayVideoFile& PutVideo(int nLine, int64_t n64Id, int nType = kTypePlayVideo)
    {
        // The cast is unchecked: nType must be a type for which Put creates a
        // CCommandPlayVideoFile.
        auto& line = static_cast<CCommandPlayVideoFile&>(Put(nLine, nType));
        line.m_n64CommandId = n64Id;
        return line;
    }
    std::string Status(int nLine)
    {
        std::string text;
        Deck().Playlist().GetLine(nLine)->GetStatusText(nLine, text);
        return text;
    }

    VIDEO_SERVICES video;
};

TEST_F(DeckVideoTest, AReplyReachesItsLineOrTheLineWithItsIdAfterLinesMoved)
{
    Deck(2);
    PutVideo(11, 12345);
    // Replies count lines from 1, so 12 means index 11. The status drops the fraction of a second,
    // and an R3 reply shows no prefix, unlike the R1 reply below.
    Deck().OnServerReply("R3 3 12 12345 Time Left: 00:00:10.500", "Time Left: 00:00:10.500", 3, 12, 12345);
    EXPECT_EQ(Status(11), "Time Left: 00:00:10");

    Put(11, kTypeSkip);
    PutVideo(20, 12345);
    Deck().OnServerReply("R1 3 12 12345 Playing.", "Playing.", 3, 12, 12345);
    EXPECT_EQ(Status(20), "R1 Playing.");

    // A low-level line takes no replies.
    PutVideo(20, 999, kTypePlayVideoLowLevel);
    // Line number and id both match index 20, so the empty status comes from the command type
    // alone.
    Deck().OnServerReply("R1 3 21 999 Playing.", "Playing.", 3, 21, 999);
    EXPECT_EQ(Status(20), "");
}

TEST_F(DeckVideoTest, SetupOkWritesAllFourKeysAndCancelWritesNone)
{
    Deck();
    CSorrendoSetupDlg dialog;
    const PLAYOUT_SERVERS before = Deck().GetPlayoutServers();
    dialog.m_strPrimaryIp = before.strPrimaryAddress;
    dialog.m_nPrimaryPort = before.nPrimaryPort;
    dialog.m_strSecondaryIp = before.strSecondaryAddress;
    dialog.m_nSecondaryPort = before.nSecondaryPort;
    {
        // The inner scope destroys the cancelled window before the second one opens on the same
        // dialog object.
        CSorrendoSetupDlgWindow window(dialog, {});
        EXPECT_EQ(window.m_pPrimaryIp->text(), "0.0.0.0");
        EXPECT_EQ(window.m_pPrimaryPort->text(), "60100");
        window.m_pSecondaryIp->setText("10.1.1.2");
        window.reject();
        EXPECT_EQ(dialog.m_strSecondaryIp, "0.0.0.0") << "Cancel takes nothing over";
    }
    {
        CSorrendoSetupDlgWindow window(dialog, {});
        window.m_pSecondaryIp->setText("10.1.1.2");
        window.m_pSecondaryPort->setText("60200");
        // The button is found by its label, so the test takes the same path as a user's click,
        // including the transfer of the fields on accept.
        for (QPushButton* pButton : window.findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    Deck().StorePlayoutServers({dialog.m_strPrimaryIp, dialog.m_nPrimaryPort, dialog.m_strSecondaryIp,
                                dialog.m_nSecondaryPort});
    // The fallback differs from the expected address, so a match shows that the key was written
    // even though its value did not change.
    EXPECT_EQ(ini.GetString("Automation Deck 1", "Sorrendo IP", "missing", false), "0.0.0.0") << "written unchanged";
    EXPECT_EQ(ini.GetInt("Automation Deck 1", "Sorrendo Port", 0, false), 60100);
    EXPECT_EQ(ini.GetString("Automation Deck 1", "Sorrendo SecondaryIP", "", false), "10.1.1.2");
    EXPECT_EQ(ini.GetInt("Automation Deck 1", "Sorrendo SecondaryPort", 0, false), 60200);
    // The deck's own copy has to follow the settings file without a reload.
    EXPECT_EQ(Deck().GetPlayoutServers().nSecondaryPort, 60200);
    // Text with trailing letters counts as no number at all: the leading 60 is not used.
    EXPECT_EQ(CSorrendoSetupDlg::PortFromText("60x"), 0);
}

TEST_F(DeckVideoTest, APauseLineHoldsTheDeckUntilF3)
{
    Put(0, 72);
    Deck().OnStart();
    Tick();
    EXPECT_TRUE(Deck().m_bPaused);
    Tick();
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0) << "no step while paused";
    // The same call that started the deck resumes it when it is paused.
    Deck().OnStart();
    EXPECT_FALSE(Deck().m_bPaused);
    Tick();
    // Only progress matters here, so the test does not fix which line comes next.
    EXPECT_GT(Deck().Playlist().m_nCurrentCommand, 0);
    EXPECT_TRUE(Deck().IsRunning());
}

TEST_F(DeckVideoTest, TheCommandMenuPutsAVideoLineOnTheSelectedLineUnlessLocked)
{
    Deck();
    display.nSelected = 4;
    Deck().PutCommandOnSelectedLine(72);
    EXPECT_EQ(Deck().Playlist().GetLine(4)->GetType(), 72);
    EXPECT_TRUE(Deck().Playlist().m_bModified);

    Deck().m_bLockdownAllCommands = true;
    // A new line is selected so that the result cannot come from the earlier, permitted change.
    // The lock must leave it at kTypeSkip and give exactly one message.
    display.nSelected = 5;
    Deck().PutCommandOnSelectedLine(61);
    EXPECT_EQ(Deck().Playlist().GetLine(5)->GetType(), kTypeSkip);
    EXPECT_EQ(messages, std::vector<std::string>{"Command Lock: These commands have been locked and can not be changed."});
}

TEST_F(DeckVideoTest, TheEditorsEnableOnlyTheActionsFieldsAndTheirValuesAreHeldToRange)
{
    // The window as the person sees it: Copy N Lines opens the line numbers only.
    CCommandGetMediaDlg getMedia;
    getMedia.m_nAction = CCommandGetMedia::kBufferNextPlay;
    // The window works on getMedia, which is declared first and so outlives it.
    const std::unique_ptr<QDialog> pWindow = MakeVideoEditorWindow(getMedia, {}, nullptr);
    ASSERT_NE(pWindow, nullptr);
    auto* pCommand = pWindow->findChild<QComboBox*>();
    const QList<QLineEdit*> edits = pWindow->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 3);
    EXPECT_FALSE(edits[0]->isEnabled());
    // The combo box index equals the action constant, so the entries must stay in the order of the
    // constants.
    pCommand->setCurrentIndex(CCommandGetMedia::kCopyLines);
    EXPECT_TRUE(edits[0]->isEnabled());
    EXPECT_TRUE(edits[1]->isEnabled());
    EXPECT_FALSE(edits[2]->isEnabled());

    // OK in the editors: from 0 becomes 1, 3000 becomes 2400; "All" is box 1.
    Deck();
    // Stands in for the modal editors: it fills the dialog object as a user would, and returning
    // true counts as OK. The casts pick the fields that belong to each editor.
    services.RunEditor = [](CCommandDlg& dialog) {
        if (auto* pGet = dynamic_cast<CCommandGetMediaDlg*>(&dialog))
        {
            pGet->m_nAction = CCommandGetMedia::kCopyLines;
            pGet->m_nFromLine = 0;
            pGet->m_nToLine = 3000;
        }
        if (auto* pLoad = dynamic_cast<CCommandLoadTextDisplayDlg*>(&dialog))
        {
            pLoad->m_nAction = CCommandLoadTextDisplay::kLoadNextPlayInBox;
            pLoad->m_nBoxEntry = 0;
            pLoad->m_nPlaysEntry = 5;
        }
        return true;
    };
    auto& get = static_cast<CCommandGetMedia&>(Put(1, 61));
    ASSERT_EQ(get.Edit(nullptr), 1);
    EXPECT_EQ(get.m_nFromLine, 1);
    EXPECT_EQ(get.m_nToLine, 2400);
    auto& load = static_cast<CCommandLoadTextDisplay&>(Put(2, 67));
    ASSERT_EQ(load.Edit(nullptr), 1);
    EXPECT_EQ(load.m_nBox, 1);
    // The entry is a zero-based list position, so entry 5 means 6 plays.
    EXPECT_EQ(load.m_nPlays, 6);
    std::string text;
    load.GetParameters(text, 2);
    EXPECT_EQ(text, "Load Next Play In Text Box 1");
    // These defaults are static and outlive the fixture, so they go back to zero for the tests
    // that follow.
    CCommandGetMedia::s_nDefaultAction = CCommandGetMedia::s_nDefaultFromLine = CCommandGetMedia::s_nDefaultToLine =
        CCommandGetMedia::s_nDefaultBreaks = 0;
    CCommandLoadTextDisplay::s_nDefaultAction = CCommandLoadTextDisplay::s_nDefaultBox =
        CCommandLoadTextDisplay::s_nDefaultPlays = 0;
}

} // namespace
