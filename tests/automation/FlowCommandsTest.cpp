/*
 * Runs playlist lines of the flow kind (Segue, Stop and Comment) on a deck without a window and
 * checks where the deck ends up. A test puts a line at a zero-based position, starts the deck and
 * steps it, then reads the running flag, the current command and the Segue state. The editor tests
 * swap the callbacks in services for lambdas that answer in place of the user. Remembered editor
 * values are static, so the tests that change them reset them at their end.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandSegue.h"
#include "automation/commands/CCommandSegueDlg.h"

namespace
{

class FlowCommandsTest : public PlaylistFixture
{
protected:
    CCommandSegue& PutSegue(int nLine, CCommandSegue::SETTINGS settings)
    {
        auto& segue = static_cast<CCommandSegue&>(Put(nLine, 68));
        segue.m_settings = settings;
        return segue;
    }

    // One tick of the deck's run loop: lines run while each returns 1 and the deck runs.
    void RunTick()
    {
        // The cap of 500 steps ends the loop when nothing stops the deck, which is what the
        // unlimited Segue test relies on.
        for (int n = 0; n < 500 && Playlist().m_bRunning && Playlist().Step() == 1; ++n)
        {
        }
    }

    // Ctrl+P: the deck stops when the current line finishes.
    void SingleStep()
    {
        Playlist().m_bStopAfterLine = 1;
        Playlist().Start();
        RunTick();
    }
};

TEST_F(FlowCommandsTest, ASegueTurnsASingleStepIntoACountedRun)
{
    PutSegue(0, {true, 2, false, false});
    SingleStep();
    EXPECT_EQ(Playlist().m_bRunning, 0);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 3);
    EXPECT_EQ(Playlist().m_nSegueCount, 0);
}

TEST_F(FlowCommandsTest, ASegueMetWhileRunningNormallyDoesNothing)
{
    PutSegue(0, {true, 2, false, false});
    Playlist().Start();
    // No stop is pending here, so the Segue takes one step like any other line: ten steps end at
    // 10 and no count starts.
    for (int n = 0; n < 10; ++n)
        Playlist().Step();
    EXPECT_EQ(Playlist().m_bRunning, 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 10);
    EXPECT_EQ(Playlist().m_nSegueCount, 0);
}

TEST_F(FlowCommandsTest, ASegueOfNoCountRunsOnWithoutALimit)
{
    // A count of 0 means no limit, so RunTick ends while the deck still runs.
    PutSegue(0, {true, 0, false, false});
    SingleStep();
    EXPECT_EQ(Playlist().m_bRunning, 1);
    EXPECT_GT(Playlist().m_nCurrentCommand, 100);
}

TEST_F(FlowCommandsTest, ManualModeMakesEverySegueCountOnANormalRun)
{
    PutSegue(0, {true, 1, false, true});
    SingleStep();
    EXPECT_EQ(Playlist().m_bRunning, 0);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2);
    // The armed flag outlives the stop. It is what lets the plain Segue at 5 count during the
    // normal run below.
    EXPECT_EQ(Playlist().m_bSegueArmed, 1);

    PutSegue(5, {true, 1, false, false});
    Playlist().Start();
    RunTick();
    EXPECT_EQ(Playlist().m_bRunning, 0);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 7) << "the Segue at 5 and one more line";
}

TEST_F(FlowCommandsTest, SegueParametersAndEditor)
{
    const struct
    {
        CCommandSegue::SETTINGS settings;
        const char* parameters;
    } cases[] = {
        {{true, 3, false, false}, "Run Next 3 Lines"},
        {{true, 3, true, false}, "Run Next 3 Lines ORUntil Next label Command"},
        {{false, 3, true, false}, "Until Next label Command"},
        {{false, 0, false, true}, ""},
    };
    for (const auto& c : cases)
    {
        CCommandSegue segue;
        segue.m_settings = c.settings;
        std::string text;
        segue.GetParameters(text, 0);
        EXPECT_EQ(text, c.parameters);
    }

    std::vector<std::string> messages;
    // The count has to stay below 2400, so 2400 itself is refused and 2399 is the largest accepted
    // value.
    CCommandSegueDlg dialog({true, 2400, false, false});
    dialog.MessageBox = [&messages](const std::string& text, const std::string& caption) {
        messages.push_back(caption + ": " + text);
    };
    EXPECT_TRUE(dialog.IsLineCountEnabled());
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: The number of lines must be between 1 and 2399."}));
    dialog.m_settings.nLineCount = 0;
    EXPECT_TRUE(dialog.OnOK()) << "0 runs without a limit";
    // With run next off, OK clears the count: 12 becomes 0.
    dialog.m_settings = {false, 12, true, false};
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_settings.nLineCount, 0) << "no count without run next";

    services.RunEditor = [](CCommandDlg& shown) {
        EXPECT_EQ(shown.m_nIDD, 616);
        auto& segueDlg = static_cast<CCommandSegueDlg&>(shown);
        segueDlg.m_settings = {true, 4, false, true};
        return segueDlg.OnOK();
    };
    auto pSegue = CreatePlaylistCommand(68);
    auto& segue = static_cast<CCommandSegue&>(*pSegue);
    EXPECT_EQ(segue.Edit(nullptr), 1);
    EXPECT_EQ(segue.m_settings.nLineCount, 4);
    EXPECT_EQ(CCommandSegue().m_settings.nLineCount, 4) << "the next new Segue takes the confirmed values";
    services.RunEditor = [](CCommandDlg&) { return false; };
    auto pCancelled = CreatePlaylistCommand(68);
    auto& cancelled = static_cast<CCommandSegue&>(*pCancelled);
    // 9 differs from the remembered 4, so finding 9 after Cancel shows that neither the editor nor
    // the defaults touched the line.
    cancelled.m_settings.nLineCount = 9;
    EXPECT_EQ(cancelled.Edit(nullptr), 0);
    EXPECT_EQ(cancelled.m_settings.nLineCount, 9);
    // The defaults are static and would otherwise carry the 4 into later tests.
    CCommandSegue::s_defaults = {};
}

TEST_F(FlowCommandsTest, AStopLineStopsTheWholeDeckAndF3GoesOnAfterIt)
{
    AttachView();
    Put(3, 11);
    Playlist().Start();
    RunTick();
    EXPECT_EQ(Playlist().m_bRunning, 0);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 4);
    // The Stop line at 3 has been passed when the deck halts, so the current line is 4 and the
    // next one 5. Starting again moves nothing; the following Step does.
    EXPECT_EQ(Playlist().m_nNextCommand, 5);
    EXPECT_EQ(view.stopDeckWhileRunning, (std::vector<bool>{true})) << "the window's stop found the deck running";

    Playlist().Start();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 4);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 5);
}

TEST_F(FlowCommandsTest, CommentEditorDropsALabelPrefixAndRemembersTheText)
{
    std::vector<std::string> shown;
    services.PromptInput = [&shown](const std::string& caption, const std::string& prompt, std::string& text) {
        shown.push_back(caption + "|" + prompt + "|" + text);
        text = "Station ID";
        return true;
    };
    // The text is static, so it is cleared before the line is created; otherwise a text remembered
    // earlier would be its starting text.
    CCommandComment::s_strDefaultText.clear();
    auto pFirst = CreatePlaylistCommand(62);
    auto& first = static_cast<CCommandComment&>(*pFirst);
    EXPECT_EQ(first.m_strText, "");
    first.m_strText = "Label: Top";
    EXPECT_EQ(first.Edit(nullptr), 1);
    // The prompt received "Top", not "Label: Top": the prefix is cut before the text is offered,
    // and the reply then replaces the whole text.
    EXPECT_EQ(shown, (std::vector<std::string>{"Comment|Enter Comment|Top"}));
    EXPECT_EQ(first.m_strText, "Station ID");
    EXPECT_EQ(CCommandComment().m_strText, "Station ID");

    services.PromptInput = [](const std::string&, const std::string&, std::string&) { return false; };
    EXPECT_EQ(first.Edit(nullptr), 0);
    EXPECT_EQ(first.m_strText, "Station ID");
    CCommandComment::s_strDefaultText.clear();
}

TEST_F(FlowCommandsTest, LinesThatPassOnWriteTheirStartToTheTechLog)
{
    services.ProgramIdentity = [](std::string& program, std::string& home, std::string& version) {
        program = "/opt/station/stationsuite";
        home = "/srv/station/";
        version = "0.1.0";
    };
    AttachView();
    auto& comment = static_cast<CCommandComment&>(Put(0, 62));
    comment.m_strText = "hello";
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 1);
    EXPECT_EQ(Playlist().Step(), 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2);
    const std::vector<std::string> lines = view.LogLines();
    // Three header lines come first, then one line per step. ASSERT ends the test here, because
    // the checks below index up to lines[4].
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find(" ms EXE: /opt/station/stationsuite"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" ms ROOT DIRECTORY: /srv/station/"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" ms VERSION: 0.1.0"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].substr(0, 2), "1-");
    EXPECT_NE(lines[3].find(" ms Comment hello"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4].substr(0, 2), "2-");
    EXPECT_NE(lines[4].find(" ms Skip "), std::string::npos) << "no second header within the hour";
}

} // namespace
