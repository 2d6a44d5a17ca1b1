/*
 * Exercises the commands that load playlists, on a temporary folder that stands in for the system
 * data and home folders. Playlist files are written to the shared folder, a Load line is placed on
 * the deck and stepped, and the deck's lines, name, running state and log are checked afterwards.
 * Further tests cover the date macros in file names, the check for names that leave the shared
 * folder, and the editors of Load and Hot Load, whose messages are collected instead of shown.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandHotLoad.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CommandTypes.h"

#include <filesystem>

namespace
{

class LoadCommandsTest : public PlaylistFixture
{
protected:
    // Two kinds of message end up in the same list: those sent through ShowMessage are stored as
    // "caption: text", those from a dialog's own message box as the text alone. Expected strings
    // have to match the route taken. RunEditor applies fillEditor and then confirms the dialog.
    LoadCommandsTest()
    {
        services.SysdatFolder = [this] { return folder.Path("sysdat/"); };
        services.HomeFolder = [this] { return folder.Path("home/"); };
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        services.RunEditor = [this](CCommandDlg& dialog) {
            dialog.MessageBox = [this](const std::string& text, const std::string&) { messages.push_back(text); };
            if (fillEditor)
                fillEditor(dialog);
            return dialog.OnOK();
        };
        shared = folder.Path("home/USERS/PUBLIC/FILES/");
    }

    // A playlist file in the shared folder whose first line is a comment.
    void WritePlaylist(const std::string& name, const std::string& firstLine)
    {
        // Uses a playlist of its own, so the deck under test is not touched. The assertion on Save
        // ends only this helper when it fails; the calling test goes on.
        CPlaylist source(services);
        source.ReplaceLine(0, CreatePlaylistCommand(kTypeComment));
        static_cast<CCommandComment&>(*source.GetLine(0)).m_strText = firstLine;
        ASSERT_EQ(source.Save(shared + name), 1);
    }

    CCommandLoad& PutLoad(int nLine, const std::string& name)
    {
        auto& line = static_cast<CCommandLoad&>(Put(nLine, kTypeLoad));
        line.m_strName = name;
        return line;
    }

    // The line as its parameters are displayed; for a comment line that is the comment's text,
    // which tells one loaded playlist from another.
    std::string Text(int nLine)
    {
        std::string text;
        Playlist().GetLine(nLine)->GetParameters(text, nLine);
        return text;
    }

    // Ends with a slash, so a file name can be appended directly.
    std::string shared;
    std::vector<std::string> messages;
    std::function<void(CCommandDlg&)> fillEditor;
};

// From 2:00 on the macros name the following day: 1:59 on March 15 still gives the 15th, 2:00
// gives the 16th. !DATE expands to month, day and four-digit year. !YYYY has to be recognised
// ahead of !YY, or "!YYYY!YY" would leave stray letters instead of giving "202525".
TEST_F(LoadCommandsTest, DateMacrosNameTheNextDaysFileFromTwoOClock)
{
    const struct
    {
        CTime now;
        const char* name;
        const char* expected;
    } cases[] = {
        {CTime(2025, 12, 31, 23, 0, 0), "AUTO_!DATE.ply", "AUTO_01012026.ply"},
        // One date for every macro: never next year's file with today's month and day.
        {CTime(2025, 12, 31, 1, 30, 0), "AUTO_!DATE.ply", "AUTO_12312025.ply"},
        {CTime(2025, 3, 15, 1, 59, 0), "AUTO_!DATE.ply", "AUTO_03152025.ply"},
        {CTime(2025, 3, 15, 2, 0, 0), "!YY-!MM-!DD", "25-03-16"},
        {CTime(2025, 3, 15, 12, 0, 0), "!YYYY!YY", "202525"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCommandLoad::ExpandDateMacros(c.name, c.now), c.expected) << c.name;
}

TEST_F(LoadCommandsTest, LoadAndStartRunsTheDatedPlaylistFromItsFirstLine)
{
    WritePlaylist("AUTO_01012026.ply", "new year");
    clock.now = CTime(2025, 12, 31, 23, 0, 0);
    AttachView();
    PutLoad(7, "AUTO_!DATE.ply");
    Playlist().m_nCurrentCommand = 7;
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 1);
    EXPECT_EQ(Playlist().m_bRunning, 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    EXPECT_EQ(Text(0), "new year");
    EXPECT_EQ(Playlist().m_strName, "AUTO_01012026.ply");
    EXPECT_GT(view.nTitleUpdates, 0);

    // The deck's play-state writer puts the new default file in place, off the deck's thread.
    Playlist().WaitForPlayState();
    // A second playlist reads the default file back from disk, so the check does not lean on what
    // the deck holds in memory.
    CPlaylist restarted(services);
    ASSERT_EQ(restarted.Load(folder.Path("sysdat/$PLAY30.DAT"), false, nullptr), 1);
    std::string text;
    restarted.GetLine(0)->GetParameters(text, 0);
    EXPECT_EQ(text, "new year") << "the default file holds the new playlist";
}

TEST_F(LoadCommandsTest, AMissingPlaylistLeavesAStoppedEmptyDeck)
{
    AttachView();
    PutLoad(3, "Nowhere.ply");
    Playlist().m_nCurrentCommand = 3;
    Playlist().Start();
    Playlist().Step();
    EXPECT_EQ(Playlist().m_bRunning, 0);
    EXPECT_EQ(Playlist().m_strName, "New Playlist");
    EXPECT_EQ(Playlist().GetLine(3)->GetType(), kTypeSkip);
    // The log entry has to carry the full path that was tried, not just the name on the line.
    bool bTraced = false;
    for (const std::string& line : view.LogLines())
        bTraced |= line.find("Error trying to Load playlist " + shared + "Nowhere.ply.") != std::string::npos;
    EXPECT_TRUE(bTraced);
}

TEST_F(LoadCommandsTest, ALoadOfItsOwnPlaylistRestartsItAtTheTop)
{
    PutLoad(3, "Self.ply");
    static_cast<CCommandComment&>(Put(0, kTypeComment)).m_strText = "top";
    ASSERT_EQ(Playlist().Save(shared + "Self.ply"), 1);
    Playlist().m_nCurrentCommand = 3;
    Playlist().Start();
    EXPECT_EQ(Playlist().Step(), 1);
    EXPECT_EQ(Playlist().m_bRunning, 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    EXPECT_EQ(Text(0), "top");
    EXPECT_EQ(Playlist().GetLine(3)->GetType(), kTypeLoad);
}

TEST_F(LoadCommandsTest, ANameLeavingTheSharedFolderIsTraced)
{
    // Subfolders are accepted. Names are rejected when they climb out with "..", with either kind
    // of slash, or when they are absolute by a leading slash or a drive letter.
    // "Shows\..\..\x.ply" goes down one level and up two, so it ends outside.
    EXPECT_TRUE(CCommandLoad::StaysInFolder("Morning.ply"));
    EXPECT_TRUE(CCommandLoad::StaysInFolder("Shows/Morning.ply"));
    EXPECT_FALSE(CCommandLoad::StaysInFolder("../Morning.ply"));
    EXPECT_FALSE(CCommandLoad::StaysInFolder("Shows\\..\\..\\x.ply"));
    EXPECT_FALSE(CCommandLoad::StaysInFolder("/etc/x.ply"));
    EXPECT_FALSE(CCommandLoad::StaysInFolder("W:\\x.ply"));

    // The check only adds a log entry; it does not block the load.
    AttachView();
    WritePlaylist("../outside.ply", "outside");
    PutLoad(0, "../outside.ply");
    Playlist().Start();
    Playlist().Step();
    EXPECT_EQ(Text(0), "outside") << "loaded all the same";
    Playlist().m_strName = "New Playlist"; // the log the trace went to
    bool bTraced = false;
    for (const std::string& line : view.LogLines())
        bTraced |= line.find("lies outside the shared files folder") != std::string::npos;
    EXPECT_TRUE(bTraced);
}

TEST_F(LoadCommandsTest, TheEditorStoresTheChosenNameWithItsExtension)
{
    auto& line = PutLoad(0, "Playlist");
    std::vector<std::string> asked;
    // The path parameter works both ways: it comes in holding the line's current name and goes out
    // holding the choice. The choice here lacks an extension, so the editor has to add ".ply", and
    // it drops the folder from the stored name.
    services.OpenFileDialog = [&asked](const std::string& title, const std::string& filter,
                                       const std::string& folder, std::string& path) {
        asked = {title, filter, folder, path};
        path = folder + "Morning";
        return true;
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"Load Playlist", "Play List Files (*.ply)|*.ply||", shared, "Playlist"}));
    EXPECT_EQ(line.m_strName, "Morning.ply");
    // A new Load command starts with the last name chosen, which is kept in a static.
    EXPECT_EQ(CCommandLoad().m_strName, "Morning.ply");
    ASSERT_EQ(messages.size(), 1u);
    // A search backwards from position 0 can match only at the start, so this is a prefix test.
    // The missing file brings a warning, yet Edit still returned 1 and kept the name.
    EXPECT_EQ(messages[0].rfind("Playlist Doesn't Exist: This playlist has a LOAD AND START command that loads a\n"
                                "playlist \"Morning.ply\" WHICH DOES NOT EXIST.",
                                0),
              0u);

    // An upper-case extension counts as present, so no second ".ply" is added, and since the file
    // exists no warning appears.
    WritePlaylist("Evening.PLY", "x");
    messages.clear();
    services.OpenFileDialog = [](const std::string&, const std::string&, const std::string& folder,
                                 std::string& path) {
        path = folder + "Evening.PLY";
        return true;
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_strName, "Evening.PLY");
    EXPECT_TRUE(messages.empty());
    // Restores the static default name for the tests that follow.
    CCommandLoad::s_strDefaultName = "Playlist";
}

TEST_F(LoadCommandsTest, HotLoadProposesTheLineNumberAndKeepsIdsUnique)
{
    AttachView();
    auto& other = static_cast<CCommandHotLoad&>(Put(2, kTypeHotLoad));
    other.m_nId = 7;
    auto& line = static_cast<CCommandHotLoad&>(Put(12, kTypeHotLoad));
    // -1 marks a Hot Load that has no ID yet; its editor then proposes the line number as
    // displayed, 12 + 1 = 13.
    EXPECT_EQ(line.m_nId, -1);
    std::vector<std::string> proposed;
    fillEditor = [&proposed](CCommandDlg& dialog) {
        auto& hotLoad = static_cast<CCommandHotLoadDlg&>(dialog);
        proposed.push_back(hotLoad.m_strId);
        hotLoad.m_strId = "7";
    };
    int nLine = 12;
    EXPECT_EQ(line.Edit(&nLine), 0);
    EXPECT_EQ(proposed, std::vector<std::string>{"13"});
    EXPECT_EQ(messages, std::vector<std::string>{"This ID MUST be unique.\nPlease select a different ID."});
    // The refused "7" is not stored, but the proposed 13 stays on the line even though the edit
    // failed.
    EXPECT_EQ(line.m_nId, 13);

    // Covers text with no digits, a number followed by a letter, a lone sign, and a value too
    // large for a 32-bit integer. Each must be refused with the same message and not be read in
    // part, such as "8x" as 8.
    for (const char* text : {"abc", "", "8x", " ", "-", "99999999999"})
    {
        CCommandHotLoadDlg dialog(8, {});
        std::vector<std::string> refusals;
        dialog.MessageBox = [&refusals](const std::string& message, const std::string&) { refusals.push_back(message); };
        dialog.m_strId = text;
        EXPECT_FALSE(dialog.OnOK()) << '"' << text << '"';
        EXPECT_EQ(refusals, std::vector<std::string>{"Please enter an integer between 0 and 9999."}) << text;
    }

    fillEditor = [](CCommandDlg& dialog) { static_cast<CCommandHotLoadDlg&>(dialog).m_strId = "8"; };
    EXPECT_EQ(line.Edit(&nLine), 1);
    EXPECT_EQ(line.m_nId, 8);

    // When the deck reaches a Hot Load it passes straight on to the next line and writes no log
    // entry for it.
    Playlist().m_nCurrentCommand = 12;
    Playlist().Start();
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 13);
    for (const std::string& logLine : view.LogLines())
        EXPECT_EQ(logLine.find("Hot Load"), std::string::npos);
}

} // namespace
