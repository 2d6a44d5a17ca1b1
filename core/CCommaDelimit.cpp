/*
 * Keeps an index's lines as C strings packed into heap blocks, with a vector of pointers giving
 * their order. AddLine fills the blocks, and look-ups, searches and marking then work through the
 * pointers on the stored text itself. The unmarked and marked walks share one cursor, so a Next
 * call goes on from the last hit of either kind.
 */
#include "core/CCommaDelimit.h"

#include "core/TickCount.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace
{

bool EqualIgnoringCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        // Folds only A to Z; other bytes, such as accented letters, must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

CCommaDelimit::CCommaDelimit()
    : m_tick(&GetTickCount64Ms),
      m_sleep([](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
}

CCommaDelimit::~CCommaDelimit()
{
    FreeAll();
}

void CCommaDelimit::SetClock(TickSource tick, Sleeper sleep)
{
    m_tick = std::move(tick);
    m_sleep = std::move(sleep);
}

void CCommaDelimit::FreeAll()
{
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_names.clear();
    m_blocks.clear();
    m_strLoadedText.clear();
    m_loadedFile.reset();
    m_nCursor = 0;
}

int CCommaDelimit::GetCount() const
{
    // While m_bLoading is set the list counts as empty, so GetLine, Lookup and the searches find
    // nothing.
    return m_bLoading ? 0 : static_cast<int>(m_lines.size());
}

char* CCommaDelimit::GetLine(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_lines[static_cast<size_t>(index)];
}

bool CCommaDelimit::GrowLines(size_t capacity)
{
    try
    {
        m_lines.reserve(capacity);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void CCommaDelimit::AddLine(const char* text)
{
    const size_t length = std::strlen(text);
    // Room for the pointer is made first: 1000 entries, then doubling. If memory runs out here or
    // for a block, the line is dropped and the list stays as it was.
    if (m_lines.size() == m_lines.capacity() && !GrowLines(m_lines.empty() ? 1000 : m_lines.capacity() * 2))
        return;
    try
    {
        // Blocks are never resized, so line pointers handed out earlier stay good until FreeAll.
        // With 32684 bytes used, a 100-character line reaches 32786 and starts a new block.
        if (m_blocks.empty() || m_blocks.back().used + length + 2 >= m_blocks.back().size)
        {
            // A line longer than a block gets a block of its own.
            Block block;
            block.size = std::max(kBlockSize, length + 2);
            block.data.reset(new char[block.size]);
            m_blocks.push_back(std::move(block));
        }
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    m_names.clear();
    Block& block = m_blocks.back();
    char* line = block.data.get() + block.used;
    std::memcpy(line, text, length + 1);
    block.used += length + 1;
    m_lines.push_back(line);
}


char* CCommaDelimit::BinarySearch(const char* key, int (*compare)(const char*, const char*)) const
{
    // Works only while the lines are sorted in the order that compare uses; the key is its first
    // argument.
    return BinarySearchBy([&](size_t index) { return compare(key, m_lines[index]); });
}

char* CCommaDelimit::Find(const char* line) const
{
    return BinarySearch(line, &CompareLines);
}


void CCommaDelimit::Lookup(const char* name, std::string* line, int* index) const
{
    if (line)
        line->clear();
    if (index)
        *index = -1;
    const size_t nameLength = std::strlen(name);
    for (int i = 0; i < GetCount(); ++i)
    {
        const char* text = m_lines[static_cast<size_t>(i)];
        const char* first = std::strchr(text, ',');
        const char* second = first ? std::strchr(first + 1, ',') : nullptr;
        // The name must lie between two commas: in "1,News,5" they are at 1 and 6, giving length
        // 4, so "news" matches. Lines with fewer commas are skipped.
        if (!second || static_cast<size_t>(second - first - 1) != nameLength ||
            !EqualIgnoringCase(first + 1, name, nameLength))
            continue;
        if (line)
            *line = text;
        if (index)
            *index = i;
        return;
    }
}

// Empty lines have no mark to set.
void CCommaDelimit::MarkLine(char* line)
{
    if (line && line[0])
        line[0] = '1';
}

void CCommaDelimit::UnmarkLine(char* line)
{
    if (line && line[0])
        line[0] = '0';
}

void CCommaDelimit::ClearMarks()
{
    for (char* line : m_lines)
        UnmarkLine(line);
}

void CCommaDelimit::SetAllMarks()
{
    for (char* line : m_lines)
        MarkLine(line);
}

// An empty line holds only its terminator and so matches neither mark. A miss leaves the cursor
// where it was.
int CCommaDelimit::FindMark(int from, char mark)
{
    for (int i = std::max(from, 0); i < GetCount(); ++i)
    {
        if (m_lines[static_cast<size_t>(i)][0] == mark)
        {
            m_nCursor = i + 1;
            return i;
        }
    }
    return -1;
}

int CCommaDelimit::FindFirstUnmarked()
{
    return FindMark(0, '0');
}

int CCommaDelimit::FindFirstMarked()
{
    return FindMark(0, '1');
}

int CCommaDelimit::FindNextUnmarked()
{
    return FindMark(m_nCursor, '0');
}

int CCommaDelimit::FindNextMarked()
{
    return FindMark(m_nCursor, '1');
}
