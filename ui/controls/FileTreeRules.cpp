/*
 * Applies a file tree's text and path rules: filter masks, new folder names, sibling order,
 * containment and labels. The functions share no state, and only the search for a new folder name
 * looks at the disk. Containment is tested on copies with forward slashes, so either separator
 * matches.
 */
#include "ui/controls/FileTreeRules.h"

#include "core/PathText.h"

#include <fmt/printf.h>

#include <sys/stat.h>

#include "platform/PathMap.h"

namespace
{
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool Exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a dangling symbolic link still counts as a name in use.
    return ::lstat(ResolvePath(path).c_str(), &info) == 0;
}

int TypeRank(FileTreeNodeType type)
{
    switch (type)
    {
    case FTN_USERPROFILE: return 0;
    case FTN_DOCUMENTS: return 1;
    case FTN_COMPUTER: return 2;
    case FTN_NETWORK: return 3;
    // Files rank above the default's 4, so types not listed here sort between the network and the
    // files.
    case FTN_FILE: return 5;
    default: return 4;
    }
}

std::string Slashed(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}
} // namespace

std::vector<std::string> SplitFilterText(const std::string& text)
{
    std::vector<std::string> masks;
    size_t start = 0;
    // Start may equal the size after a trailing separator; that last piece is empty and dropped.
    // "a; b,,c" gives "a", "b" and "c".
    while (start <= text.size())
    {
        size_t end = text.find_first_of(",;", start);
        if (end == std::string::npos)
            end = text.size();
        if (const std::string mask = Trim(text.substr(start, end - start)); !mask.empty())
            masks.push_back(mask);
        start = end + 1;
    }
    return masks;
}

std::string JoinFilterText(const std::vector<std::string>& masks)
{
    std::string text;
    for (const std::string& mask : masks)
        text += (text.empty() ? "" : ",") + mask;
    return text;
}

std::string UniqueNewFolderPath(const std::string& folder)
{
    const std::string base = RemoveTrailingBackslash(folder);
    std::string path = fmt::sprintf("%s/New Folder", base);
    for (int n = 2; Exists(path); ++n)
        path = fmt::sprintf("%s/New Folder (%d)", base, n);
    return path;
}

bool FileTreeSiblingLess(const CFileTreeCtrlItemInfo& a, const CFileTreeCtrlItemInfo& b)
{
    const int rankA = TypeRank(a.m_nodeType);
    const int rankB = TypeRank(b.m_nodeType);
    if (rankA != rankB)
        return rankA < rankB;
    // Names differing only in letter case compare as equal here, so neither sorts before the
    // other.
    return CompareNoCase(a.m_strName, b.m_strName) < 0;
}

bool IsDriveRootPath(const std::string& path)
{
    return path == "/" || (path.size() == 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

bool PathIsInFolder(const std::string& path, const std::string& folder, std::string* pRest)
{
    const std::string p = Slashed(path);
    const std::string f = RemoveTrailingBackslash(Slashed(folder));
    if (f.empty() || p.size() < f.size() || CompareNoCase(p.substr(0, f.size()), f) != 0)
        return false;
    if (p.size() == f.size())
    {
        if (pRest)
            pRest->clear();
        return true;
    }
    // A matching prefix must end at a separator, or "/data/ab" would count as inside "/data/a".
    // The root is exempt because its own slash is already part of the match.
    if (p[f.size()] != '/' && f != "/")
        return false;
    if (pRest)
        *pRest = p.substr(f == "/" ? 1 : f.size() + 1);
    return true;
}

std::string FileLabel(const std::string& name, int nExtensionMode, bool& bExtensionHidden)
{
    if (nExtensionMode == 0)
    {
        bExtensionHidden = true;
        const size_t dot = name.rfind('.');
        // Only the last extension goes: "a.tar.gz" becomes "a.tar".
        return dot == std::string::npos ? name : name.substr(0, dot);
    }
    bExtensionHidden = false;
    return name;
}
