/*
 * Copies between two open files block by block, and maps a read-only flag onto POSIX permission
 * bits. The copy turns file exceptions into a false result, while the attribute functions resolve
 * the path first and then work on the file's mode.
 */
#include "core/FileAttributes.h"

#include "core/IgnoreError.h"
#include "platform/CFile.h"
#include "platform/PathMap.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

namespace
{
constexpr unsigned kCopyBlock = 32768;
}

bool CopyFileContents(CFile& source, CFile& destination)
{
    std::vector<char> block(kCopyBlock);
    bool bCopied = true;
    try
    {
        for (;;)
        {
            const unsigned got = source.Read(block.data(), kCopyBlock);
            destination.Write(block.data(), got);
            // A file of 65536 bytes takes three reads, of 32768, 32768 and 0 bytes; the last one
            // ends the loop.
            if (got < kCopyBlock)
                break;
        }
    }
    catch (const CFileException&)
    {
        bCopied = false;
    }
    source.Abort();
    try
    {
        // A failing close makes the whole copy count as failed, even when every write went
        // through.
        destination.Close();
    }
    catch (const CFileException&)
    {
        destination.Abort();
        bCopied = false;
    }
    return bCopied;
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat st{};
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

void SetReadOnlyFile(const std::string& path, bool bReadOnly)
{
    const std::string resolved = ResolvePath(path);
    struct stat st{};
    if (::stat(resolved.c_str(), &st) != 0)
    {
        IgnoreError();
        return;
    }
    const mode_t permissions = st.st_mode & 07777;
    // Setting turns 0664 into 0444; clearing turns 0444 into 0644, so write permission for group
    // and others does not come back.
    const mode_t wanted = bReadOnly ? permissions & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : permissions | S_IWUSR;
    if (::chmod(resolved.c_str(), wanted) != 0)
        IgnoreError();
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (::utimensat(AT_FDCWD, resolved.c_str(), times, 0) != 0)
        IgnoreError();
}
