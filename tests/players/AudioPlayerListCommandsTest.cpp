/*
 * Runs the player's list commands: adding cuts and rotations, hot-loading, searching,
 * double-click, drop and paste, and the setting for the side the player opens on. The fixture
 * joins a rotation engine to the player and answers its dialogs from plain members, so a test sets
 * chosen, nChosenDeck or searchText, calls the command, and then reads the rows, decks, recorded
 * requests and messages. Players are built with OpenPlayer(), as the base Open() leaves those
 * dialogs unset. The last test needs no player and checks how a comment block is split into list
 * columns.
 */
#include "AudioPlayerFixture.h"

#include "audio/CAudioObject.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/RotationTestSupport.h"
#include "automation/ui/DeckClipboardAccess.h"
#include "commands/PlayCommandServices.h"
#include "core/records/TaggedRecord.h"
#include "core/RotationList.h"
#include "players/AudioPlayerScript.h"

#include <fstream>
#include <sstream>

namespace
{

// The audio player's list commands over a real rotation engine and the player's own chooser,
// deck choice and prompt answered by the test.
class AudioPlayerListCommandsTest : public AudioPlayerFixture
{
protected:
    // The engine and the player read the same clock and tick, so validity dates are judged at the
    // fixture's time, 4 March 2026. pAutomation must be set before Services() copies it, and
    // setting it in the constructor ensures that for each test.
    AudioPlayerListCommandsTest() : rotation(rig.cache, 30000)
    {
        rotation.Now = [this] { return now; };
        rotation.TickMs = [this] { return rig.nTick; };
        // The rotation files in these tests name cuts without a folder, such as [B.wav], so the
        // engine is given the folder that holds them.
        rotation.m_settings.strDefaultPlayPath = audio;
        automation.pRotationEngine = &rotation;
        pAutomation = &automation;
    }

    // The callbacks read the fixture's members when they are called, so a test may change its
    // answers while the player is open. bSystemClipboard is the exception: it decides here which
    // clipboard reader is installed, so it must be set before this call.
    CQVCartModel& OpenPlayer()
    {
        AUDIOPLAYER_SERVICES services = Services();
        services.ChooseAudioFile = [this](CUT_CHOICE_REQUEST& choice) {
            choices.push_back(choice);
            if (chosen.empty())
                return false;
            // The folder keeps its closing slash: home/audio/Hits.rpl gives home/audio/ and
            // Hits.rpl. Without a slash, npos + 1 wraps to 0, so the folder is empty and the name
            // is the whole text.
            const size_t nSlash = chosen.find_last_of('/');
            choice.strFolder = chosen.substr(0, nSlash + 1);
            choice.strName = chosen.substr(nSlash + 1);
            return true;
        };
        services.ChooseDeck = [this] { return nChosenDeck; };
        services.PromptInput = [this](const std::string& caption, const std::string& label, std::string& text) {
            prompts.push_back(caption + "|" + label + "|" + text);
            // An unset searchText is a cancelled prompt, while an empty string is an answer of its
            // own.
            if (!searchText)
                return false;
            text = *searchText;
            return true;
        };
        if (bSystemClipboard)
            services.GetClipboardBlock = GetDeckBlockFromClipboard;
        services.pPlayerOpensOnRight = &bOnRight;
        services.PlayerOnRightApplies = [this] { return bDualVertical; };
        model = std::make_unique<CQVCartModel>(services);
        model->Create();
        model->OnInitialUpdate();
        return *model;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const WAVE_LIST_ROW& row : model->m_rows)
            names.push_back(row.columns[0]);
        return names;
    }
    static std::string Read(const std::string& path)
    {
        // Binary mode keeps each CR LF pair as it is on every platform, which the comparison with
        // the rotation file's text relies on.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void ObeyDates(bool bObey) { store.PutBool("Automation", "ObeyStartAndStopDates", bObey); }

    CPlayRotationEngine rotation;
    AUTOMATION_SERVICES automation;
    std::string chosen;
    std::vector<CUT_CHOICE_REQUEST> choices;
    int nChosenDeck = 0;
    std::optional<std::string> searchText;
    std::vector<std::string> prompts;
    bool bOnRight = false;
    bool bDualVertical = true;
    bool bSystemClipboard = false;
};

TEST_F(AudioPlayerListCommandsTest, AddingARotationInsertsItsCurrentCutBelowTheSelectionAndMovesTheMarker)
{
    OpenPlayer();
    ListCuts({"First", "Second"});
    CUT b;
    b.nLengthMs = 2500;
    b.description = "Busy bee";
    b.outCue = "sudden";
    b.artist = "The Bees";
    WriteCut(audio + "B.wav", b);
    Cut("A.wav");
    Cut("C.wav");
    // The marker stands before the cut to play next, so B is the current one; after the add it
    // must stand before C.
    const std::string list = "[A.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[B.wav]\r\n[C.wav]\r\n";
    TestFolder::Write(audio + "Hits.rpl", list);
    chosen = audio + "Hits.rpl";

    EXPECT_TRUE(model->OnAddAudio());

    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].strPrompt, "Please select the sound file to insert:");
    EXPECT_EQ(choices[0].strHelpTopic, "PlayerAddWaveDlg");
    EXPECT_EQ(choices[0].strFileTypes, "wav|mp2|mp3|rpl|rot|txt|3gp|AIFF|OGG|mp1");
    EXPECT_FALSE(choices[0].bHideTextFiles);
    EXPECT_EQ(choices[0].nMaxNameLength, 260);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(Names(), (std::vector<std::string>{"First", "B", "Second"}));
    const WAVE_LIST_ROW& row = model->m_rows[1];
    // The columns are name, description, out cue, folder, artist and length; 2500 ms is shown as
    // 00:00:02.50.
    const std::array<std::string, 6> columns = {"B", "Busy bee", "sudden", audio, "The Bees", "00:00:02.50"};
    EXPECT_EQ(row.columns, columns);
    EXPECT_TRUE(row.bFound);
    EXPECT_EQ(Read(audio + "Hits.rpl"), "[A.wav]\r\n[B.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[C.wav]\r\n");

    model->SelectItem(1);
    model->OnLoadDeck(2);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(model->DeckView(2).strText.starts_with("NAME:B\r\nLENGTH:00:00:02.50"));
}

TEST_F(AudioPlayerListCommandsTest, ValidityDatesWarnOrRefuseAsTheSettingSays)
{
    TEST_CUT expired;
    expired.strStopDate = "01/01/2020 00:00:00";
    WriteTestCut(audio + "Old.wav", expired);
    // The rotation holds nothing but the expired cut, so with dates obeyed there is no valid one
    // left in it.
    TestFolder::Write(audio + "Stale.rpl", "[Old.wav]\r\n");
    const std::string kWarning = "Warning - This cut has an invalid start and/or stop date and/or time\nand probably "
                                 "should not be played over the air.\n\nPlease use care in playing this cut.\n";
    struct CASE
    {
        bool bObey;
        std::string file;
        std::string message; // empty: none
        std::string caption;
        bool bAdded;
    };
    // With dates obeyed, an expired cut picked directly is added with a warning, but the same cut
    // reached through a rotation is refused. Missing.wav is a file the test does not create.
    const CASE cases[] = {
        {false, "Old.wav", "", "", true},
        {false, "Stale.rpl", "", "", true},
        {true, "Old.wav", kWarning, "Warning", true},
        {true, "Stale.rpl", "There is no currently valid cart available in this rotation.\nNothing will be saved.",
         "Error", false},
        {true, "Missing.wav", "There is no currently valid cart available.\nNothing will be saved.", "Error", false},
    };
    OpenPlayer();
    for (const CASE& test : cases)
    {
        SCOPED_TRACE(test.file + (test.bObey ? " obeying dates" : " ignoring dates"));
        // The setting is changed while the player is open, so it has to be looked up at each add
        // rather than once at the start.
        ObeyDates(test.bObey);
        model->ClearList();
        messages.clear();
        chosen = audio + test.file;
        EXPECT_EQ(model->OnAddAudio(), test.bAdded);
        EXPECT_EQ(model->m_rows.size(), test.bAdded ? 1u : 0u);
        if (test.message.empty())
        {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.starts_with(test.message)) << messages[0].text;
        EXPECT_EQ(messages[0].caption, test.caption);
        if (test.caption == "Warning")
        {
            EXPECT_NE(messages[0].text.find("\nStop date: 01/01/2020"), std::string::npos);
        }
    }
}

TEST_F(AudioPlayerListCommandsTest, AddAndHotLoadPlaceTheCutAndLoadTheRowAfterThePreviousSelection)
{
    Cut("New.wav");
    chosen = audio + "New.wav";
    OpenPlayer();

    // An empty list: the cut becomes the first row and deck 1 takes it.
    model->OnHotLoadDeck(1);
    EXPECT_EQ(Names(), std::vector<std::string>{"New"});
    EXPECT_TRUE(model->DeckView(1).strText.starts_with("NAME:New"));

    model->ClearList();
    ListCuts({"A", "B", "C"});
    // Nothing selected, or the last row: the cut goes to the end.
    model->SelectItem(-1);
    model->OnAddAudio();
    model->SelectItem(3);
    model->OnAddAudio();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "New", "New"}));

    // A cancelled chooser still loads the row after the one selected before.
    model->SelectItem(0);
    chosen.clear();
    // Row 0 was selected, so row 1, B, goes to deck 2 and the selection moves on to row 2.
    model->OnHotLoadDeck(2);
    EXPECT_TRUE(model->DeckView(2).strText.starts_with("NAME:B"));
    EXPECT_EQ(model->GetSelectedItem(), 2);

    model->SelectItem(1);
    model->OnRemoveAudio();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "New", "New"}));
    // The index stays at 1 after the removal and now points at C, which moved up.
    EXPECT_EQ(model->GetSelectedItem(), 1);
}

TEST_F(AudioPlayerListCommandsTest, SearchFindsAnyColumnWithoutRegardToCase)
{
    OpenPlayer();
    const std::vector<std::pair<std::string, std::string>> rows = {{"Alpha", "Nobody"}, {"Beta", "The Rolling Band"}};
    for (const auto& [name, artist] : rows)
    {
        WAVE_LIST_ROW row;
        row.columns = {name, "desc", "cold", audio, artist, ""};
        model->AppendRow(row);
    }
    struct CASE
    {
        std::optional<std::string> text; // none: the prompt is cancelled
        int nStart;
        int nSelected;
    };
    // The third text joins the out cue to the folder, so the row is searched as one text with a
    // blank between columns. It matches both rows and starts from row 1, yet row 0 is taken: the
    // search runs from the top, not from the selection.
    const CASE cases[] = {
        {"rOLLING band", 0, 1}, // only in the Artist column
        {"", 1, 0},             // an empty text matches the first row
        {"cold " + audio, 1, 0},
        {"nowhere", 1, 1}, // nothing found: nothing changes
        {std::nullopt, 0, 0},
    };
    for (const CASE& test : cases)
    {
        SCOPED_TRACE(test.text.value_or("<cancelled>"));
        model->SelectItem(test.nStart);
        searchText = test.text;
        model->OnSearchPlaylist();
        EXPECT_EQ(model->GetSelectedItem(), test.nSelected);
    }
    EXPECT_EQ(prompts.front(), "Search|Enter Search Text|");
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudioPlayerListCommandsTest, DoubleClicksAndDropsLoadOnlyWhereTheyMay)
{
    OpenPlayer();
    ListCuts({"A", "B", "C"}, 5000);

    // Auto-Load on: a double-click does nothing.
    model->OnAutoLoad(true);
    nChosenDeck = 2;
    model->OnListDoubleClick();
    EXPECT_EQ(model->DeckView(2).strText, "");
    model->OnAutoLoad(false);

    // The deck choice cancelled, then deck 2 chosen.
    nChosenDeck = 0;
    model->OnListDoubleClick();
    EXPECT_EQ(model->DeckView(2).strText, "");
    nChosenDeck = 2;
    model->OnListDoubleClick();
    EXPECT_TRUE(model->DeckView(2).strText.starts_with("NAME:A"));
    EXPECT_EQ(model->GetSelectedItem(), 1) << "the row after the one double-clicked";

    // A drop on a playing deck changes nothing; on a stopped one it loads the selection.
    model->OnPlayDeck(2);
    // No Step() runs before the drop, so the 5 s cut on deck 2 cannot end in between.
    ASSERT_TRUE(model->DeckPlayer(2).IsPlaying());
    model->SelectItem(1);
    model->OnDropOnDeck(2);
    EXPECT_TRUE(model->DeckView(2).strText.starts_with("NAME:A"));
    EXPECT_EQ(model->GetSelectedItem(), 1);
    model->OnDropOnDeck(3);
    EXPECT_TRUE(model->DeckView(3).strText.starts_with("NAME:B"));
}

// Playlist lines as a deck's copy puts them on the system clipboard.
TEST_F(AudioPlayerListCommandsTest, PasteTakesOnePlayLineFromTheClipboardIntoTheListOrADeck)
{
    PLAY_COMMAND_SETTINGS playSettings;
    PLAY_COMMAND_SERVICES play;
    play.pSettings = &playSettings;
    play.pHeaderCache = &rig.cache;
    // The registration takes the address of a local, so it is withdrawn at the end of the test.
    // The checks are EXPECTs, which do not return early, so that last line is reached.
    RegisterPlayCommands(&play);
    const auto block = [](int nLines, const std::string& file) {
        RecordBuffer data;
        int position = 0;
        WriteBufferInt(data, position, 4);
        WriteBufferInt(data, position, 4 + nLines - 1);
        for (int n = 0; n < nLines; ++n)
        {
            std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(36);
            pLine->OnAttached();
            pLine->SetFileName(file);
            pLine->WriteTaggedRecord(data, position);
        }
        // position marks the end of the last record; the block ends sixteen bytes beyond it, and
        // bytes added by the resize are zero.
        data.resize(static_cast<size_t>(position) + 16, 0);
        return std::vector<uint8_t>(data.begin(), data.end());
    };
    CUT pasted;
    pasted.nLengthMs = 1500;
    pasted.description = "From a deck";
    WriteCut(audio + "Pasted.wav", pasted);
    bSystemClipboard = true;
    OpenPlayer();
    ListCuts({"A", "B"});

    PutDeckBlockOnClipboard(block(1, audio + "Pasted.wav"));
    model->OnPaste();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "Pasted", "B"}));
    EXPECT_EQ(model->m_rows[1].columns[1], "From a deck");
    EXPECT_EQ(model->m_rows[1].columns[5], "00:00:01.50");
    // The clipboard block is still there for a second use. This paste goes straight to the deck
    // and adds no row, which is why the count further down is still three.
    model->OnPasteToDeck(3);
    EXPECT_TRUE(model->DeckView(3).strText.starts_with("NAME:Pasted"));
    EXPECT_NE(model->DeckView(3).strText.find("Desc:From a deck"), std::string::npos);
    EXPECT_TRUE(messages.empty());

    // Two lines are refused by the reader: nothing is added or loaded.
    PutDeckBlockOnClipboard(block(2, audio + "Pasted.wav"));
    model->OnPaste();
    model->OnPasteToDeck(2);
    EXPECT_EQ(model->m_rows.size(), 3u);
    EXPECT_EQ(model->DeckView(2).strText, "");
    EXPECT_EQ(messages.size(), 2u);
    RegisterPlayCommands(nullptr);
}

TEST_F(AudioPlayerListCommandsTest, PlayerOpensOnRightIsStoredAndWrittenAtOnce)
{
    OpenPlayer();
    bDualVertical = false;
    EXPECT_FALSE(model->PlayerOpensOnRightEnabled());
    // PlayerOnRightApplies is asked at each query, so the answer follows the flag without a new
    // player.
    bDualVertical = true;
    EXPECT_TRUE(model->PlayerOpensOnRightEnabled());
    EXPECT_FALSE(model->PlayerOpensOnRightChecked());

    model->OnPlayerOpensOnRight();

    EXPECT_TRUE(bOnRight);
    EXPECT_TRUE(model->PlayerOpensOnRightChecked());
    // Read straight from the disk: the store has written the file without a forced flush.
    CIniCache fresh;
    EXPECT_EQ(fresh.GetStringFromFile("Player", "Player Screen Opens On Right", "<missing>", store.m_strDefaultFile,
                                      false),
              "Yes");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "When convenient, close and restart the program for this change to take effect.");
    EXPECT_EQ(messages[0].caption, "Warning");
    // A second call turns the setting back, as the command is a toggle.
    model->OnPlayerOpensOnRight();
    EXPECT_FALSE(bOnRight);
}

} // namespace

TEST(AudioPlayerCommentColumnsTest, ValuesRunFromTheirTagToTheNextAndNeedTheWholeBlock)
{
    // The fields after the out cue, shared by the rows below. It starts with the nine characters
    // ZELKLPLD: and ends with the eight of ZELKENDL, which explains the 9 and the 8 in the substr
    // calls.
    const std::string tail = "ZELKLPLD:ZELKTPLD:ZELKSAVD:ZELKCATG:ZELKSTAT:ZELKARST: The  Band \r\nZELKSTRT:ZELKSTOP:"
                             "ZELKINTM:ZELKOTTM:ZELKINFD:ZELKOTFD:ZELKCDAT:ZELKENDL";
    struct CASE
    {
        const char* what;
        std::string comment;
        std::array<std::string, 3> expected; // Desc, Outcue, Artist
    };
    // A value ends at the tag that must follow it. In the second row ZELKOUTC is gone, so the
    // description has no end and comes out empty, while the artist still has ZELKSTRT after it. CR
    // and LF each become a blank, so the break between Two and lines leaves two blanks.
    const CASE cases[] = {
        {"line breaks are blanks, trimmed", "ZELKBEGNZELKDESC:\r\n Two\r\nlines \r\nZELKOUTC:cold\nend" + tail,
         {"Two  lines", "cold end", "The  Band"}},
        {"a value without the tag after it is empty", "ZELKBEGNZELKDESC:Only desc ZELKLPLD:" + tail.substr(9),
         {"", "", "The  Band"}},
        {"no ZELKBEGN", "ZELKDESC:d ZELKOUTC:o " + tail, {"", "", ""}},
        {"no ZELKENDL", "ZELKBEGNZELKDESC:d ZELKOUTC:o " + tail.substr(0, tail.size() - 8), {"", "", ""}},
        {"no comment at all", "", {"", "", ""}},
    };
    for (const CASE& test : cases)
    {
        WAVE_LIST_ROW row;
        AudioPlayerScript::CommentColumns(test.comment, row);
        EXPECT_EQ((std::array<std::string, 3>{row.columns[1], row.columns[2], row.columns[4]}), test.expected)
            << test.what;
    }
}
