/*
 * Runs the deck's load, marker, audit, splice, next-line and find operations against real files in
 * the fixture's folder. The constructor points the paths there through the settings and hooks, and
 * fixes the user and computer names, so that file names and texts can be compared exactly. Load
 * tests first save a playlist with the deck's own code, then load it through a scripted file
 * dialog whose answer is chosenPath. The results are read back from disk and from the lists the
 * hooks fill.
 */
#include "DeckTestSupport.h"

#include "audio/CAudioFileHeader.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CommandTypes.h"

#include <fstream>
#include <iterator>

namespace
{

// Binary mode keeps line ends and NUL bytes as they are on disk. A file that cannot be opened
// reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the parent folder and replaces any existing content. The stream is a temporary, so the
// file is closed and complete when the statement ends.
void WriteAll(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A play line of a given file.
class FilePlayLine : public CPlaylistCommand
{
public:
    explicit FilePlayLine(std::string path) : m_strPath(std::move(path)) {}
    int Process(int) override { return 1; }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypePlayWave; }
    void GetName(std::string& text) const override { text = "Play Wave"; }
    std::shared_ptr<CAudioFileHeader> GetAudioInfo(int) override
    {
        // The deck learns the line's file from Path; the other header fields keep their defaults.
        auto pHeader = std::make_shared<CAudioFileHeader>();
        pHeader->Path = m_strPath;
        return pHeader;
    }

private:
    std::string m_strPath;
};

class DeckLineOperationsTest : public DeckFixture
{
protected:
    // The settings are written before a test body first calls Deck(), so they are there when the
    // deck is created.
    DeckLineOperationsTest()
    {
        ini.PutString("Automation Deck 1", "PlaylistLoadPath", folder.Path("load/"));
        ini.PutBool("Audit Playlist", "Audit Loads", true);
        ini.PutString("Audit Playlist", "Audit Playlist Path 0", folder.Path("audit"));
        hooks.UserFolder = [this] { return folder.Path("USERS/jo/"); };
        hooks.UserName = [] { return std::string("Jo"); };
        hooks.ComputerName = [] { return std::string("STUDIO-A"); };
        // With this hook empty, deck activity goes to a log file under ActivityLogFolder, which
        // the load test reads back.
        hooks.LogDeckActivity = nullptr;
        hooks.ActivityLogFolder = [this] { return folder.Path("logs/"); };
        // Reads the content at the moment of the call, because a load later rewrites the same
        // marker file with the deck's own text.
        hooks.ShowFile = [this](const std::string& path) { shownFiles.push_back(ReadAll(path)); };
        services.OpenFileDialog = [this](const std::string& title, const std::string&, const std::string& start,
                                         std::string& path) {
            // Recorded before path is overwritten, so the entry keeps the name the deck suggested.
            // An empty chosenPath acts as a cancel.
            dialogs.push_back(title + "|" + start + "|" + path);
            path = chosenPath;
            return !chosenPath.empty();
        };
        std::filesystem::create_directories(folder.Path("load"));
        std::filesystem::create_directories(folder.Path("logs"));
    }

    std::string chosenPath;
    std::vector<std::string> dialogs;
    std::vector<std::string> shownFiles;
};

} // namespace

TEST_F(DeckLineOperationsTest, LoadingAPlaylistWarnsOfAnotherDecksMarkerAndLeavesItsOwnTraces)
{
    dynamic_cast<CCommandLabel&>(Put(0, kTypeLabel)).m_strName = "Top";
    ASSERT_TRUE(Deck().Playlist().Save(folder.Path("load/Morning.ply")));
    // Clearing the deck means that the label found after the load must have come from the file.
    Deck().Playlist().Clear();
    // The text has 14 characters; the count of 15 takes in the terminating NUL, so this marker
    // ends in a NUL like the ones the deck writes.
    WriteAll(folder.Path("load/Morning_InUse.Txt"), std::string("Open elsewhere", 15));

    // Chosen without an extension; the load is expected to add ".ply", as the playlist name below
    // shows.
    chosenPath = folder.Path("load/Morning");
    Deck().LoadPlaylistWithDialog();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "Load Playlist|" + folder.Path("load/") + "|playlist.ply");
    EXPECT_EQ(shownFiles, std::vector<std::string>{std::string("Open elsewhere", 15)});
    EXPECT_EQ(Deck().Playlist().m_strName, "Morning.ply");
    EXPECT_EQ(Deck().Playlist().GetLine(0)->GetType(), kTypeLabel);

    const std::string marker = ReadAll(folder.Path("load/Morning_InUse.Txt"));
    // rfind with position 0 can only match at the start, which makes it a prefix test.
    EXPECT_EQ(marker.rfind("Warning: Playlist Morning.ply in path ", 0), 0u) << marker;
    EXPECT_NE(marker.find("was open by user Jo on PC STUDIO-A on 03/10/2025 00:00:00"), std::string::npos);
    ASSERT_FALSE(marker.empty());
    EXPECT_EQ(marker.back(), '\0');

    std::string log = ReadAll(folder.Path("logs/Activity-2025-Log-1.Log"));
    // Line ends are stripped so that the comparison covers the text of the one entry and not the
    // way lines are ended.
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r'))
        log.pop_back();
    EXPECT_EQ(log, "03/10/2025 00:00:00 \"Morning.ply\" Loaded");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("audit/Morning.ply/Loaded-jo-2025-03-10----00-00-00.ply")));

    // A "New Playlist" gets no marker; a modified deck asks first.
    Deck().WriteInUseWarning(folder.Path("load/New Playlist.ply"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("load/New Playlist_InUse.Txt")));
    Deck().Playlist().m_bModified = 1;
    Deck().LoadPlaylistWithDialog();
    EXPECT_EQ(questions, std::vector<std::string>{"Warning, you have not saved your changes, do you want to proceed?"});
    // Still one dialog: the question about unsaved changes was not answered with a yes, so the
    // load stopped before asking for a file.
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(DeckLineOperationsTest, MarkerNamesAndAuditFoldersKeepOnlyFileSafeCharacters)
{
    // The folder and extension are dropped and the colon and asterisk each become an underscore.
    // With true as the second argument the load folder from the settings is put in front, not the
    // "/x/" of the given path.
    EXPECT_EQ(Deck().InUseFileName("/x/Mo:rn*ing.ply", false), "Mo_rn_ing_InUse.Txt");
    EXPECT_EQ(Deck().InUseFileName("/x/Morning.ply", true), folder.Path("load/") + "Morning_InUse.Txt");
    std::filesystem::create_directories(folder.Path("sysdat"));
    Deck().Playlist().SaveToDefault();
    Deck().Playlist().m_strName = "A/B?.ply";
    Deck().BackupPlaylist("Saved", "");
    // The slash must be replaced too, or "A/B?.ply" would name a folder inside another one.
    EXPECT_TRUE(std::filesystem::exists(folder.Path("audit/A_B_.ply/Saved-jo-2025-03-10----00-00-00.ply")));
}

TEST_F(DeckLineOperationsTest, SpliceJoinsOnlyWaveFilesThatExist)
{
    WriteAll(folder.Path("a.mp3"), "mp3");
    // One line has a file that exists but is no wave file, the other names a wave file that does
    // not exist. Neither can be joined, so the splice fails and leaves no output.
    Deck().Playlist().ReplaceLine(0, std::make_unique<FilePlayLine>(folder.Path("a.mp3")));
    Deck().Playlist().ReplaceLine(1, std::make_unique<FilePlayLine>(folder.Path("missing.wav")));
    EXPECT_FALSE(Deck().SpliceAudio(folder.Path("out")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out.wav")));

    WriteAll(folder.Path("one.wav"), "RIFF-not-parsed");
    // Given without an extension, yet "one.wav" is found. As the only usable line, its bytes reach
    // the output unchanged, even though they are not a valid wave file.
    Deck().Playlist().ReplaceLine(2, std::make_unique<FilePlayLine>(folder.Path("one")));
    EXPECT_TRUE(Deck().SpliceAudio(folder.Path("out")));
    EXPECT_EQ(ReadAll(folder.Path("out.wav")), "RIFF-not-parsed");
}

TEST_F(DeckLineOperationsTest, NextLineChoiceAndFindFollowTheirRules)
{
    CPlaylist& playlist = Deck().Playlist();
    playlist.m_nCurrentCommand = 3;
    playlist.m_bLocked = 1;
    Deck().SetNextLine(8, false);
    EXPECT_EQ(playlist.m_bJump, 0) << "a locked deck ignores the choice";
    Deck().SetNextLine(3, true);
    EXPECT_EQ(playlist.m_nNextCommand, 4);
    EXPECT_EQ(playlist.m_bJump, 0);
    Deck().SetNextLine(8, true);
    EXPECT_EQ(playlist.m_nNextCommand, 8);
    EXPECT_EQ(playlist.m_bJump, 1);
    // Choosing the same line a second time cancels the jump and returns the next line to 4.
    Deck().SetNextLine(8, true);
    EXPECT_EQ(playlist.m_nNextCommand, 4);
    EXPECT_EQ(playlist.m_bJump, 0);

    dynamic_cast<CCommandLabel&>(Put(0, kTypeLabel)).m_strName = "Top of hour";
    dynamic_cast<CCommandLabel&>(Put(5, kTypeLabel)).m_strName = "top of hour";
    Deck().m_strFindText = "TOP OF";
    // Row 0 matches as well, since case is ignored, so landing on 5 proves that the selected row
    // itself is passed over.
    display.nSelected = 0;
    Deck().FindText();
    EXPECT_EQ(display.nSelected, 5) << "the search starts after the selected row";
    Deck().m_bFindUp = true;
    Deck().FindText();
    EXPECT_EQ(display.nSelected, 0);
}

TEST_F(DeckLineOperationsTest, AFailedLoadKeepsThePlaylistItsMarkerAndTheTitlesExtraName)
{
    dynamic_cast<CCommandLabel&>(Put(0, kTypeLabel)).m_strName = "Top";
    ASSERT_TRUE(Deck().Playlist().Save(folder.Path("load/Morning.ply")));
    chosenPath = folder.Path("load/Morning");
    Deck().LoadPlaylistWithDialog();
    ASSERT_TRUE(std::filesystem::exists(folder.Path("load/Morning_InUse.Txt")));
    // Set after the good load, so a failed load that cleared it would be noticed.
    Deck().m_strRotationName = "Drive";

    // No such file is saved, so the load fails after the dialog has been accepted, not through a
    // cancel.
    chosenPath = folder.Path("load/Missing");
    Deck().LoadPlaylistWithDialog();
    EXPECT_EQ(messages, std::vector<std::string>{"Load Playlist: Unable to load playlist " +
                                                 folder.Path("load/Missing.ply") + "."});
    EXPECT_EQ(Deck().Playlist().m_strName, "Morning.ply");
    EXPECT_EQ(Deck().Playlist().GetLine(0)->GetType(), kTypeLabel);
    EXPECT_EQ(Deck().m_strRotationName, "Drive");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("load/Morning_InUse.Txt"))) << "the deck still holds it";
}
