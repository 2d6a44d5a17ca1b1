/*
 * Translates between paths and tree items, and keeps the selection with its back and forward
 * history. WalkPath does the descent for both finding and selecting; only selecting reads folders
 * and changes the current item on the way. Changing the current item can remove it when its entry
 * has left the disk, so code that selects an item compares it with currentItem() before using it
 * again. The selection handler records history and moves the folder watch, while a history step
 * sets a flag that stops it from recording the step as a new visit.
 */
#include "ui/controls/CFileTreeCtrl.h"

#include "core/PathText.h"
#include "platform/PathMap.h"
#include "ui/controls/FileTreeRules.h"

#include <sys/stat.h>

namespace
{
// A selected entry that has gone from the disk is dropped from the tree.
bool EntryIsGone(const std::string& path)
{
    // lstat looks at a link itself, so a link whose target is missing still counts as present.
    struct stat info;
    return ::lstat(ResolvePath(path).c_str(), &info) != 0;
}
} // namespace

std::string CFileTreeCtrl::ItemPath(QTreeWidgetItem* pItem) const
{
    const CFileTreeCtrlItemInfo* pInfo = Info(pItem);
    return pInfo ? pInfo->m_strFullPath : std::string();
}

std::string CFileTreeCtrl::GetSelectedPath() const { return ItemPath(currentItem()); }

// Compares the stored name, not the label, so a hidden extension must be part of the name given.
// Case is ignored, the first match wins, and a null parent yields null.
QTreeWidgetItem* CFileTreeCtrl::FindChildByName(QTreeWidgetItem* pParent, const std::string& name) const
{
    for (int i = 0; pParent && i < pParent->childCount(); ++i)
    {
        const CFileTreeCtrlItemInfo* pInfo = Info(pParent->child(i));
        if (pInfo && CompareNoCase(pInfo->m_strName, name) == 0)
            return pParent->child(i);
    }
    return nullptr;
}

// Compares the visible label instead: a file shown as "notes" matches "notes" even if its stored
// name is "notes.txt".
bool CFileTreeCtrl::HasChildLabelled(QTreeWidgetItem* pParent, const std::string& text) const
{
    for (int i = 0; pParent && i < pParent->childCount(); ++i)
        if (CompareNoCase(pParent->child(i)->text(0).toStdString(), text) == 0)
            return true;
    return false;
}

// Reads nothing from disk into the tree, so an entry below a folder that has not been read yet is
// not found.
QTreeWidgetItem* CFileTreeCtrl::FindItemByPath(const std::string& path)
{
    bool bExpand = false;
    return WalkPath(path, false, bExpand);
}

QTreeWidgetItem* CFileTreeCtrl::SelectPath(const std::string& path, bool bExpand)
{
    // Painting is held back so that the selections made on the way down do not flicker. Both
    // settings of this switch must stay paired on every path through the method.
    setUpdatesEnabled(false);
    QTreeWidgetItem* pItem = WalkPath(path, true, bExpand);
    if (pItem)
    {
        setCurrentItem(pItem);
        // Selecting may have found the entry gone and dropped it.
        if (currentItem() == pItem && bExpand)
        {
            if (ItemHasChildrenFlag(pItem) && pItem->childCount() == 0)
                PopulateItem(pItem);
            // Tested again because filling the item may have changed the selection too. The
            // pointer is only compared here, not followed, until it is known to be current.
            if (currentItem() == pItem)
                pItem->setExpanded(true);
        }
        if (currentItem() != pItem)
            pItem = nullptr;
        else
            scrollToItem(pItem);
    }
    setUpdatesEnabled(true);
    return pItem;
}

// Opening on the way reads a folder's children without showing them yet.
void CFileTreeCtrl::OpenOnTheWay(QTreeWidgetItem* pItem)
{
    if (!ItemHasChildrenFlag(pItem) || pItem->childCount() > 0)
        pItem->setExpanded(true);
    else
        PopulateItem(pItem);
}

// Walks one path component at a time from a start item. Without a root folder, "/srv/a/b.txt"
// outside the special folders is looked up as "/", "srv", "a" and finally "b.txt". A missing
// component before the last one ends the walk with null.
QTreeWidgetItem* CFileTreeCtrl::WalkPath(const std::string& givenPath, bool bSelect, bool& bExpand)
{
    std::string rest = MapPath(givenPath);
    if (rest.empty())
        return nullptr;
    if (!m_strRootFolder.empty() && !PathIsInFolder(rest, m_strRootFolder, &rest))
        return nullptr;
    if (rest.size() > 1 && rest.back() == '/')
        rest.pop_back();
    if (rest.empty())
        return bSelect ? nullptr : m_hRootFolderItem;

    QTreeWidgetItem* pItem = m_hRootFolderItem ? m_hRootFolderItem : m_hRoot;
    bool bFirst = m_strRootFolder.empty();
    if (bFirst)
    {
        // The first match wins, so a path that lies in both the desktop and the profile folder
        // starts from the desktop item.
        const std::pair<const std::string&, QTreeWidgetItem*> specials[] = {
            {m_strDesktopPath, m_hDesktop}, {m_strUserProfilePath, m_hUserProfile}, {m_strDocumentsPath, m_hDocuments}};
        bool bMatched = false;
        for (const auto& [folder, pSpecial] : specials)
        {
            std::string inside;
            if (!pSpecial || folder.empty() || !PathIsInFolder(rest, folder, &inside))
                continue;
            pItem = pSpecial;
            if (bSelect)
                OpenOnTheWay(pItem);
            rest = inside;
            bFirst = false;
            bMatched = true;
            break;
        }
        if (!bMatched && m_hComputer)
        {
            pItem = m_hComputer;
            if (bSelect)
                OpenOnTheWay(pItem);
        }
        if (rest.empty())
            return pItem;
    }

    const bool bDriveRoot = IsDriveRootPath(MapPath(givenPath));
    for (size_t p = rest.find('/'); p != std::string::npos; p = rest.find('/'))
    {
        // The very first component keeps its slash, because the root item is named "/" and cutting
        // before the slash would leave an empty name. Later components are cut before it.
        const std::string component = rest.substr(0, bFirst ? p + 1 : p);
        bFirst = false;
        pItem = FindChildByName(pItem, component);
        if (!pItem)
            return nullptr;
        if (bSelect && !bDriveRoot)
        {
            setCurrentItem(pItem);
            if (currentItem() != pItem)
                return nullptr; // the folder had gone and was dropped
            OpenOnTheWay(pItem);
        }
        rest.erase(0, p + 1);
    }
    if (!rest.empty())
    {
        QTreeWidgetItem* pChild = FindChildByName(pItem, rest);
        if (!bSelect || pChild)
            return pChild;
        // When selecting, a missing last component falls back to its folder. Clearing the caller's
        // flag keeps that folder from being expanded as if it were the target.
        bExpand = false;
    }
    return pItem;
}

void CFileTreeCtrl::GoUp()
{
    QTreeWidgetItem* pItem = currentItem();
    if (pItem && pItem->parent())
        setCurrentItem(pItem->parent());
}

CFileTreeCtrl::HISTORY_ENTRY CFileTreeCtrl::EntryOf(QTreeWidgetItem* pItem) const
{
    return {ItemPath(pItem), pItem ? QPersistentModelIndex(indexFromItem(pItem)) : QPersistentModelIndex()};
}

// The newest entry whose item still exists, or can be found again by its path after a rebuild;
// entries of items that are gone are dropped on the way.
QTreeWidgetItem* CFileTreeCtrl::TakeHistoryTarget(std::vector<HISTORY_ENTRY>& list)
{
    while (!list.empty())
    {
        // Copied because pop_back destroys the element.
        const HISTORY_ENTRY entry = list.back();
        list.pop_back();
        if (entry.index.isValid())
            return itemFromIndex(entry.index);
        if (QTreeWidgetItem* pItem = entry.strPath.empty() ? nullptr : FindItemByPath(entry.strPath))
            return pItem;
    }
    return nullptr;
}

bool CFileTreeCtrl::StepHistory(std::vector<HISTORY_ENTRY>& from, std::vector<HISTORY_ENTRY>& to)
{
    if (from.empty())
        return false;
    // Saved first, since selecting the target overwrites m_selected. If no target is left, the
    // entries tried are gone from the list and nothing is added to the other.
    const HISTORY_ENTRY previous = m_bHasSelected ? m_selected : HISTORY_ENTRY{};
    QTreeWidgetItem* pTarget = TakeHistoryTarget(from);
    if (!pTarget)
        return false;
    m_bHistoryStep = true;
    setCurrentItem(pTarget);
    scrollToItem(pTarget);
    m_bHistoryStep = false;
    to.push_back(previous);
    return true;
}

bool CFileTreeCtrl::GoBack() { return StepHistory(m_back, m_forward); }

bool CFileTreeCtrl::GoForward() { return StepHistory(m_forward, m_back); }

void CFileTreeCtrl::SetMaxHistory(int nMax)
{
    m_nMaxHistory = nMax;
    // A negative limit counts as zero; converted directly it would become a huge size.
    const size_t keep = static_cast<size_t>(std::max(nMax, 0));
    if (m_back.size() > keep)
        m_back.resize(keep);
    if (m_forward.size() > keep)
        m_forward.resize(keep);
}

// Index 0 is the oldest entry. An index out of range, including a negative one, throws
// std::out_of_range.
std::string CFileTreeCtrl::GetBackPath(int index) const { return m_back.at(static_cast<size_t>(index)).strPath; }

std::string CFileTreeCtrl::GetForwardPath(int index) const
{
    return m_forward.at(static_cast<size_t>(index)).strPath;
}

void CFileTreeCtrl::OnCurrentItemChanged(QTreeWidgetItem* pCurrent)
{
    if (!pCurrent)
        return;
    const std::string path = ItemPath(pCurrent);
    const bool bSpecial = pCurrent == m_hRoot || pCurrent == m_hDocuments || pCurrent == m_hUserProfile ||
                          pCurrent == m_hComputer;
    if (!bSpecial && !path.empty() && !IsDriveRootPath(path) && EntryIsGone(path))
    {
        RemoveItem(pCurrent);
        return;
    }
    // Records the item being left, not the new one, so the very first selection adds nothing.
    if (m_bHasSelected && !m_bHistoryStep)
    {
        if (static_cast<int>(m_back.size()) > m_nMaxHistory && !m_back.empty())
            m_back.erase(m_back.begin());
        m_back.push_back(m_selected);
    }
    m_selected = EntryOf(pCurrent);
    m_bHasSelected = true;
    if (m_bAutoRefresh && CanWatchPath(path))
        StartWatching(path);
    else
        StopWatching();
    OnSelectionChanged(path);
    emit selectedPathChanged();
}

void CFileTreeCtrl::OnSelectionChanged(const std::string&) {}

// Works in both directions: saving copies the selection into path, loading selects path without
// expanding it.
void ExchangeFileTreePath(bool bSave, CFileTreeCtrl& tree, std::string& path)
{
    if (bSave)
        path = tree.GetSelectedPath();
    else
        tree.SelectPath(path, false);
}
