#include "Video3DeckTestSupport.h"

#include <algorithm>

TEST_F(Video3DeckFixture, StartCreatesDeckSettingsAndBringsOldColumnLayoutsUp)
{
    TestFolder::Write(folder.Path("user.ini"), "[Quindle]\r\nColumn Width 0=120\r\nColumn Width 6=10\r\n"
                                               "[Quindle 2]\r\nPlay-or-Record=record\r\n"
                                               "[Quindle 3]\r\nPlay-or-Record=Anything\r\n");
    CVideo3DeckEngine& player = Start();
    for (int n = 1; n <= 3; ++n)
    {
        const std::string section = "Quindle " + std::to_string(n);
        EXPECT_EQ(ini.GetString(section, "SDN IP", "-", false), "0.0.0.0");
        EXPECT_EQ(ini.GetInt(section, "SDN Port", -1, false), 6100);
        EXPECT_EQ(ini.GetString(section, "1616 Start Channel", "-", false), "255");
        EXPECT_FALSE(player.IsConfigured(n));
    }
    EXPECT_EQ(ini.GetString("Quindle 1", "Play-or-Record", "-", false), "Play");
    EXPECT_EQ(ini.GetString("Quindle 2", "Play-or-Record", "-", false), "Record");
    EXPECT_EQ(ini.GetString("Quindle 3", "Play-or-Record", "-", false), "Play");
    EXPECT_TRUE(player.Deck(2).m_bRecordMode);
    EXPECT_FALSE(player.Deck(3).m_bRecordMode);
    // Columns 0 to 5 keep their widths; 6 to 9 get the ten-column defaults.
    const std::array<int, 10> expected = {120, 100, 50, 40, 65, 55, 160, 55, 55, 65};
    EXPECT_EQ(player.ColumnWidths(), expected);
    EXPECT_EQ(ini.GetInt("Quindle", "Column Width 6", -1, false), 160);
    EXPECT_EQ(player.m_nRundownButtonMode, 2); // no newsroom provider

    // Nothing configured: every deck refuses a load and says why.
    AddVideo("/v/a.mpg");
    player.AddListItem("/v/", "a.mpg", 0, 0, "A");
    player.LoadFromList(1, true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string("Error: ") + CVideo3DeckEngine::kNotEnabledText);
    EXPECT_EQ(player.Deck(1).m_nState, DECK_EMPTY);
    EXPECT_TRUE(pool.empty());
}

TEST_F(Video3DeckFixture, LoadButtonCuesTheSelectedRowAndFollowsTheServersTimeLeft)
{
    Configure(2);
    AddVideo("/v/clip.mpg", 120000);
    CVideo3DeckEngine& player = Start();
    player.AddListItem("/v/", "clip.mpg", 0, 0, "A");
    player.SelectRow(0);
    player.LoadFromList(2, true);

    const auto lines = Lines(2, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0] + "\n",
              "C 1002 0 0 Queue Level=Buffer;Filename=/v/clip.mpg;FrameRateX1000=29970;Expires=0;NotBefore=00:00:00;"
              "PlayFromTimeInFrames=0;PlayToTimeInFrames=3596;PauseAtStart;KeepLastFrameAfterPlayCompletes;\n");
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColStatus], "2 Loaded");
    EXPECT_EQ(player.GetSelectedRow(), 0); // the last row wraps to the first
    EXPECT_EQ(player.Deck(2).m_nState, DECK_CUED);
    EXPECT_EQ(player.Deck(2).m_nDisplayColour, kDeckColourCued);

    Reply(2, "R3 1002 0 0 Time Left: 00:01:30.250");
    EXPECT_EQ(player.Deck(2).m_nPositionMS, 29750);
    EXPECT_EQ(player.Deck(2).m_nPositionFrames, MsToFrame(29750, 29970));

    // The count-down rounds to the nearest second.
    player.Deck(2).m_nPositionMS = 120000 - 59500;
    player.UpdateDeckTimers();
    EXPECT_EQ(player.Deck(2).m_strTimeText, "000100");
    player.Deck(2).m_nPositionMS = 120000 - 59400;
    player.UpdateDeckTimers();
    EXPECT_EQ(player.Deck(2).m_strTimeText, "000059");
}

TEST_F(Video3DeckFixture, SeeksAreLockedOutForTwoSecondsAndTheOldestLoadPlaysNext)
{
    Configure(1);
    Configure(2);
    Configure(3);
    AddVideo("/v/a.mpg", 120000);
    AddVideo("/v/c.mpg", 120000);
    CVideo3DeckEngine& player = Start();
    player.LoadDeck(2, "/v/a.mpg", 0);
    Step();
    player.PlayDeck(2);
    ASSERT_EQ(player.Deck(2).m_nState, DECK_PLAYING);
    player.Deck(2).m_nPositionMS = 10000;
    player.SeekDeck(2, 5000);
    tick += 1500;
    player.SeekDeck(2, 5000); // within the lockout
    tick += 500;
    player.SeekDeck(2, 5000);
    const auto lines = Lines(2, 4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "C 1002 0 0 Seek FrameRateX1000=29970;FramesFromStart=449;");
    EXPECT_NE(lines[3].find("FramesFromStart=599;"), std::string::npos);

    // A back seek past the segment's start seeks to the start.
    tick += 2000;
    player.Deck(2).m_nPositionMS = 3000;
    player.SeekDeck(2, -5000);
    EXPECT_EQ(player.Deck(2).m_nPositionMS, 0);
    const auto clamped = Lines(2, 5);
    ASSERT_EQ(clamped.size(), 5u);
    EXPECT_EQ(clamped[4], "C 1002 0 0 Seek FrameRateX1000=29970;FramesFromStart=0;");

    // Decks 1 and 3 wait with load orders 5 and 4: deck 3 was loaded first and plays next.
    player.LoadDeck(1, "/v/a.mpg", 0);
    player.LoadDeck(3, "/v/c.mpg", 0);
    player.Deck(1).m_nLoadOrder = 5;
    player.Deck(3).m_nLoadOrder = 4;
    Step();
    EXPECT_EQ(player.m_nNextDeck, 3);
    EXPECT_TRUE(player.Deck(3).m_bNextMarker);
    player.PlayNextDeck();
    Step();
    EXPECT_EQ(player.m_nNextDeck, 1);
    player.PlayNextDeck();
    Step();
    EXPECT_EQ(player.m_nNextDeck, 0);
}

TEST_F(Video3DeckFixture, SeekOnAPausedDeckRestartsCuedAtTheNewPlaceOnTheNextStep)
{
    Configure(1);
    AddVideo("/v/a.mpg", 120000);
    CVideo3DeckEngine& player = Start();
    player.LoadDeck(1, "/v/a.mpg", 0);
    player.Deck(1).m_nPositionMS = 20000;
    player.SeekDeck(1, 1000);
    auto lines = Lines(1, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "C 1001 0 0 StopAllOperations ");
    // The server answers its stop at once: the answer does not clear a play that follows.
    Reply(1, "R0 1001 0 0 Stopped.");
    Step();
    lines = Lines(1, 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("Queue Level=Play;"), std::string::npos);
    EXPECT_NE(lines[2].find("PlayFromTimeInFrames=629;"), std::string::npos);
    EXPECT_NE(lines[2].find("PauseAtStart;"), std::string::npos);
    EXPECT_TRUE(player.Deck(1).m_bPlayIssued);
}

TEST_F(Video3DeckFixture, CompletionEjectsLoopsOrLoadsTheNextRow)
{
    Configure(2);
    AddVideo("/v/a.mpg", 120000);
    AddVideo("/v/b.mpg", 60000);
    CVideo3DeckEngine& player = Start();
    player.m_bKeepLastFrame = false;
    player.AddListItem("/v/", "b.mpg", 0, 0, "A");
    player.AddListItem("/v/", "a.mpg", 0, 0, "A");
    player.SelectRow(0);
    player.LoadFromList(2, false);
    Step();
    player.PlayDeck(2);
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColStatus], "2 Playing");

    // Without Keep Last Frame a completed play ejects the deck.
    Reply(2, "R2 1002 0 0 Play Successfully Completed");
    EXPECT_EQ(player.Deck(2).m_nState, DECK_EMPTY);
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColStatus], "Ejected");

    // With Auto Load the selected row loads once the server has answered the stop.
    player.SaveAutoLoad(2, true);
    EXPECT_EQ(ini.GetString("Quindle 2", "Auto Load Enabled", "-", false), "Yes");
    player.SelectRow(0);
    player.LoadFromList(2, false);
    Step();
    player.PlayDeck(2);
    // Buffer, Play, the completion's Stop, Buffer, Play.
    ASSERT_EQ(Lines(2, 5).size(), 5u);
    player.EjectDeck(2);
    ASSERT_EQ(Lines(2, 6).size(), 6u);
    Reply(2, "R0 1002 0 0 Stopped.");
    EXPECT_EQ(player.Deck(2).m_nState, DECK_EMPTY);
    Step(); // 100 ms after the eject: not due yet
    EXPECT_EQ(player.Deck(2).m_nState, DECK_EMPTY);
    Step();
    EXPECT_EQ(player.Deck(2).m_nState, DECK_CUED);
    EXPECT_EQ(player.Deck(2).m_strLoadPath, "/v/b.mpg");
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColStatus], "2 Loaded");

    // With Loop the completion plays the segment again from its start.
    player.SaveAutoLoad(2, false);
    player.m_bKeepLastFrame = true;
    player.LoadDeck(2, "/v/a.mpg", 0);
    // A reload stops the deck first and cues only after the server had 200 ms for the stop.
    EXPECT_EQ(player.Deck(2).m_nState, DECK_EMPTY);
    Step();
    EXPECT_EQ(player.Deck(2).m_nState, DECK_EMPTY);
    Step();
    EXPECT_EQ(player.Deck(2).m_nState, DECK_CUED);
    player.Deck(2).m_bLoop = true;
    player.PlayDeck(2);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], "/v/a.mpg>" + folder.Path("LoopVideo2.mpg"));
    // Then the automatic Buffer, the reload's Stop and Buffer, and the Play with its loop Play.
    const size_t nPlayed = Lines(2, 11).size();
    ASSERT_EQ(nPlayed, 11u);
    Reply(2, "R2 1002 0 0 Play Successfully Completed");
    // The restart seeks back to the segment's start, then plays from there.
    const auto lines = Lines(2, nPlayed + 2);
    ASSERT_EQ(lines.size(), nPlayed + 2);
    EXPECT_NE(lines[nPlayed].find(" Seek FrameRateX1000=29970;FramesFromStart=0;"), std::string::npos) << lines[nPlayed];
    EXPECT_NE(lines.back().find("Queue Level=Play;Filename=/v/a.mpg;"), std::string::npos);
    EXPECT_NE(lines.back().find("PlayFromTimeInFrames=0;"), std::string::npos);
    EXPECT_EQ(player.Deck(2).m_nState, DECK_PLAYING);
}

TEST_F(Video3DeckFixture, AFileNameTheServerLineCannotCarryIsRefusedWithAMessage)
{
    Configure(1);
    AddVideo("/v/a;b.mpg");
    CVideo3DeckEngine& player = Start();
    player.LoadDeck(1, "/v/a;b.mpg", 0);
    EXPECT_EQ(player.Deck(1).m_nState, DECK_EMPTY);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: Can't send this file name to the video server:\n/v/a;b.mpg");
}

TEST_F(Video3DeckFixture, AutoLoadStopsWhenNoRowCanBeCued)
{
    Configure(1);
    AddVideo("/v/a.mpg", 120000);
    CVideo3DeckEngine& player = Start();
    player.AddListItem("/v/", "gone.mpg", 0, 0, "A");
    player.AddListItem("/v/", "alsogone.mpg", 0, 0, "A");
    ASSERT_EQ(player.Rows()[0][CVideo3DeckEngine::kColStatus], "MISSING - FILE MISSING");
    player.LoadDeck(1, "/v/a.mpg", 0);
    player.SaveAutoLoad(1, true);
    player.EjectDeck(1);
    Step(5);
    // The missing file was not cued: its row says so still, and no further load or eject follows.
    EXPECT_EQ(player.Deck(1).m_nState, DECK_EMPTY);
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColStatus], "MISSING - FILE MISSING");
    EXPECT_EQ(player.m_tAutoLoadDue, 0);
    const size_t nSent = Lines(1, 2).size();
    Step(30);
    EXPECT_EQ(Lines(1).size(), nSent);
    EXPECT_EQ(player.m_tAutoLoadDue, 0);
}

TEST_F(Video3DeckFixture, ADeckWhoseServerCannotBeReachedKeepsItsStateAndSaysSo)
{
    ini.PutString("Quindle 1", "SDN IP", "127.0.0.1");
    ini.PutInt("Quindle 1", "SDN Port", TcpPeer::FreePort());
    AddVideo("/v/a.mpg");
    CVideo3DeckEngine& player = Start();
    ASSERT_TRUE(player.IsConfigured(1));
    player.LoadDeck(1, "/v/a.mpg", 0);
    EXPECT_EQ(player.Deck(1).m_nState, DECK_EMPTY);
    EXPECT_TRUE(player.Deck(1).m_bLoadEnabled);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find("deck 1 could not reach"), std::string::npos);
}

TEST_F(Video3DeckFixture, RemoteInputsPlayStopAndEject)
{
    Configure(1);
    ini.PutBool("Quindle 1", "1616 Enabled", true);
    ini.PutInt("Quindle 1", "1616 Start Channel", 4);
    ini.PutInt("Quindle 1", "1616 Stop Channel", 5);
    ini.PutInt("Quindle 1", "1616 Eject Channel", 4);
    AddVideo("/v/a.mpg");
    bNotepadPlayer = true; // an eject pulses the stop and eject outputs
    CVideo3DeckEngine& player = Start();
    player.LoadDeck(1, "/v/a.mpg", 0);
    player.OnRemoteInput(4, 0); // a falling input does nothing
    EXPECT_EQ(player.Deck(1).m_nState, DECK_CUED);
    player.OnRemoteInput(4, 1); // start and eject on one channel: plays, then ejects
    EXPECT_EQ(player.Deck(1).m_nState, DECK_EMPTY);
    const auto lines = Lines(1, 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("Queue Level=Play;"), std::string::npos);
    EXPECT_EQ(lines[2], "C 1001 0 0 StopAllOperations ");
    EXPECT_EQ(pulses, (std::vector<std::pair<int, int>>{{4, 500}, {5, 500}, {4, 500}}));
}

TEST_F(Video3DeckFixture, RowRules)
{
    Configure(1);
    AddVideo("/v/a.mpg");
    AddVideo("/v/b.mpg");
    AddVideo("/v/noext");
    CVideo3DeckEngine& player = Start();
    player.AddListItem("/v/", "noext", 0, 0, "A");
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColName], "");
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColLength], "00:02:00.00");
    player.ClearList();

    // A row meant for deck 2: deck 1's load button takes it, the other ways to load do not.
    struct CASE
    {
        const char* what;
        std::function<void(CVideo3DeckEngine&)> load;
        bool bLoads;
    };
    const CASE cases[] = {
        {"load button", [](CVideo3DeckEngine& p) { p.LoadFromList(1, true); }, true},
        {"double-click", [](CVideo3DeckEngine& p) { p.LoadFromDoubleClick(0, 1); }, false},
        {"drop", [](CVideo3DeckEngine& p) { p.DropOnDeck(1); }, false},
        {"auto load", [](CVideo3DeckEngine& p) { p.LoadFromList(1, false); }, false},
    };
    for (const CASE& c : cases)
    {
        player.ClearList();
        player.EjectDeck(1);
        player.AddListItem("/v/", "a.mpg", 0, 0, "2");
        player.SelectRow(0);
        c.load(player);
        EXPECT_EQ(player.Deck(1).m_nState == DECK_CUED, c.bLoads) << c.what;
    }

    // A dragged row loses its status; rows swapped by plus and minus keep theirs in place.
    player.ClearList();
    player.AddListItem("/v/", "b.mpg", 0, 0, "A");
    player.AddListItem("/v/", "a.mpg", 0, 0, "A");
    player.SetRowStatus(0, "1 Loaded");
    player.SelectRow(0);
    player.MoveItemDown();
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColName], "a");
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColStatus], "1 Loaded");
    EXPECT_EQ(player.GetSelectedRow(), 1);
    player.MoveDraggedItem(0, 2);
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColName], "b");
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColStatus], "");

    // A folder load skips index, text and temporary files and puts each file at the top.
    const std::string videos = folder.Path("videos/");
    for (const char* name : {"clip.tmp", "clip.tmp.mpg", "a.tmp", "x.idx", "notes.TXT", "b.mpg"})
        TestFolder::Write(videos + name, "x");
    std::filesystem::create_directories(videos + "sub");
    player.ClearList();
    player.LoadFromDirectory(videos);
    std::vector<std::string> names;
    for (const VIDEO_ROW& row : player.Rows())
        names.push_back(row[CVideo3DeckEngine::kColFilename]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{videos + "a.tmp", videos + "b.mpg"}));
}
