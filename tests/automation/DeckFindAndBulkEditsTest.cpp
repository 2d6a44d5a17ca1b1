/*
 * Exercises the deck's find, navigation, refresh, replace and scheduling commands on playlists
 * built from fake lines. A test puts its lines in, scripts the matching dialog with a lambda that
 * edits the dialog's values and returns true for OK or false for Cancel, and then runs the deck
 * command. Results are read from the fake lines, from the display's recorded selection and
 * scrolling, and from the deck's default file, which tests delete beforehand so that its return
 * proves a save. Line numbers in the deck count from 0 up to 2399, while the dialogs show them
 * from 1.
 */
#include "AutomationTestSupport.h"
#include "BulkDialogFakes.h"
#include "DeckLineFakes.h"
#include "DeckTestSupport.h"

#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckBulkDialogs.h"

#include <filesystem>

namespace
{
// A Wait For Channel or Custom line as the replacements see it.
class FakeSwitchLine : public FakeShownLine, public IWaitChannelLine, public ICustomEntryLine
{
public:
    // The type passed in decides what the deck takes the line for, while the class always offers
    // both interfaces. A test can therefore give a line of the wrong type a matching entry and
    // check that it is left alone.
    explicit FakeSwitchLine(int nType) : FakeShownLine(nType) {}
    void GetWaitChannel(int& nNumber, std::string& name, int& nState) const override
    {
        nNumber = nChannel;
        name = strChannel;
        nState = nChannelState;
    }
    void SetWaitChannel(int nNumber, const std::string& name, int nState) override
    {
        nChannel = nNumber;
        strChannel = name;
        nChannelState = nState;
    }
    int GetCustomEntry() const override { return nCustom; }
    void SetCustomEntry(int nEntry) override { nCustom = nEntry; }

    int nChannel = 0;
    std::string strChannel;
    int nChannelState = 0;
    int nCustom = 0;
};

// A play line that counts its runs and goes on at once.
class CountingLine : public FakeShownLine
{
public:
    explicit CountingLine(int nType) : FakeShownLine(nType) {}
    int Process(int) override
    {
        ++nRuns;
        Advance();
        return 1;
    }
    int nRuns = 0;
};

// Connects the scripted dialogs and the skip table to the deck hooks before a test first uses its
// deck.
class DeckFindAndBulkEditsTest : public DeckFixture
{
protected:
    DeckFindAndBulkEditsTest()
    {
        hooks.pBulkDialogs = &dialogs;
        hooks.pCommandsToSkip = &skip;
        // The kept values are reached through the class and outlive a single dialog, so they would
        // carry over from one test to the next. Resetting both makes the tests independent of
        // their order.
        CAutomationFindDlg::Kept() = {};
        CAutomationReplaceTextDlg::Kept() = {};
    }

    // Takes the reference before the playlist becomes the owner, since pLine is null after the
    // move. The object itself does not move, so the reference holds until the line is replaced or
    // cleared.
    template <typename Line>
    Line& PutLine(int nLine, std::unique_ptr<Line> pLine)
    {
        Line& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }

    // The deck's default file, once what the deck's play-state writer was given is on disk.
    std::string DefaultFile()
    {
        // Waiting here matters for tests that delete this file: a write still under way could
        // bring it back and look like a save.
        Deck().Playlist().WaitForPlayState();
        return Deck().Playlist().DefaultFileName();
    }

    ScriptedBulkDialogs dialogs;
};
} // namespace

TEST_F(DeckFindAndBulkEditsTest, FindSearchesTheJoinedTextsOneWayWithoutWrapping)
{
    PutLine(5, std::make_unique<FakeShownLine>(kTypePlayWave, "Play Wave"));
    PutLine(2399, std::make_unique<FakeShownLine>(kTypeLabel, "Label")).strParameters = "End Of Day";
    struct Case
    {
        const char* text;
        bool bUp;
        int nSelected;
        int nExpected; // -1: the selection stays
    };
    const Case cases[] = {
        {"wave", false, -1, 5},       // case of neither text matters
        {"wave", true, 2398, 5},      // upward from the line above
        {"wave", false, 5, -1},       // no wrap past the last line
        {"end of", false, 2398, 2399},
        {"end of", false, 2399, 2399}, // the last line searches only itself going down
        {"wave", true, -1, -1},        // nothing selected, upward: line 1 only
        {"", false, 9, 10},            // an empty text matches the starting line
        {"", false, -1, 0},            // nothing selected, downward: from line 1
    };
    for (const Case& c : cases)
    {
        display.nSelected = c.nSelected;
        display.shown.clear();
        dialogs.find = [&c](CAutomationFindDlg& dialog) {
            dialog.m_values = {c.text, c.bUp};
            dialog.OnOk();
            return true;
        };
        Deck().OnFind();
        EXPECT_EQ(display.nSelected, c.nExpected < 0 ? c.nSelected : c.nExpected) << c.text << " " << c.nSelected;
        // The display scrolls only for a hit. A failed search leaves the selection where it was
        // and shows nothing.
        EXPECT_EQ(display.shown.empty(), c.nExpected < 0) << c.text << " " << c.nSelected;
    }
    // Find Next goes on with the text, and the find dialog opens with it next time.
    display.nSelected = -1;
    dialogs.find = nullptr;
    Deck().m_bFindUp = false;
    Deck().m_strFindText = "WAVE";
    Deck().OnFindNext();
    EXPECT_EQ(display.nSelected, 5);
    EXPECT_EQ(CAutomationFindDlg().m_values.strText, "");
}

TEST_F(DeckFindAndBulkEditsTest, GoToLineSelectsAndShowsTheRowClampedToTheList)
{
    Deck();
    int nOffered = 0;
    // Pairs of the number entered and the row expected. The entry counts from 1, so 25 gives row
    // 24; 0 is raised to the first row and 5000 lowered to the last, 2399.
    const std::pair<int, int> entries[] = {{25, 24}, {0, 0}, {5000, 2399}};
    for (const auto& [nEntered, nLine] : entries)
    {
        // The init-capture copies the number because a structured binding cannot be captured by
        // name before C++20. The offered value is read before it is overwritten, so after the loop
        // nOffered holds what the third opening showed, namely what was kept from entering 0.
        dialogs.scroll = [&, nEntered = nEntered](CScrollDlg& dialog) {
            nOffered = dialog.m_nLine;
            dialog.m_nLine = nEntered;
            return true;
        };
        Deck().OnGoToLine();
        EXPECT_EQ(display.nSelected, nLine);
        EXPECT_EQ(display.shown.back(), nLine);
    }
    EXPECT_EQ(nOffered, 1); // 0 was kept as 1
    EXPECT_EQ(Deck().m_nGoToLine, 2400);

    // A running deck under its edit lock does not open the dialog.
    dialogs.scroll = [](CScrollDlg&) {
        ADD_FAILURE() << "opened under the edit lock";
        return false;
    };
    // Both flags are set: the case is a deck that runs and has its edit lock on.
    Deck().Playlist().m_bRunning = 1;
    Deck().Playlist().m_bLocked = 1;
    Deck().OnGoToLine();
    Deck().Playlist().m_bRunning = 0;
}

TEST_F(DeckFindAndBulkEditsTest, FirstAndLastCommandSkipTheSkipLines)
{
    Deck();
    display.nSelected = 100;
    Deck().OnFirstCommand();
    Deck().OnLastCommand();
    EXPECT_EQ(display.nSelected, 100); // an all-Skip playlist
    Put(3, kTypeLabel);
    Put(37, kTypeStop);
    Deck().OnLastCommand();
    EXPECT_EQ(display.nSelected, 37);
    // Row 57, twenty below the hit, is brought into view before row 37 itself, which leaves rows
    // under the selection visible. The list also shows that the two commands on the all-Skip
    // playlist scrolled nothing.
    EXPECT_EQ(display.madeVisible, (std::vector<int>{57, 37}));
    Deck().OnFirstCommand();
    EXPECT_EQ(display.nSelected, 3);
}

TEST_F(DeckFindAndBulkEditsTest, RefreshTakesAllOrAHundredLinesAroundTheSelection)
{
    // The playlist owns the lines. These plain pointers stay valid because no line is replaced
    // during the test.
    std::vector<FakeShownLine*> lines;
    for (int n = 0; n < kPlaylistLines; ++n)
        lines.push_back(&PutLine(n, std::make_unique<FakeShownLine>(kTypePlayWave)));
    // Collects the records in row order and empties them, so each case sees only its own refresh.
    // The order in which the deck went through the lines is not checked.
    const auto refreshed = [&] {
        std::vector<int> result;
        for (FakeShownLine* pLine : lines)
        {
            result.insert(result.end(), pLine->refreshed.begin(), pLine->refreshed.end());
            pLine->refreshed.clear();
        }
        return result;
    };
    const auto range = [](int nFirst, int nLast) {
        std::vector<int> result;
        for (int n = nFirst; n <= nLast; ++n)
            result.push_back(n);
        return result;
    };
    struct Case
    {
        bool bAll;
        int nSelected;
        std::vector<int> expected;
    };
    // The range begins 50 lines above the selection and ends 100 lines after its beginning, both
    // kept within the list. For 29 the beginning would be -21 and becomes 0, so the end is 100 and
    // not 79. For 2399 it runs from 2349 to the last line, and no selection counts as the top.
    const Case cases[] = {{false, 29, range(0, 100)}, {false, 2399, range(2349, 2399)}, {false, -1, range(0, 100)},
                          {true, 1000, range(0, 2399)}};
    for (const Case& c : cases)
    {
        display.nSelected = c.nSelected;
        dialogs.refreshRange = [&c](CRefreshRangeDlg& dialog) {
            // The dialog opens on "all" each time, even right after a case that chose the shorter
            // range.
            EXPECT_TRUE(dialog.m_bAll);
            dialog.m_bAll = c.bAll;
            return true;
        };
        Deck().OnRefresh();
        EXPECT_EQ(refreshed(), c.expected) << c.nSelected;
    }
    // An empty range refreshes no line and still redraws every row.
    display.redraws.clear();
    Deck().RefreshLines(5, 4);
    EXPECT_TRUE(refreshed().empty());
    EXPECT_EQ(display.redraws, (std::vector<std::pair<int, int>>{{0, 2399}}));
}

TEST_F(DeckFindAndBulkEditsTest, ChangeCommandPathsIsRefusedWhileRunningOrLockedAndSavesEvenWithoutAMatch)
{
    Deck();
    int nOpened = 0;
    dialogs.changePaths = [&](CChangeCommandPathsDlg& dialog) {
        ++nOpened;
        // Both paths are expected empty on opening, so the lambda has to fill them in.
        EXPECT_TRUE(dialog.m_strOldPath.empty() && dialog.m_strNewPath.empty());
        dialog.m_strOldPath = "X:\\";
        dialog.m_strNewPath = "Y:\\";
        return true;
    };
    Deck().Playlist().m_bRunning = 1;
    Deck().OnChangeCommandPaths();
    Deck().Playlist().m_bRunning = 0;
    Deck().m_bDeckLockdown = true;
    Deck().OnChangeCommandPaths(); // no password dialog: the prompt counts as cancelled
    EXPECT_EQ(nOpened, 0);

    Deck().m_bDeckLockdown = false;
    // The playlist has no line with a path to change, so the file's return and the modified flag
    // come from accepting the dialog, not from a replacement.
    std::filesystem::remove(DefaultFile());
    Deck().OnChangeCommandPaths();
    EXPECT_EQ(nOpened, 1);
    EXPECT_TRUE(std::filesystem::exists(DefaultFile()));
    EXPECT_EQ(Deck().Playlist().m_bModified, 1);
}

TEST_F(DeckFindAndBulkEditsTest, ReplaceTextChecksItsEntriesInOrder)
{
    struct Case
    {
        int nFirst, nLast;
        const char *find, *replace;
        std::array<bool, 4> where;
        std::array<bool, 5> types;
        const char* error; // empty: accepted
    };
    const std::array<bool, 4> one{false, false, true, false};
    const std::array<bool, 5> wave{false, true, false, false, false};
    // The first row breaks every rule at once and still reports only the line range, so that check
    // comes first. The five after it break one rule each; two ticks for Where and none at all give
    // the same message. The last row, a range of a single line, is accepted.
    const Case cases[] = {
        {10, 5, "", "", {}, {}, "The first line must be less than or equal to the last line."},
        {1, 5, "", "b", one, wave, "There must be something specified in the find text."},
        {1, 5, "a", "", one, wave, "There must be something specified in the replace text."},
        {1, 5, "a", "b", {true, false, true, false}, wave, "The must be 1 and only 1 selection checked for Where."},
        {1, 5, "a", "b", {}, wave, "The must be 1 and only 1 selection checked for Where."},
        {1, 5, "a", "b", one, {}, "There must be atleast one command type enabled."},
        {5, 5, "a", "b", one, wave, ""},
    };
    for (const Case& c : cases)
    {
        CAutomationReplaceTextDlg dialog;
        dialog.m_values = {c.find, c.replace, c.types, c.where, c.nFirst, c.nLast};
        // An empty expected text stands for success, so its first character being the terminator
        // means OnOk must return true.
        EXPECT_EQ(dialog.OnOk(), *c.error == 0) << c.error;
        EXPECT_EQ(dialog.m_strError, c.error);
    }
    // Only the accepted values are kept for the next opening.
    EXPECT_EQ(CAutomationReplaceTextDlg().m_values.nFirst, 5);
    EXPECT_EQ(CAutomationReplaceTextDlg().m_values.strFind, "a");
}

TEST_F(DeckFindAndBulkEditsTest, ReplaceFileTextFindsTheFirstOccurrenceWhereAsked)
{
    using D = CAutomationReplaceTextDlg;
    struct Case
    {
        const char* stored;
        const char* find;
        int nWhere;
        const char* expected; // null: no match
    };
    // Matching ignores case and changes one occurrence at most. Path and name part at the last
    // backslash: W:\Old\old.wav searched in the name becomes W:\Old\New.wav, and a bare old.wav
    // has no path to search. "Beginning" accepts a match at the very first character only, so
    // X:\W:\Old\a.wav is refused. In OLDold.wav the first hit goes and the second stays, giving
    // Newold.wav.
    const Case cases[] = {
        {"W:\\Audio\\Old\\old.wav", "OLD", D::kInPath, "W:\\Audio\\New\\old.wav"},
        {"W:\\Old\\x\\Old\\a.wav", "old", D::kInPath, "W:\\New\\x\\Old\\a.wav"},
        {"old.wav", "old", D::kInPath, nullptr},
        {"W:\\Old\\old.wav", "old", D::kInName, "W:\\Old\\New.wav"},
        {"W:\\Old\\a.wav", "old", D::kInName, nullptr},
        {"W:\\Old\\old.wav", "w:\\old", D::kBeginning, "New\\old.wav"},
        {"X:\\W:\\Old\\a.wav", "w:\\old", D::kBeginning, nullptr},
        {"W:\\a\\OLDold.wav", "old", D::kAnywhere, "W:\\a\\Newold.wav"},
    };
    for (const Case& c : cases)
    {
        std::string result;
        const bool bReplaced = ReplaceFileText(c.stored, c.find, "New", c.nWhere, result);
        EXPECT_EQ(bReplaced, c.expected != nullptr) << c.stored;
        // The result is compared only after a match; what it holds otherwise is left open.
        if (c.expected)
        {
            EXPECT_EQ(result, c.expected) << c.stored;
        }
    }
}

TEST_F(DeckFindAndBulkEditsTest, TickingATypeInTheSkipDialogPassesItsLinesWithoutWritingSettings)
{
    auto& wave = PutLine(0, std::make_unique<CountingLine>(kTypePlayWave));
    auto& label = PutLine(1, std::make_unique<CountingLine>(kTypeLabel));
    skip[73] = true; // beyond the dialog's entries: kept as it was
    dialogs.skip = [](CSelectCommandToActAsSkipsDlg& dialog) {
        EXPECT_TRUE(dialog.m_bSkip[73]);
        // The dialog also clears entry 73, and the deck's table must still have it set afterwards:
        // only the entries the dialog offers are taken over.
        dialog.m_bSkip[kTypePlayWave] = true;
        dialog.m_bSkip[73] = false;
        return true;
    };
    Deck().OnSelectCommandsToSkip();
    EXPECT_TRUE(skip[kTypePlayWave]);
    EXPECT_TRUE(skip[73]);
    // Nothing written: the next start reads the settings file again.
    EXPECT_EQ(ini.GetString("Automation Commands To Skip", "Play Wave", "absent", false), "absent");

    Deck().Playlist().m_nCurrentCommand = 0;
    Deck().Playlist().Step();
    Deck().Playlist().Step();
    EXPECT_EQ(wave.nRuns, 0);
    EXPECT_EQ(label.nRuns, 1);

    // Cancel changes nothing.
    dialogs.skip = [](CSelectCommandToActAsSkipsDlg& dialog) {
        // Every tick is removed and the dialog then cancelled, so the entry that is still set
        // shows that the dialog's changes reach the deck only through OK.
        dialog.m_bSkip.fill(false);
        return false;
    };
    Deck().OnSelectCommandsToSkip();
    EXPECT_TRUE(skip[kTypePlayWave]);
}

TEST_F(DeckFindAndBulkEditsTest, ReplaceChannelTakesOnlyTheChosenChannelInTheChosenState)
{
    FakeInputChannels channels;
    services.pInputChannels = &channels;
    // The three lines differ in one respect each: lo has the channel and the state that will be
    // chosen, hi has the channel in the other state, and other has the state but another channel.
    // Only lo may change.
    auto& lo = PutLine(3, std::make_unique<FakeSwitchLine>(19));
    lo.strChannel = "In2";
    lo.nChannel = 1;
    auto& hi = PutLine(4, std::make_unique<FakeSwitchLine>(19));
    hi.strChannel = "In2";
    hi.nChannelState = 1;
    auto& other = PutLine(5, std::make_unique<FakeSwitchLine>(19));
    other.strChannel = "In3";
    std::filesystem::remove(DefaultFile());

    // The same channel in both lists changes nothing, even with another state.
    dialogs.replaceChannel = [](CReplaceChannelCommandDlg& dialog) {
        EXPECT_EQ(dialog.m_channels.size(), 4u);
        dialog.m_nOriginal = dialog.m_nReplacement = 1;
        dialog.m_nReplacementState = 1;
        return true;
    };
    Deck().OnReplaceChannel();
    EXPECT_EQ(lo.nChannelState, 0);
    EXPECT_FALSE(std::filesystem::exists(DefaultFile()));

    dialogs.replaceChannel = [](CReplaceChannelCommandDlg& dialog) {
        EXPECT_EQ(dialog.m_channels[2].strText, "In3");
        // The indexes count from 0 in the dialog's channel list, where entry 2 is In3. Original 1
        // is therefore In2 and replacement 3 is In4; the line receives the new number, name and
        // state together.
        dialog.m_nOriginal = 1;
        dialog.m_nOriginalState = 0;
        dialog.m_nReplacement = 3;
        dialog.m_nReplacementState = 1;
        return true;
    };
    Deck().OnReplaceChannel();
    EXPECT_EQ(lo.strChannel, "In4");
    EXPECT_EQ(lo.nChannel, 3);
    EXPECT_EQ(lo.nChannelState, 1);
    EXPECT_EQ(hi.strChannel, "In2");
    EXPECT_EQ(other.strChannel, "In3");
    EXPECT_TRUE(std::filesystem::exists(DefaultFile()));
    EXPECT_EQ(Deck().Playlist().m_bModified, 1);
    // One refresh in all, so the first run, which changed nothing, did not refresh the line
    // either.
    EXPECT_EQ(lo.refreshed.size(), 1u);
}

TEST_F(DeckFindAndBulkEditsTest, ReplaceCustomCommandChangesTheEntryOfCustomLinesOnly)
{
    // Only entry 4 has a name. The dialog still lists all 100, numbered from 1, so entry 4 reads
    // "5: News" and the unnamed last one "100: ".
    hooks.CustomCommandName = [](int nEntry) { return nEntry == 4 ? std::string("News") : std::string(); };
    auto& custom = PutLine(7, std::make_unique<FakeSwitchLine>(29));
    custom.nCustom = 4;
    // Has the same entry number as the custom line but another type, so it must keep its 4.
    auto& notCustom = PutLine(8, std::make_unique<FakeSwitchLine>(19));
    notCustom.nCustom = 4;
    std::filesystem::remove(DefaultFile());
    dialogs.replaceCustom = [](CReplaceCustomCommandDlg& dialog) {
        EXPECT_EQ(dialog.m_entries.size(), 100u);
        EXPECT_EQ(dialog.m_entries[4], "5: News");
        EXPECT_EQ(dialog.m_entries[99], "100: ");
        // Choosing the same entry twice counts as no change: the playlist is neither saved nor
        // marked as modified.
        dialog.m_nOriginal = dialog.m_nReplacement = 4;
        return true;
    };
    Deck().OnReplaceCustom();
    EXPECT_FALSE(std::filesystem::exists(DefaultFile()));
    EXPECT_EQ(Deck().Playlist().m_bModified, 0);

    dialogs.replaceCustom = [](CReplaceCustomCommandDlg& dialog) {
        dialog.m_nOriginal = 4;
        dialog.m_nReplacement = 9;
        return true;
    };
    Deck().OnReplaceCustom();
    EXPECT_EQ(custom.nCustom, 9);
    EXPECT_EQ(notCustom.nCustom, 4);
    EXPECT_TRUE(std::filesystem::exists(DefaultFile()));
}

TEST_F(DeckFindAndBulkEditsTest, CharactersPerLineKeepsAndWritesAnyNumber)
{
    int nKept = 24;
    hooks.GetCharactersPerLine = [&] { return nKept; };
    hooks.SetCharactersPerLine = [&](int nChars) { nKept = nChars; };
    // Zero and a negative number go through unchanged, as no range is applied. Each value must
    // reach both the hook and the settings file, where the default of 99 would reveal a key that
    // was not written.
    for (const int nChars : {0, -3, 40})
    {
        dialogs.charsPerLine = [nChars](CCharsPerLineDlg& dialog) {
            dialog.m_nCharsPerLine = nChars;
            return true;
        };
        Deck().OnSetCharactersPerLine();
        EXPECT_EQ(nKept, nChars);
        EXPECT_EQ(ini.GetInt("Live-Read-Announcements", "CharactersPerLine", 99, false), nChars);
    }
}

TEST_F(DeckFindAndBulkEditsTest, ScheduleMusicImportsAtTheLastLineAndShowsTheSecondLineAfter)
{
    RecordingLogImport import;
    int nCurrentDuringImport = -1;
    std::string date;
    hooks.ScheduleMusic = [&](CMallowbyView& deck, int nYear, int nMonth, int nDay) {
        nCurrentDuringImport = deck.Playlist().m_nCurrentCommand;
        date = std::to_string(nYear) + "-" + std::to_string(nMonth) + "-" + std::to_string(nDay);
        deck.Playlist().ReplaceLine(0, CreatePlaylistCommand(kTypeLabel));
    };
    Deck().Playlist().m_nCurrentCommand = 7;
    // Without a log import, or on a running deck, nothing is scheduled and the deck stays put.
    Deck().OnScheduleMusic();
    services.pLogImport = &import;
    Deck().Playlist().m_bRunning = 1;
    Deck().OnScheduleMusic();
    // Still at its initial -1, so neither of the two refused calls reached the hook.
    EXPECT_EQ(nCurrentDuringImport, -1);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 7);
    Deck().Playlist().m_bRunning = 0;

    std::filesystem::remove(DefaultFile());
    Deck().OnScheduleMusic();
    // The current line is moved to the last one before the hook runs. Afterwards row 1 is
    // selected, and the display has shown 2399 first and then 1.
    EXPECT_EQ(nCurrentDuringImport, 2399);
    // The month counts from 1, and to_string adds no leading zero, hence "3" and not "03".
    EXPECT_EQ(date, "2025-3-10");
    EXPECT_EQ(display.nSelected, 1);
    EXPECT_EQ(display.shown, (std::vector<int>{2399, 1}));
    EXPECT_TRUE(std::filesystem::exists(DefaultFile()));
}
