#include "PlayWaveTestSupport.h"
#include "automation/BulkDialogFakes.h"

#include "automation/DeckBulkDialogs.h"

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
        CAutomationReplaceTextDlg::Kept() = {};
    }

    std::string DefaultFileBytes()
    {
        std::ifstream file(Deck().Playlist().DefaultFileName(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    ScriptedBulkDialogs dialogs;
};
} // namespace

TEST_F(DeckPathChangesTest, ChangeCommandPathsReplacesTheLeadingFolderOfPlayLinesAndSaves)
{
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
    CAutomationReplaceTextDlg dialog;
    dialog.m_values = {"OLD", "New", {false, true, false, false, false}, {false, false, true, false}, 5, 10};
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
    Deck().OnReplaceText();
    EXPECT_EQ(first.m_strFileName, "W:\\Audio\\New\\x\\old\\old.wav");
}
