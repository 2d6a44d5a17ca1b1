/*
 * Checks how an in folder and a destination line are chosen for a capture send. The first tests
 * drive the picker directly: they write a dbcapture.ini and DBFolder.dat lists under a temporary
 * home, call Open, and read back the entries, the resolved folder and the line Accept returns.
 * Later tests go through the Qt dialog, then through the two functions that run it for a caller.
 * Those two run the dialog through a global hook, which each test sets before the call and clears
 * afterwards, because it holds references to the test's locals.
 */
#include "library/CaptureAliasPicker.h"
#include "library/ui/CDBCaptureAliasSelectDlg.h"

#include "support/TestFolder.h"
#include "shell/app/CQVApp.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/deck/IDeckLogImport.h"
#include "core/settings/CIniCache.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Gives each test its own home folder and settings cache, so that a remembered choice from one
// test can't steer the next.
class CaptureAliasPickerTest : public ::testing::Test
{
protected:
    void SetUp() override { settings.m_strDefaultFile = home.Path("user.ini"); }

    // Tests append relative names straight to this string, so it has to end in a separator.
    std::string Home() const { return home.Path(""); }
    std::string Ini() const { return home.Path("dbcapture/") + "dbcapture.ini"; }
    // The folder must end in a slash, because the file name is appended to it directly. Missing
    // parent folders are created first.
    void WriteDat(const std::string& folder, const std::string& text)
    {
        std::filesystem::create_directories(folder);
        TestFolder::Write(folder + "DBFolder.dat", text);
    }

    // Declared before settings and therefore destroyed after it, so the folder outlives the cache
    // that points into it.
    TestFolder home;
    CIniCache settings;
};

// The in paths offered and remembered, and where the destination list comes from.
TEST_F(CaptureAliasPickerTest, InPathsComeFromTheCaptureSettingsWithTheirFallbacks)
{
    // One settings layout and what the picker makes of it. Entry 0 is the New Files Path, or empty
    // text when none is set, and In0, In1 and so on follow from entry 1. The stored value is the
    // index minus one: entry 2 is stored as 1, and the New Files Path as -1.
    struct Case
    {
        const char* name;
        const char* ini; // "" for no file; @ stands for the test's home folder
        int remembered;  // -99: none stored
        std::vector<std::string> entries;
        int index;
        const char* inPath; // relative to home
        const char* datFolder;
        int stored;
    };
    // The empty entry 0 can't be chosen, so a remembered -1 without a New Files Path moves to
    // index 1 and is stored as 0. A remembered 7 with one In entry would be index 8 and falls back
    // the same way. With no settings at all the index is still 1, and the in path becomes
    // dbcapture/In/. In the last case the in path stays nolist/ although its destinations come
    // from the common folder.
    const std::vector<Case> cases = {
        {"no capture settings", "", -99, {""}, 1, "dbcapture/In/", "dbcapture/In/DBCapture/", 0},
        {"new files path first", "[DBCapture]\nNew Files Path=@drop\n[MoveFiles]\nIn0=@a\nName_0=Alpha\n", -99,
         {"@drop", "Alpha"}, 0, "drop/", "drop/DBCapture/", -1},
        {"a gap ends the list", "[MoveFiles]\nIn0=@a\nIn2=@c\n", -99, {"", "In0"}, 1, "a/", "a/DBCapture/", 0},
        {"remembered entry", "[DBCapture]\nNew Files Path=@drop\n[MoveFiles]\nIn0=@a\nName_0=A\nIn1=@b\nName_1=B\n", 1,
         {"@drop", "A", "B"}, 2, "b/", "b/DBCapture/", 1},
        {"remembered below the first entry", "[MoveFiles]\nIn0=@a\nName_0=A\n", -1, {"", "A"}, 1, "a/", "a/DBCapture/",
         0},
        {"remembered entry that is gone", "[MoveFiles]\nIn0=@a\nName_0=A\n", 7, {"", "A"}, 1, "a/", "a/DBCapture/", 0},
        {"in path without its list", "[MoveFiles]\nIn0=@nolist\nName_0=A\n", -99, {"", "A"}, 1, "nolist/",
         "dbcapture/In/DBCapture/", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both the files and the cached values must go between cases, or one case's stored index
        // would be the next one's remembered entry.
        std::filesystem::remove_all(home.Dir());
        std::filesystem::create_directories(home.Dir());
        settings.RemoveAll();
        auto fill = [&](std::string text) {
            // Replaces each marker in turn until none is left. The home path must not contain the
            // marker character itself, or the search would keep finding it.
            for (size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, Home());
            return text;
        };
        // Empty text means that no file is written, which is a different case from an empty file.
        if (*c.ini)
            TestFolder::Write(Ini(), fill(c.ini));
        if (c.remembered != -99)
            settings.PutInt("DBCapture", "InPathToUse", c.remembered);
        // Each list holds one line naming its own folder, so the line Accept returns tells which
        // file was read. The nolist folder gets none, and the list in dbcapture/ is there to show
        // that the nearer ones win over it.
        for (const char* folder : {"drop/DBCapture/", "a/DBCapture/", "b/DBCapture/", "dbcapture/In/DBCapture/",
                                   "dbcapture/"})
            WriteDat(Home() + folder, std::string("Dest;") + folder + "\n");

        CaptureAliasPicker picker(settings, Home());
        picker.Open();
        std::vector<std::string> entries;
        for (const std::string& entry : c.entries)
            entries.push_back(fill(entry));
        EXPECT_EQ(picker.InPathEntries(), entries);
        EXPECT_EQ(picker.InPathIndex(), c.index);
        EXPECT_EQ(picker.InPath(), Home() + c.inPath);
        EXPECT_EQ(picker.DestinationFile(), Home() + c.datFolder + "DBFolder.dat");
        EXPECT_EQ(picker.Accept(), std::string("Dest;") + c.datFolder);
        // The default is a value the picker doesn't store, so a missing write would show up as
        // -99.
        EXPECT_EQ(settings.GetInt("DBCapture", "InPathToUse", -99, false), c.stored);
        // The default passed is false, so true shows that the picker stored the setting itself.
        EXPECT_TRUE(settings.GetBool("DBCapture", "AllowMultiSendLists", false, false));
    }
}

// In0 has no Name_0, so its key serves as the display name and is also saved as the name. Name_1
// exists and is used as it stands.
TEST_F(CaptureAliasPickerTest, MissingDisplayNamesAreWrittenBackToTheCaptureSettings)
{
    TestFolder::Write(Ini(), "[MoveFiles]\nIn0=" + Home() + "a\nIn1=" + Home() + "b\nName_1=Bee\n");
    CaptureAliasPicker picker(settings, Home());
    picker.Open();
    EXPECT_EQ(picker.InPathEntries(), (std::vector<std::string>{"", "In0", "Bee"}));
    // Flushing and then emptying the cache makes the reads below come from the file, which proves
    // the name reached the disk and In1 survived the rewrite.
    settings.FlushAll();
    settings.RemoveAll();
    EXPECT_EQ(settings.GetStringFromFile("MoveFiles", "Name_0", "", Ini(), false), "In0");
    EXPECT_EQ(settings.GetStringFromFile("MoveFiles", "In1", "", Ini(), false), Home() + "b");
}

TEST_F(CaptureAliasPickerTest, DestinationListSkipsIgnoredLinesAndKeepsWholeLines)
{
    // Covers the line rules: CRLF and LF endings, an empty line, comments with and without a
    // leading space, and a lower-case z that hides a line where an upper-case Z doesn't.
    WriteDat(Home() + "dbcapture/",
             "NEWS;Local;Desk\r\n\r\n ;indented\n;comment\nzHidden;x\nNoSemicolon\nSPORT;\nZed;kept\n");
    CaptureAliasPicker picker(settings, Home());
    picker.Open();
    // Without a settings file the in path is dbcapture/In/, which has no list here, so the one
    // directly in dbcapture/ is the last fallback.
    EXPECT_EQ(picker.DestinationLines(),
              (std::vector<std::string>{"NEWS;Local;Desk", "NoSemicolon", "SPORT;", "Zed;kept"}));
    // A name is the text before the first semicolon. A line with no semicolon stays in the list
    // with an empty name, which keeps both vectors at the same indexes.
    EXPECT_EQ(picker.DestinationNames(), (std::vector<std::string>{"NEWS", "", "SPORT", "Zed"}));
    EXPECT_EQ(picker.DestinationIndex(), 0);
    EXPECT_EQ(picker.Accept(), "NEWS;Local;Desk");
    picker.SelectDestination(2);
    EXPECT_EQ(picker.Accept(), "SPORT;");

    // With no list anywhere nothing is offered and OK gives no destination.
    std::filesystem::remove(Home() + "dbcapture/DBFolder.dat");
    // Selecting an in path loads its list again, which is how the picker notices that the file is
    // gone.
    picker.SelectInPath(0);
    EXPECT_TRUE(picker.DestinationLines().empty());
    EXPECT_EQ(picker.Accept(), "");
}

// The deck values are, in order, whether the deck is open, its name, its source path, its in
// folder and its alias.
TEST_F(CaptureAliasPickerTest, DeckCopyTakesTheDecksInPathAliasAndSource)
{
    TestFolder::Write(Ini(), "[MoveFiles]\nIn0=" + Home() + "a\nName_0=A\nIn1=" + Home() + "b\nName_1=B\n");
    WriteDat(Home() + "a/DBCapture/", "ONE;1\n");
    WriteDat(Home() + "b/DBCapture/", "TWO;2\nTHREE;3\n");
    CaptureAliasPicker picker(settings, Home());
    picker.Open();
    // A deck that isn't open is refused, and the picker keeps its selection: index 1, the folder
    // a/.
    EXPECT_FALSE(picker.CopyFromDeck({false, "x", "src", Home() + "b/", "THREE"}));
    EXPECT_EQ(picker.InPathIndex(), 1);
    EXPECT_EQ(picker.InPath(), Home() + "a/");
    // A deck stores the folder it last chose, which no entry's text (a display name) equals: the
    // folder's own destinations are offered all the same.
    ASSERT_TRUE(picker.CopyFromDeck({true, "x", "/src/log.txt", Home() + "b/", "THREE"}));
    EXPECT_EQ(picker.InPath(), Home() + "b/");
    EXPECT_EQ(picker.DestinationFile(), Home() + "b/DBCapture/DBFolder.dat");
    // The deck stores just the alias THREE. The picker finds the line with that name and returns
    // it whole.
    EXPECT_EQ(picker.Accept(), "THREE;3");
    EXPECT_EQ(picker.m_strSourcePath, "/src/log.txt");
    // Without a separator, and for a folder that is not in the list at all.
    WriteDat(Home() + "other/DBCapture/", "FOUR;4\n");
    ASSERT_TRUE(picker.CopyFromDeck({true, "x", "", Home() + "other", "FOUR"}));
    // The missing separator is added, so the folder compares and concatenates like those from the
    // settings.
    EXPECT_EQ(picker.InPath(), Home() + "other/");
    EXPECT_EQ(picker.Accept(), "FOUR;4");
    // Decks are numbered from 1 by their position in the vector, and a closed one shows a question
    // mark in place of its name.
    EXPECT_EQ(CaptureAliasPicker::DeckNames({{true, "Morning", "", "", ""}, {}}),
              (std::vector<std::string>{"Automation Deck 1 - Morning", "Automation Deck 2 - ?"}));
}

TEST_F(CaptureAliasPickerTest, WindowChoosesInPathAndDestination)
{
    TestFolder::Write(Ini(), "[DBCapture]\nNew Files Path=" + Home() + "drop\n[MoveFiles]\nIn0=" + Home() +
                                 "a\nName_0=Alpha\n");
    WriteDat(Home() + "drop/DBCapture/", "NEWS;n\n");
    WriteDat(Home() + "a/DBCapture/", "ONE;1\nTWO;2\n");
    {
        CDBCaptureAliasSelectDlg dialog(settings, Home());
        dialog.m_strCaptionPrefix = "Web";
        // The caption prefix is set after construction and still reaches the title, so such fields
        // must be filled before show. Showing is also needed for the checks below, as isVisible is
        // false for the children of a hidden window.
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Web - Select Alias");
        EXPECT_FALSE(dialog.DeckCombo()->isVisible());
        EXPECT_FALSE(dialog.SourcePathEdit()->isVisible());
        EXPECT_TRUE(dialog.InPathCombo()->isVisible());
        ASSERT_EQ(dialog.InPathCombo()->count(), 2);
        EXPECT_EQ(dialog.DestinationList()->item(0)->text(), "NEWS");
        // Changing the combo loads the destinations of a/, so the list goes from one row to two
        // before a row is picked.
        dialog.InPathCombo()->setCurrentIndex(1);
        ASSERT_EQ(dialog.DestinationList()->count(), 2);
        dialog.DestinationList()->setCurrentRow(1);
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_strInPath, Home() + "a/");
        EXPECT_EQ(dialog.m_strDestination, "TWO;2");
    }
    // The in path chosen is offered first next time; with the selector switched off it is used as is.
    settings.PutBool("DBCapture", "AllowMultiSendLists", false);
    CDBCaptureAliasSelectDlg dialog(settings, Home());
    dialog.m_bShowDeckCopy = true;
    dialog.m_nDeckIndex = 0;
    dialog.m_decks = {{true, "Morning", "/logs/day.txt", Home() + "a/", "ONE"}};
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Text File Header");
    EXPECT_FALSE(dialog.InPathCombo()->isVisible());
    EXPECT_TRUE(dialog.DeckCombo()->isVisible());
    EXPECT_EQ(dialog.DeckCombo()->itemText(0), "Automation Deck 1 - Morning");
    EXPECT_EQ(dialog.SourcePathEdit()->text(), "/logs/day.txt");
    EXPECT_EQ(dialog.DestinationList()->currentRow(), 0);
    // The copy from the deck preselected ONE. A row picked afterwards replaces that alias, while
    // the deck's source path is kept.
    dialog.DestinationList()->setCurrentRow(1);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strDestination, "TWO;2");
    EXPECT_EQ(dialog.m_strSourcePath, "/logs/day.txt");
}

// A deck's web-log import offers the other decks' last choices as the decks store them: the
// in folder chosen then, which the copy restores with its destinations.
TEST_F(CaptureAliasPickerTest, TheWebImportCopiesAnOpenDecksStoredFolderAndAlias)
{
    TestFolder::Write(Ini(), "[MoveFiles]\nIn0=" + Home() + "a\nName_0=A\nIn1=" + Home() + "b\nName_1=B\n");
    WriteDat(Home() + "a/DBCapture/", "ONE;1\n");
    WriteDat(Home() + "b/DBCapture/", "TWO;2\nTHREE;3\n");
    // The services hold plain pointers to this array and to the settings, so both are declared
    // ahead of the deck view and outlive it.
    std::array<bool, kPlaylistCommandTypeCount> skip{};
    AUTOMATION_SERVICES services;
    services.pCommandsToSkip = &skip;
    services.pSettings = &settings;
    CMallowbyView open(services, DECK_HOOKS(), 0);
    open.Playlist().m_strName = "Morning";
    open.m_strWebImportSourcePath = "/carts/";
    open.m_strWebImportInPath = Home() + "b/";
    open.m_strWebImportAlias = "THREE";

    std::vector<std::string> deckNames;
    int nDeckAfterCopy = -1;
    // Runs inside ChooseWebLogAlias in place of the modal loop, and its return value serves as the
    // dialog's result. OnOK has to come before the return, since it fills the fields the caller
    // reads.
    CaptureAliasRunHook() = [&](CDBCaptureAliasSelectDlg& dialog) {
        dialog.show();
        for (int n = 0; n < dialog.DeckCombo()->count(); ++n)
            deckNames.push_back(dialog.DeckCombo()->itemText(n).toStdString());
        EXPECT_EQ(dialog.windowTitle(), "Web - (Requires Zarnel option) - Select Alias");
        dialog.DeckCombo()->setCurrentIndex(0);
        // Choosing deck 0 copies its values and then puts the combo back on the asking deck, so
        // the index read here is 1 and not 0.
        nDeckAfterCopy = dialog.DeckCombo()->currentIndex();
        dialog.OnOK();
        return IDOK;
    };
    WEB_LOG_ALIAS_CHOICE choice;
    // The second deck asks; the first is open, the second has no window.
    EXPECT_TRUE(ChooseWebLogAlias(nullptr, settings, Home(), 1, {&open, nullptr}, choice));
    CaptureAliasRunHook() = nullptr;
    EXPECT_EQ(deckNames, (std::vector<std::string>{"Automation Deck 1 - Morning", "Automation Deck 2 - ?"}));
    EXPECT_EQ(nDeckAfterCopy, 1);
    EXPECT_EQ(choice.strInPath, Home() + "b/");
    EXPECT_EQ(choice.strAlias, "THREE;3");
    EXPECT_EQ(choice.strSourcePath, "/carts/");
}

// The program's picker reads the station's home folder and the user's settings, and Cancel gives
// the caller nothing.
TEST_F(CaptureAliasPickerTest, ProgramPickerUsesTheStationHomeFolder)
{
    char savedHome[sizeof theApp.m_stationConfig.szHomeFolder];
    // The home folder is global program state, so it is saved here and put back at the end. The
    // checks in between are all EXPECT, which don't leave the test early, so the restore is
    // reached after a failed check too.
    std::memcpy(savedHome, theApp.m_stationConfig.szHomeFolder, sizeof savedHome);
    std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof savedHome, "%s", Home().c_str());
    TestFolder::Write(Ini(), "[DBCapture]\nNew Files Path=" + Home() + "drop\n");
    WriteDat(Home() + "drop/DBCapture/", "NEWS;Local;\nSPORT;Desk;\n");
    std::string title;
    CaptureAliasRunHook() = [&](CDBCaptureAliasSelectDlg& dialog) {
        dialog.show();
        title = dialog.windowTitle().toStdString();
        dialog.DestinationList()->setCurrentRow(1);
        dialog.OnOK();
        return IDOK;
    };
    std::string inPath, line;
    EXPECT_TRUE(ChooseCaptureAliasForProgram(nullptr, inPath, line));
    EXPECT_EQ(title, "Text File Header");
    EXPECT_EQ(inPath, Home() + "drop/");
    EXPECT_EQ(line, "SPORT;Desk;");

    CaptureAliasRunHook() = [](CDBCaptureAliasSelectDlg&) { return IDCANCEL; };
    // Emptied so that the line from the accepted run can't pass for a result of the cancelled one.
    inPath.clear();
    line.clear();
    EXPECT_FALSE(ChooseCaptureAliasForProgram(nullptr, inPath, line));
    EXPECT_EQ(line, "");
    CaptureAliasRunHook() = nullptr;
    std::memcpy(theApp.m_stationConfig.szHomeFolder, savedHome, sizeof savedHome);
}
} // namespace
