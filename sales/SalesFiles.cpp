/*
 * Opens, reads and rewrites files that several stations share, working on plain descriptors and
 * reporting failure through errno. The two openers retry only on kSharingViolation: one until a
 * deadline, the other for a number of tries, also checking that the path still names the file it
 * got. ReadRest and ReplaceContents work on a descriptor that is already open and leave closing it
 * to the caller, which SalesFileHandle can do by owning it.
 */
#include "sales/SalesFiles.h"

#include "core/DescriptorIo.h"
#include "platform/PathMap.h"

#include <cerrno>
#include <filesystem>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

int OpenSharedRetrying(const std::string& path, int flags, FileShare share, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;)
    {
        const int fd = OpenShared(path, flags, share);
        // The open comes before the time check, so a wait of zero still gives one attempt. Errors
        // other than a sharing violation return at once, with errno as OpenShared left it.
        if (fd >= 0 || errno != kSharingViolation || std::chrono::steady_clock::now() >= deadline)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

namespace
{

// The path still names the open file: same file, not unlinked.
bool StillNamedBy(int fd, const std::string& path)
{
    struct stat held{};
    struct stat named{};
    // Device and inode together identify a file. The link count catches a file that was deleted
    // while this descriptor kept it alive.
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::stat(ResolvePath(path).c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

std::function<void()>& SalesFileOpenedHook()
{
    static std::function<void()> hook;
    return hook;
}

int OpenSharedCurrent(const std::string& path, int flags, FileShare share, int tries)
{
    for (int attempt = 1;; ++attempt)
    {
        const int fd = OpenShared(path, flags, share);
        if (fd >= 0)
        {
            if (SalesFileOpenedHook())
                SalesFileOpenedHook()();
            // Renamed away between the open and the marks: the next open finds the file that
            // replaced it.
            if (StillNamedBy(fd, path))
                return fd;
            ::close(fd);
            // Set after the close, which may change errno itself. The stale file now counts as one
            // in use, so the test below retries it or reports it the same way.
            errno = kSharingViolation;
        }
        // The last try returns without sleeping: 10 tries at 100 ms wait at most nine times, about
        // 0.9 seconds.
        if (errno != kSharingViolation || attempt >= tries)
            return -1;
        std::this_thread::sleep_for(kOldCallTryGap);
    }
}

bool ReadRest(int fd, std::string& text)
{
    char buffer[4096];
    for (;;)
    {
        // A short count means either the end of the file or an error, and only errno tells them
        // apart, so an older value must not linger.
        errno = 0;
        const size_t count = ReadAll(fd, buffer, sizeof buffer);
        text.append(buffer, count);
        // A file of exactly 4096 bytes takes a second round that reads 0 bytes.
        if (count < sizeof buffer)
            return errno == 0;
    }
}

bool ReplaceContents(int fd, std::string_view text)
{
    // Truncating first keeps the tail of a longer old text from surviving. It does not move the
    // file position, hence the seek before the write.
    return ::ftruncate(fd, 0) == 0 && SeekTo(fd, 0) && WriteAll(fd, text.data(), text.size()) == text.size();
}

bool MakeFolder(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path path = ResolvePath(folder);
    std::filesystem::create_directories(path, error);
    // The result comes from this test because create_directories also returns false for a folder
    // that already existed.
    return std::filesystem::is_directory(path, error);
}

std::string EarlierAccountFile(const std::string& folder, const std::string& currentName)
{
    const size_t dot = currentName.rfind('.');
    if (dot == std::string::npos)
        return {};
    const std::string extension = currentName.substr(dot);
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(ResolvePath(folder), error))
    {
        const std::string name = item.path().filename().string();
        // Skipping names no longer than the extension keeps the size subtraction below from
        // wrapping around.
        if (!item.is_regular_file(error) || SameNameIgnoringCase(name, currentName) || name.size() <= extension.size())
            continue;
        if (SameNameIgnoringCase(name.substr(name.size() - extension.size()), extension))
            return item.path().string();
    }
    return {};
}

SalesFileHandle& SalesFileHandle::operator=(SalesFileHandle&& other) noexcept
{
    if (this != &other)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        // The source must give up the descriptor, or its destructor would close it under the new
        // owner.
        other.m_fd = -1;
    }
    return *this;
}

SalesFileHandle::~SalesFileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
