/*
 * Runs the file transfer line on local files and against a live FTP server peer, and checks its
 * records and the dialog that keeps FTP paths in the ini file. The fixture pins the clock, so
 * names built from date and time macros are known beforehand. MakeLine gives a line the fixture's
 * playlist and services as plain pointers, so the line must not outlive the fixture. The log that
 * a line collects is then searched for the outcome and for a password that should not be there.
 */
#include "DeviceCommandTestSupport.h"

#include "commands/CCommandFileTransfer.h"
#include "core/FtpServerPeer.h"
#include "core/records/TaggedRecord.h"

#include <filesystem>
#include <fstream>

namespace
{

using LoggedFileTransfer = Logged<CCommandFileTransfer>;

// Reads in binary, so line ends are compared as stored. A missing file gives an empty string,
// which fails a comparison with expected content.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // The unnamed stream is closed at the end of the statement, so the content is on disk before a
    // line looks for it.
    std::ofstream(path, std::ios::binary) << text;
}

class FileTransferCommandTest : public DeviceCommandFixture
{
protected:
    FileTransferCommandTest()
    {
        services.Now = [] { return CTime(2019, 3, 5, 14, 7, 9); };
        playlist = MakePlaylist();
    }
    // The line is not placed in the playlist but only points to it, which is enough for Process to
    // move the deck on.
    std::unique_ptr<LoggedFileTransfer> MakeLine(int nOperation, const std::string& source,
                                                 const std::string& destination)
    {
        auto pLine = std::make_unique<LoggedFileTransfer>();
        pLine->m_nOperation = nOperation;
        pLine->m_strSource = source;
        pLine->m_strDestination = destination;
        pLine->m_pPlaylist = playlist.get();
        pLine->SetServices(&services);
        return pLine;
    }
    // Looks for "secret", which is also part of "wrong-secret", so the right and the wrong
    // password are both caught.
    bool LogHasPassword(const LoggedFileTransfer& line) const
    {
        for (const std::string& text : line.log)
            if (text.find("secret") != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<CPlaylist> playlist;
};

TEST(FileTransferPathTest, MacrosExpandAtTheGivenTime)
{
    const CTime now(2019, 3, 5, 14, 7, 9);
    // The given day is the 64th of 2019. {D-7} gives day 57, 26 February, and {D-65} goes one day
    // past 31 December to 30 December 2018. A missing or zero number of days means the day itself.
    const struct
    {
        const char* pattern;
        // User and password are added behind an FTP path as |user|password|, but a password
        // without a user is left out.
        const char* user;
        const char* password;
        const char* expected;
    } cases[] = {
        {"C:\\Logs\\{D}.txt", "", "", "C:\\Logs\\20190305.txt"},
        {"log{D-7}_{T}.csv", "", "", "log20190226_140709.csv"},
        // Across a month and a year end.
        {"{D-5}|{D-65}", "", "", "20190228|20181230"},
        // Expansion stops at the first "{D" that is not a date macro.
        {"{D+1}x{D}", "", "", "{D+1}x{D}"},
        {"{D-0}{D-}", "", "", "2019030520190305"},
        {"{d}{t}", "", "", "{d}{t}"},
        {"ftp://h/a.txt", "", "pw", "ftp://h/a.txt"},
        {"ftp://h/{T}.txt", "u", "p", "ftp://h/140709.txt|u|p|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildTransferPath(c.pattern, c.user, c.password, now), c.expected) << c.pattern;
}

TEST_F(FileTransferCommandTest, CopyToAnFtpServerNamesTheFileByTheClock)
{
    // The server's root lies in the test folder, so uploaded files can be read directly from disk.
    // The target folder is made first because the upload goes into it.
    FtpServerPeer server(folder.Dir() / "ftp");
    ASSERT_TRUE(server.IsRunning());
    std::filesystem::create_directories(server.Root() / "in");
    WriteFile(folder.Path("log.csv"), "a,b\r\n1,2\r\n");
    auto pLine = MakeLine(CCommandFileTransfer::kCopy, folder.Path("log.csv"), server.Url("/in/log{D-7}_{T}.csv"));
    pLine->m_strDestinationUser = "test";
    pLine->m_strDestinationPassword = "secret";
    EXPECT_EQ(pLine->Process(0), 1);
    EXPECT_EQ(pLine->m_bDone, 1);
    EXPECT_EQ(ReadFile(server.Root() / "in" / "log20190226_140709.csv"), "a,b\r\n1,2\r\n");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("log.csv")));
    std::string parameters;
    pLine->GetParameters(parameters, 0);
    // The description keeps the macros as typed, so it does not change with the clock, and it
    // shows neither user nor password.
    EXPECT_EQ(parameters, "Copy " + folder.Path("log.csv") + " To " + server.Url("/in/log{D-7}_{T}.csv"));

    // A Move whose upload is refused keeps its source and says so without the password.
    auto pMove = MakeLine(CCommandFileTransfer::kMove, folder.Path("log.csv"), server.Url("/in/x.csv"));
    pMove->m_strDestinationUser = "test";
    pMove->m_strDestinationPassword = "wrong-secret";
    pMove->Process(0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path("log.csv")));
    EXPECT_FALSE(std::filesystem::exists(server.Root() / "in" / "x.csv"));
    // The logged path has the form |user|password| with the password masked. The last log text is
    // printed if the check fails.
    EXPECT_TRUE(pMove->LogHas("|test|***|")) << (pMove->log.empty() ? "" : pMove->log.back());
    EXPECT_FALSE(LogHasPassword(*pMove));

    // With the right password the Move uploads, then removes the source.
    pMove->m_strDestinationPassword = "secret";
    // The same line runs a second time, so the failure of the first run must be out of the log
    // before it is searched for "failed".
    pMove->log.clear();
    pMove->Process(0);
    EXPECT_EQ(ReadFile(server.Root() / "in" / "x.csv"), "a,b\r\n1,2\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("log.csv")));
    EXPECT_FALSE(pMove->LogHas("failed"));
}

TEST_F(FileTransferCommandTest, DeleteNeedsNoDestinationWhileCopyDoes)
{
    WriteFile(folder.Path("a.txt"), "a");
    // A Copy or Move without a destination leaves the file and still moves the deck on.
    for (const int nOperation : {CCommandFileTransfer::kCopy, CCommandFileTransfer::kMove})
    {
        auto pLine = MakeLine(nOperation, folder.Path("a.txt"), "");
        // Starts at 4 to match the position passed to Process, so 5 afterwards means exactly one
        // step on.
        playlist->m_nCurrentCommand = 4;
        pLine->Process(4);
        EXPECT_EQ(pLine->m_bDone, 1) << nOperation;
        EXPECT_EQ(playlist->m_nCurrentCommand, 5) << nOperation;
        EXPECT_TRUE(std::filesystem::exists(folder.Path("a.txt"))) << nOperation;
    }

    auto pDelete = MakeLine(CCommandFileTransfer::kDelete, folder.Path("a.txt"), "");
    pDelete->Process(0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("a.txt")));
    EXPECT_FALSE(pDelete->LogHas("failed"));
}

TEST_F(FileTransferCommandTest, RecordsKeepEveryFieldAndTheOldFormatHoldsASkip)
{
    CCommandFileTransfer line;
    line.m_strSource = "ftp://h/{D}.wav";
    line.m_strSourceUser = "u";
    line.m_strSourcePassword = "p";
    line.m_strDestination = "/x/y.wav";
    line.m_nOperation = CCommandFileTransfer::kMove;
    // The destination user was never set, so the read back also covers a text that stays empty.
    RecordBuffer buffer;
    int position = 0;
    line.WriteTaggedRecord(buffer, position);
    // An item of a tag this version does not know, appended as a later version would write it.
    const int nEnd = position;
    PutTaggedWord(buffer, position, 9, 77);
    int nLength = 2;
    // The length word at offset 2 counts what follows the four byte header and has to take in the
    // added item, or a reader going by it would stop before that item.
    WriteBufferWord(buffer, nLength, static_cast<unsigned>(position - 4));
    ASSERT_GT(nEnd, 4);

    CCommandFileTransfer copy;
    int read = 4;
    copy.ReadTaggedRecord(buffer, read, CCommandFileTransfer::kType, position);
    EXPECT_EQ(copy.m_strSource, line.m_strSource);
    EXPECT_EQ(copy.m_strSourceUser, "u");
    EXPECT_EQ(copy.m_strSourcePassword, "p");
    EXPECT_EQ(copy.m_strDestination, "/x/y.wav");
    EXPECT_EQ(copy.m_strDestinationUser, "");
    EXPECT_EQ(copy.m_nOperation, CCommandFileTransfer::kMove);
    RecordBuffer again;
    int written = 0;
    copy.WriteTaggedRecord(again, written);
    again.resize(static_cast<size_t>(written));
    buffer.resize(static_cast<size_t>(position));
    EXPECT_EQ(again, buffer) << "the unknown item is written back unchanged";

    RecordBuffer old;
    int at = 0;
    // The type goes in first as a word with its low byte in front, so 10 is stored as 10, 0. Zeros
    // fill the rest because the old layout has no place for paths.
    WriteBufferWord(old, at, CCommandFileTransfer::kType);
    line.WriteOldRecord(old, at);
    ASSERT_EQ(at, 2 + CPlaylistCommand::kOldRecordSize);
    EXPECT_EQ(old[0], 10);
    EXPECT_EQ(old[1], 0);
    for (int n = 2; n < at; ++n)
        EXPECT_EQ(old[static_cast<size_t>(n)], 0);
    EXPECT_FALSE(line.FitsOldRecord()) << "a playlist with the line is saved in the tagged layout";

    // Change Command Paths: a prefix in any letter case, on both sides.
    line.m_strSource = "C:\\Audio\\a.wav";
    line.m_strDestination = "c:\\audio\\b.wav";
    // Only the prefix is exchanged: the rest of the path, "\a.wav", keeps its backslash behind the
    // new folder.
    line.ReplacePathPrefix("C:\\AUDIO", "/srv/audio");
    EXPECT_EQ(line.m_strSource, "/srv/audio\\a.wav");
    EXPECT_EQ(line.m_strDestination, "/srv/audio\\b.wav");
}

TEST_F(FileTransferCommandTest, FtpPathDialogMakesUrlsAndStoresThemOnce)
{
    for (const char* typed : {"host/dir", "/host/dir", "//host/dir", "FTP://host/dir"})
        EXPECT_EQ(CCommandFileTransferFTPPathDlg::MakeFtpUrl(typed), std::string(typed)[0] == 'F' ? typed : "ftp://host/dir")
            << typed;

    CCommandFileTransferFTPPathDlg first(&ini, {});
    EXPECT_EQ(first.m_nSelected, -1);
    first.m_side = {"host/dir", "u", "p"};
    ASSERT_TRUE(first.OnOK());
    EXPECT_EQ(ini.GetString("FTP Path List", "Path1", "", false), "ftp://host/dir");
    EXPECT_EQ(ini.GetString("FTP Path List", "Un1", "", false), "u");
    EXPECT_EQ(ini.GetString("FTP Path List", "Pw1", "", false), "p");

    // The same path in other letter case takes the same number; a new one the next.
    CCommandFileTransferFTPPathDlg second(&ini, {});
    EXPECT_EQ(second.m_nSelected, 0) << "a side without an FTP path highlights the first entry";
    // Although it matches the first entry, the new spelling, user and password replace the stored
    // ones.
    second.m_side = {"FTP://HOST/dir", "v", "q"};
    second.OnOK();
    second.m_side = {"other/x", "", ""};
    second.OnOK();
    EXPECT_EQ(ini.GetString("FTP Path List", "Path1", "", false), "FTP://HOST/dir");
    EXPECT_EQ(ini.GetString("FTP Path List", "Un1", "", false), "v");
    EXPECT_EQ(ini.GetString("FTP Path List", "Path2", "", false), "ftp://other/x");

    // The side already has an FTP path that is not in the list, so no entry is highlighted and its
    // own values stay until one is selected.
    CCommandFileTransferFTPPathDlg third(&ini, {"ftp://h/a", "w", "z"});
    ASSERT_EQ(third.m_predefined.size(), 2u);
    EXPECT_EQ(third.m_nSelected, -1);
    EXPECT_EQ(third.m_side.strUser, "w");
    // Entries count from 0 while the ini keys count from 1, so this is Path2. Its empty user
    // replaces "w" and is not skipped.
    third.SelectPredefined(1);
    EXPECT_EQ(third.m_side.strPath, "ftp://other/x");
    EXPECT_EQ(third.m_side.strUser, "");
}

TEST_F(FileTransferCommandTest, FtpPathListShowsNinetyEightAndStoresANinetyNinth)
{
    // Fills the list up to the last number that the dialog shows.
    for (int n = 1; n <= 98; ++n)
        ini.PutString("FTP Path List", "Path" + std::to_string(n), "ftp://h/" + std::to_string(n));
    CCommandFileTransferFTPPathDlg full(&ini, {});
    EXPECT_EQ(full.m_predefined.size(), 98u);
    full.m_side = {"h/new", "u", "p"};
    ASSERT_TRUE(full.OnOK());
    EXPECT_EQ(ini.GetString("FTP Path List", "Path99", "", false), "ftp://h/new");
    EXPECT_EQ(ini.GetString("FTP Path List", "Un99", "", false), "u");
    // The 99th is kept but never listed; a path equal to it takes its number again.
    CCommandFileTransferFTPPathDlg again(&ini, {});
    EXPECT_EQ(again.m_predefined.size(), 98u);
    // The search for an equal path has to cover number 99 as well, although it is not shown.
    // Otherwise this would be stored as a new Path100.
    again.m_side = {"FTP://H/NEW", "v", ""};
    ASSERT_TRUE(again.OnOK());
    EXPECT_EQ(ini.GetString("FTP Path List", "Un99", "", false), "v");
    EXPECT_EQ(ini.GetString("FTP Path List", "Path100", "", false), "");
}

} // namespace
