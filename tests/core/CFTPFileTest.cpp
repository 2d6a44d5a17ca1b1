/*
 * Checks CFTPFile without a server. The first tests call its path helpers on plain strings, and
 * the rest work on real files in a scratch folder that a fixture creates and removes around each
 * test. Those go through opening, line and block reading, writing at a position, lookup regardless
 * of case and slash, and rename, copy, listing and temporary names. The last ones fork child
 * processes, because a folder lock can only be shown to exclude others from a separate process.
 */
#include "core/files/CFTPFile.h"

#include "platform/PathMap.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace
{
// Gives each test an empty folder of its own. Files are prepared and inspected through the
// standard library, so a fault in CFTPFile cannot hide itself by writing and reading back the same
// wrong bytes.
class CFTPFileLocalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name together keep test programs that run side by side out of
        // each other's folders.
        m_dir = fs::temp_directory_path() / ("ftpfile_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_base = m_dir.string() + "/";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Make(const std::string& relative, const std::string& content) const
    {
        fs::create_directories((m_dir / relative).parent_path());
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // the path is returned. An existing file of that name is replaced.
        std::ofstream(m_dir / relative, std::ios::binary) << content;
        return m_base + relative;
    }
    std::string Contents(const std::string& relative) const
    {
        std::ifstream in(m_dir / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Opens path with a CFTPFile of its own and collects lines until ReadString returns false. The
    // open is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::vector<std::string> Lines(const std::string& path)
    {
        CFTPFile file;
        EXPECT_TRUE(file.Open(path, CFile::modeRead | CFile::typeText));
        std::vector<std::string> lines;
        for (std::string line; file.ReadString(line);)
            lines.push_back(line);
        return lines;
    }

    fs::path m_dir;
    // The same folder as m_dir, as a string that ends in a slash, so tests can append names in
    // whatever spelling they want to try.
    std::string m_base;
};
} // namespace

TEST(CFTPFilePaths, RemoteAndCredentialForms)
{
    const struct
    {
        const char* path;
        bool remote;
    } kinds[] = {
        {"C:\\Audio\\a.wav", false}, {"C:/Audio/a.wav", false},   {"ftp://host/a.txt", true},
        {"http://host/a", true},     {"www.host.com/a:b", false}, {"/home/x/notes:1.txt", false},
        {"ab:", false},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(CFTPFile::IsRemotePath(k.path), k.remote) << k.path;
    EXPECT_EQ(CFTPFile::NormalizeSlashes("C:\\a\\b/c"), "C:/a/b/c");
    EXPECT_EQ(CFTPFile::NormalizeSlashes("ftp:\\\\h\\x"), "ftp://h/x");

    // The block |id|password| is cut out and the text on both sides is joined with nothing in
    // between, so dir|u|p|a.txt becomes dira.txt. Three bars are needed: with one or two the call
    // fails and the path stays as it was. No bar at all is valid and yields empty credentials.
    const struct
    {
        std::string path;
        bool ok;
        std::string result, id, password;
    } credentials[] = {
        {"ftp://h/|test|secret|/dir/a.txt", true, "ftp://h/dir/a.txt", "test", "secret"},
        {"ftp://h/dir|u|p|a.txt", true, "ftp://h/dira.txt", "u", "p"},
        {"ftp://h/dir/|u|p|a.txt", true, "ftp://h/dir/a.txt", "u", "p"},
        {"C:\\dir|u|p|\\a.txt", true, "C:/dir/a.txt", "u", "p"},
        {"ftp://h/a.txt", true, "ftp://h/a.txt", "", ""},
        {"ftp://h/|test|secret", false, "ftp://h/|test|secret", "", ""},
        {"ftp://h/|test", false, "ftp://h/|test", "", ""},
    };
    for (const auto& c : credentials)
    {
        // Both outputs start as "old", so the row without credentials proves that they are emptied
        // and not just left alone.
        std::string path = c.path, id = "old", password = "old", error;
        EXPECT_EQ(CFTPFile::ParseCredentialPath(path, id, password, &error), c.ok) << c.path;
        EXPECT_EQ(path, c.result);
        if (c.ok)
        {
            EXPECT_EQ(id, c.id);
            EXPECT_EQ(password, c.password);
        }
        else
        {
            EXPECT_NE(error.find("Improperly formatted path:"), std::string::npos);
            EXPECT_EQ(error.find("secret"), std::string::npos) << "the password must not show: " << error;
        }
    }
    EXPECT_EQ(CFTPFile::MaskCredentials("ftp://h/|test|secret|/a"), "ftp://h/|test|***|/a");

    CFTPFile file;
    // SetCredentialsFromPath differs here from ParseCredentialPath, which empties its outputs when
    // the path names no one: a user set earlier must survive a plain path.
    file.m_strUser = "kept";
    std::string plain = "ftp://h/a.txt";
    EXPECT_TRUE(file.SetCredentialsFromPath(plain));
    EXPECT_EQ(file.m_strUser, "kept") << "no id leaves the user as it was";
    std::string withId = "ftp://h/|me|pw|a.txt";
    EXPECT_TRUE(file.SetCredentialsFromPath(withId));
    EXPECT_EQ(file.m_strUser, "me");
    EXPECT_EQ(file.m_strPassword, "pw");
}

TEST(CFTPFilePaths, SplitPathParts)
{
    // The folder comes back without its last separator and the extension without its dot. Only the
    // last dot of the name counts, so name.tar.gz gives name.tar and gz, and the dot in the folder
    // b.c is ignored.
    const struct
    {
        const char* path;
        const char* folder;
        const char* title;
        const char* extension;
    } cases[] = {
        {"C:\\Audio\\Spot.wav", "C:\\Audio", "Spot", "wav"},
        {"/a/b.c/name", "/a/b.c", "name", ""},
        {"name.tar.gz", "", "name.tar", "gz"},
        {"ftp://h/x/file.txt", "ftp://h/x", "file", "txt"},
    };
    for (const auto& c : cases)
    {
        std::string folder, title, extension;
        CFTPFile::SplitPathParts(c.path, &folder, &title, &extension);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(title, c.title) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST_F(CFTPFileLocalTest, LineEndsAsTheStationWritesThem)
{
    // Carriage returns next to a line feed belong to the line end, whether they come before or
    // after it. In x\r\n\r\ny the second line feed still ends a line of its own, so the empty line
    // between x and y is not swallowed.
    const struct
    {
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"abc\r\r\ndef\n", {"abc", "def"}},
        {"a\n\rb\n\rc", {"a", "b", "c"}},
        {"x\r\n\r\ny", {"x", "", "y"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(Make("lines.txt", c.content)), c.lines) << c.content;
}

TEST_F(CFTPFileLocalTest, EveryByteComesBackWhateverTheReadSizes)
{
    std::string content(200000, '\0');
    // i * 7 alone would repeat after 256 bytes. The added i / 251 makes such blocks differ: byte 0
    // is 0, while byte 256 is 1792 + 1, which is 1 after the cast. A block delivered twice or
    // skipped therefore shows.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 251);
    const std::string path = Make("big.bin", content);
    // Apart from 1, none of these sizes divides 200000, so the last read has to come back short;
    // with 70000 only 60000 bytes are left for the third read.
    for (const unsigned size : {1u, 1023u, 1024u, 5001u, 70000u})
    {
        CFTPFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::typeBinary));
        std::string got;
        std::vector<char> buffer(size);
        for (unsigned n; (n = file.Read(buffer.data(), size)) > 0;)
            got.append(buffer.data(), n);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both 200000-byte strings.
        EXPECT_TRUE(got == content) << "read size " << size;
        EXPECT_EQ(file.GetReadPosition(), static_cast<int64_t>(content.size()));
    }
}

TEST_F(CFTPFileLocalTest, WritesLandAtTheLogicalPosition)
{
    // The first line ends at byte 4. TWO\n is written as TWO\r\n, five bytes at 4 to 8, which
    // covers two\n and the t of three. The position is then 9, the next line reads hree, and the
    // file keeps its 14 bytes.
    const std::string path = Make("w.txt", "one\ntwo\nthree\n");
    CFTPFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeReadWrite));
    std::string line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(file.GetReadPosition(), 4);
    file.WriteString("TWO\n");
    EXPECT_EQ(file.SeekBuffered(0, CFile::current), 9u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "hree");
    EXPECT_EQ(file.SeekToEnd(), 14u);
    file.SeekToBegin();
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "one");
    file.Close();
    EXPECT_EQ(Contents("w.txt"), "one\nTWO\r\nhree\n");
}

TEST_F(CFTPFileLocalTest, APositionedWriteIsSeenByTheNextReadAndKeepsThePosition)
{
    const std::string path = Make("w.bin", "0123456789abcdef");
    CFTPFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeReadWrite | CFile::typeBinary));
    char bytes[4] = {};
    ASSERT_EQ(file.Read(bytes, 4), 4u); // small reads fill the read-ahead
    // Bytes 4 to 7 may already sit in the read-ahead. WriteAt has to discard or update them, or
    // the next read would return 4567, and it must leave the logical position at 4.
    file.WriteAt(4, "WXYZ", 4);
    EXPECT_EQ(file.GetReadPosition(), 4);
    ASSERT_EQ(file.Read(bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "WXYZ") << "no stale read-ahead";
    file.Close();
    EXPECT_EQ(Contents("w.bin"), "0123WXYZ89abcdef");
}

TEST_F(CFTPFileLocalTest, BackslashesAndWrongCaseFindTheExistingFile)
{
    Make("Station/Logs/Today.TXT", "line\n");
    // Differs from the file on disk in the case of each part and in its separators, so a plain
    // open on a case-sensitive file system would not find it.
    std::string windowsForm = m_base + "station\\LOGS\\today.txt";
    EXPECT_EQ(Lines(windowsForm), std::vector<std::string>{"line"});
    CFTPFile file;
    EXPECT_TRUE(file.FileExists(windowsForm));
    // A folder counts as existing, also with a separator at its end, and a wildcard counts when
    // some file matches it regardless of case: *.txt finds Today.TXT.
    EXPECT_TRUE(file.FileExists(m_base + "STATION\\logs\\"));
    EXPECT_TRUE(file.FileExists(m_base + "station\\logs\\*.txt"));
    EXPECT_FALSE(file.FileExists(m_base + "station\\logs\\*.wav"));
    EXPECT_EQ(file.GetFileSize(m_base + "STATION/logs/TODAY.txt"), 5u);
}

TEST_F(CFTPFileLocalTest, RemoveRenameAndCopy)
{
    CFTPFile file;
    const std::string a = Make("a.txt", "A"), b = Make("b.txt", "B");
    EXPECT_EQ(file.Remove(m_base + "missing.txt"), 0) << "what is gone counts as removed";
    EXPECT_EQ(file.Rename(a, b), -1) << "an existing name is not replaced";
    EXPECT_EQ(Contents("b.txt"), "B");
    // The source is found despite its case. The refused rename above must have left a.txt in place
    // for this to succeed.
    EXPECT_EQ(file.Rename(m_base + "A.TXT", m_base + "c.txt"), 0);
    EXPECT_EQ(Contents("c.txt"), "A");
    // A lookup that ignores case finds the source itself under the new name. That match must not
    // count as an existing target, or a name could never change its case.
    EXPECT_EQ(file.Rename(m_base + "c.txt", m_base + "C.txt"), 0) << "a change of case only";
    EXPECT_TRUE(fs::exists(m_dir / "C.txt"));

    CFTPFile other;
    // The two copies onto b.txt differ in the last argument: true refuses an existing target and
    // leaves its content, false overwrites it.
    EXPECT_FALSE(file.CopyFile(m_base + "C.txt", b, other, false, true));
    EXPECT_EQ(Contents("b.txt"), "B");
    EXPECT_TRUE(file.CopyFile(m_base + "c.TXT", b, other, false, false));
    EXPECT_EQ(Contents("b.txt"), "A");
    EXPECT_EQ(file.Remove(b), 0);
    EXPECT_FALSE(fs::exists(m_dir / "b.txt"));
}

TEST_F(CFTPFileLocalTest, FoldersAreMadeAndListingsYieldFilesOnly)
{
    CFTPFile file;
    const std::string chain = m_base + "one\\two\\three\\";
    // CreateDirectoryPath makes each missing level and accepts a chain that exists.
    // CreateDirectory makes one folder and returns -1 if it is there already.
    EXPECT_EQ(file.CreateDirectoryPath(chain), 0);
    EXPECT_TRUE(fs::is_directory(m_dir / "one/two/three"));
    EXPECT_EQ(file.CreateDirectoryPath(chain), 0) << "an existing chain is no error";
    EXPECT_EQ(file.CreateDirectory(m_base + "four"), 0);
    EXPECT_EQ(file.CreateDirectory(m_base + "four"), -1);

    Make("one/x.wav", "12345");
    Make("one/y.WAV", "1");
    std::vector<std::string> names;
    // An empty name ends the listing. The folder one also holds two, which matches the pattern but
    // must not be returned.
    for (std::string name = file.FindFirst(m_base + "ONE\\*.*"); !name.empty(); name = file.FindNext())
    {
        names.push_back(name);
        // GetFoundLength refers to the entry returned last, so it has to be asked before the next
        // FindNext.
        if (name == "x.wav")
        {
            EXPECT_EQ(file.GetFoundLength(), 5u);
        }
    }
    file.FindClose();
    EXPECT_EQ(names, (std::vector<std::string>{"x.wav", "y.WAV"}));
    EXPECT_TRUE(file.FindFirst(m_base + "one/two").empty()) << "a folder is not a file";
}

TEST_F(CFTPFileLocalTest, FolderChainOnAnUnmappedDriveCreatesTheDriveFolderToo)
{
    // The home folder is set through a free function and outlives this CFTPFile, so it is set
    // again below before the fixture deletes the folder. With no mapping for c:, the path ends up
    // under Drive_C in that home.
    SetDriveMapHome(m_base);
    CFTPFile file;
    EXPECT_EQ(file.CreateDirectoryPath("c:\\lists\\daily\\"), 0);
    SetDriveMapHome("");
    EXPECT_TRUE(fs::is_directory(m_dir / "Drive_C/lists/daily"));
}

TEST_F(CFTPFileLocalTest, TemporaryNamesAreFreshAndNeverRepeat)
{
    CFTPFile file;
    // MakeTempName rewrites its argument: the folder part stays and a file name such as x.dat is
    // replaced. The slash at the end of sub/ makes it the folder to use.
    std::string first = m_base + "x.dat", second = m_base + "sub/";
    fs::create_directories(m_dir / "sub");
    ASSERT_TRUE(file.MakeTempName(first));
    ASSERT_TRUE(file.MakeTempName(second));
    EXPECT_EQ(first.rfind(m_base + "ZZQVTemp", 0), 0u) << first;
    EXPECT_EQ(second.rfind(m_base + "sub/ZZQVTemp", 0), 0u) << second;
    // Only the parts from ZZQVTemp on are compared, since the full paths differ by their folder
    // anyway.
    EXPECT_NE(first.substr(first.find("ZZQVTemp")), second.substr(second.find("ZZQVTemp")));
    EXPECT_TRUE(fs::exists(first)) << "the name is taken when it is made";

    // A name that another workstation holds already is skipped.
    std::string probe = m_base;
    ASSERT_TRUE(file.MakeTempName(probe));
    // Skips the eight characters of ZZQVTemp to reach the number. The name expected next is one
    // higher and wraps at 10000, so 9999 is followed by 0. Occupying that name beforehand forces
    // the next call past it.
    const int next = std::stoi(probe.substr(probe.find("ZZQVTemp") + 8)) + 1;
    Make("ZZQVTemp" + std::to_string(next % 10000), "theirs");
    std::string third = m_base;
    ASSERT_TRUE(file.MakeTempName(third));
    EXPECT_NE(third, m_base + "ZZQVTemp" + std::to_string(next % 10000));
    EXPECT_EQ(Contents("ZZQVTemp" + std::to_string(next % 10000)), "theirs");

    // Credentials at the end of the path are carried over behind the new name; |id|pw| is seven
    // characters long. With two bars the block is malformed and no name is made.
    std::string credentials = m_base + "|id|pw|";
    ASSERT_TRUE(file.MakeTempName(credentials));
    EXPECT_EQ(credentials.substr(credentials.size() - 7), "|id|pw|");
    std::string malformed = m_base + "|id|";
    EXPECT_FALSE(file.MakeTempName(malformed));
}

TEST_F(CFTPFileLocalTest, ArchiveAttributeOfLocalFiles)
{
    // A newly made local file reports the attribute as set until it is cleared. For an ftp path it
    // reads as set and cannot be cleared.
    const std::string path = Make("a.wav", "x");
    CFTPFile file;
    EXPECT_TRUE(file.IsArchiveSet(path));
    EXPECT_TRUE(file.SetFileStatus(path, false));
    EXPECT_FALSE(file.IsArchiveSet(path));
    EXPECT_TRUE(file.SetFileStatus(path, true));
    EXPECT_TRUE(file.IsArchiveSet(path));
    EXPECT_TRUE(file.IsArchiveSet("ftp://h/a.wav"));
    EXPECT_FALSE(file.SetFileStatus("ftp://h/a.wav", false));
}

namespace
{
// Runs body in a child process and returns its exit status.
template <typename Body>
int InChild(Body body)
{
    // The child leaves through _exit, so it neither returns into the test nor runs the fixture's
    // TearDown, which would delete the folder under the parent. A child killed by a signal gives
    // -1, which cannot pass for the 0 or 1 that the bodies return.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST_F(CFTPFileLocalTest, FolderLockExcludesOtherProcessesUntilReleased)
{
    // The path only tells which folder to lock; index.dat itself is never created, as the count of
    // zero entries at the end confirms.
    const std::string file = m_base + "index.dat";
    CFTPFile holder;
    ASSERT_TRUE(holder.LockDirectory(file, 3600, 0, 0));
    EXPECT_TRUE(holder.LockDirectory(file, 3600, 0, 0)) << "re-taking one's own lock";
    // Returns 1 if a fresh object gets the lock. Its destruction does not release the lock, which
    // is why the third child is refused although the second has ended.
    const auto tryLock = [&] {
        CFTPFile other;
        return other.LockDirectory(file, 3600, 0, 0) ? 1 : 0;
    };
    EXPECT_EQ(InChild(tryLock), 0) << "another process is kept out";
    holder.UnlockDirectory(file);
    EXPECT_EQ(InChild(tryLock), 1) << "and gets the lock once it is released";
    EXPECT_EQ(InChild(tryLock), 0) << "the lock that process left behind is still held";
    // The lock file is the one entry expected to remain, so it is removed before the rest are
    // counted.
    fs::remove(m_dir / "$LockDir.dat");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 0) << "no temporaries left";
}

TEST_F(CFTPFileLocalTest, OfProcessesRacingForAFreeLockExactlyOneWins)
{
    const std::string file = m_base + "index.dat";
    constexpr int kRacers = 8;
    // The pipe is the starting signal. A read on it returns only when no process holds the write
    // end any more, so each child closes its own copy first; otherwise the race would never start.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> racers;
    for (int i = 0; i < kRacers; ++i)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            char byte;
            ::close(go[1]);
            (void)!::read(go[0], &byte, 1); // all start together when the pipe closes
            CFTPFile racer;
            ::_exit(racer.LockDirectory(file, 3600, 0, 0) ? 1 : 0);
        }
        racers.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    // By now the parent has closed the last write end, after all the forks, which released the
    // racers. Each exits with 1 if it got the lock, so the sum of the exit codes is the number of
    // winners.
    int winners = 0;
    for (const pid_t pid : racers)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        winners += WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
    EXPECT_EQ(winners, 1);
}

TEST_F(CFTPFileLocalTest, StaleOrUnreadableLocksAreTakenOver)
{
    const std::string file = m_base + "index.dat";
    Make("$LockDir.dat", "ab"); // too short to name a holder
    CFTPFile file1;
    EXPECT_TRUE(file1.LockDirectory(file, 3600, 0, 0));
    // The age limit comes from the process that wants the lock, not from the one that holds it: a
    // limit of 0 takes over a lock whose holder is still running.
    const int status = InChild([&] {
        CFTPFile other;
        // Everything older than 0 seconds is stale.
        return other.LockDirectory(file, 0, 0, 0) ? 1 : 0;
    });
    EXPECT_EQ(status, 1);
}
