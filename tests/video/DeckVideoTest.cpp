#include "automation/DeckTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "video/CCommandPlayVideoFile.h"
#include "video/CSorrendoSetupDlg.h"
#include "video/VideoServices.h"
#include "video/ui/CSorrendoSetupDlgWindow.h"

#include <QLineEdit>
#include <QPushButton>

namespace
{

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class DeckVideoTest : public DeckFixture
{
protected:
    DeckVideoTest() { RegisterVideoCommands(&video); }
    ~DeckVideoTest() override { RegisterVideoCommands(nullptr); }

    CCommandPlayVideoFile& PutVideo(int nLine, int64_t n64Id, int nType = kTypePlayVideo)
    {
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
    Deck().OnServerReply("R3 3 12 12345 Time Left: 00:00:10.500", "Time Left: 00:00:10.500", 3, 12, 12345);
    EXPECT_EQ(Status(11), "Time Left: 00:00:10");

    Put(11, kTypeSkip);
    PutVideo(20, 12345);
    Deck().OnServerReply("R1 3 12 12345 Playing.", "Playing.", 3, 12, 12345);
    EXPECT_EQ(Status(20), "R1 Playing.");

    // A low-level line takes no replies.
    PutVideo(20, 999, kTypePlayVideoLowLevel);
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
        for (QPushButton* pButton : window.findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    Deck().StorePlayoutServers({dialog.m_strPrimaryIp, dialog.m_nPrimaryPort, dialog.m_strSecondaryIp,
                                dialog.m_nSecondaryPort});
    EXPECT_EQ(ini.GetString("Automation Deck 1", "Sorrendo IP", "missing", false), "0.0.0.0") << "written unchanged";
    EXPECT_EQ(ini.GetInt("Automation Deck 1", "Sorrendo Port", 0, false), 60100);
    EXPECT_EQ(ini.GetString("Automation Deck 1", "Sorrendo SecondaryIP", "", false), "10.1.1.2");
    EXPECT_EQ(ini.GetInt("Automation Deck 1", "Sorrendo SecondaryPort", 0, false), 60200);
    EXPECT_EQ(Deck().GetPlayoutServers().nSecondaryPort, 60200);
    EXPECT_EQ(CSorrendoSetupDlg::PortFromText("60x"), 0);
}

TEST_F(DeckVideoTest, TheCommandMenuPutsAVideoLineOnTheSelectedLineUnlessLocked)
{
    Deck();
    display.nSelected = 4;
    Deck().PutCommandOnSelectedLine(72);
    EXPECT_EQ(Deck().Playlist().GetLine(4)->GetType(), 72);
    EXPECT_TRUE(Deck().Playlist().m_bModified);

    Deck().m_bLockdownAllCommands = true;
    display.nSelected = 5;
    Deck().PutCommandOnSelectedLine(61);
    EXPECT_EQ(Deck().Playlist().GetLine(5)->GetType(), kTypeSkip);
    EXPECT_EQ(messages, std::vector<std::string>{"Command Lock: These commands have been locked and can not be changed."});
}

} // namespace
