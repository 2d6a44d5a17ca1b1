/*
 * Exercises CFile on real files: reading, writing, seeking, open modes, range locks and positioned
 * writes. Each test works in a folder of its own, which the fixture creates before the body and
 * removes with its contents afterwards. A failed Open shows in its return value and an optional
 * error record, while the reads, locks and positioned writes that fail here throw CFileException.
 */
#include "platform/CFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
class CFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart, the test name keeps the tests of one run
        // apart.
        m_dir = fs::temp_directory_path() / ("cfile_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string PathOf(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};
} // namespace

TEST_F(CFileTest, WritesReadsAndSeeks)
{
    CFile file;
    ASSERT_TRUE(file.Open(PathOf("a.bin"), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.Seek(6, CFile::begin), 6u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "world");
    // Five back from the end of 11 bytes is offset 6, the start of "world" again.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetFileName(), "a.bin");
}

TEST_F(CFileTest, OpenFailureFillsTheErrorRecordWithoutThrowing)
{
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(PathOf("missing.txt"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(m_dir.string(), CFile::modeRead, &error)) << "a folder is not a file";
}

TEST_F(CFileTest, ModeCreateWithNoTruncateKeepsTheContent)
{
    std::ofstream(PathOf("keep.txt")) << "kept";
    CFile file;
    ASSERT_TRUE(file.Open(PathOf("keep.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(file.GetLength(), 4u);
    // Without modeNoTruncate, modeCreate empties the file that is already there.
    ASSERT_TRUE(file.Open(PathOf("keep.txt"), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(CFileTest, RangeLocksExcludeASecondOpenOfTheSameFile)
{
    CFile first, second;
    ASSERT_TRUE(first.Open(PathOf("lock.dat"), CFile::modeCreate | CFile::modeReadWrite));
    ASSERT_TRUE(second.Open(PathOf("lock.dat"), CFile::modeReadWrite));
    // Holds bytes 0 to 9, so a lock on byte 5 clashes and one from byte 10 does not. Both files
    // are open in one process, so the lock has to belong to the open file; classic POSIX record
    // locks belong to the process and would not clash here.
    first.LockRange(0, 10);
    try
    {
        second.LockRange(5, 1);
        FAIL() << "an overlapping lock was granted";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::lockViolation);
    }
    second.LockRange(10, 5);
    first.UnlockRange(0, 10);
    EXPECT_NO_THROW(second.LockRange(5, 1));
}

TEST_F(CFileTest, PositionedWritesLeaveThePositionAndMayExtendTheFile)
{
    CFile file;
    ASSERT_TRUE(file.Open(PathOf("a.bin"), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("hello world", 11);
    file.Seek(2, CFile::begin);
    file.WriteAt(6, "WORLD", 5);
    // The content ended at 11, so bytes 11 and 12 become a gap of zeros and the length grows to
    // 14.
    file.WriteAt(13, "!", 1);
    EXPECT_EQ(file.GetPosition(), 2u);
    EXPECT_EQ(file.GetLength(), 14u);
    char buffer[16] = {};
    // From the untouched position 2 to the end at 14 there are 12 bytes. The expected string is
    // built with its length, or it would stop at the first zero.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 12u);
    EXPECT_EQ(std::string(buffer, 12), std::string("llo WORLD\0\0!", 12));

    CFile readOnly;
    ASSERT_TRUE(readOnly.Open(PathOf("a.bin"), CFile::modeRead));
    EXPECT_THROW(readOnly.WriteAt(0, "x", 1), CFileException);
}

TEST_F(CFileTest, OperationsOnAClosedFileThrow)
{
    CFile file;
    char byte;
    EXPECT_THROW(file.Read(&byte, 1), CFileException);
    EXPECT_NO_THROW(file.Close());
}
