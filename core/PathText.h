#pragma once

#include <string>
#include <string_view>

// Text operations on paths. Both '/' and '\' count as separators, since paths from files and
// settings may carry either; a separator that these functions add is '/', this system's own.

// The path with a separator appended unless it already ends with one ("" gives "/").
std::string AppendBackslash(const std::string& path);
// The path without one trailing separator.
std::string RemoveTrailingBackslash(const std::string& path);
// The text after the last separator.
std::string GetFileNameFromPath(const std::string& path);
// The file name without its extension (from the last '.'); a name whose only '.' is its first
// character, such as ".wav", stays whole.
std::string GetFileTitleFromPath(const std::string& path);

// Where the last separator stands (npos: none). A loop of its own: find_last_of("\\/") asks
// memchr about every character it passes, and the lookups of every cut split paths.
inline size_t LastSeparator(std::string_view path)
{
    for (size_t n = path.size(); n > 0; --n)
        if (path[n - 1] == '/' || path[n - 1] == '\\')
            return n - 1;
    return std::string_view::npos;
}

// ASCII letter case ignored, other bytes compared exactly: <0, 0 or >0 as strcmp.
int CompareNoCase(const std::string& a, const std::string& b);
