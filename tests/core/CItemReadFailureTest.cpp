// A page of the file that cannot be read, placed through the test program's own read(2) and
// pread(2): the record engine reads through them, so one read of a chosen size can be made to fail.
#include "CItemTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

size_t g_failReadsOf = 0;

size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    if (g_failReadsOf != 0 && count == g_failReadsOf)
    {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_read, fd, buffer, count);
}

// Reads at a position go through pread(2), under either of its names.
extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    if (g_failReadsOf != 0 && count == g_failReadsOf)
    {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_pread64, fd, buffer, count, offset);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    return pread64(fd, buffer, count, offset);
}

namespace
{

TEST_F(CItemFixture, OpenOfAFileWhosePagesCannotBeReadLeavesItClosed)
{
    const size_t before = OpenDescriptors();
    TestItem item;
    g_failReadsOf = 10 * sizeof(TestElement); // one page
    const int code = item.Open(m_path, kTestFileType, 1);
    g_failReadsOf = 0;
    EXPECT_EQ(code, CItem::itemShortRead);
    EXPECT_FALSE(item.IsOpen());
    EXPECT_EQ(item.GetElement(0), nullptr);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(item.Open(m_path, kTestFileType, 1), 0);
}

} // namespace
