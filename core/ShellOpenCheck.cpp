/*
 * Sorts a path into one of four results with a chain of tests in which the first match decides.
 * stat gives existence and file type, then the execute bits are tested, and only then the name's
 * extension, in any letter case.
 */
#include "core/ShellOpenCheck.h"

#include "core/PathText.h"
#include "platform/PathMap.h"

#include <sys/stat.h>

#include <cerrno>

ShellOpenCheck CheckForShellOpen(const std::string& path)
{
    static const char* const kRunnable[] = {"desktop", "sh", "bash", "csh", "zsh", "py", "pl", "rb", "exe",
                                            "bat", "cmd", "com", "run", "appimage", "jar", "bin"};
    struct stat status{};
    if (::stat(ResolvePath(path).c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ShellOpenCheck::Missing : ShellOpenCheck::NotAFile;
    if (!S_ISREG(status.st_mode))
        return ShellOpenCheck::NotAFile;
    // One execute bit is enough: notes.txt with mode 0755 is Runnable.
    if (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return ShellOpenCheck::Runnable;
    const std::string name = GetFileNameFromPath(path);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (const char* runnable : kRunnable)
        if (CompareNoCase(extension, runnable) == 0)
            return ShellOpenCheck::Runnable;
    return ShellOpenCheck::Plain;
}
