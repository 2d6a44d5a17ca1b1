/*
 * Runs the deck's bulk changes over its playlist lines: replacing a leading folder, replacing
 * text, refreshing cached file data and moving wait lines to another input. A scripted dialog set
 * answers in place of the user; each script fills in the dialog and returns true for OK. The tests
 * then look at the line objects and, for the changes that must be saved, at the bytes of the
 * deck's default file, which they delete beforehand so that the expected text can come from a new
 * save alone.
 */
#include "PlayWaveTestSupport.h"
#include "automation/AutomationTestSupport.h"
#include "automation/BulkDialogFakes.h"

#include "automation/deck/DeckBulkDialogs.h"
#include "commands/CCommandWaitForChannel.h"
#include "commands/ChannelCommandServices.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
class DeckPathChangesTest : public PlayWaveFixture
{
protected:
    DeckPathChangesTest()
    {
        hooks.pBulkDialogs = &dialogs;
        // The kept values are static and outlive a test, so they are reset to stop one test's
        // choices from reaching the next.
        CAutomationReplaceTextDlg::Kept() = {};
    }

    std::string DefaultFileBytes()
    {
        // As the deck's play-state writer leaves it once it has written all it was given.
        Deck().Playlist().WaitForPlayState();
        std::ifstream file(Deck().Playlist().DefaultFileName(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    ScriptedBulkDialogs dialogs;
};
} // namespace

TEST_F(DeckPathChangesTest, ChangeCommandPathsReplacesTheLeadingFolderOfPlayLinesAndSaves)
{
    // The three lines separate the rules: the first differs from the old path in case and still
    // matches, the second holds it further in and must not, and the third has no folder.
    auto& jingle = PutPlay(0, "d:\\audio\\jingles\\id1.wav");
    auto& other = PutPlay(1, "C:\\D:\\AUDIO\\x.wav");
    auto& named = PutPlay(2, "NEWS");
    std::filesystem::remove(Deck().Playlist().DefaultFileName());
    dialogs.changePaths = [](CChangeCommandPathsDlg& dialog) {
        dialog.m_strOldPath = "D:\\AUDIO\\";
        dialog.m_strNewPath = "E:\\AUDIO\\";
        return true;
    };
    Deck().OnChangeCommandPaths();
    EXPECT_EQ(jingle.m_strFileName, "E:\\AUDIO\\jingles\\id1.wav");
    EXPECT_EQ(other.m_strFileName, "C:\\D:\\AUDIO\\x.wav");
    EXPECT_EQ(named.m_strFileName, "NEWS");
    EXPECT_NE(DefaultFileBytes().find("E:\\AUDIO\\jingles\\id1.wav"), std::string::npos);
    EXPECT_EQ(Deck().Playlist().m_bModified, 1);

    // An empty old path puts the new one in front of every file.
    dialogs.changePaths = [](CChangeCommandPathsDlg& dialog) {
        dialog.m_strNewPath = "W:\\";
        return true;
    };
    Deck().OnChangeCommandPaths();
    EXPECT_EQ(named.m_strFileName, "W:\\NEWS");
}

TEST_F(DeckPathChangesTest, ReplaceTextChangesTheFirstOccurrenceInTheChosenLinesAndTypes)
{
    auto& first = PutPlay(4, "W:\\Audio\\Old\\x\\old\\old.wav");
    auto& noFolder = PutPlay(5, "old.wav");
    auto& outside = PutPlay(10, "W:\\Audio\\Old\\b.wav");
    std::filesystem::remove(Deck().Playlist().DefaultFileName());
    // The values say: find, replacement, command types, parts of the name, first and last line.
    // Lines are counted from 1 here, so 5 to 10 covers indexes 4 to 9 and leaves out index 10.
    CAutomationReplaceTextDlg dialog;
    dialog.m_values = {"OLD", "New", {false, true, false, false, false}, {false, false, true, false}, 5, 10};
    // OnOk stores the values as the kept ones, which is how they reach the dialog that the deck
    // opens itself.
    ASSERT_TRUE(dialog.OnOk());
    dialogs.replaceText = [](CAutomationReplaceTextDlg& shown) {
        EXPECT_EQ(shown.m_values.strFind, "OLD"); // the kept values
        return true;
    };
    Deck().OnReplaceText();
    EXPECT_EQ(first.m_strFileName, "W:\\Audio\\New\\x\\old\\old.wav");
    EXPECT_EQ(noFolder.m_strFileName, "old.wav");
    EXPECT_EQ(outside.m_strFileName, "W:\\Audio\\Old\\b.wav"); // shown as 11
    EXPECT_NE(DefaultFileBytes().find("W:\\Audio\\New\\x"), std::string::npos);

    // Play Wave lines left out of the "In Commands" boxes stay as they are.
    CAutomationReplaceTextDlg::Kept().bTypes = {true, false, true, true, true};
    // The name still holds an "old" folder, so a run that ignored the type boxes would change it
    // again.
    Deck().OnReplaceText();
    EXPECT_EQ(first.m_strFileName, "W:\\Audio\\New\\x\\old\\old.wav");
}

TEST_F(DeckPathChangesTest, RefreshEmptiesTheHeaderCacheAndTheFolderListingsEvenForAnEmptyRange)
{
    const std::string first = Cut("first.wav", 1000);
    ASSERT_NE(rig.cache.GetHeader(first, 1000000000), nullptr);
    ASSERT_NE(rotation.GetpDirCache(audio, 1000000000), nullptr);
    Cut("second.wav", 1000);
    // This proves that the listing really comes from the cache; otherwise the check after the
    // refresh would show nothing.
    ASSERT_FALSE(rotation.GetpDirCache(audio, 1000000000)->files.contains("second.wav")) << "the listing is kept";

    Deck().RefreshLines(5, 4);
    EXPECT_EQ(rig.cache.FindCached(first), nullptr);
    EXPECT_TRUE(rotation.GetpDirCache(audio, 1000000000)->files.contains("second.wav"));
}

TEST_F(DeckPathChangesTest, ReplaceChannelMovesWaitForChannelLinesOfTheChosenInputAndState)
{
    FakeInputChannels channels;
    services.pInputChannels = &channels;
    CHANNEL_COMMAND_SERVICES channelServices;
    const auto putWait = [&](int nLine, int nIndex, int nState) -> CCommandWaitForChannel& {
        auto pLine = std::make_unique<CCommandWaitForChannel>(channelServices);
        pLine->m_nChannelIndex = nIndex;
        // The code is the input's name and counts from 1: index 1 has "In2". Index and code have
        // to change together when the channel is replaced.
        pLine->m_strChannelCode = channels.GetInputName(nIndex);
        pLine->m_window.nState = nState;
        CCommandWaitForChannel& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    };
    // One line matches both input and state; the others each differ in one of them and must stay
    // as they are.
    auto& chosen = putWait(3, 1, 0);
    auto& otherState = putWait(4, 1, 1);
    auto& otherInput = putWait(5, 2, 0);
    std::filesystem::remove(Deck().Playlist().DefaultFileName());
    dialogs.replaceChannel = [](CReplaceChannelCommandDlg& dialog) {
        dialog.m_nOriginal = 1;
        dialog.m_nOriginalState = 0;
        dialog.m_nReplacement = 3;
        dialog.m_nReplacementState = 1;
        return true;
    };
    Deck().OnReplaceChannel();

    // The line keeps the list's 0-based index, as its editor stores it, and tests input 4.
    EXPECT_EQ(chosen.m_nChannelIndex, 3);
    EXPECT_EQ(chosen.m_strChannelCode, "In4");
    EXPECT_EQ(chosen.m_window.nState, 1);
    EXPECT_EQ(otherState.m_strChannelCode, "In2");
    EXPECT_EQ(otherState.m_nChannelIndex, 1);
    EXPECT_EQ(otherInput.m_strChannelCode, "In3");
    EXPECT_EQ(otherInput.m_window.nState, 0);
    EXPECT_NE(DefaultFileBytes().find("In4"), std::string::npos);
    EXPECT_EQ(Deck().Playlist().m_bModified, 1);
}
