/*
 * Keeps two views of the picks in step: three parallel lists, which Write saves and Accept trims,
 * and three maps from a text to the index of its latest pick, which IsSeparated consults. m_nCount
 * is the index the next pick will get; trimming the lists does not lower it, so it can exceed
 * their size. Accept notes the map entries it replaces, and UndoLast uses them to take back a
 * single pick.
 */
#include "import/ScheduleMusicHistory.h"

#include "platform/PathMap.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
// What a text with no earlier pick is given when a pick is taken back.
constexpr int32_t kNoEarlierPick = -100000;
} // namespace

void CScheduleMusicHistory::Clear()
{
    *this = CScheduleMusicHistory();
}

// Looks up with find, not [], so asking about an unknown text adds no entry.
int32_t CScheduleMusicHistory::Last(const std::map<std::string, int32_t>& map, const std::string& text)
{
    const auto found = map.find(text);
    return found == map.end() ? kNeverPicked : found->second;
}

void CScheduleMusicHistory::Append(const std::string& file, const std::string& artist, const std::string& title)
{
    m_files.push_back(file);
    m_artists.push_back(artist);
    m_titles.push_back(title);
}

// Adds to whatever is already held; call Clear first for a fresh start.
void CScheduleMusicHistory::Read(const std::string& path)
{
    std::ifstream in(ResolvePath(path), std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first two semicolons split the line, so "a;b;c;d" gives the title "c;d".
        const size_t first = line.find(';');
        const size_t second = first == std::string::npos ? first : line.find(';', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string file = line.substr(0, first);
        const std::string artist = line.substr(first + 1, second - first - 1);
        const std::string title = line.substr(second + 1);
        Append(file, artist, title);
        m_fileMap[file] = m_nCount;
        m_artistMap[artist] = m_nCount;
        m_titleMap[title] = m_nCount;
        ++m_nCount;
    }
    m_bCanUndo = false;
}

bool CScheduleMusicHistory::Write(const std::string& path) const
{
    const std::filesystem::path target(ResolvePath(path));
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // A temporary name of our own beside the history: the rename then replaces it in one go.
    std::filesystem::path temporary = target;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (size_t n = 0; n < m_files.size() && out; ++n)
            out << m_files[n] << ';' << m_artists[n] << ';' << m_titles[n] << "\r\n";
        // Buffered output may fail only when flushed, so the stream is tested after this. The
        // enclosing block then closes the file before the rename.
        out.flush();
        if (!out)
        {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool CScheduleMusicHistory::IsSeparated(const std::string& file, const std::string& artist, const std::string& title,
                                        const SEPARATION& separation) const
{
    // With separation 10 and a last pick at index 5, a count of 15 passes (15 - 5 = 10) and 14
    // does not. kNeverPicked lies so far back that ordinary separations pass.
    const auto farEnough = [this](int nSeparation, const std::map<std::string, int32_t>& map, const std::string& text) {
        return static_cast<int64_t>(nSeparation) <= static_cast<int64_t>(m_nCount) - Last(map, text);
    };
    return farEnough(separation.nFile, m_fileMap, file) && farEnough(separation.nArtist, m_artistMap, artist) &&
           farEnough(separation.nTitle, m_titleMap, title);
}

void CScheduleMusicHistory::Accept(const std::string& file, const std::string& artist, const std::string& title,
                                   int nKeep)
{
    Append(file, artist, title);
    if (nKeep < 0)
        nKeep = 0;
    // Only the lists are trimmed. The maps still know the dropped picks, so separation can reach
    // further back than nKeep.
    if (m_files.size() > static_cast<size_t>(nKeep))
    {
        const auto surplus = static_cast<std::ptrdiff_t>(m_files.size() - static_cast<size_t>(nKeep));
        for (auto* pList : {&m_files, &m_artists, &m_titles})
            pList->erase(pList->begin(), pList->begin() + surplus);
    }
    const auto remember = [this](std::map<std::string, int32_t>& map, const std::string& text) {
        const int32_t nLast = Last(map, text);
        map[text] = m_nCount;
        return nLast == kNeverPicked ? kNoEarlierPick : nLast;
    };
    // An empty artist or title leaves its old index stale; UndoLast makes the same test and never
    // uses it.
    m_nOldFile = remember(m_fileMap, file);
    if (!artist.empty())
        m_nOldArtist = remember(m_artistMap, artist);
    if (!title.empty())
        m_nOldTitle = remember(m_titleMap, title);
    m_strLastFile = file;
    m_strLastArtist = artist;
    m_strLastTitle = title;
    m_bCanUndo = true;
    ++m_nCount;
}

void CScheduleMusicHistory::UndoLast()
{
    // One level only: a second call does nothing until Accept runs again.
    if (!m_bCanUndo)
        return;
    m_bCanUndo = false;
    m_fileMap[m_strLastFile] = m_nOldFile;
    if (!m_strLastArtist.empty())
        m_artistMap[m_strLastArtist] = m_nOldArtist;
    if (!m_strLastTitle.empty())
        m_titleMap[m_strLastTitle] = m_nOldTitle;
    // With nothing kept the pick never reached the lists.
    if (!m_files.empty() && m_files.back() == m_strLastFile)
        for (auto* pList : {&m_files, &m_artists, &m_titles})
            pList->pop_back();
    --m_nCount;
}
