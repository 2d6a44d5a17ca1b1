#pragma once

#include "ui/controls/CFileTreeCtrlItemInfo.h"
#include "ui/CUiHooks.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

class QFileSystemWatcher;

// The folder tree of the folder chooser: the Desktop at the top, the user's folder, Computer with
// the file system's root, and under each folder its subfolders and, when enabled, its files.
// Children are read when a folder opens and dropped when it closes, so the tree shows what was on
// disk at the last opening.
class CFileTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    // Attribute bits of the hidden masks; hidden entries here are those whose name starts with ".".
    static constexpr unsigned kAttributeHidden = 0x2;
    static constexpr unsigned kDefaultHiddenAttributes = 0x1106;

    explicit CFileTreeCtrl(QWidget* pParent = nullptr);
    ~CFileTreeCtrl() override;

    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // Opens a path with the desktop's program for it; tests replace it.
    void SetOpenHook(std::function<bool(const std::string& path)> hook) { m_openHook = std::move(hook); }

    // Options; each setter rebuilds the tree except the permissions and the history size.
    void SetShowFiles(bool bShow);
    void SetShowDesktop(bool bShow);
    void SetShowDocuments(bool bShow);
    void SetShowUserProfile(bool bShow);
    void SetShowComputer(bool bShow);
    void SetShowNetwork(bool bShow);
    void SetRootFolder(const std::string& folder);
    void SetShowRootFolderItem(bool bShow);
    void SetHiddenFileAttributes(unsigned attributes);
    void SetHiddenFolderAttributes(unsigned attributes);
    void SetExtensionMode(int nMode);
    void SetCompressedColour(const QColor& colour);
    void SetShowCompressedColour(bool bShow);
    void SetShowEncryptedColour(bool bShow);
    void SetAllowRename(bool bAllow) { m_bAllowRename = bAllow; }
    void SetAllowOpen(bool bAllow) { m_bAllowOpen = bAllow; }
    void SetAllowProperties(bool bAllow) { m_bAllowProperties = bAllow; }
    void SetAllowDelete(bool bAllow) { m_bAllowDelete = bAllow; }
    void SetAutoRefresh(bool bAuto);
    bool GetAutoRefresh() const { return m_bAutoRefresh; }

    // File masks.
    int SetFilterText(const std::string& text);
    std::string GetFilterText() const;
    void AddFilter(const std::string& mask);
    void SetFilterAt(int index, const std::string& mask);

    // Items and population.
    static CFileTreeCtrlItemInfo* Info(QTreeWidgetItem* pItem);
    QTreeWidgetItem* ItemOfIndex(const QModelIndex& index) const { return itemFromIndex(index); }
    virtual void Rebuild();
    void PopulateItem(QTreeWidgetItem* pItem);
    void SetItemHasChildren(QTreeWidgetItem* pItem, bool bHas);
    static bool ItemHasChildrenFlag(const QTreeWidgetItem* pItem);
    void ExpandBranch(QTreeWidgetItem* pItem, bool bExpand);
    void ExpandAll();
    void CollapseAll();
    virtual bool PathIsFile(const std::string& path) const;
    virtual bool PathIsFolder(const std::string& path) const;
    virtual bool PathIsDriveRoot(const std::string& path) const;
    virtual bool PathIsCompressed(const std::string& path) const;
    virtual bool PathIsEncrypted(const std::string& path) const;
    virtual bool PathHasEntries(const std::string& path) const;
    virtual bool ItemIsFile(QTreeWidgetItem* pItem) const;
    virtual bool ItemIsFolder(QTreeWidgetItem* pItem) const;
    virtual void AttachIconsAndRebuild();

    // Paths, selection and history.
    virtual std::string ItemPath(QTreeWidgetItem* pItem) const;
    std::string GetSelectedPath() const;
    virtual QTreeWidgetItem* FindChildByName(QTreeWidgetItem* pParent, const std::string& name) const;
    virtual bool HasChildLabelled(QTreeWidgetItem* pParent, const std::string& text) const;
    virtual QTreeWidgetItem* FindItemByPath(const std::string& path);
    QTreeWidgetItem* SelectPath(const std::string& path, bool bExpand);
    bool IsItemExpanded(QTreeWidgetItem* pItem) const { return pItem && pItem->isExpanded(); }
    virtual void GoUp();
    virtual bool GoBack();
    virtual bool GoForward();
    virtual bool CanGoBack() const { return !m_back.empty(); }
    virtual bool CanGoForward() const { return !m_forward.empty(); }
    virtual int GetMaxHistory() const { return m_nMaxHistory; }
    virtual void SetMaxHistory(int nMax);
    int GetBackCount() const { return static_cast<int>(m_back.size()); }
    int GetForwardCount() const { return static_cast<int>(m_forward.size()); }
    std::string GetBackPath(int index) const;
    std::string GetForwardPath(int index) const;

    // File operations.
    virtual bool RenameItem(QTreeWidgetItem* pItem);
    virtual bool DeleteItemFromDisk(QTreeWidgetItem* pItem);
    virtual bool OpenItem(QTreeWidgetItem* pItem);
    virtual bool ShowItemProperties(QTreeWidgetItem* pItem);
    virtual QTreeWidgetItem* CreateFolderIn(QTreeWidgetItem* pParent, const std::string& name);
    void SetDoubleClickHandler(std::function<void()> handler) { m_doubleClickHandler = std::move(handler); }
    // Ends a label edit with the text typed: renames the entry on disk and relabels the item.
    void EndLabelEdit(QTreeWidgetItem* pItem, const std::string& text);

    // Folder watching.
    virtual bool CanWatchPath(const std::string& path) const;
    virtual void StartWatching(const std::string& path);
    virtual void StopWatching();
    const std::string& GetWatchedPath() const { return m_strWatchedPath; }

signals:
    // The selection moved; GetSelectedPath gives where.
    void selectedPathChanged();
    // A label edit ended and the entry may have a new name.
    void labelEditEnded();

protected:
    virtual void OnSelectionChanged(const std::string& path);
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    struct HISTORY_ENTRY
    {
        std::string strPath;
        QPersistentModelIndex index;
    };

    QTreeWidgetItem* AddItem(QTreeWidgetItem* pParent, const CFileTreeCtrlItemInfo& info, bool bCheckForChildren);
    void AddFolderContents(const std::string& path, QTreeWidgetItem* pParent, bool bRemoveExisting);
    void AddRootItems();
    void AddDriveItems(QTreeWidgetItem* pParent);
    QTreeWidgetItem* AddSpecialItem(FileTreeNodeType type, const std::string& name, const std::string& path);
    bool ShowsEntry(const std::string& name, bool bDirectory) const;
    void SortChildren(QTreeWidgetItem* pParent);
    void DeleteChildren(QTreeWidgetItem* pItem);
    void RemoveItem(QTreeWidgetItem* pItem);
    QTreeWidgetItem* WalkPath(const std::string& path, bool bSelect, bool& bExpand);
    void OpenOnTheWay(QTreeWidgetItem* pItem);
    void OnItemExpanded(QTreeWidgetItem* pItem);
    void OnItemCollapsed(QTreeWidgetItem* pItem);
    void OnCurrentItemChanged(QTreeWidgetItem* pCurrent);
    void OnItemDoubleClicked(QTreeWidgetItem* pItem);
    HISTORY_ENTRY EntryOf(QTreeWidgetItem* pItem) const;
    QTreeWidgetItem* TakeHistoryTarget(std::vector<HISTORY_ENTRY>& list);
    bool StepHistory(std::vector<HISTORY_ENTRY>& from, std::vector<HISTORY_ENTRY>& to);
    void OnWatchedFolderChanged();
    void InstallLabelEditor();

    // Options.
    bool m_bShowFiles = true;
    bool m_bShowDesktop = true;
    bool m_bShowDocuments = false;
    bool m_bShowUserProfile = true;
    bool m_bShowComputer = true;
    bool m_bShowNetwork = true;
    std::string m_strRootFolder;
    bool m_bShowRootFolderItem = false;
    unsigned m_nHiddenFileAttributes = kDefaultHiddenAttributes;
    unsigned m_nHiddenFolderAttributes = kDefaultHiddenAttributes;
    std::vector<std::string> m_masks{"*.*"};
    int m_nExtensionMode = 2;
    QColor m_compressedColour{0, 0, 255};
    bool m_bShowCompressedColour = true;
    bool m_bShowEncryptedColour = true;
    bool m_bAllowRename = false;
    bool m_bAllowOpen = true;
    bool m_bAllowProperties = true;
    bool m_bAllowDelete = false;
    bool m_bAllowNewFolder = false;
    bool m_bAutoRefresh = false;
    bool m_bIcons = false;

    // Items.
    QTreeWidgetItem* m_hRoot = nullptr;
    QTreeWidgetItem* m_hDesktop = nullptr;
    QTreeWidgetItem* m_hUserProfile = nullptr;
    QTreeWidgetItem* m_hDocuments = nullptr;
    QTreeWidgetItem* m_hComputer = nullptr;
    QTreeWidgetItem* m_hRootFolderItem = nullptr;
    std::string m_strDesktopPath;
    std::string m_strUserProfilePath;
    std::string m_strDocumentsPath;

    // Selection and history.
    std::vector<HISTORY_ENTRY> m_back;
    std::vector<HISTORY_ENTRY> m_forward;
    int m_nMaxHistory = 20;
    bool m_bHistoryStep = false;
    HISTORY_ENTRY m_selected;
    bool m_bHasSelected = false;

    // Watching.
    QFileSystemWatcher* m_pWatcher = nullptr;
    std::vector<std::string> m_watchedFolders; // subfolders when the watch began
    std::string m_strWatchedPath;

    std::function<void()> m_doubleClickHandler;
    std::function<bool(const std::string& path)> m_openHook;
    CUiHooks m_hooks = CUiHooks::Default();
};

// Binds a dialog's path string to the selection: saving reads the selected path, loading selects it.
void ExchangeFileTreePath(bool bSave, CFileTreeCtrl& tree, std::string& path);
