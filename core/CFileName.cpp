/*
 * Cuts a path into four pieces by position alone, without touching the disk, each time the path is
 * set. Exists works from the whole path instead of the pieces: it looks up a plain path directly
 * and scans the folder when the last component holds a wildcard.
 */
#include "core/CFileName.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace
{
// Longest folder, name and extension that the pieces hold; a longer piece leaves all four empty.
constexpr size_t kMaxPiece = 255;

// '*' matches any run of characters, '?' any one character.
bool MatchesWildcard(const char* pattern, const char* name)
{
    // Only the latest '*' is remembered. On a mismatch it takes one more character and matching
    // resumes behind it: for "*ab" and "aab" the first try fails at the second 'a', and the retry
    // from there succeeds.
    const char* star = nullptr;
    const char* afterStar = name;
    while (*name)
    {
        // Tested before equality, so that a '*' occurring in the name itself does not use up the
        // pattern's '*' as an ordinary character.
        if (*pattern == '*')
        {
            star = pattern++;
            afterStar = name;
        }
        else if (*pattern == '?' || *pattern == *name)
        {
            ++pattern;
            ++name;
        }
        else if (star)
        {
            pattern = star + 1;
            name = ++afterStar;
        }
        else
            return false;
    }
    // Stars left over match the empty run, so "a*" accepts "a".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool AnyEntryMatches(const std::string& folder, const std::string& pattern)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        // The two directory links are skipped, so "*" finds nothing in an empty folder.
        if (name != "." && name != ".." && MatchesWildcard(pattern.c_str(), name.c_str()))
        {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}
} // namespace

CFileName::CFileName(const std::string& path)
{
    SetPath(path);
}

void CFileName::SetPath(const std::string& path)
{
    m_strPath = path;
    Split();
}

void CFileName::Split()
{
    const std::string& path = m_strPath;
    const size_t driveLength = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const size_t lastSeparator = path.find_last_of("\\/");
    // The name starts behind the last separator, or right behind the drive when no separator
    // follows it, as in "C:x.txt".
    const size_t nameStart =
        lastSeparator == std::string::npos || lastSeparator < driveLength ? driveLength : lastSeparator + 1;
    const size_t dot = path.find_last_of('.');
    // A dot before the name belongs to a folder: "dir.x/file" has no extension. A leading dot
    // counts, so ".profile" is all extension with an empty name.
    const size_t extStart = dot == std::string::npos || dot < nameStart ? path.size() : dot;

    m_strDrive = path.substr(0, driveLength);
    m_strFolder = path.substr(driveLength, nameStart - driveLength);
    m_strName = path.substr(nameStart, extStart - nameStart);
    m_strExt = path.substr(extStart);

    // The drive is at most two characters and needs no test. m_strPath is kept, so Exists still
    // works on such a path.
    if (m_strFolder.size() > kMaxPiece || m_strName.size() > kMaxPiece || m_strExt.size() > kMaxPiece)
    {
        m_strDrive.clear();
        m_strFolder.clear();
        m_strName.clear();
        m_strExt.clear();
    }
}

bool CFileName::Exists() const
{
    std::string path = m_strPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    // A folder may be named with its trailing separator.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return false;

    const size_t slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.find_first_of("*?") != std::string::npos)
        return AnyEntryMatches(slash == std::string::npos ? std::string() : path.substr(0, slash + 1), last);

    struct stat st{};
    // lstat does not follow a symbolic link, so a link whose target is gone still exists here.
    return ::lstat(path.c_str(), &st) == 0;
}
