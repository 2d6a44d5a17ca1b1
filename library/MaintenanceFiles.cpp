/*
 * Reads, writes, renames and compares files, passing each path through ResolvePath before the
 * system sees it. To change an existing file, WriteTextLines can fill a temporary one that
 * ReplaceKeepingBackup then swaps in. MoveNoReplace tries RenameNoReplace first and copies only
 * when the two names lie on different file systems.
 */
#include "library/MaintenanceFiles.h"

#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(ResolvePath(path), std::ios::binary);
    if (!in)
        return false;
    // Cleared only after the file has opened, so a failed open leaves the caller's lines alone.
    lines.clear();
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // The loop ends with the fail flag set at a normal end too; only bad() singles out a read
    // error.
    return !in.bad();
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(ResolvePath(path), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const std::string& line : lines)
        out << line << "\r\n";
    // Closing flushes the buffer, so a full disk may show only here.
    out.close();
    return !out.fail();
}

bool MaintenanceFileExists(const std::string& path)
{
    struct stat status{};
    return ::stat(ResolvePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    const std::string source = ResolvePath(from);
    const std::string target = ResolvePath(to);
    // The test for the new name and the rename are one step, so no other program can take the name
    // in between.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link fails on an existing name just the same.
    if (::link(source.c_str(), target.c_str()) != 0)
        return false;
    ::unlink(source.c_str());
    return true;
}

bool MoveNoReplace(const std::string& from, const std::string& to)
{
    if (RenameNoReplace(from, to))
        return true;
    if (errno != EXDEV)
        return false;
    if (!CopyLocalFile(ResolvePath(from), ResolvePath(to), true))
        return false;
    return ::unlink(ResolvePath(from).c_str()) == 0;
}

bool ReplaceKeepingBackup(const std::string& path, const std::string& temporary, const std::string& backup)
{
    const std::string original = ResolvePath(path);
    // A hard link cannot be made over an existing name, so the last backup has to go first. The
    // later rename replaces only the directory entry, and a linked backup keeps the old contents.
    const std::string saved = ResolvePath(backup);
    ::unlink(saved.c_str());
    if (::link(original.c_str(), saved.c_str()) != 0 && !CopyLocalFile(original, saved, false))
        return false;
    return ::rename(ResolvePath(temporary).c_str(), original.c_str()) == 0;
}

bool SameSizeAndTime(const std::string& a, const std::string& b)
{
    struct stat first{}, second{};
    return ::stat(ResolvePath(a).c_str(), &first) == 0 && ::stat(ResolvePath(b).c_str(), &second) == 0 &&
           first.st_size == second.st_size && first.st_mtime == second.st_mtime;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first{}, second{};
    // Inode numbers are unique only within one device, so both must agree.
    return ::stat(ResolvePath(a).c_str(), &first) == 0 && ::stat(ResolvePath(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
