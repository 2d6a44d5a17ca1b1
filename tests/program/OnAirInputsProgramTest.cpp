// The on-air screen obeys the station's inputs in the running program: the closure of the input
// "10Deck Channels" names plays or stops its deck, the inputs beside it do nothing.
#include "ClosureUnitFixture.h"

#include "players/TenDeck.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/CMultiDocTemplate.h"

namespace
{
class OnAirInputsProgramTest : public ClosureUnitFixture
{
};
} // namespace

// "Play Deck1" 65 is the 65th input counted from 0, the closure unit's second; "Stop Deck1" 67
// its fourth.
TEST_F(OnAirInputsProgramTest, AClosureOnTheSetInputPlaysOrStopsItsDeckAndTheNeighboursDoNothing)
{
    const std::string cut = MakeCut("Audio/ONAIR_INPUT.wav", 20000, 100);
    ASSERT_TRUE(ClosureUnitOnCom1());
    // Set up before: the screen's first start would write its block of unset inputs over these.
    PutUserSetting("10Deck Channels", "Comment1", "Channels  16- 31 - 1616 #2");
    PutUserSetting("10Deck Channels", "Play Deck1", std::to_string(kUnitFirstInput + 1));
    PutUserSetting("10Deck Channels", "Stop Deck1", std::to_string(kUnitFirstInput + 3));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_ONAIR));
    const auto frames = theApp.m_pTenDeckTemplate->GetFrames();
    ASSERT_EQ(frames.size(), 1u);
    auto* pFrame = qobject_cast<C10DeckFrame*>(frames.front());
    ASSERT_NE(pFrame, nullptr);
    C10DeckModel& model = qobject_cast<C10DeckView*>(pFrame->widget())->Model();
    // Ctrl+1 selects deck 1, Alt+F8 loads it from the chooser.
    ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::CTRL | Qt::Key_1)));
    const auto pAnswered = AnswerFileChooser(cut);
    ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::ALT | Qt::Key_F8)));
    ASSERT_TRUE(*pAnswered);
    ASSERT_EQ(model.m_aDecks[0].nState, DECK_LOADED);

    const struct
    {
        const char* pszWhat;
        int nUnitInput; // from 1
        bool bPlayingAfter;
    } cases[] = {
        {"the input before Play Deck1", 1, false},
        {"the input after Play Deck1", 3, false},
        {"Play Deck1", 2, true},
        {"the input before Stop Deck1, on air", 3, true},
        {"the input after Stop Deck1, on air", 5, true},
        {"Stop Deck1", 4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        ASSERT_TRUE(CloseUnitInput(c.nUnitInput));
        EXPECT_EQ(model.m_bDecksRunning, c.bPlayingAfter);
        EXPECT_EQ(model.m_aDecks[0].nState == DECK_PLAYING, c.bPlayingAfter);
    }
}
