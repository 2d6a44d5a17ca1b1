#include "platform/CFile.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"
#include "platform/ArchiveAttribute.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A temp folder that is also the home folder of the drive table; the table is reset after
// every test so that the program-wide state does not leak into others.
class PathMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("pathmap_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_home = m_dir.string() + "/";
        SetDriveMapHome(m_home);
    }
    void TearDown() override
    {
        SetDriveMap({});
        SetDriveMapHome("");
        fs::remove_all(m_dir);
    }
    void Make(const std::string& relative, const std::string& content = "x") const
    {
        fs::create_directories((m_dir / relative).parent_path());
        std::ofstream(m_dir / relative, std::ios::binary) << content;
    }

    fs::path m_dir;
    std::string m_home;
};
} // namespace

TEST_F(PathMapTest, DrivesAndSharesMapThroughTheTableOrUnderTheHomeFolder)
{
    SetDriveMap({{"w:", "/srv/audio"}, {"\\\\Studio\\Carts", "/mnt/carts/"}});
    const struct
    {
        const char* given;
        std::string expected;
    } cases[] = {
        {"W:\\Tarn\\Audio\\cut.wav", "/srv/audio/Tarn/Audio/cut.wav"},
        {"w:/Tarn", "/srv/audio/Tarn"},
        {"Q:\\Logs\\", m_home + "Drive_Q/Logs/"},
        {"\\\\studio\\CARTS\\a.wav", "/mnt/carts/a.wav"},
        {"\\\\other\\share\\a.wav", "//other/share/a.wav"},
        {"\\home\\x\\a.txt", "/home/x/a.txt"},
        {"relative\\a.txt", "relative/a.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapPath(c.given), c.expected) << c.given;
}

TEST_F(PathMapTest, MissingNamesResolveIgnoringCaseAndNewOnesKeepTheirCase)
{
    Make("Tarn/Audio/Cut.WAV", "data");
    const std::string base = m_home;
    EXPECT_EQ(ResolvePath(base + "tarn\\AUDIO\\cut.wav"), base + "Tarn/Audio/Cut.WAV");
    EXPECT_EQ(ResolvePath(base + "TARN/audio/New.txt"), base + "Tarn/Audio/New.txt");
    EXPECT_EQ(ResolvePath(base + "tarn/Missing/Deeper/a.txt"), base + "Tarn/Missing/Deeper/a.txt");
    // A folder written as it is: only the name is looked for, and the folder's form is kept.
    EXPECT_EQ(ResolvePath(base + "Tarn/Audio/cut.wav"), base + "Tarn/Audio/Cut.WAV");
    EXPECT_EQ(ResolvePath(base + "Tarn/./Audio//CUT.wav"), base + "Tarn/./Audio//Cut.WAV");
    EXPECT_EQ(ResolvePath(base + "Tarn/Audio/Gone.wav"), base + "Tarn/Audio/Gone.wav");
    EXPECT_EQ(ResolvePath(base + "Tarn/Audio/"), base + "Tarn/Audio/");

    // Through the drive letter and the file class, for reading and for creating.
    Make("Drive_X/Tarn/Cut.WAV", "data");
    CFile file;
    ASSERT_TRUE(file.Open("x:\\TARN\\cut.wav", CFile::modeRead));
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(file.GetFilePath(), "x:\\TARN\\cut.wav") << "the given form is kept";
    ASSERT_TRUE(file.Open("X:\\tarn\\Made.txt", CFile::modeCreate | CFile::modeWrite));
    file.Close();
    EXPECT_TRUE(fs::exists(m_dir / "Drive_X/Tarn/Made.txt"));
}

// Of several names that differ only in case, the least in byte order, whatever the order the
// folder lists them in; a folder just written is searched as it is read.
TEST_F(PathMapTest, OfNamesAlikeButForCaseTheLeastIsTaken)
{
    for (const char* name : {"Tarn/cut.wav", "Tarn/Cut.WAV", "Tarn/CUT.wav", "Tarn/cUT.WAV"})
        Make(name, "data");
    EXPECT_EQ(ResolvePath(m_home + "Tarn/CUT.WAV"), m_home + "Tarn/CUT.wav");
    EXPECT_EQ(ResolvePath(m_home + "Tarn/cut.wav"), m_home + "Tarn/cut.wav") << "an exact name is taken as it is";
    EXPECT_EQ(ResolvePath(m_home + "Tarn/cut.wa"), m_home + "Tarn/cut.wa");
}

TEST_F(PathMapTest, AFolderReadBeforeStillShowsNamesAddedOrRemovedSince)
{
    Make("Carts/Cut1.WAV");
    const std::string carts = m_home + "Carts/";
    // A folder last changed some time ago, as a library of carts is, so its listing is kept.
    const auto changedAgo = [this](int nSeconds) {
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - nSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (m_dir / "Carts").c_str(), times, 0), 0);
    };
    changedAgo(3600);
    EXPECT_EQ(ResolvePath(carts + "cut1.wav"), carts + "Cut1.WAV");
    EXPECT_EQ(ResolvePath(carts + "cut2.wav"), carts + "cut2.wav");

    Make("Carts/Cut2.Wav");
    EXPECT_EQ(ResolvePath(carts + "CUT2.WAV"), carts + "Cut2.Wav");
    changedAgo(1800);
    EXPECT_EQ(ResolvePath(carts + "cut2.wav"), carts + "Cut2.Wav");
    EXPECT_EQ(ResolvePath(carts + "cut1.wav"), carts + "Cut1.WAV");

    fs::remove(m_dir / "Carts/Cut2.Wav");
    EXPECT_EQ(ResolvePath(carts + "cut2.wav"), carts + "cut2.wav");
    fs::rename(m_dir / "Carts/Cut1.WAV", m_dir / "Carts/CUT3.wav");
    EXPECT_EQ(ResolvePath(carts + "cut1.wav"), carts + "cut1.wav");
    EXPECT_EQ(ResolvePath(carts + "cut3.WAV"), carts + "CUT3.wav");
}

TEST_F(PathMapTest, AFolderWithWholeSecondTimesStillShowsANameAddedInTheSameSecond)
{
    Make("Carts/Cut1.WAV");
    const std::string carts = m_home + "Carts/";
    // A share or FAT volume keeps whole seconds only: a file added within the second leaves the
    // folder's time where it was.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr), 0}};
    const auto keepFolderTime = [&] {
        ASSERT_EQ(::utimensat(AT_FDCWD, (m_dir / "Carts").c_str(), times, 0), 0);
    };
    keepFolderTime();
    EXPECT_EQ(ResolvePath(carts + "cut2.wav"), carts + "cut2.wav");

    Make("Carts/Cut2.Wav");
    keepFolderTime();
    EXPECT_EQ(ResolvePath(carts + "CUT2.WAV"), carts + "Cut2.Wav");
    EXPECT_EQ(ResolvePath(carts + "cut1.wav"), carts + "Cut1.WAV");
}

TEST_F(PathMapTest, ShareFlagsOfOpensExcludeEachOther)
{
    Make("shared.dat");
    const std::string path = m_home + "shared.dat";
    CFile first, second;
    ASSERT_TRUE(first.Open(path, CFile::modeWrite | CFile::shareExclusive));
    CFileException error;
    EXPECT_FALSE(second.Open(path, CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    first.Close();
    ASSERT_TRUE(first.Open(path, CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_TRUE(second.Open(path, CFile::modeRead | CFile::shareDenyNone));
    CFile third;
    EXPECT_FALSE(third.Open(path, CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_NO_THROW(first.LockRange(0, 0)) << "an empty range locks nothing";
}

TEST_F(PathMapTest, FinderMatchesPatternsIgnoringCase)
{
    Make("Dir/a.WAV");
    Make("Dir/B.wav");
    Make("Dir/c.txt");
    Make("Dir/Sub/d.wav");
    const struct
    {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"dir\\*.wav", {"B.wav", "a.WAV"}},
        {"DIR/*.*", {".", "..", "B.wav", "Sub", "a.WAV", "c.txt"}},
        {"dir/?.TXT", {"c.txt"}},
        {"dir/SUB", {"Sub"}},
        {"dir/none.*", {}},
    };
    for (const auto& c : cases)
    {
        CFileFind finder;
        std::vector<std::string> names;
        for (bool more = finder.FindFile(m_home + c.pattern); more;)
        {
            more = finder.FindNextFile();
            names.push_back(finder.GetFileName());
        }
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(m_home + "dir/b.WAV"));
    finder.FindNextFile();
    EXPECT_EQ(finder.GetLength(), 1u);
    EXPECT_FALSE(finder.IsDirectory());
}

TEST_F(PathMapTest, ArchiveAttributeIsSetAgainByAWrite)
{
    Make("a.txt");
    const std::string path = m_home + "A.TXT";
    bool set = false;
    ASSERT_TRUE(GetArchiveAttribute(path, set));
    EXPECT_TRUE(set) << "a new file has it";
    ASSERT_TRUE(SetArchiveAttribute(path, false));
    ASSERT_TRUE(GetArchiveAttribute(path, set));
    EXPECT_FALSE(set);
    const auto later = fs::last_write_time(m_dir / "a.txt") + std::chrono::seconds(2);
    fs::last_write_time(m_dir / "a.txt", later);
    ASSERT_TRUE(GetArchiveAttribute(path, set));
    EXPECT_TRUE(set) << "modified since it was cleared";
    EXPECT_FALSE(GetArchiveAttribute(m_home + "missing", set));
}

// Opens that name a file in another letter case reach the file that is there: with share marks
// on it, and a create without truncation keeps it rather than making a second one.
TEST_F(PathMapTest, SharedOpensAndCreatesTakeTheLetterCaseOfTheFileThere)
{
    Make("Lib/Cut.WAV", "data");
    CFile reader;
    ASSERT_TRUE(reader.Open(m_home + "lib/CUT.wav", CFile::modeRead | CFile::shareDenyWrite));
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 4u);
    CFile writer;
    EXPECT_FALSE(writer.Open(m_home + "Lib/Cut.WAV", CFile::modeReadWrite | CFile::shareDenyNone))
        << "the reader denies writers";
    reader.Close();

    ASSERT_TRUE(writer.Open(m_home + "LIB/cut.wav",
                            CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_EQ(writer.GetLength(), 4u);
    writer.Close();
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "Lib"), fs::directory_iterator()), 1);
}
