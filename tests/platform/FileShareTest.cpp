/*
 * Opens files several times under share modes, and locks byte ranges, using real files in a
 * temporary directory. Every test starts with a fresh directory holding one seven-byte file and
 * opens it through OpenShared, whose share marks last until the descriptor is closed. A refused
 * open gives -1 with the reason in errno, while the lock calls return 0 or EAGAIN themselves. Most
 * conflicts are staged between two descriptors of this one process, so the marks and locks have to
 * belong to the open and not to the process.
 */
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

class FileShareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time out of each
        // other's directory.
        m_dir = std::filesystem::temp_directory_path() /
                ("fileshare-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "data.bin").string();
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT, 0666);
        ASSERT_EQ(::write(fd, "content", 7), 7);
        ::close(fd);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    std::string m_path;
};

TEST_F(FileShareTest, SecondOpenIsAdmittedOnlyWhenNeitherDeniesWhatTheOtherDoes)
{
    const struct
    {
        int firstFlags;
        FileShare firstShare;
        int secondFlags;
        FileShare secondShare;
        // Whether the second open succeeds while the first is still held. The check runs both
        // ways: in the fourth row the newcomer denies writing but the holder only reads, so it
        // gets in; in the fifth the holder writes, so it is refused.
        bool admitted;
    } cases[] = {
        {O_RDWR, FileShare::DenyNone, O_RDWR, FileShare::DenyNone, true},
        {O_RDWR, FileShare::DenyNone, O_RDWR, FileShare::Exclusive, false},
        {O_RDWR, FileShare::Exclusive, O_RDONLY, FileShare::DenyNone, false},
        {O_RDONLY, FileShare::DenyNone, O_RDWR, FileShare::DenyWrite, true},
        {O_RDWR, FileShare::DenyNone, O_RDWR, FileShare::DenyWrite, false},
        {O_RDWR, FileShare::DenyWrite, O_RDONLY, FileShare::DenyNone, true},
        {O_RDWR, FileShare::DenyWrite, O_RDWR, FileShare::DenyNone, false},
        {O_RDONLY, FileShare::DenyWrite, O_RDONLY, FileShare::DenyWrite, true},
        {O_RDONLY, FileShare::DenyRead, O_RDONLY, FileShare::DenyNone, false},
        // A reader that denies writers meets a writer and a reader that denies readers alike.
        {O_RDWR, FileShare::DenyNone, O_RDONLY, FileShare::DenyWrite, false},
        {O_RDONLY, FileShare::DenyRead, O_RDONLY, FileShare::DenyWrite, false},
    };
    for (const auto& c : cases)
    {
        const int first = OpenShared(m_path, c.firstFlags, c.firstShare);
        ASSERT_GE(first, 0);
        const int second = OpenShared(m_path, c.secondFlags, c.secondShare);
        EXPECT_EQ(second >= 0, c.admitted) << static_cast<int>(c.firstShare) << " then "
                                           << static_cast<int>(c.secondShare);
        if (second >= 0)
            ::close(second);
        else
            EXPECT_EQ(errno, kSharingViolation);
        ::close(first);
        // Closing the first open ends its marks.
        const int again = OpenShared(m_path, c.secondFlags, c.secondShare);
        EXPECT_GE(again, 0);
        ::close(again);
    }
}

TEST_F(FileShareTest, RefusedTruncatingOpenLeavesTheFileWhole)
{
    const int holder = OpenShared(m_path, O_RDONLY, FileShare::DenyNone);
    ASSERT_GE(holder, 0);
    // The holder denies nothing, but it reads, which an exclusive open cannot tolerate. The size
    // check that follows holds only if the refusal comes before the truncation; a plain open with
    // O_TRUNC would empty the file at once.
    EXPECT_EQ(OpenShared(m_path, O_RDWR | O_CREAT | O_TRUNC, FileShare::Exclusive), -1);
    EXPECT_EQ(std::filesystem::file_size(m_path), 7u);
    ::close(holder);
    const int creator = OpenShared(m_path, O_RDWR | O_CREAT | O_TRUNC, FileShare::Exclusive);
    ASSERT_GE(creator, 0);
    EXPECT_EQ(std::filesystem::file_size(m_path), 0u);
    ::close(creator);
}

TEST_F(FileShareTest, ATruncatingOpenMarksTheFileChangedWhetherItHeldDataOrNot)
{
    // Both files last changed long ago: emptied, or found empty, each is changed now.
    const std::string empty = (m_dir / "empty.bin").string();
    ::close(::open(empty.c_str(), O_RDWR | O_CREAT, 0666));
    // The empty file needs its own pass: its size stays 0 either way, so only the modification
    // time can show that the open touched it.
    for (const std::string& path : {m_path, empty})
    {
        // Access time comes first and modification time second, hence old[1] in the comparison.
        const timespec old[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        const int fd = OpenShared(path, O_RDWR | O_CREAT | O_TRUNC, FileShare::DenyWrite);
        ASSERT_GE(fd, 0) << path;
        struct stat st{};
        ASSERT_EQ(::fstat(fd, &st), 0);
        ::close(fd);
        EXPECT_EQ(st.st_size, 0) << path;
        EXPECT_GT(st.st_mtim.tv_sec, old[1].tv_sec) << path;
    }
}

TEST_F(FileShareTest, AnyoneWhoMayWriteAFileOfAnotherUserOpensItTruncating)
{
    // Workstations sharing a folder run as different users: a file another one made, empty or
    // not, is opened truncating by a user who may only write it, not own it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a second user to own the files";
    const std::string empty = (m_dir / "empty.bin").string();
    ::close(::open(empty.c_str(), O_RDWR | O_CREAT, 0666));
    // Lets the child reach the files once it has given up root.
    std::filesystem::permissions(m_dir, std::filesystem::perms::all);
    for (const std::string& path : {m_path, empty})
    {
        // The owner is neither root nor the child's user, so the child gets in through the
        // permission bits for others.
        ASSERT_EQ(::chown(path.c_str(), 65533, 65533), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    }
    // Giving up root cannot be undone, so a child does it and the parent stays able to clean up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group changes first, since after setuid the process may no longer change it. Status
        // 100 stays clear of the results 0 to 3.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        int failed = 0;
        for (const std::string& path : {m_path, empty})
        {
            const int fd = OpenShared(path, O_RDWR | O_CREAT | O_TRUNC, FileShare::DenyWrite);
            // Builds a binary number, one digit per file: m_path comes first and ends up worth 2,
            // the empty file 1, so 3 means both were refused.
            failed = failed * 2 + (fd < 0 ? 1 : 0);
            if (fd >= 0)
                ::close(fd);
        }
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the empty file refused, 2: the other";
    EXPECT_EQ(std::filesystem::file_size(m_path), 0u);
}

TEST_F(FileShareTest, RegionLocksConflictBetweenOpensButNotWithShareMarks)
{
    const int a = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    const int b = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(LockFileRegion(a, 0, 4), 0);
    // Open a holds bytes 0 to 3, so a request for 2 to 5 overlaps it, while 4 to 7 only adjoins it
    // and is granted, though it runs past the end of the seven-byte file.
    EXPECT_EQ(LockFileRegion(b, 2, 4), EAGAIN);
    EXPECT_EQ(LockFileRegion(b, 4, 4), 0);
    EXPECT_EQ(UnlockFileRegion(a, 0, 4), 0);
    EXPECT_EQ(LockFileRegion(b, 0, 4), 0);
    ::close(a);
    ::close(b);
}

TEST_F(FileShareTest, WaitingRegionLockGivesUpOrGetsTheRangeOnceReleased)
{
    const int holder = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    const int waiter = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    ASSERT_GE(holder, 0);
    ASSERT_GE(waiter, 0);
    ASSERT_EQ(LockFileRegion(holder, 0, 1), 0);
    EXPECT_EQ(LockFileRegionWaiting(waiter, 0, 1, std::chrono::milliseconds(20)), EAGAIN);

    // The release needs its own thread because the waiting call blocks this one. The delay gives
    // the wait time to begin, and the 30 seconds are only an upper limit.
    std::thread releaser([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        UnlockFileRegion(holder, 0, 1);
    });
    EXPECT_EQ(LockFileRegionWaiting(waiter, 0, 1, std::chrono::seconds(30)), 0);
    releaser.join();
    // The former holder is now refused, which shows that the waiter really owns the byte.
    EXPECT_EQ(LockFileRegion(holder, 0, 1), EAGAIN);
    ::close(holder);
    ::close(waiter);
}

} // namespace
