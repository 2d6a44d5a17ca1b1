/*
 * Reads all matching entries of a folder when the search begins, then steps an index through that
 * list. FindFile splits the mapped path, resolves the folder part and has AddEntry stat each match
 * into m_entries. The index starts at -1, so the getters see a blank entry until FindNextFile is
 * called.
 */
#include "platform/CFileFind.h"

#include "platform/PathMap.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool HasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}
} // namespace

bool CFileFind::MatchesPattern(const std::string& pattern, const std::string& name)
{
    // The loop below would demand a dot for "*.*", so a name such as README needs this case.
    if (pattern == "*.*" || pattern == "*")
        return true;
    size_t p = 0, n = 0, star = std::string::npos, afterStar = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            star = p++;
            afterStar = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n])))
        {
            ++p;
            ++n;
        }
        else if (star != std::string::npos)
        {
            // On a mismatch the last '*' takes one more character and matching resumes after it:
            // "*ab" on "aab" fails at the second 'a', then succeeds from there.
            p = star + 1;
            n = ++afterStar;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool CFileFind::FindFile(const std::string& pattern)
{
    Close();
    const std::string mapped = MapPath(pattern);
    const size_t slash = mapped.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : mapped.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? mapped : mapped.substr(slash + 1);
    if (name.empty())
        return false;
    m_strFolder = folder.empty() ? folder : ResolvePath(folder);
    if (!m_strFolder.empty() && m_strFolder.back() != '/')
        m_strFolder += '/';

    if (!HasWildcard(name))
    {
        // One name: the exact entry, or the one that differs only in letter case.
        const std::string resolved = ResolvePath(m_strFolder + name);
        // Without a slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        return AddEntry(resolved.substr(resolved.rfind('/') + 1));
    }
    DIR* dir = ::opendir(m_strFolder.empty() ? "." : m_strFolder.c_str());
    if (!dir)
        return false;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (MatchesPattern(name, entry->d_name))
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    // readdir promises no order; sorting by bytes makes it repeatable, with capitals before small
    // letters.
    std::sort(names.begin(), names.end());
    for (const std::string& found : names)
        AddEntry(found);
    return !m_entries.empty();
}

bool CFileFind::AddEntry(const std::string& name)
{
    const std::string path = m_strFolder + name;
    struct statx st{};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    Entry entry;
    entry.name = name;
    entry.directory = S_ISDIR(st.stx_mode);
    entry.length = entry.directory ? 0 : st.stx_size;
    entry.modified = st.stx_mtime.tv_sec;
    entry.created = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : entry.modified;
    m_entries.push_back(std::move(entry));
    return true;
}

bool CFileFind::FindNextFile()
{
    // With two entries the calls return true, then false on the second; further calls stay there.
    if (m_nCurrent + 1 < static_cast<int>(m_entries.size()))
        ++m_nCurrent;
    return m_nCurrent + 1 < static_cast<int>(m_entries.size());
}

void CFileFind::Close()
{
    m_entries.clear();
    m_strFolder.clear();
    m_nCurrent = -1;
}

const CFileFind::Entry& CFileFind::Current() const
{
    static const Entry none;
    return m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_entries.size()) ? m_entries[m_nCurrent] : none;
}
