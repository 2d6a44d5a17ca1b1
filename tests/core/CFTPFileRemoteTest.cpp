/*
 * Runs CFTPFile against a real FTP server process-side peer that each test starts on its own
 * folder. Files are opened, listed, copied, renamed, removed and locked through URLs that carry
 * user and password. Results are checked in three places: the return values, the files below the
 * server's root, and the server's log, where counting USER lines shows how many logons took place.
 * Logged-on connections are pooled across CFTPFile objects, so the order of opens and closes
 * within a test decides those counts.
 */
#include "core/files/CFTPFile.h"

#include "FtpServerPeer.h"
#include "support/RefusedPort.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace
{
class CFTPFileRemoteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep runs that overlap in separate folders.
        m_dir = fs::temp_directory_path() / ("ftpremote_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir / "temp");
        // Pointing TEMP at a private folder lets TempFiles count just the copies made by this
        // test. An empty saved value stands for a variable that was not set.
        m_oldTemp = std::getenv("TEMP") ? std::getenv("TEMP") : "";
        ::setenv("TEMP", (m_dir / "temp").c_str(), 1);
        StartServer();
    }
    void StartServer(const FtpServerOptions& options = {})
    {
        // Stops the running server before the next one starts; assigning directly would build the
        // new one while the old one still runs.
        m_server.reset();
        m_server = std::make_unique<FtpServerPeer>(m_dir, options);
        ASSERT_TRUE(m_server->IsRunning()) << "the FTP server of tests/peers did not start";
    }
    void TearDown() override
    {
        // The log has to be printed before the server object is destroyed.
        if (HasFailure() && m_server)
            std::cerr << "FTP server log:\n" << m_server->Log();
        m_server.reset();
        if (m_oldTemp.empty())
            ::unsetenv("TEMP");
        else
            ::setenv("TEMP", m_oldTemp.c_str(), 1);
        fs::remove_all(m_dir);
    }

    // A URL carrying the test user's credentials.
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const
    {
        // Credentials travel in the path as "/|user|password|" followed by the path proper, which
        // begins with its own slash.
        return m_server->Url("/|test|secret|" + path, host);
    }
    void Put(const std::string& path, const std::string& content) const
    {
        // The leading slash is cut off because joining an absolute path with operator/ would
        // replace the server's root.
        fs::create_directories((m_server->Root() / path.substr(1)).parent_path());
        std::ofstream(m_server->Root() / path.substr(1), std::ios::binary) << content;
    }
    std::string OnServer(const std::string& path) const
    {
        // A missing file reads as an empty string, the same as an empty one, so tests for absence
        // use fs::exists.
        std::ifstream in(m_server->Root() / path.substr(1), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t TempFiles() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir / "temp"), fs::directory_iterator()));
    }

    fs::path m_dir;
    std::string m_oldTemp;
    std::unique_ptr<FtpServerPeer> m_server;
};
} // namespace

TEST_F(CFTPFileRemoteTest, WrittenFileReachesTheServerAndReadsBackTheSame)
{
    // The s suffix keeps the bytes behind the embedded zero, which a plain C string would lose.
    const std::string bytes = "line one\r\nline two\n\0binary\xff"s;
    fs::create_directories(m_server->Root() / "dir");
    CFTPFile writer;
    ASSERT_TRUE(writer.Open(Url("/dir/a.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    writer.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    // The content is compared on the server only after this close, whose result has to report
    // success.
    EXPECT_TRUE(writer.CloseWithResult());
    EXPECT_EQ(OnServer("/dir/a.txt"), bytes);

    CFTPFile reader;
    ASSERT_TRUE(reader.Open(Url("/dir/a.txt"), CFile::modeRead | CFile::typeBinary));
    std::string got(100, '\0');
    got.resize(reader.Read(got.data(), static_cast<unsigned>(got.size())));
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(TempFiles(), 1u) << "the download copy lives while the file is open";
    reader.Close();
    EXPECT_EQ(TempFiles(), 0u) << "and is removed at close";

    EXPECT_GE(m_server->CountInLog("<- USER test"), 1);
    EXPECT_EQ(m_server->CountInLog("secret"), 0) << "the password never shows in the server's log";
    CFTPFile missing;
    EXPECT_FALSE(missing.Open(Url("/dir/none.txt"), CFile::modeRead));
    EXPECT_FALSE(missing.Open("http://127.0.0.1/a.txt", CFile::modeRead)) << "only FTP is remote";
}

TEST_F(CFTPFileRemoteTest, PooledConnectionsAreReusedByHostUserAndPassword)
{
    // The log counts add up over the whole test, so each expected number includes the logons of
    // the blocks before.
    Put("/a.txt", "A");
    Put("/b.txt", "B");
    {
        CFTPFile first, second;
        ASSERT_TRUE(first.Open(Url("/a.txt"), CFile::modeRead));
        first.Close();
        ASSERT_TRUE(second.Open(Url("/b.txt"), CFile::modeRead));
        second.Close();
    }
    EXPECT_EQ(m_server->CountInLog("<- USER test"), 1) << "one after the other: one logon";
    EXPECT_EQ(m_server->CountInLog("<- PASS"), 1);
    {
        CFTPFile first, second, third;
        ASSERT_TRUE(first.Open(Url("/a.txt"), CFile::modeRead));
        ASSERT_TRUE(second.Open(Url("/b.txt"), CFile::modeRead));
        // The idle connection of the first block serves one file and the other needs a new logon:
        // 1 + 1 = 2.
        EXPECT_EQ(m_server->CountInLog("<- USER test"), 2) << "two open at once hold two connections";
        first.Close();
        second.Close();
        ASSERT_TRUE(third.Open(Url("/a.txt"), CFile::modeRead));
        third.Close();
    }
    EXPECT_EQ(m_server->CountInLog("<- USER test"), 2) << "an idle connection is taken again";
    CFTPFile stranger;
    // A logon as the same user is idle in the pool at this point. Matching on host and user alone
    // would hand it out and the open would succeed.
    EXPECT_FALSE(stranger.Open(m_server->Url("/|test|wrong|/a.txt"), CFile::modeRead))
        << "another password never shares a connection";
}

TEST_F(CFTPFileRemoteTest, ListingsYieldFilesOnlyWithTheirSizes)
{
    Put("/dir/one.txt", "12345");
    Put("/dir/two.wav", "1");
    fs::create_directories(m_server->Root() / "dir/sub");
    CFTPFile file;
    std::vector<std::string> names;
    // An empty name ends the listing. The subfolder must not appear as one of the names.
    for (std::string name = file.FindFirst(Url("/dir")); !name.empty(); name = file.FindNext())
    {
        names.push_back(name);
        EXPECT_EQ(file.GetFoundLength(), name == "one.txt" ? 5u : 1u);
    }
    // Sorting makes the comparison independent of the order in which the server lists files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.txt", "two.wav"}));

    EXPECT_TRUE(file.FileExists(Url("/dir/one.txt")));
    EXPECT_FALSE(file.FileExists(Url("/dir/none.txt")));
    EXPECT_EQ(file.GetFileSize(Url("/dir/one.txt")), 5u);
    // A missing file has size 0, just like an empty one, so only FileExists can tell them apart.
    EXPECT_EQ(file.GetFileSize(Url("/dir/none.txt")), 0u);
}

TEST_F(CFTPFileRemoteTest, RemoveDeletesAndCountsOnlyWhatIsSeenGone)
{
    Put("/dir/a.txt", "A");
    CFTPFile file;
    EXPECT_EQ(file.Remove(Url("/dir/a.txt")), 0);
    EXPECT_EQ(m_server->CountInLog("<- DELE /dir/a.txt"), 1);
    EXPECT_FALSE(fs::exists(m_server->Root() / "dir/a.txt"));
    EXPECT_EQ(file.Remove(Url("/dir/a.txt")), 0) << "a file that is not there is removed";

    // Built by hand, because the server's own Url would lead to the running server instead of a
    // port that refuses connections.
    const std::string unreachable =
        "ftp://127.0.0.1:" + std::to_string(RefusedPort()) + "/|test|secret|/dir/a.txt";
    EXPECT_EQ(file.Remove(unreachable), -1) << "a server that cannot be asked proves nothing";
}

TEST_F(CFTPFileRemoteTest, FoldersRenamesAndCopiesOnTheServer)
{
    CFTPFile file;
    // The trailing slash makes z a folder to create as well, not a file name to be left off.
    EXPECT_EQ(file.CreateDirectoryPath(Url("/x/y/z/")), 0);
    EXPECT_TRUE(fs::is_directory(m_server->Root() / "x/y/z"));
    EXPECT_EQ(file.CreateDirectory(Url("/x/y/z")), -1) << "it exists";

    const std::string local = (m_dir / "local.txt").string();
    std::ofstream(local, std::ios::binary) << "from here";
    CFTPFile destination;
    // The copies cover local to server, server to server and server to local, with the same
    // destination object used again each time.
    EXPECT_TRUE(file.CopyFile(local, Url("/x/copy.txt"), destination, false, false));
    EXPECT_EQ(OnServer("/x/copy.txt"), "from here");
    EXPECT_TRUE(file.CopyFile(Url("/x/copy.txt"), Url("/x/y/second.txt"), destination, false, false));
    EXPECT_EQ(OnServer("/x/y/second.txt"), "from here");
    EXPECT_TRUE(file.CopyFile(Url("/x/y/second.txt"), (m_dir / "back.txt").string(), destination, false, false));
    EXPECT_FALSE(file.CopyFile(Url("/x/none.txt"), Url("/x/y/third.txt"), destination, false, false));
    EXPECT_FALSE(fs::exists(m_server->Root() / "x/y/third.txt")) << "a failed download sends nothing";

    EXPECT_EQ(file.Rename(Url("/x/copy.txt"), Url("/x/renamed.txt")), 0);
    EXPECT_EQ(OnServer("/x/renamed.txt"), "from here");
    // The first rename took the source away, so the second one has nothing to rename.
    EXPECT_EQ(file.Rename(Url("/x/copy.txt"), Url("/x/again.txt")), -1);
    EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(CFTPFileRemoteTest, LineBreaksInUserPasswordOrPathAreRefused)
{
    Put("/keep.txt", "kept");
    // FTP commands end at a line break, so text after one would reach the server as a command of
    // its own. The last entry does the same with a zero byte, kept in the string by the s suffix.
    const std::string injected[] = {
        m_server->Url("/|test\r\nDELE /keep.txt|secret|/keep.txt"),
        m_server->Url("/|test|secret\r\nDELE /keep.txt|/keep.txt"),
        Url("/keep.txt\r\nDELE /keep.txt"),
        Url("/keep.txt\nDELE /keep.txt"),
        Url("/keep.txt\0DELE /keep.txt"s),
    };
    for (const std::string& path : injected)
    {
        CFTPFile file;
        EXPECT_FALSE(file.Open(path, CFile::modeRead)) << path;
        EXPECT_TRUE(file.FindFirst(path).empty()) << path;
        EXPECT_EQ(file.CreateDirectory(path), -1) << path;
        file.Remove(path);
    }
    EXPECT_EQ(OnServer("/keep.txt"), "kept");
    // The log must hold no DELE at all, which also covers the Remove calls whose results are not
    // looked at.
    EXPECT_EQ(m_server->CountInLog("DELE"), 0);
}

TEST_F(CFTPFileRemoteTest, RemoteFolderLockExcludesAnotherProcess)
{
    fs::create_directories(m_server->Root() / "shared");
    CFTPFile holder;
    ASSERT_TRUE(holder.LockDirectory(Url("/shared/index.dat"), 3600, 0, 0));
    EXPECT_TRUE(holder.LockDirectory(Url("/shared/index.dat"), 3600, 0, 0)) << "re-taking one's own lock";
    // The child talks to the server as "localhost", so it never touches the connections it
    // inherited from this process.
    const auto tryInChild = [&] {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // Exit code 1 means the child got the lock and 0 that it was refused. _exit skips
            // destructors and exit handlers, so the child does not run the fixture's cleanup on
            // the parent's server and folder.
            CFTPFile other;
            ::_exit(other.LockDirectory(Url("/shared/index.dat", "localhost"), 3600, 0, 0) ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // -1 stands for a child that did not end normally and matches neither expected value.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(tryInChild(), 0);
    holder.UnlockDirectory(Url("/shared/index.dat"));
    EXPECT_EQ(tryInChild(), 1);
    // The second child took the lock and ended without releasing it, so the lock still stands in
    // its name.
    EXPECT_FALSE(holder.LockDirectory(Url("/shared/index.dat"), 3600, 0, 0)) << "now the other process holds it";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_server->Root() / "shared"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"$LockDir.dat"}) << "no temporaries left on the server";
}

TEST_F(CFTPFileRemoteTest, TextLinesAreStoredAsWrittenAndReadBackOnce)
{
    // The options need a fresh server, so the one from SetUp is replaced before any file is
    // stored.
    StartServer({.bKeepLineEnds = true});
    CFTPFile writer;
    ASSERT_TRUE(writer.Open(Url("/text.ini"), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    // Text mode turns each "\n" into CR LF on the way out, and ReadString gives the lines back
    // without their ends.
    writer.WriteString("alpha\nbeta gamma\n");
    EXPECT_TRUE(writer.CloseWithResult());
    EXPECT_EQ(OnServer("/text.ini"), "alpha\r\nbeta gamma\r\n");

    CFTPFile reader;
    ASSERT_TRUE(reader.Open(Url("/text.ini"), CFile::modeRead | CFile::typeText));
    std::vector<std::string> lines;
    // ReadString must report the end right after the second line; an extra empty line from the
    // final line break would show in the comparison.
    for (std::string line; reader.ReadString(line);)
        lines.push_back(line);
    reader.Close();
    EXPECT_EQ(lines, (std::vector<std::string>{"alpha", "beta gamma"}));

    // A text copy (the settings backup) keeps the bytes too, both ways.
    const std::string local = (m_dir / "settings.ini").string();
    // Written in binary so that the local file holds exactly these CR LF pairs. The text copy must
    // not expand them a second time to CR CR LF.
    std::ofstream(local, std::ios::binary) << "[Section]\r\nKey=1\r\n";
    CFTPFile copier, destination;
    EXPECT_TRUE(copier.CopyFile(local, Url("/copy.ini"), destination, true, false));
    EXPECT_EQ(OnServer("/copy.ini"), "[Section]\r\nKey=1\r\n");
    EXPECT_TRUE(copier.CopyFile(Url("/copy.ini"), (m_dir / "back.ini").string(), destination, true, false));
    std::ifstream back(m_dir / "back.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "[Section]\r\nKey=1\r\n");
}

TEST_F(CFTPFileRemoteTest, LogonClosedByTheServerWhileIdleIsOpenedAgainOnce)
{
    StartServer({.idleTimeoutSeconds = 2});
    Put("/a.txt", "A");
    CFTPFile first;
    ASSERT_TRUE(first.Open(Url("/a.txt"), CFile::modeRead));
    first.Close();
    // Waiting for the server's own message makes sure the pooled connection is already dead when
    // the next open picks it up.
    ASSERT_TRUE(m_server->WaitForLog("421 Control connection timed out"));

    CFTPFile reader;
    ASSERT_TRUE(reader.Open(Url("/a.txt"), CFile::modeRead)) << "the first operation after the drop";
    char byte = 0;
    EXPECT_EQ(reader.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'A');
    reader.Close();
    CFTPFile writer;
    ASSERT_TRUE(writer.Open(Url("/b.txt"), CFile::modeCreate | CFile::modeWrite));
    writer.Write("B", 1);
    EXPECT_TRUE(writer.CloseWithResult());
    EXPECT_EQ(OnServer("/b.txt"), "B");
    // One logon came before the drop and one from the reader's open; the writer then uses the
    // reader's connection again.
    EXPECT_EQ(m_server->CountInLog("<- USER test"), 2) << "one new logon after the drop";
}

TEST_F(CFTPFileRemoteTest, RefusedLogonIsTriedOnlyOnce)
{
    Put("/a.txt", "A");
    fs::create_directories(m_server->Root() / "shared");
    const std::string local = (m_dir / "local.txt").string();
    std::ofstream(local, std::ios::binary) << "L";
    const auto refused = [&](const std::string& path) { return m_server->Url("/|test|wrong|" + path); };
    // Each entry runs one kind of operation with a wrong password. The loop below counts logons
    // around it, so an operation that retried, or logged on once per step, would show more than
    // one.
    const std::vector<std::pair<std::string, std::function<void(CFTPFile&)>>> operations = {
        {"open",
         [&](CFTPFile& file) {
             CFileException error;
             EXPECT_FALSE(file.Open(refused("/a.txt"), CFile::modeRead, &error));
             EXPECT_EQ(error.m_cause, CFileException::accessDenied) << "the login error";
             // The error carries a file name for display, which must not contain the password from
             // the URL.
             EXPECT_EQ(error.m_strFileName.find("wrong"), std::string::npos) << error.m_strFileName;
         }},
        {"remove", [&](CFTPFile& file) { EXPECT_EQ(file.Remove(refused("/a.txt")), -1); }},
        {"folder chain", [&](CFTPFile& file) { file.CreateDirectoryPath(refused("/x/y/z/")); }},
        {"lock", [&](CFTPFile& file) { EXPECT_FALSE(file.LockDirectory(refused("/shared/i.dat"), 3600, 0, 0)); }},
        {"copy up",
         [&](CFTPFile& file) {
             CFTPFile destination;
             EXPECT_FALSE(file.CopyFile(local, refused("/copy.txt"), destination, false, false));
         }},
    };
    for (const auto& [name, operation] : operations)
    {
        // The log keeps growing across operations, so only the difference belongs to this one.
        const int before = m_server->CountInLog("<- USER test");
        CFTPFile file;
        operation(file);
        EXPECT_EQ(m_server->CountInLog("<- USER test") - before, 1) << name;
    }
    EXPECT_EQ(OnServer("/a.txt"), "A");
    EXPECT_FALSE(fs::exists(m_server->Root() / "x"));
    EXPECT_EQ(m_server->CountInLog("wrong"), 0) << "the password never shows in the server's log";
}
