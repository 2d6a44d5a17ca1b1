// A deck's printout and CSV file of a line range, its notes file, its logs and its run
// shortcuts, driven through the deck with its dialogs answered by the test.
#include "DeckTestSupport.h"

#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckReports.h"
#include "core/FtpServerPeer.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
std::string ReadAll(const std::string& path)
{
    // Binary mode keeps each carriage return, which the CSV checks compare. A file that can't be
    // opened reads as an empty string, just like an empty file.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each hook answers its dialog at once and records what the deck offered. The hooks read the
// fixture's fields when they are called, so a test can change a path, a range or the parts between
// two deck calls.
class DeckReportsTest : public DeckFixture
{
protected:
    DeckReportsTest()
    {
        hooks.ActivityLogFolder = [this] { return folder.Path("logs/"); };
        hooks.RunSaveFileDialog = [this](DECK_SAVE_FILE_DIALOG& dialog) {
            // Copied before the path is filled in, so the record shows the deck's own proposal and
            // not the test's answer.
            saveDialogs.push_back(dialog);
            dialog.strPath = savePath;
            return true;
        };
        hooks.RunLineSelectionDialog = [this](int& nFirst, int& nLast, bool& bSkips) {
            // Recorded before the chosen range can overwrite it, since both arguments are
            // references into the deck's call.
            offeredRange = {nFirst, nLast};
            bSkips = bIncludeSkips;
            // A first line of 0 means that the operator accepts the range as offered.
            if (chosenRange.first > 0)
                std::tie(nFirst, nLast) = chosenRange;
            return true;
        };
        hooks.RunPrintRangeDialog = [this](int& nStart, int& nEnd, bool& bSkips) {
            offeredRange = {nStart, nEnd};
            bSkips = bIncludeSkips;
            if (chosenRange.first > 0)
                std::tie(nStart, nEnd) = chosenRange;
            return true;
        };
        hooks.ChooseLineParts = [this](const std::string& section, LINE_PARTS& chosen) {
            // The section name tells a CSV request from a print request, as both come through this
            // hook.
            sections.push_back(section);
            chosen = parts;
            return true;
        };
        hooks.PrintLines = [this](const std::vector<std::string>& lines) {
            printed = lines;
            return true;
        };
        hooks.ShellOpen = [this](const std::string& path) { opened.push_back(path); };
        // The dates expected in the CSV header, the notes and the log names all come from this
        // day, 7 March 2026.
        clock.start = CTime(2026, 3, 7, 9, 30, 0);
    }

    LINE_PARTS NoParts() const
    {
        // These three parts are on by default. With them off, just the sequence number column is
        // left.
        LINE_PARTS none;
        none.bCommandName = none.bParameters = none.bDescription = false;
        return none;
    }

    std::string savePath;
    std::vector<DECK_SAVE_FILE_DIALOG> saveDialogs;
    // -99 can't be mistaken for the 0 and -1 that printing offers without a selection, so it shows
    // that no range dialog ran.
    std::pair<int, int> offeredRange{-99, -99};
    std::pair<int, int> chosenRange{0, 0};
    bool bIncludeSkips = false;
    LINE_PARTS parts;
    std::vector<std::string> sections;
    std::vector<std::string> printed;
    std::vector<std::string> opened;
};

TEST_F(DeckReportsTest, CsvWithAllPartsOffWritesTheHeaderAndBareRowsLocallyAndByFtp)
{
    savePath = folder.Path("out/list.csv");
    // The deck reports an error when the target folder is missing, so the folder has to exist
    // first.
    std::filesystem::create_directories(folder.Path("out"));
    Deck().Playlist().m_strName = "Morning";
    parts = NoParts();
    Deck().OnOutputToCsv();

    // Without a selection the offered range is lines 1 to 2399, from the logs folder's default.
    EXPECT_EQ(offeredRange, std::make_pair(1, 2399));
    ASSERT_EQ(saveDialogs.size(), 1u);
    EXPECT_EQ(saveDialogs[0].strTitle, "Save To CSV File");
    EXPECT_EQ(saveDialogs[0].strFolder, folder.Path("logs/"));
    EXPECT_EQ(saveDialogs[0].strName, "Playlist.csv");
    EXPECT_EQ(sections, std::vector<std::string>{"Automation CSV"});
    EXPECT_EQ(ini.GetString("Automation", "Save To CSV Filename", "", false), savePath);
    // The fallback is true, so false proves that the choice was stored.
    EXPECT_FALSE(ini.GetBool("Automation", "Save To CSV Include Skips", true, false));

    // Every line is a Skip line; they are written only when asked for.
    const std::string header = "03/07/2026 Deck: 1 Morning\r\nFrom line 1 to line 2399\r\nNot including Skip "
                               "commands\r\n\r\nColumn Order:\r\nSeq#\r\n\r\n";
    EXPECT_EQ(ReadAll(savePath), header);

    bIncludeSkips = true;
    Deck().OnOutputToCsv();
    const std::string withSkips = ReadAll(savePath);
    EXPECT_NE(withSkips.find("to line 2399\r\nIncluding Skip commands\r\n"), std::string::npos);
    EXPECT_NE(withSkips.find("Seq#\r\n\r\n0001, \r\n0002, \r\n"), std::string::npos);
    // Each bare row takes 8 bytes: four digits, a comma, a blank and the line end. 2399 rows make
    // 19,192 bytes from the first row to the end of the file, so nothing follows the last row.
    EXPECT_EQ(withSkips.size() - withSkips.find("0001, "), 2399u * std::string("0001, \r\n").size());

    // The same file, byte for byte, on an FTP server.
    FtpServerPeer server(folder.Path("ftp"), FtpServerOptions{true});
    ASSERT_TRUE(server.IsRunning());
    // The deck takes a server address in the same place as a local path, so the save dialog's
    // answer is all that changes.
    savePath = server.Url("/|test|secret|/list.csv");
    Deck().OnOutputToCsv();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(ReadAll((server.Root() / "list.csv").string()), withSkips);
}

TEST_F(DeckReportsTest, CsvRowsCarryThePartsInOrderAndDoubleInnerQuotes)
{
    savePath = folder.Path("list.csv");
    Deck();
    auto pLabel = std::make_unique<CCommandLabel>();
    pLabel->m_strName = "Say \"hi\"";
    Deck().Playlist().ReplaceLine(1, std::move(pLabel));
    display.Select({1, 2});
    parts = NoParts();
    parts.bCommandName = parts.bParameters = true;
    Deck().OnOutputToCsv();
    EXPECT_EQ(offeredRange, std::make_pair(2, 3));
    const std::string text = ReadAll(savePath);
    EXPECT_NE(text.find("Column Order:\r\nSeq#, Command, Parameters\r\n\r\n"), std::string::npos);
    // The text Say "hi" is put in quotes and its own quotes are doubled. Each value is followed by
    // a comma and a blank, the last one too.
    EXPECT_NE(text.find("\r\n\r\n0002, \"Label\", \"Say \"\"hi\"\"\", \r\n"), std::string::npos) << text;
    // Line 3 is a Skip line, left out.
    EXPECT_EQ(text.find("0003"), std::string::npos);

    // A file that cannot be opened is reported and nothing else happens.
    savePath = folder.Path("missing/folder/list.csv");
    Deck().OnOutputToCsv();
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Can't open the file for output."});
}

TEST_F(DeckReportsTest, PrintOffersTheSelectionAndWrapsLongRows)
{
    Deck();
    // No selection: the range dialog gets 0 and -1, for the operator to correct.
    Deck().OnPrint();
    EXPECT_EQ(offeredRange, std::make_pair(0, -1));
    EXPECT_EQ(sections, std::vector<std::string>{"Automation Print"});

    auto pLabel = std::make_unique<CCommandLabel>();
    pLabel->m_strName = std::string(200, 'x');
    Deck().Playlist().ReplaceLine(4, std::move(pLabel));
    auto pWords = std::make_unique<CCommandLabel>();
    pWords->m_strName = "short words that fit";
    Deck().Playlist().ReplaceLine(5, std::move(pWords));
    display.Select({4, 5});
    parts = NoParts();
    parts.bParameters = true;
    Deck().OnPrint();
    EXPECT_EQ(offeredRange, std::make_pair(5, 6));
    // Two heading lines, then three pieces of the long row and one line for the short row.
    ASSERT_EQ(printed.size(), 2u + 4u);
    EXPECT_EQ(printed[0], "Seq#, Parameters");
    EXPECT_EQ(printed[1], " ");
    // "0005, \"" and 200 x: no blank in the first 86 characters, so pieces of 85 characters;
    // continuation lines start with 26 blanks.
    const std::string row = "0005, \"" + std::string(200, 'x') + "\"";
    EXPECT_EQ(printed[2].substr(0, 85), row.substr(0, 85));
    // The first piece is filled up with blanks on the right, so its last visible character is at
    // index 84.
    EXPECT_EQ(printed[2].find_last_not_of(' '), 84u);
    EXPECT_EQ(printed[3], std::string(26, ' ') + row.substr(85, 85));
    // The row has 208 characters, 7 + 200 + 1, and is cut into 85, 85 and 38.
    EXPECT_EQ(printed[4], std::string(26, ' ') + row.substr(170));
    // The short row has 28 characters, so the five blanks after it are padding. Its inner blanks
    // cause no cut because the row fits on one line.
    EXPECT_EQ(printed[5].substr(0, 33), "0006, \"short words that fit\"     ");
}

TEST(DeckReportsWrapTest, ARowIsCutAtItsLastBlankFromPosition71)
{
    // A blank at position 75: the piece ends before it and the blank is dropped.
    const std::string row = std::string(75, 'a') + " " + std::string(30, 'b') + "\n";
    const std::vector<std::string> lines = WrapPrintRow(row);
    ASSERT_EQ(lines.size(), 2u);
    // 75 characters and 16 blanks bring the first piece to 91. The 30 b then follow the indent of
    // 26.
    EXPECT_EQ(lines[0], std::string(75, 'a') + std::string(16, ' '));
    EXPECT_EQ(lines[1], std::string(26, ' ') + std::string(30, 'b'));
    // A blank before position 71 is not used.
    const std::string early = std::string(60, 'a') + " " + std::string(40, 'b') + "\n";
    // The blank is at position 60, so the cut falls at 85 as if there were none, after 60 a, the
    // blank and 24 b.
    EXPECT_EQ(WrapPrintRow(early)[0].substr(0, 85), early.substr(0, 85));
    // A row of 91 characters (line feed included) prints whole.
    EXPECT_EQ(WrapPrintRow(std::string(90, 'c') + "\n"), std::vector<std::string>{std::string(90, 'c')});
}

TEST_F(DeckReportsTest, NotesAreCreatedWithTodaysDateOnceAndOpened)
{
    const std::string notes = folder.Path("home/USERS/PUBLIC/FILES/Deck1Notes.rtf");
    Deck().OnDeckNotes();
    ASSERT_EQ(opened, std::vector<std::string>{notes});
    // The notes write the date without leading zeros, unlike the 03/07/2026 of the CSV header.
    EXPECT_EQ(ReadAll(notes), "3/7/2026");
    // An existing file is opened as it stands, not written again.
    clock.start = CTime(2026, 4, 8, 9, 0, 0);
    // The clock now stands a month later, so a rewritten file would hold another date.
    Deck().OnDeckNotes();
    EXPECT_EQ(ReadAll(notes), "3/7/2026");
    // A text file is taken when there is no rich-text one.
    std::filesystem::remove(notes);
    std::ofstream(folder.Path("home/USERS/PUBLIC/FILES/Deck1Notes.txt")) << "old";
    Deck().OnDeckNotes();
    EXPECT_EQ(opened.back(), folder.Path("home/USERS/PUBLIC/FILES/Deck1Notes.txt"));
    // Taking the text file must not leave a new rich-text file beside it, which would be chosen
    // next time.
    EXPECT_FALSE(std::filesystem::exists(notes));
}

TEST_F(DeckReportsTest, TechLogsAreFoundByDayAndPlaylistName)
{
    Deck().Playlist().m_strName = "";
    // Month and day have no leading zeros, and a playlist without a name is logged as
    // "Playlist_ply".
    EXPECT_EQ(Deck().TechLogPath(CTime(2026, 3, 6, 0, 0, 0)), folder.Path("logs/1_2026_3_6_Playlist_ply.LOG"));
    // The argument counts days back from the clock: 1 on 7 March means 6 March.
    Deck().OnOpenTechLog(1);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Error: Tech log doesn't exist.\nUse \"Open A Past Confirm Log\" to select a file."});
    std::filesystem::create_directories(folder.Path("logs"));
    std::ofstream(folder.Path("logs/1_2026_3_6_Playlist_ply.LOG")) << "log";
    Deck().OnOpenTechLog(1);
    EXPECT_EQ(opened, std::vector<std::string>{folder.Path("logs/1_2026_3_6_Playlist_ply.LOG")});
    // Confirmation logging off.
    Deck().OnOpenConfirmationLog(0);
    EXPECT_EQ(messages.back(),
              "Error: Confirmation logging is currently turned off.\nUse \"Open A Past Confirm Log\" to select a file.");
}

TEST_F(DeckReportsTest, ConfirmationLogsOfTodayAndYesterdayOpenOnlyWhenTheyExist)
{
    std::vector<std::string> days;
    hooks.ConfirmationLogPath = [&](int nDeck, const CTime& day) {
        // Notes each request, so the test can see which deck and day were asked for and that the
        // deck asked once per call.
        days.push_back(fmt::format("{} {}/{}", nDeck, day.GetMonth(), day.GetDay()));
        return folder.Path(fmt::format("Confirm/{}_{}.LOG", day.GetMonth(), day.GetDay()));
    };
    // The order matters. The files made for the last two cases stay on disk, so the cases that
    // expect no log have to run first.
    const struct
    {
        int nDaysAgo;
        bool bExists;
        std::string message; // empty: opened
    } cases[] = {
        {0, false, "Error: Confirmation log doesn't exist yet."},
        {1, false, "Error: Confirmation log doesn't exist.\nUse \"Open A Past Confirm Log\" to select a file."},
        {0, true, ""},
        {1, true, ""},
    };
    std::filesystem::create_directories(folder.Path("Confirm"));
    for (const auto& c : cases)
    {
        const std::string log = folder.Path(c.nDaysAgo == 0 ? "Confirm/3_7.LOG" : "Confirm/3_6.LOG");
        if (c.bExists)
            std::ofstream(log) << "log";
        messages.clear();
        opened.clear();
        days.clear();
        Deck().OnOpenConfirmationLog(c.nDaysAgo);
        // The hook gets the deck counted from 0 and the day already moved back: "0 3/6" for
        // yesterday.
        EXPECT_EQ(days, std::vector<std::string>{c.nDaysAgo == 0 ? "0 3/7" : "0 3/6"});
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.nDaysAgo << c.bExists;
        // A call ends in a message or in an opened log, not in both.
        EXPECT_EQ(opened, c.message.empty() ? std::vector<std::string>{log} : std::vector<std::string>{});
    }
}

TEST_F(DeckReportsTest, BreakAwayTogglesAndBlinksWhileRunning)
{
    Deck();
    // Set by hand, so the deck counts as running without playing anything.
    Deck().Playlist().m_bRunning = 1;
    Deck().OnBreakAway();
    EXPECT_EQ(Deck().Playlist().m_bStopAfterLine, 1);
    // The second argument sets the blink phase: the text shows at 200 and 600 and is blank at 400
    // and 800.
    EXPECT_EQ(Deck().StatusPaneText(3539, 200), "BREAK AWAY");
    EXPECT_EQ(Deck().StatusPaneText(3539, 400), "");
    // Twice: the deck runs on.
    Deck().OnBreakAway();
    EXPECT_EQ(Deck().Playlist().m_bStopAfterLine, 0);
    // At 200 a set flag would show its text, so the blank here means that the flag is off and not
    // that the pane is in its dark phase.
    EXPECT_EQ(Deck().StatusPaneText(3539, 200), "");
    // A jump shows its target counted from 1, blinking the same way.
    display.Select({7});
    Deck().OnJump();
    EXPECT_EQ(Deck().StatusPaneText(4225, 600), "JUMP 8");
    EXPECT_EQ(Deck().StatusPaneText(4225, 800), "");
    Deck().Playlist().m_bRunning = 0;

    // PageUp: a page above the first selected line, never above line 0.
    display.Select({30});
    Deck().OnPageUp(20);
    // A page of 20 moves the selection up 19 rows, from 30 to 11. The next page would reach -8 and
    // stops at 0.
    EXPECT_EQ(display.nSelected, 11);
    Deck().OnPageUp(20);
    EXPECT_EQ(display.nSelected, 0);
}
} // namespace

namespace
{
TEST_F(DeckReportsTest, SaveRotationAddsItsExtensionOnceAndAsksBeforeOverwriting)
{
    // The overwrite question is the question box, not the No-default warning.
    hooks.AskYesNoQuestion = hooks.AskYesNo;
    hooks.AskYesNo = nullptr;
    std::string chosenName = "Drive";
    // The name is held by reference, so changing chosenName later changes the next answer.
    hooks.ChooseAudioFile = [&](DECK_AUDIO_FILE_CHOICE& choice) {
        EXPECT_EQ(choice.strPrompt, "Please select the rotation:");
        choice.strFolder = folder.Path("");
        choice.strName = chosenName;
        return true;
    };
    Deck();
    auto pLabel = std::make_unique<CCommandLabel>();
    pLabel->m_strName = "play the following file next";
    Deck().Playlist().ReplaceLine(2, std::move(pLabel));
    Deck().OnSaveRotation();
    EXPECT_EQ(Deck().m_strRotationName, folder.Path("Drive.rpl"));
    // The label's text is written as a PlayNext mark. The deck's other lines are Skip lines and
    // add nothing to the file.
    EXPECT_EQ(ReadAll(folder.Path("Drive.rpl")), "<!--Quillaton PlayNext -->\n");

    // An upper-case extension is kept as it is; an existing file is kept unless Yes.
    chosenName = "Old.RPL";
    std::ofstream(folder.Path("Old.RPL")) << "keep";
    bAnswerYes = false;
    Deck().OnSaveRotation();
    // The list holds one question although two saves have run, so the first save, to a new file,
    // asked nothing.
    EXPECT_EQ(questions, std::vector<std::string>{"Destination File Exists\rWould You like to overwrite the existing file?"});
    EXPECT_EQ(ReadAll(folder.Path("Old.RPL")), "keep");
    bAnswerYes = true;
    Deck().OnSaveRotation();
    EXPECT_EQ(ReadAll(folder.Path("Old.RPL")), "<!--Quillaton PlayNext -->\n");
    // The extension is compared without regard to case, so ".RPL" does not get a second one.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Old.RPL.rpl")));
}
} // namespace

TEST_F(DeckReportsTest, AClickLeavingAGapInTheSelectionDeselectsEveryRow)
{
    struct Case
    {
        std::vector<int> rows;
        bool bRefused;
    };
    // One row and an unbroken run pass. A gap is refused both between two single rows and after a
    // run, as in 1, 2, 9.
    const Case cases[] = {{{4}, false}, {{4, 5, 6}, false}, {{4, 6}, true}, {{1, 2, 9}, true}};
    for (const Case& c : cases)
    {
        messages.clear();
        display.Select(c.rows);
        Deck().CheckSelectionContiguous();
        // A refusal clears the whole selection and does not cut it down to its first run.
        EXPECT_EQ(display.GetSelectedRows().empty(), c.bRefused) << c.rows.size();
        EXPECT_EQ(messages.size(), c.bRefused ? 1u : 0u);
    }
    EXPECT_EQ(messages.back(), "Selection Error: All selected items must be contiguous.");

    // A running deck under its edit lock takes the click as it is.
    Deck().Playlist().m_bRunning = 1;
    // Both flags are set here, and the same rows 4 and 6 that were refused above now stay selected
    // without a message.
    Deck().Playlist().m_bLocked = 1;
    messages.clear();
    display.Select({4, 6});
    Deck().CheckSelectionContiguous();
    EXPECT_EQ(display.GetSelectedRows(), (std::vector<int>{4, 6}));
    EXPECT_TRUE(messages.empty());
    Deck().Playlist().m_bRunning = 0;
    Deck().Playlist().m_bLocked = 0;
}
