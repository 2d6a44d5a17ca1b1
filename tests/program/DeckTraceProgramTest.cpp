// The automation deck's trace log in the running program.
#include "ProgramFixture.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CMallowbyViewWindow.h"

#include <filesystem>
#include <regex>

namespace
{

// The deck's trace log as a user turns it on ([Log] "1" for deck 1), read from the files the
// running program writes.
class DeckTraceProgramTest : public ProgramFixture
{
protected:
    std::string DeckTrace() const { return TechLogText(); }
};

} // namespace

// F3 on a deck whose cut was cut short by a copy: the first line after the start counts the
// running time from that start, and the cut's start says it holds less than its header says.
TEST_F(DeckTraceProgramTest, AStartCountsTheRunningTimeFromItselfAndTracesACutShorterThanItsHeader)
{
    const std::string cut = MakeCut("Audio/SHORT.wav", 2000, 100);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 16000); // half a second gone
    WriteDeckPlaylist(0, {PlayWaveLine(cut)});
    PutUserSetting("Log", "1", "Yes");
    ASSERT_TRUE(Start());
    Advance(2000); // the program runs a while before the deck is started
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    deck.TechLog().Close();
    const size_t nBefore = DeckTrace().size();

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !PlayedOutputs().empty(); }, 2000));
    Advance(200);
    deck.TechLog().Close();
    const std::string added = DeckTrace().substr(nBefore);
    const std::string first = added.substr(0, added.find('\r'));
    std::smatch match;
    ASSERT_TRUE(std::regex_search(first, match, std::regex(R"(^\d+-\d\d:\d\d:\d\d- *(\d+:\d\d:\d\d:\d\d) )")))
        << "[" << first << "]";
    EXPECT_EQ(match[1], "0:00:00:00") << first;
    EXPECT_NE(added.find("SHORT.wav is shorter than its header says"), std::string::npos) << added;
}
