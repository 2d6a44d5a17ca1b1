#pragma once

#include <string>
#include <vector>

// The sub-folders of one folder, sorted with letter case ignored, behind a "CURRENT_FOLDER"
// entry that stands for the folder itself.
class CSubfolderList
{
public:
    static constexpr const char* kCurrentFolder = "CURRENT_FOLDER";

    // pExclusions is borrowed and may be null; bExcludeAll leaves only "CURRENT_FOLDER".
    void SetExclusions(const std::vector<std::string>* pExclusions, bool bExcludeAll);
    bool IsExcluded(const std::string& name) const;
    // Lists the folder; an empty folder name gives an empty list.
    void Build(const std::string& folder);
    // Binary search over the entries as they stand (letter case ignored); the index or -1.
    int FindSortedString(const std::string& text) const;

    int GetCount() const { return m_nCount; }
    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::string& GetAt(int index) const { return m_names.at(static_cast<size_t>(index)); }

private:
    std::vector<std::string> m_names;
    const std::vector<std::string>* m_pExclusions = nullptr;
    bool m_bExcludeAll = false;
    int m_nCount = 0;
};
