/*
 * Works on path text alone, without touching the disk, and leaves the caller's strings unchanged.
 */
#include "core/PathText.h"

#include <algorithm>

namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::string AppendBackslash(const std::string& path)
{
    if (!path.empty() && IsSeparator(path.back()))
        return path;
    return path + '/';
}

std::string RemoveTrailingBackslash(const std::string& path)
{
    // Takes off just one: "a//" becomes "a/", and "/" becomes empty.
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string GetFileNameFromPath(const std::string& path)
{
    // A leading separator goes too: on this system "/name" is a file in the root folder.
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string GetFileTitleFromPath(const std::string& path)
{
    // Cutting the folders off first keeps a dot in a folder name from counting: "a.b/c" gives "c",
    // and "x.tar.gz" gives "x.tar".
    const std::string name = GetFileNameFromPath(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        // Unsigned, so that bytes above 127 sort after ASCII whatever the sign of char.
        const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With the common part equal the shorter sorts first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
