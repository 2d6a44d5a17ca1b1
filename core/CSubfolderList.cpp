/*
 * Lists the direct subfolders of a folder, sorted without regard to letter case behind a leading
 * kCurrentFolder entry, and finds names in that list by bisection. SetExclusions takes effect at
 * the next Build, which asks IsExcluded about each folder found. The sort and the search must use
 * the same comparison.
 */
#include "core/CSubfolderList.h"

#include "core/PathText.h"
#include "platform/CFileFind.h"

#include <algorithm>

void CSubfolderList::SetExclusions(const std::vector<std::string>* pExclusions, bool bExcludeAll)
{
    // Only the pointer is kept, so the vector must outlive its use here.
    m_pExclusions = pExclusions;
    m_bExcludeAll = bExcludeAll;
}

bool CSubfolderList::IsExcluded(const std::string& name) const
{
    if (m_bExcludeAll)
        return true;
    return m_pExclusions && std::any_of(m_pExclusions->begin(), m_pExclusions->end(),
                                        [&](const std::string& entry) { return CompareNoCase(entry, name) == 0; });
}

void CSubfolderList::Build(const std::string& folder)
{
    m_nCount = 0;
    m_names.clear();
    if (folder.empty())
        return;

    std::vector<std::string> found;
    CFileFind finder;
    bool bMore = finder.FindFile(AppendBackslash(folder) + "*.*");
    while (bMore)
    {
        // FindNextFile loads the entry that the calls below examine and tells whether another
        // follows, so the last entry is still handled after it returns false.
        bMore = finder.FindNextFile();
        if (finder.IsDirectory() && !finder.IsDots() && !IsExcluded(finder.GetFileName()))
            found.push_back(finder.GetFileName());
    }
    finder.Close();
    std::sort(found.begin(), found.end(),
              [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });

    // Added after the sort so that it comes first whatever the names are.
    m_names.push_back(kCurrentFolder);
    m_names.insert(m_names.end(), found.begin(), found.end());
    m_nCount = static_cast<int>(m_names.size());
}

int CSubfolderList::FindSortedString(const std::string& text) const
{
    if (m_nCount == 0)
        return -1;
    int low = 0;
    int high = m_nCount - 1;
    for (;;)
    {
        const int mid = (low + high) / 2;
        const int order = CompareNoCase(text, GetAt(mid));
        if (order == 0)
            return mid;
        // low changes only after the test below, which needs its old value. With four entries and
        // a text above entry 2, mid goes 1, then 2; there low equals mid, and entry 3 is compared
        // last.
        int nextLow = low;
        if (order > 0)
            nextLow = mid;
        else
            high = mid;
        // Two neighbours left: the upper one is the last candidate.
        if (low == mid)
            return CompareNoCase(text, GetAt(high)) == 0 ? high : -1;
        low = nextLow;
    }
}
