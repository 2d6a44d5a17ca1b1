/*
 * Deletes, renames and copies media files together with the small files that belong to them, and
 * takes names out of a folder's played log. Callers pass paths in the window's form; ResolvePath
 * maps them just before a system call, while extensions and companion names are worked out on the
 * unmapped text. RenameTarget and IsPlainFileName only inspect text, so a caller uses them before
 * the functions that touch the disk. Failures come back as a result value or an error text, except
 * those of companion files, which are dropped.
 */
#include "library/WaveLogFileOps.h"

#include "core/CCommaDelimit.h"
#include "core/DescriptorIo.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WaveLogFileOps
{
namespace
{
bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    // The size test must come first: with a shorter text the subtraction would wrap and substr
    // would throw.
    return text.size() >= end.size() && CompareNoCase(text.substr(text.size() - end.size()), end) == 0;
}

// The extension after the last dot of the name part; "" without one.
std::string ExtensionOf(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("/\\");
    // A dot ahead of the last separator belongs to a folder, so "my.cuts/promo" has no extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return "";
    return path.substr(dot + 1);
}

std::string WithoutExtension(const std::string& path)
{
    // Also takes off a bare final dot: "promo.wav" and "promo." both give "promo", while "promo"
    // is returned as it is.
    const std::string extension = ExtensionOf(path);
    return extension.empty() && (path.empty() || path.back() != '.') ? path
                                                                      : path.substr(0, path.size() - extension.size() - 1);
}

bool Exists(const std::string& resolved)
{
    // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
    // existing.
    struct stat st{};
    return ::lstat(resolved.c_str(), &st) == 0;
}

} // namespace

std::vector<std::string> DeleteCompanions(const std::string& path)
{
    const std::string base = WithoutExtension(path);
    if (EndsWithNoCase(path, ".wav"))
        return {base + ".pk", base + ".pkf"};
    return {base + ".mtx", base + ".stx"};
}

bool IsPlainFileName(const std::string& name)
{
    // Without separators only "." and ".." lead elsewhere; "Best..Of.wav" is an ordinary name.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

std::string RenameTarget(const std::string& oldPath, const std::string& newPath)
{
    const std::string oldExtension = ExtensionOf(oldPath);
    // An old name without an extension sets no condition, and the new path is then used as typed.
    // For an old ".wav", "promo.WAV" stays as it is and "promo" becomes "promo.wav".
    if (!oldExtension.empty() && CompareNoCase(oldExtension, ExtensionOf(newPath)) != 0)
        return newPath + "." + oldExtension;
    return newPath;
}

RenameResult RenameNoReplace(const std::string& from, const std::string& to)
{
    const std::string source = ResolvePath(from);
    const std::string target = ResolvePath(to);
    if (Exists(target))
        return RenameResult::TargetExists;
    // The check above leaves a gap in which another process can create the target. With this flag
    // the kernel tests and renames in one step, and EEXIST below reports such a late arrival.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return RenameResult::Renamed;
    if (errno == EEXIST)
        return RenameResult::TargetExists;
    // EINVAL and ENOSYS can mean that the flag or the call is not supported, so these two go on to
    // the link method; other errors are final.
    if (errno != EINVAL && errno != ENOSYS)
        return RenameResult::Failed;
    // A file system without the flag: a hard link also refuses an existing target.
    if (::link(source.c_str(), target.c_str()) != 0)
        return errno == EEXIST ? RenameResult::TargetExists : RenameResult::Failed;
    // Until this succeeds the file has both names. If the old one cannot be removed, the new one
    // is taken away again, so a failure leaves the file under its old name.
    if (::unlink(source.c_str()) != 0)
    {
        ::unlink(target.c_str());
        return RenameResult::Failed;
    }
    return RenameResult::Renamed;
}

RenameResult RenameWithCompanions(const std::string& oldPath, const std::string& newPath)
{
    const RenameResult result = RenameNoReplace(oldPath, newPath);
    // The cut goes first, and its companions follow only when it was renamed, so a refused rename
    // does not part them from it.
    if (result != RenameResult::Renamed || EndsWithNoCase(oldPath, ".wav") || ExtensionOf(oldPath).empty())
        return result;
    // The bases come from the names alone: a dot in a folder name is no extension.
    const std::string oldBase = WithoutExtension(oldPath) + ".";
    const std::string newBase = WithoutExtension(newPath) + ".";
    // "a.mp3" renamed to "b.mp3" moves "a.mtx" to "b.mtx". A "b.mtx" that already exists is kept,
    // and the result still speaks for the cut alone.
    for (const char* companion : {"mtx", "stx"})
        RenameNoReplace(oldBase + companion, newBase + companion);
    return result;
}

bool DeleteWithCompanions(const std::string& path)
{
    for (const std::string& companion : DeleteCompanions(path))
        std::remove(ResolvePath(companion).c_str());
    const std::string resolved = ResolvePath(path);
    std::remove(resolved.c_str());
    // Judged by what is on disk and not by the result of remove, so a file that was already gone
    // counts as deleted.
    return !Exists(resolved);
}

bool DuplicateFile(const std::string& source, const std::string& destination, bool bMove, std::string& error)
{
    const std::string from = ResolvePath(source);
    const std::string to = ResolvePath(destination);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
    {
        error = fmt::format("{} could not be opened for reading.", source);
        return false;
    }
    // Another spelling, letter case or hard link of the source is the source itself: copying
    // over it and then removing the source would leave no copy at all.
    struct stat sourceId{}, destinationId{};
    // Device and inode together identify a file whatever its name. When the destination does not
    // exist yet, stat fails and the copy goes ahead.
    if (::fstat(in, &sourceId) == 0 && ::stat(to.c_str(), &destinationId) == 0 &&
        sourceId.st_dev == destinationId.st_dev && sourceId.st_ino == destinationId.st_ino)
    {
        ::close(in);
        error = fmt::format("{} and {} are the same file.", source, destination);
        return false;
    }
    const size_t separator = to.find_last_of('/');
    // Placed in the destination's folder because rename cannot cross file systems. mkstemp
    // replaces the six X characters in this string, which then holds the real name.
    std::string temporary = (separator == std::string::npos ? std::string() : to.substr(0, separator + 1)) +
                            ".dup.XXXXXX";
    const int out = ::mkstemp(temporary.data());
    if (out < 0)
    {
        ::close(in);
        error = fmt::format("{} could not be created.", destination);
        return false;
    }
    char block[32768];
    bool bOk = true;
    for (;;)
    {
        // A read broken off by a signal is repeated; 0 bytes mark the end of the source, and a
        // failed read or write ends the loop with bOk false.
        const ssize_t got = ::read(in, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !WriteWhole(out, std::string_view(block, static_cast<size_t>(got)))))
            bOk = false;
        if (got <= 0 || !bOk)
            break;
    }
    struct stat sourceStat{}, copyStat{};
    // The data is forced to disk before the rename and before a move removes the source. Comparing
    // sizes also catches a source that grew or shrank during the copy. The mode is then copied
    // because mkstemp creates the file for its owner alone.
    bOk = bOk && ::fstat(in, &sourceStat) == 0 && ::fsync(out) == 0 && ::fstat(out, &copyStat) == 0 &&
          copyStat.st_size == sourceStat.st_size;
    ::fchmod(out, sourceStat.st_mode & 0777);
    ::close(in);
    // close stands first so that it runs even after a failure; rename is reached only when
    // everything before it succeeded, so until then an old destination stays untouched.
    if (::close(out) != 0 || !bOk || ::rename(temporary.c_str(), to.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        error = fmt::format("{} could not be copied to {}.", source, destination);
        return false;
    }
    // A failure here returns false although the copy is complete, and both files remain.
    if (bMove && ::unlink(from.c_str()) != 0)
    {
        error = fmt::format("{} was copied to {} but could not be removed.", source, destination);
        return false;
    }
    return true;
}

bool DropFromPlayedLog(const std::string& folder, const std::string& name)
{
    CCommaDelimit log;
    log.SetFileName(AppendBackslash(folder) + kPlayedLogName);
    if (log.Load() != 1)
        return false;
    log.SetAllMarks();
    // Stays -1 when the lookup finds no line, and the function then returns without saving the
    // log.
    int index = -1;
    log.Lookup(name.c_str(), nullptr, &index);
    if (index < 0)
        return false;
    CCommaDelimit::UnmarkLine(log.GetLine(index));
    log.Sort();
    return log.Save();
}
} // namespace WaveLogFileOps
