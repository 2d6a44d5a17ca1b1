// The players' message boxes are the program's own: each reaches the program's message-box hook
// under its caption, so that whoever takes the program's boxes (a test, a remote operator's
// view) sees and answers it. A box that a window shows itself is caught here, closed and named.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "players/AudioPlayer.h"
#include "players/LiveAssistDecks.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"
#include "players/ui/CLiveAssistFrame.h"
#include "players/ui/CLiveAssistView.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"

#include <QMessageBox>

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

// The console's Delete and Voice Track commands.
constexpr int kConsoleDelete = 1648;
constexpr int kConsoleVoiceTrack = 1652;

class PlayerBoxesProgramTest : public ProgramFixture
{
protected:
    // The one frame the template has open, as its class.
    template <class Frame>
    static Frame* OnlyFrame(CMultiDocTemplate* pTemplate)
    {
        const auto frames = pTemplate ? pTemplate->GetFrames() : std::vector<CPersisIniMDIChildWnd*>{};
        return frames.size() == 1 ? qobject_cast<Frame*>(frames.front()) : nullptr;
    }

    // From now on every box a window shows itself is closed once it is up and named in
    // bypassed: a poll of the event loop the box runs, not a time.
    void CatchWindowBoxes()
    {
        m_pCatcher = std::make_unique<QTimer>();
        QObject::connect(m_pCatcher.get(), &QTimer::timeout, [this] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!pBox || !pBox->isVisible())
                return;
            bypassed.push_back(pBox->windowTitle().toStdString() + ": " + pBox->text().toStdString());
            pBox->reject();
        });
        m_pCatcher->start(1);
    }

    // What one command of a player's view said, through the hook and past it.
    struct SAID
    {
        std::vector<std::string> hooked;
        std::vector<std::string> bypassed;
    };
    template <class View>
    SAID Run(View* pView, std::initializer_list<int> commands)
    {
        messages.clear();
        bypassed.clear();
        for (int nId : commands)
            EXPECT_TRUE(pView->OnCommand(nId)) << nId;
        QCoreApplication::processEvents();
        return {messages, bypassed};
    }

    std::vector<std::string> bypassed;

private:
    std::unique_ptr<QTimer> m_pCatcher;
};

} // namespace

TEST_F(PlayerBoxesProgramTest, EveryPlayersMessageBoxReachesTheProgramsHookUnderItsCaption)
{
    ASSERT_TRUE(Start());
    CatchWindowBoxes();

    // The on-air screen: a new VU resolution explains itself.
    ASSERT_TRUE(RunMenuCommand(ID_ONAIR));
    auto* pOnAir = OnlyFrame<C10DeckFrame>(theApp.m_pTenDeckTemplate);
    ASSERT_NE(pOnAir, nullptr);
    auto* pOnAirView = qobject_cast<C10DeckView*>(pOnAir->widget());
    ASSERT_NE(pOnAirView, nullptr);
    const int nFiftyMs = C10DeckView::kVuResolutions[1].first;
    SAID said = Run(pOnAirView, {nFiftyMs});
    EXPECT_THAT(said.hooked, ElementsAre("VU Resolution: The smaller the interval, the better your VU will look,\n"
                                         "If your computer acts too sluggish, then change back to a longer "
                                         "interval."));
    EXPECT_THAT(said.bypassed, IsEmpty());

    // The six-deck player: Play Selected with nothing loaded.
    ASSERT_TRUE(RunMenuCommand(ID_SIX_DECK));
    auto* pSixDeck = OnlyFrame<CLiveAssistFrame>(theApp.m_pSixDeckTemplate);
    ASSERT_NE(pSixDeck, nullptr);
    said = Run(pSixDeck->View(), {SixDeckIds::kPlaySelected});
    EXPECT_THAT(said.hooked, ElementsAre("Error: We can't play because the\ncurrently selected deck isn't loaded."));
    EXPECT_THAT(said.bypassed, IsEmpty());

    // The audio player: "Player Opens On Right" asks for a restart.
    ASSERT_TRUE(RunMenuCommand(ID_AUDIO_PLAYER));
    auto* pPlayer = OnlyFrame<CQVCartFrame>(theApp.m_pAudioPlayerTemplate);
    ASSERT_NE(pPlayer, nullptr);
    said = Run(pPlayer->CartView(), {AudioPlayerIds::kPlayerOpensOnRight});
    EXPECT_THAT(said.hooked,
                ElementsAre("Warning: When convenient, close and restart the program for this change to take effect."));
    EXPECT_THAT(said.bypassed, IsEmpty());

    // The console of deck 1 (Ctrl+A in the deck): Voice Track while a Delete is armed.
    CMallowbyDeckView* pDeck = GetDeckView(theApp, 0);
    ASSERT_NE(pDeck, nullptr);
    ASSERT_TRUE(Press(&pDeck->Window(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    auto* pConsole = qobject_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame);
    ASSERT_NE(pConsole, nullptr);
    auto* pConsoleView = qobject_cast<CMallowby2View*>(pConsole->widget());
    ASSERT_NE(pConsoleView, nullptr);
    said = Run(pConsoleView, {kConsoleDelete, kConsoleVoiceTrack});
    EXPECT_THAT(said.hooked,
                ElementsAre("Error: You must finish the current operation before trying to start anything else."));
    EXPECT_THAT(said.bypassed, IsEmpty());
}
