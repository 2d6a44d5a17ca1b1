/*
 * Runs the Change Path, Tech Log and Confirm lines on a playlist and checks what each leaves
 * behind: the deck's flags, the user's settings, the log and the line's own record. The fixture
 * connects the playlist's services to a settings cache and collects message boxes as text. Tests
 * put a line in place, set its fields and then either step the deck over it or open its editor
 * with a scripted folder chooser.
 */
#include "AutomationTestSupport.h"
#include "RecordFixtures.h"

#include "automation/commands/CCommandChangePath.h"
#include "automation/commands/CCommandConfirm.h"
#include "automation/commands/CCommandLog.h"
#include "automation/commands/CommandTypes.h"
#include "core/settings/CIniCache.h"

namespace
{

// Change Path, Tech Log and Confirm on deck 3 with the user's settings in the test's folder.
class SwitchCommandsTest : public PlaylistFixture
{
protected:
    SwitchCommandsTest()
    {
        // The services keep a pointer to ini and a lambda that captures this, so both work only as
        // long as the fixture lives.
        ini.m_strDefaultFile = folder.Path("user.ini");
        services.pSettings = &ini;
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
    }
    ~SwitchCommandsTest() override
    {
        // These statics outlive the fixture, and an editor confirmed in one test changes what new
        // lines start with. Putting them back keeps the tests independent of their order.
        CCommandChangePath::s_strDefaultPath = "W:\\Audio: ";
        CCommandLog::s_bDefaultOn = 0;
        CCommandConfirm::s_bDefaultOn = 0;
    }

    // Runs the line at nLine once, as the deck's step does, on deck 3.
    void RunLine(int nLine)
    {
        // Decks count from 0 here but from 1 in the settings, so deck index 2 is read back under
        // the key "3".
        Playlist().m_nDeck = 2;
        Playlist().m_nCurrentCommand = nLine;
        Playlist().Start();
        Playlist().Step();
    }

    CIniCache ini;
    std::vector<std::string> messages;
};

TEST_F(SwitchCommandsTest, TechLogOnStartsTheTraceWithItsOwnLineAndIsKeptForTheDeck)
{
    AttachView();
    Playlist().m_bTechLog = 0;
    static_cast<CCommandLog&>(Put(0, kTypeTechLog)).m_bOn = 1;
    RunLine(0);
    EXPECT_EQ(Playlist().m_bTechLog, 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
    EXPECT_EQ(ini.GetString("Log", "3", "", false), "Yes");
    static_cast<CCommandLog&>(Put(1, kTypeTechLog)).m_bOn = 0;
    RunLine(1);
    EXPECT_EQ(Playlist().m_bTechLog, 0);
    EXPECT_EQ(ini.GetString("Log", "3", "", false), "No");

    // Both switching lines must appear in the log themselves: the trace opens with the message for
    // On and closes with the one for Off.
    const std::vector<std::string> lines = view.LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines.front().find("Logging being turned on."), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("Logging being turned off."), std::string::npos) << lines.back();
}

TEST_F(SwitchCommandsTest, ConfirmOffIsWrittenUnderTheDeckNumberAndHoldsAfterARestart)
{
    Put(0, kTypeConfirm);
    ASSERT_EQ(static_cast<CCommandConfirm&>(*Playlist().GetLine(0)).m_bOn, 0) << "a new line is Off";
    Playlist().m_bConfirmLog = 1;
    RunLine(0);
    EXPECT_EQ(Playlist().m_bConfirmLog, 0);
    EXPECT_EQ(ini.GetString("Confirm", "3", "", false), "No");
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);

    // A second playlist on the same services stands for the next program start. It gets its flag
    // from the stored "No", not from the playlist that ran the line.
    CPlaylist restarted(services);
    restarted.SetupConfirmationLog(2);
    EXPECT_EQ(restarted.m_bConfirmLog, 0);
    EXPECT_EQ(restarted.m_bTechLog, 0);
}

TEST_F(SwitchCommandsTest, SwitchesShowTheirStateUnlessLogicParametersAreHidden)
{
    static_cast<CCommandLog&>(Put(0, kTypeTechLog)).m_bOn = 1;
    Put(1, kTypeConfirm);
    std::string text;
    Playlist().GetLine(0)->GetParameters(text, 0);
    EXPECT_EQ(text, "On");
    Playlist().GetLine(1)->GetParameters(text, 1);
    EXPECT_EQ(text, "Off");
    bool bHide = true;
    services.pHideLogicParameters = &bHide;
    Playlist().GetLine(0)->GetParameters(text, 0);
    EXPECT_EQ(text, "");
}

TEST_F(SwitchCommandsTest, ChangePathRefusesALongFolderAndEndsTheChosenOneWithASeparator)
{
    auto& line = static_cast<CCommandChangePath&>(Put(0, kTypeChangePath));
    EXPECT_EQ(line.m_strPath, "W:\\Audio: ");
    // The chooser hands these out in order and reports Cancel once the list is empty. The first is
    // 5 + 46 + 1 = 52 characters long, the second is accepted and gains its closing slash.
    std::vector<std::string> choices = {"/srv/" + std::string(46, 'a') + "/", "/srv/news"};
    std::vector<std::string> offered;
    services.ChooseFolder = [&](std::string& folder) {
        offered.push_back(folder);
        if (choices.empty())
            return false;
        folder = choices.front();
        choices.erase(choices.begin());
        return true;
    };
    ASSERT_EQ(choices[0].size(), 52u);
    EXPECT_EQ(line.Edit(nullptr), 1);
    ASSERT_EQ(messages.size(), 1u) << "the 52-character folder is refused and the chooser opens again";
    EXPECT_EQ(messages[0].substr(0, 48), "ERROR: The folder path can't be selected because");
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(line.m_strPath, "/srv/news/");
    EXPECT_EQ(CCommandChangePath().m_strPath, "/srv/news/") << "the remembered folder";

    EXPECT_EQ(line.Edit(nullptr), 0) << "Cancel";
    EXPECT_EQ(line.m_strPath, "/srv/news/");

    line.m_strPath = "W:\\AUDIO\\News\\";
    line.ReplacePathPrefix("W:\\Audio\\", "X:\\Sound\\");
    EXPECT_EQ(line.GetPath(), "X:\\Sound\\News\\");
    line.ReplacePathPrefix("Y:\\", "Z:\\");
    EXPECT_EQ(line.GetPath(), "X:\\Sound\\News\\");

    RunLine(0);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
}

// Each switch reads and writes its records at the offsets and tags of the file layouts.
TEST_F(SwitchCommandsTest, RecordsOfTheSwitchesHoldTheirFieldsAtTheirOffsetAndTag)
{
    const std::string path = "W:\\News\\";
    // One check serves both switches, because m_bOn is reached through their common class
    // CLogSwitchCommand.
    auto expectOn = [](CPlaylistCommand& command) { EXPECT_EQ(static_cast<CLogSwitchCommand&>(command).m_bOn, 1); };
    const std::vector<RECORD_FIXTURE> fixtures = {
        {"Change Path", kTypeChangePath, OldRecord({}, 0, path), TaggedRecord(kTypeChangePath, {TextItem(0, path)}),
         [&](CPlaylistCommand& command) { EXPECT_EQ(static_cast<CCommandChangePath&>(command).m_strPath, path); }},
        {"Tech Log", kTypeTechLog, OldRecord({{0, 1}}), TaggedRecord(kTypeTechLog, {WordItem(0, 1)}), expectOn},
        {"Confirm", kTypeConfirm, OldRecord({{0, 1}}), TaggedRecord(kTypeConfirm, {WordItem(0, 1)}), expectOn},
    };
    for (const RECORD_FIXTURE& fixture : fixtures)
        CheckRecordFixture(fixture);
}

} // namespace
