/*
 * Checks how changes held in the cache are merged into INI files on disk. A write-back takes the
 * lines the file has at that moment, replaces the values changed in the cache, adds new keys to
 * their sections, and keeps comments, repeated keys and keys from other writers. Further tests
 * cover permissions, the backup and lock files, a write that fails, and the timed flush, which
 * runs on a clock the fixture controls. Most tests put a value, alter the file or the conditions
 * around it, flush, and compare the whole text, which is written with CRLF line ends.
 */
#include "core/settings/CIniCache.h"

#include "support/FileSizeLimit.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
class IniWriteBack : public ::testing::Test
{
protected:
    std::string Flushed()
    {
        ini.FlushAll();
        return TestFolder::Read(path);
    }
    // Returns bare names in a set, so a comparison does not depend on directory order and also
    // catches files nobody expected.
    std::set<std::string> FolderEntries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The order of these members matters: the path is built from the folder, and the cache's clock
    // reads the counter, so both must exist before what uses them.
    TestFolder folder;
    std::string path = folder.Path("User.ini");
    // Stands in for the clock in milliseconds. It is atomic because a write-back may read it on
    // another thread while a test moves it on.
    std::atomic<uint64_t> now{0};
    CIniCache ini{[this] { return now.load(); }};
};
} // namespace

TEST_F(IniWriteBack, MergeKeepsTheFileAndAddsNewKeysAtTheEndOfTheirBlock)
{
    TestFolder::Write(path, "; station settings\r\n"
                               "[Audio]\r\n"
                               "Volume = 3\r\n"
                               "; about the device\r\n"
                               "Device=Main\r\n"
                               "No key here\r\n"
                               "\r\n"
                               "[Video]\r\n"
                               "Mode=PAL\r\n");
    ini.m_strDefaultFile = path;
    ini.GetString("Audio", "First New", "1", true);
    ini.GetString("Audio", "Second New", "2", true);
    // Names are matched without regard to case, and the file's own spelling wins: the line becomes
    // Volume=7, with the blanks around the equals sign gone.
    ini.PutString("audio", "volume", "7");
    // An absent key read with create on is a change like a put, so Lines=625 must be added at the
    // end of its section.
    ini.GetInt("Video", "Lines", 625, true);
    ini.GetBool("Extra", "On", false, true);
    ini.GetString("Empty", "Read Only", "x", false); // a section without keys is not written

    EXPECT_EQ(Flushed(), "; station settings\r\n"
                         "[Audio]\r\n"
                         "Volume=7\r\n"
                         "; about the device\r\n"
                         "Device=Main\r\n"
                         "No key here\r\n"
                         "First New=1\r\n"
                         "Second New=2\r\n"
                         "\r\n"
                         "[Video]\r\n"
                         "Mode=PAL\r\n"
                         "Lines=625\r\n"
                         "\r\n"
                         "[Extra]\r\n"
                         "On=No\r\n");
    EXPECT_FALSE(ini.IsFileDirty(ini.GetFileIndex(path)));
}

TEST_F(IniWriteBack, EmptyLineKeepsWhatFollowsAndARepeatedKeyLineStays)
{
    TestFolder::Write(path, "[A]\nx=1\nx=9\n\n; note\ny=2\n[B]\nz=3");
    // The second argument forces the write: nothing has been changed, yet the line ends become
    // CRLF and the last line, which had none, gets one.
    ini.FlushFile(path, true);
    EXPECT_EQ(TestFolder::Read(path), "[A]\r\nx=1\r\nx=9\r\n\r\n; note\r\ny=2\r\n[B]\r\nz=3\r\n");
}

// Configuration files as packages ship them: comment lines that hold '=' (some of them the same
// line several times in one section) and a directive given twice. A write-back keeps every line;
// of a repeated key the first line is the one read and written, the others stay as they are.
TEST_F(IniWriteBack, RepeatedLinesAndCommentedKeysSurviveAWriteBack)
{
    // Each change is a section, a key and a value, put in that order. The expected text uses bare
    // line feeds for legibility and is converted before it is compared.
    const struct
    {
        const char* name;
        std::string before;
        std::vector<std::array<const char*, 3>> changes;
        std::string after;
    } cases[] = {
        {"Vendor.conf",
         "# Vendor settings\n"
         "[Vendor]\n"
         "\n"
         "# The URL to the codecs page\n"
         "#\n"
         "# default=none\n"
         "CodecUrl=none\n"
         "\n"
         "# The URL to the hardware page\n"
         "#\n"
         "# default=none\n"
         "HardwareUrl=none\n"
         "\n"
         "# default=none\n"
         "#FontUrl=http://fonts.example.org/\n",
         {{"Vendor", "CodecUrl", "http://codecs.example.org/"}},
         "# Vendor settings\n"
         "[Vendor]\n"
         "\n"
         "# The URL to the codecs page\n"
         "#\n"
         "# default=none\n"
         "CodecUrl=http://codecs.example.org/\n"
         "\n"
         "# The URL to the hardware page\n"
         "#\n"
         "# default=none\n"
         "HardwareUrl=none\n"
         "\n"
         "# default=none\n"
         "#FontUrl=http://fonts.example.org/\n"},
        {"sound.conf",
         "[general]\n"
         "## channels: the output channel layout\n"
         "#channels = stereo\n"
         "#channels = surround51\n"
         "; frequency=44100\n"
         "; frequency=48000\n"
         "period_size=1024\n"
         "[pulse]\n"
         "#allow-moves = true\n"
         "#allow-moves = false\n",
         {{"general", "period_size", "512"}, {"pulse", "fix-rate", "true"}},
         "[general]\n"
         "## channels: the output channel layout\n"
         "#channels = stereo\n"
         "#channels = surround51\n"
         "; frequency=44100\n"
         "; frequency=48000\n"
         "period_size=512\n"
         "[pulse]\n"
         "#allow-moves = true\n"
         "#allow-moves = false\n"
         "fix-rate=true\n"},
        {"server.conf",
         "[storage]\n"
         "type=multifilesystem\n"
         "if-not-exists=mkdir\n"
         "hook=\n"
         "if-not-exists = skip\n"
         "\n"
         "[auth]\n"
         "type=none\n",
         {{"storage", "if-not-exists", "fail"}, {"storage", "hook", "git add -A"}},
         "[storage]\n"
         "type=multifilesystem\n"
         "if-not-exists=fail\n"
         "hook=git add -A\n"
         "if-not-exists = skip\n"
         "\n"
         "[auth]\n"
         "type=none\n"},
    };
    // Both branches must yield the same type, hence the one-character string for an ordinary
    // character.
    const auto crLf = [](const std::string& text) {
        std::string lines;
        for (const char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return lines;
    };
    for (const auto& c : cases)
    {
        const std::string file = folder.Path(c.name);
        TestFolder::Write(file, c.before);
        // In the last file, if-not-exists occurs twice: the put changes mkdir to fail on the first
        // line, while the second keeps skip and even its blanks. The empty hook= counts as a
        // present key and is filled in place.
        for (const auto& [section, key, value] : c.changes)
            ini.PutStringFromFile(section, key, value, file);
        ini.FlushAll();
        EXPECT_EQ(TestFolder::Read(file), crLf(c.after)) << c.name;
        // A second write-back finds nothing more to add or drop.
        ini.FlushFile(file, true);
        EXPECT_EQ(TestFolder::Read(file), crLf(c.after)) << c.name << ", written back again";
        EXPECT_EQ(ini.GetStringFromFile(c.changes[0][0], c.changes[0][1], "", file, false), c.changes[0][2]) << c.name;
    }
}

TEST_F(IniWriteBack, LinesBehindAnEmptyLineInsideASectionSurvive)
{
    // A hand-edited file with blank lines and comments inside a section, to which an
    // administrator adds a key after the store has read it.
    const std::string before = "[Audio]\r\n"
                               "Volume=3\r\n"
                               "\r\n"
                               "; the device block\r\n"
                               "# set by the administrator\r\n"
                               "Device = Main\r\n";
    const std::string after = "Volume=9\r\n"
                              "\r\n"
                              "\r\n"
                              "[Video]\r\n"
                              "Mode=PAL\r\n";
    // Volume stands in the section twice, once before and once after the empty line, so both lines
    // must come through unchanged.
    TestFolder::Write(path, before + after);
    ini.m_strDefaultFile = path;
    // These puts come before the file is rewritten, so the cache works from the older text and has
    // to pick up the new line during the flush.
    ini.PutString("Audio", "Device", "Spare");
    ini.PutString("Audio", "Added", "1");
    TestFolder::Write(path, before + "Only In File=  kept\r\n" + after);

    // A new key goes behind the last line of its section that is not empty, not at the first empty
    // line: Added=1 follows Volume=9, and the two empty lines still separate it from [Video].
    EXPECT_EQ(Flushed(), "[Audio]\r\n"
                         "Volume=3\r\n"
                         "\r\n"
                         "; the device block\r\n"
                         "# set by the administrator\r\n"
                         "Device=Spare\r\n"
                         "Only In File=  kept\r\n"
                         "Volume=9\r\n"
                         "Added=1\r\n"
                         "\r\n"
                         "\r\n"
                         "[Video]\r\n"
                         "Mode=PAL\r\n");
    // Blanks after the equals sign belong to the value, and a key found during the write-back can
    // be read from the cache afterwards.
    EXPECT_EQ(ini.GetString("Audio", "Only In File", "", false), "  kept");
}

TEST_F(IniWriteBack, KeysAnotherWriterAddedSurviveAndJoinTheCache)
{
    TestFolder::Write(path, "[S]\r\nmine=1\r\n\r\n[T]\r\n");
    ini.PutStringFromFile("S", "mine", "2", path);
    TestFolder::Write(path, "[S]\r\nmine=1\r\ntheirs=5\r\n\r\n[T]\r\nother=6\r\n[U]\r\nnew=7\r\n");

    // The cache's changed value beats the one on disk, so mine becomes 2. Everything the cache did
    // not know is kept, including a key in a section that was empty before and a whole new
    // section.
    EXPECT_EQ(Flushed(), "[S]\r\nmine=2\r\ntheirs=5\r\n\r\n[T]\r\nother=6\r\n[U]\r\nnew=7\r\n");
    EXPECT_EQ(ini.GetStringFromFile("S", "theirs", "", path, false), "5");
    EXPECT_EQ(ini.GetStringFromFile("U", "new", "", path, false), "7");
    // Keys taken over from disk are not changes of this cache, so they leave the file clean.
    EXPECT_FALSE(ini.IsFileDirty(ini.GetFileIndex(path)));
}

TEST_F(IniWriteBack, NewFileStartsWithAnEmptyLine)
{
    ini.PutStringFromFile("First", "a", "1", path);
    ini.PutStringFromFile("Second", "b", "2", path);
    // Every new section is set off by an empty line, and the first one in a new file is no
    // exception.
    EXPECT_EQ(Flushed(), "\r\n[First]\r\na=1\r\n\r\n[Second]\r\nb=2\r\n");
}

TEST_F(IniWriteBack, ReplacedFileKeepsItsPermissionsAndTheLockFileTakesThem)
{
    using std::filesystem::perms;
    for (const perms mode : {perms::owner_read | perms::owner_write,
                             perms::owner_read | perms::owner_write | perms::group_read |
                                 perms::group_write | perms::others_read})
    {
        // A lock file left from the round before would still have that round's mode; removing it
        // makes the write-back create one anew.
        std::filesystem::remove(path + ".lck");
        TestFolder::Write(path, "[S]\r\nk=1\r\n");
        std::filesystem::permissions(path, mode);
        ini.PutStringFromFile("S", "k", "2", path);
        EXPECT_EQ(Flushed(), "[S]\r\nk=2\r\n");
        EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, mode);
        EXPECT_EQ(std::filesystem::status(path + ".lck").permissions() & perms::all, mode);
        // The next round writes k=1 to the same path. Without unloading, the cache would go on
        // with the k=2 it holds from this round.
        ini.UnloadFile(path);
    }
}

TEST_F(IniWriteBack, NewFileGetsThePermissionsOfAPlainCreate)
{
    // A plain create asks for 0666, and the mask 027 takes away group write and everything for
    // others: 0640 remains. The mask applies to the whole process, so it is put back straight
    // after the flush, before any check.
    const mode_t saved = ::umask(027);
    ini.PutStringFromFile("S", "k", "1", path);
    ini.FlushAll();
    ::umask(saved);
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read);
    // Nor may its lock file be opened to everyone, or any local user could hold every write-back off.
    EXPECT_EQ(std::filesystem::status(path + ".lck").permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read);
}

TEST_F(IniWriteBack, NothingIsWrittenWhileNoFileIsDirty)
{
    TestFolder::Write(path, "[S]\r\nk=1\r\n");
    // The key exists, so create has nothing to store and the file stays clean. The flush must then
    // not touch the text written from outside.
    ini.GetStringFromFile("S", "k", "", path, true);
    TestFolder::Write(path, "changed elsewhere");
    EXPECT_EQ(Flushed(), "changed elsewhere");
}

TEST_F(IniWriteBack, BackupIsMadeOncePerProgramVersion)
{
    // The version becomes the suffix of the backup's name, so a backup that already carries it
    // shows that this version has made its copy.
    ini.m_strProgramVersion = "13.014I";
    const std::string backup = path + ".13.014I";
    TestFolder::Write(path, "[S]\r\nk=old\r\n");
    ini.PutStringFromFile("S", "k", "new", path);
    ini.FlushAll();
    EXPECT_EQ(TestFolder::Read(backup), "[S]\r\nk=old\r\n");

    // The second write-back must not refresh the backup: it has to keep the text from before this
    // version's first write, not k=new.
    ini.PutStringFromFile("S", "k", "newer", path);
    ini.FlushAll();
    EXPECT_EQ(TestFolder::Read(backup), "[S]\r\nk=old\r\n");
    EXPECT_EQ(TestFolder::Read(path), "[S]\r\nk=newer\r\n");
    // No temporary copy is left behind.
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"User.ini", "User.ini.13.014I", "User.ini.lck"}));
}

TEST_F(IniWriteBack, FailedWriteKeepsTheOldFileAndTheChange)
{
    TestFolder::Write(path, "; keep me\r\n[S]\r\nk=old\r\n");
    ini.PutStringFromFile("S", "k", "new", path);
    {
        // A full disk, as far as this process is concerned: the new contents cannot be written.
        const FileSizeLimit full(8);
        ini.FlushAll();
    }
    // The old text is whole and the change is still pending, so a later flush can try again. The
    // folder check shows that the failed attempt left no partial copy.
    EXPECT_EQ(TestFolder::Read(path), "; keep me\r\n[S]\r\nk=old\r\n");
    EXPECT_TRUE(ini.IsFileDirty(ini.GetFileIndex(path)));
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"User.ini", "User.ini.lck"}));

    EXPECT_EQ(Flushed(), "; keep me\r\n[S]\r\nk=new\r\n");
}

TEST_F(IniWriteBack, TimedFlushWaitsSevenSecondsThenFiveAfterTheLastWrite)
{
    // The clock stands at 0 here, so the first write-back is due at 7000 and not one millisecond
    // sooner.
    ini.PutStringFromFile("S", "k", "1", path);
    now = 6999;
    ini.FlushIfDue(1);
    // FlushIfDue may leave the writing to run in the background, so the file says nothing reliable
    // until this returns.
    ini.WaitForFlush();
    EXPECT_FALSE(std::filesystem::exists(path));

    now = 7000;
    ini.FlushIfDue(1);
    ini.WaitForFlush();
    EXPECT_EQ(TestFolder::Read(path), "\r\n[S]\r\nk=1\r\n");

    // The last write was at 7000, so the next one is due at 7000 + 5000 = 12000; 11999 is still
    // too early.
    ini.PutStringFromFile("S", "k", "2", path);
    now = 11999;
    ini.FlushIfDue(1);
    ini.WaitForFlush();
    EXPECT_EQ(TestFolder::Read(path), "\r\n[S]\r\nk=1\r\n");

    now = 12000;
    ini.FlushIfDue(1);
    ini.WaitForFlush();
    EXPECT_EQ(TestFolder::Read(path), "\r\n[S]\r\nk=2\r\n");
}

TEST_F(IniWriteBack, ChangesMadeWhileFlushingAreNotLost)
{
    // Writers on several threads while write-backs run: every key must reach the file.
    constexpr int kThreads = 4;
    // Four threads with 150 keys each make 600 keys, all in the same file, so the write-backs and
    // the puts keep meeting.
    constexpr int kKeys = 150;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([this, t] {
            for (int k = 0; k < kKeys; ++k)
                ini.PutIntFromFile("T" + std::to_string(t), "K" + std::to_string(k), k, path);
        });
    for (int pass = 0; pass < 20; ++pass)
    {
        // Moves the clock by both waiting times together, so a timed flush is due whichever of
        // them applies. The direct flush after it runs alongside the timed one and the writers.
        now += CIniCache::kFlushIntervalMs + CIniCache::kFirstFlushDelayMs;
        ini.FlushIfDue(1);
        ini.FlushFile(path, false);
    }
    for (std::thread& writer : writers)
        writer.join();
    // Must follow the joins: a put made after the last pass is still only in the cache.
    ini.FlushAll();

    // A second cache has to load the file, so this checks the disk and not the memory of the
    // first. The default of -1 matches none of the values 0 to 149, so a lost key cannot pass.
    CIniCache reread;
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(reread.GetIntFromFile("T" + std::to_string(t), "K" + std::to_string(k), -1,
                                            path, false),
                      k);
}
