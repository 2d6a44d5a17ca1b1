/*
 * Builds a tree of folders and files from disk, reading a folder when its item opens. Rebuild
 * notes the selected path, discards all items, adds the top ones and selects the path again.
 * Opening an item runs OnItemExpanded, PopulateItem and AddFolderContents; closing it deletes its
 * children. The expand mark carries the state between these steps: an item with the mark but no
 * children has not been read yet. m_hRoot, the parent of the top entries, must be set before
 * anything is added.
 */
#include "ui/controls/CFileTreeCtrl.h"

#include "core/PathText.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"
#include "ui/controls/FileTreeRules.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// A tree item that owns its record. It is created with type UserType, the value Info checks before
// it casts an item to this class.
class CFileTreeItem : public QTreeWidgetItem
{
public:
    explicit CFileTreeItem(const CFileTreeCtrlItemInfo& info) : QTreeWidgetItem(UserType), m_info(info) {}
    CFileTreeCtrlItemInfo m_info;
};

// A wait cursor for as long as the tree reads folders.
class CWaitCursor
{
public:
    // Override cursors stack, so nested waits such as Rebuild calling AddFolderContents are fine
    // as long as each push has its own pop.
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time for a single push.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Asks about the entry itself, not the target of a symbolic link. A path that cannot be read
// counts as not having the attribute.
bool StatxAttribute(const std::string& path, uint64_t attribute)
{
    struct statx info;
    if (::statx(AT_FDCWD, ResolvePath(path).c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) != 0)
        return false;
    // stx_attributes_mask tells which attributes the file system supports; a bit outside it says
    // nothing about the file.
    return (info.stx_attributes & info.stx_attributes_mask & attribute) != 0;
}

// Returns an empty string when the location is unknown or its folder does not exist. An item made
// with that empty path is still shown, but PopulateItem adds nothing below it.
std::string ExistingFolder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    return !path.isEmpty() && QDir(path).exists() ? path.toStdString() : std::string();
}

const QColor kEncryptedColour(255, 0, 0);
} // namespace

CFileTreeCtrl::CFileTreeCtrl(QWidget* pParent) : QTreeWidget(pParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    InstallLabelEditor();
    m_openHook = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ResolvePath(path))));
    };
    // setExpanded emits these signals too, so opening an item from code reads its folder just as a
    // click does, before the call returns.
    connect(this, &QTreeWidget::itemExpanded, this, &CFileTreeCtrl::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CFileTreeCtrl::OnItemCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* pCurrent, QTreeWidgetItem*) { OnCurrentItemChanged(pCurrent); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* pItem, int) { OnItemDoubleClicked(pItem); });
}

CFileTreeCtrl::~CFileTreeCtrl()
{
    StopWatching();
    // Clearing moves the selection; nothing may react to that any more.
    disconnect(this, nullptr, this, nullptr);
    clear();
}

void CFileTreeCtrl::SetShowFiles(bool bShow) { m_bShowFiles = bShow; Rebuild(); }
void CFileTreeCtrl::SetShowDesktop(bool bShow) { m_bShowDesktop = bShow; Rebuild(); }
void CFileTreeCtrl::SetShowDocuments(bool bShow) { m_bShowDocuments = bShow; Rebuild(); }
void CFileTreeCtrl::SetShowUserProfile(bool bShow) { m_bShowUserProfile = bShow; Rebuild(); }
void CFileTreeCtrl::SetShowComputer(bool bShow) { m_bShowComputer = bShow; Rebuild(); }
void CFileTreeCtrl::SetShowNetwork(bool bShow) { m_bShowNetwork = bShow; Rebuild(); }
void CFileTreeCtrl::SetRootFolder(const std::string& folder)
{
    // "/" is kept as it is: an empty root folder means the layout with Desktop and Computer, not
    // the file system's root.
    m_strRootFolder = folder == "/" ? folder : RemoveTrailingBackslash(folder);
    Rebuild();
}
void CFileTreeCtrl::SetShowRootFolderItem(bool bShow) { m_bShowRootFolderItem = bShow; Rebuild(); }
void CFileTreeCtrl::SetHiddenFileAttributes(unsigned attributes) { m_nHiddenFileAttributes = attributes; Rebuild(); }
void CFileTreeCtrl::SetHiddenFolderAttributes(unsigned attributes) { m_nHiddenFolderAttributes = attributes; Rebuild(); }
void CFileTreeCtrl::SetExtensionMode(int nMode) { m_nExtensionMode = nMode; Rebuild(); }
void CFileTreeCtrl::SetCompressedColour(const QColor& colour) { m_compressedColour = colour; Rebuild(); }
void CFileTreeCtrl::SetShowCompressedColour(bool bShow) { m_bShowCompressedColour = bShow; Rebuild(); }
void CFileTreeCtrl::SetShowEncryptedColour(bool bShow) { m_bShowEncryptedColour = bShow; Rebuild(); }
void CFileTreeCtrl::SetAutoRefresh(bool bAuto) { m_bAutoRefresh = bAuto; Rebuild(); }
void CFileTreeCtrl::AttachIconsAndRebuild() { m_bIcons = true; Rebuild(); }

int CFileTreeCtrl::SetFilterText(const std::string& text)
{
    // Files are found only through these masks, so an empty list shows folders alone.
    m_masks = SplitFilterText(text);
    Rebuild();
    return static_cast<int>(m_masks.size());
}

std::string CFileTreeCtrl::GetFilterText() const { return JoinFilterText(m_masks); }

void CFileTreeCtrl::AddFilter(const std::string& mask)
{
    m_masks.push_back(mask);
    Rebuild();
}

void CFileTreeCtrl::SetFilterAt(int index, const std::string& mask)
{
    // An index out of range changes nothing and does not rebuild; masks are appended with
    // AddFilter.
    if (index < 0 || index >= static_cast<int>(m_masks.size()))
        return;
    m_masks[static_cast<size_t>(index)] = mask;
    Rebuild();
}

// Null for a null item and for the invisible root, which is a plain QTreeWidgetItem. The record
// lies inside the item and goes with it, so the pointer must not be kept across a rebuild or a
// collapse.
CFileTreeCtrlItemInfo* CFileTreeCtrl::Info(QTreeWidgetItem* pItem)
{
    return pItem && pItem->type() == QTreeWidgetItem::UserType ? &static_cast<CFileTreeItem*>(pItem)->m_info
                                                               : nullptr;
}

// ShowIndicator gives a childless item an expand mark, which lets the user open a folder that has
// not been read. With the other policy the mark depends on real children.
void CFileTreeCtrl::SetItemHasChildren(QTreeWidgetItem* pItem, bool bHas)
{
    if (pItem)
        pItem->setChildIndicatorPolicy(bHas ? QTreeWidgetItem::ShowIndicator
                                            : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool CFileTreeCtrl::ItemHasChildrenFlag(const QTreeWidgetItem* pItem)
{
    return pItem && pItem->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// The item is opened before its children are visited because opening is what creates them. Closing
// deletes them, so the loop then finds none. Expanding therefore reads every folder it reaches,
// which can take long from the file system's root.
void CFileTreeCtrl::ExpandBranch(QTreeWidgetItem* pItem, bool bExpand)
{
    if (!pItem)
        return;
    if (ItemHasChildrenFlag(pItem))
        pItem->setExpanded(bExpand);
    for (int i = 0; i < pItem->childCount(); ++i)
        ExpandBranch(pItem->child(i), bExpand);
}

void CFileTreeCtrl::ExpandAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        ExpandBranch(topLevelItem(i), true);
}

void CFileTreeCtrl::CollapseAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        ExpandBranch(topLevelItem(i), false);
}

bool CFileTreeCtrl::PathIsFile(const std::string& path) const
{
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder, and a broken link is
    // neither file nor folder.
    return !path.empty() && ::stat(ResolvePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool CFileTreeCtrl::PathIsFolder(const std::string& path) const
{
    struct stat info;
    return !path.empty() && ::stat(ResolvePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CFileTreeCtrl::PathIsDriveRoot(const std::string& path) const { return IsDriveRootPath(path); }

bool CFileTreeCtrl::PathIsCompressed(const std::string& path) const
{
    return !IsDriveRootPath(path) && StatxAttribute(path, STATX_ATTR_COMPRESSED);
}

bool CFileTreeCtrl::PathIsEncrypted(const std::string& path) const
{
    return !IsDriveRootPath(path) && StatxAttribute(path, STATX_ATTR_ENCRYPTED);
}

// Goes by the record, not the disk. Desktop, Computer and drive items are neither file nor folder
// here, even where their path is a folder.
bool CFileTreeCtrl::ItemIsFile(QTreeWidgetItem* pItem) const
{
    const CFileTreeCtrlItemInfo* pInfo = Info(pItem);
    return pInfo && pInfo->m_nodeType == FTN_FILE;
}

bool CFileTreeCtrl::ItemIsFolder(QTreeWidgetItem* pItem) const
{
    const CFileTreeCtrlItemInfo* pInfo = Info(pItem);
    return pInfo && pInfo->m_nodeType == FTN_FOLDER;
}

// Decides for both PathHasEntries and AddFolderContents what is shown, so that the expand mark
// agrees with what opening the folder adds.
bool CFileTreeCtrl::ShowsEntry(const std::string& name, bool bDirectory) const
{
    if (name == "." || name == "..")
        return false;
    // The hidden bit is the only one ever set. ".git" gets 0x2, and 0x2 & 0x1106 is not zero, so
    // the default masks hide it; with a mask of 0x1104 it would show. The other mask bits have no
    // effect.
    const unsigned attributes = name[0] == '.' ? kAttributeHidden : 0;
    if (bDirectory)
        return (attributes & m_nHiddenFolderAttributes) == 0;
    return m_bShowFiles && (attributes & m_nHiddenFileAttributes) == 0;
}

// Stops at the first entry that would be shown, so it is cheaper than filling the folder. An empty
// path, as Computer has, gives false.
bool CFileTreeCtrl::PathHasEntries(const std::string& path) const
{
    if (path.empty())
        return false;
    const std::string folder = AppendBackslash(path);
    CFileFind finder;
    bool bMore = finder.FindFile(folder + "*.*");
    while (bMore)
    {
        // FindNextFile loads an entry and tells whether another follows. The entry must be handled
        // even when the result is false, or the last one would be lost.
        bMore = finder.FindNextFile();
        if (finder.IsDirectory() && ShowsEntry(finder.GetFileName(), true))
            return true;
    }
    for (const std::string& mask : m_masks)
    {
        bMore = finder.FindFile(folder + mask);
        while (bMore)
        {
            bMore = finder.FindNextFile();
            if (!finder.IsDirectory() && ShowsEntry(finder.GetFileName(), false))
                return true;
        }
    }
    return false;
}

// Appends an item that the tree then owns; sorting is left to the caller. Without
// bCheckForChildren the item gets an expand mark and the folder is not searched.
QTreeWidgetItem* CFileTreeCtrl::AddItem(QTreeWidgetItem* pParent, const CFileTreeCtrlItemInfo& info,
                                        bool bCheckForChildren)
{
    auto* pItem = new CFileTreeItem(info);
    // Refers to the item's own copy, not to info, because FileLabel is handed its
    // m_bExtensionHidden flag.
    CFileTreeCtrlItemInfo& record = pItem->m_info;
    std::string label = record.m_strName;
    // Tested on disk, so only files go through the extension mode; a folder named "v1.2" keeps its
    // full name.
    if (PathIsFile(record.m_strFullPath))
        label = FileLabel(record.m_strName, m_nExtensionMode, record.m_bExtensionHidden);
    pItem->setText(0, QString::fromStdString(label));
    pItem->setFlags(pItem->flags() | Qt::ItemIsEditable);
    if (m_bIcons && !record.m_strFullPath.empty())
        pItem->setIcon(0, QFileIconProvider().icon(QFileInfo(QString::fromStdString(record.m_strFullPath))));
    if (record.m_nodeType == FTN_FILE || record.m_nodeType == FTN_FOLDER)
    {
        // An entry that is both compressed and encrypted gets the compressed colour, unless that
        // colour is switched off.
        if (m_bShowCompressedColour && PathIsCompressed(record.m_strFullPath))
            pItem->setForeground(0, m_compressedColour);
        else if (m_bShowEncryptedColour && PathIsEncrypted(record.m_strFullPath))
            pItem->setForeground(0, kEncryptedColour);
    }
    SetItemHasChildren(pItem, bCheckForChildren ? PathHasEntries(record.m_strFullPath) : true);
    pParent->addChild(pItem);
    return pItem;
}

void CFileTreeCtrl::DeleteChildren(QTreeWidgetItem* pItem)
{
    const QList<QTreeWidgetItem*> children = pItem->takeChildren();
    qDeleteAll(children);
}

void CFileTreeCtrl::SortChildren(QTreeWidgetItem* pParent)
{
    // Taking items out of the tree makes the view forget which were open or current, so this must
    // run before any child is expanded or selected. Equal items keep the order in which they were
    // found.
    QList<QTreeWidgetItem*> children = pParent->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const CFileTreeCtrlItemInfo* pA = Info(a);
        const CFileTreeCtrlItemInfo* pB = Info(b);
        return pA && pB && FileTreeSiblingLess(*pA, *pB);
    });
    pParent->addChildren(children);
}

// Without bRemoveExisting the entries join the children already there; the Desktop needs this, as
// its folder's contents are listed beside Computer and the user's folder.
void CFileTreeCtrl::AddFolderContents(const std::string& path, QTreeWidgetItem* pParent, bool bRemoveExisting)
{
    CWaitCursor wait;
    if (bRemoveExisting)
        DeleteChildren(pParent);
    if (m_bShowRootFolderItem && pParent == m_hRoot && !m_strRootFolder.empty())
    {
        m_hRootFolderItem = AddItem(pParent, {m_strRootFolder, m_strRootFolder, FTN_FOLDER, false}, true);
        // Opening the item leads back here through PopulateItem, now with the item itself as
        // pParent. The test above then fails and the folder's contents are listed.
        m_hRootFolderItem->setExpanded(true);
        return;
    }
    const std::string folder = AppendBackslash(path);
    int nAdded = 0;
    CFileFind finder;
    bool bMore = finder.FindFile(folder + "*.*");
    while (bMore)
    {
        bMore = finder.FindNextFile();
        if (finder.IsDirectory() && ShowsEntry(finder.GetFileName(), true))
        {
            AddItem(pParent, {folder + finder.GetFileName(), finder.GetFileName(), FTN_FOLDER, false}, true);
            ++nAdded;
        }
    }
    for (const std::string& mask : m_masks)
    {
        bMore = finder.FindFile(folder + mask);
        while (bMore)
        {
            bMore = finder.FindNextFile();
            if (!finder.IsDirectory() && ShowsEntry(finder.GetFileName(), false))
            {
                AddItem(pParent, {folder + finder.GetFileName(), finder.GetFileName(), FTN_FILE, false}, true);
                ++nAdded;
            }
        }
    }
    SortChildren(pParent);
    // The mark goes once a folder proves empty. m_hRoot is left out because it can hold special
    // items that nAdded does not count.
    if (nAdded == 0 && pParent != m_hRoot)
        SetItemHasChildren(pParent, false);
}

// The file system has one root here: it stands where the drives would.
void CFileTreeCtrl::AddDriveItems(QTreeWidgetItem* pParent)
{
    AddItem(pParent, {"/", "/", FTN_DRIVE, false}, true);
}

QTreeWidgetItem* CFileTreeCtrl::AddSpecialItem(FileTreeNodeType type, const std::string& name,
                                               const std::string& path)
{
    // The check for children is skipped because Computer has no path: PathHasEntries would say no,
    // and the item could not be opened.
    QTreeWidgetItem* pItem = AddItem(m_hRoot, {path, name, type, false}, false);
    SetItemHasChildren(pItem, true);
    return pItem;
}

void CFileTreeCtrl::AddRootItems()
{
    if (m_bShowUserProfile)
    {
        m_strUserProfilePath = ExistingFolder(QStandardPaths::HomeLocation);
        m_hUserProfile = AddSpecialItem(FTN_USERPROFILE, GetFileNameFromPath(m_strUserProfilePath),
                                        m_strUserProfilePath);
    }
    if (m_bShowDocuments)
    {
        m_strDocumentsPath = ExistingFolder(QStandardPaths::DocumentsLocation);
        m_hDocuments = AddSpecialItem(FTN_DOCUMENTS, "Documents", m_strDocumentsPath);
    }
    if (m_bShowComputer)
        m_hComputer = AddSpecialItem(FTN_COMPUTER, "Computer", std::string());
    else
        AddDriveItems(m_hRoot);
}

void CFileTreeCtrl::Rebuild()
{
    CWaitCursor wait;
    setUpdatesEnabled(false);
    // Kept as a path because clear deletes the item. Only the selected item's expansion is noted,
    // not that of other open folders.
    const std::string notedPath = GetSelectedPath();
    const bool bNotedExpanded = IsItemExpanded(currentItem());
    StopWatching();

    clear();
    m_hRoot = invisibleRootItem();
    m_hDesktop = m_hUserProfile = m_hDocuments = m_hComputer = m_hRootFolderItem = nullptr;
    m_strDesktopPath.clear();
    m_strUserProfilePath.clear();
    m_strDocumentsPath.clear();
    // The selection that the rebuild restores is no step of the user's.
    m_bHasSelected = false;

    if (m_strRootFolder.empty())
    {
        if (m_bShowDesktop)
        {
            m_strDesktopPath = ExistingFolder(QStandardPaths::DesktopLocation);
            m_hDesktop = AddItem(m_hRoot, {m_strDesktopPath, "Desktop", FTN_DESKTOP, false}, false);
            SetItemHasChildren(m_hDesktop, true);
            // From here on the Desktop item is the parent of the top entries, so AddRootItems must
            // come after this.
            m_hRoot = m_hDesktop;
        }
        AddRootItems();
        if (!m_strDesktopPath.empty())
            AddFolderContents(m_strDesktopPath, m_hRoot, false);
        // Opened after filling: AddRootItems has added at least Computer or "/", so OnItemExpanded
        // finds children and does not add them twice.
        if (m_hDesktop)
            m_hDesktop->setExpanded(true);
    }
    else
        AddFolderContents(m_strRootFolder, m_hRoot, true);

    if (!notedPath.empty())
        SelectPath(notedPath, bNotedExpanded);
    setUpdatesEnabled(true);
}

// The item must have no children when it is the root or Computer, since those branches add without
// removing; OnItemExpanded checks this first.
void CFileTreeCtrl::PopulateItem(QTreeWidgetItem* pItem)
{
    if (!pItem)
        return;
    // With the Desktop shown, m_hRoot is its item. Closing it deleted the special items, so they
    // are created again and their member pointers renewed.
    if (pItem == m_hRoot && m_strRootFolder.empty())
    {
        AddRootItems();
        if (!m_strDesktopPath.empty())
            AddFolderContents(m_strDesktopPath, m_hRoot, false);
        return;
    }
    // Must come before the test for an empty path, which would turn Computer away.
    if (pItem == m_hComputer)
    {
        CWaitCursor wait;
        AddDriveItems(m_hComputer);
        return;
    }
    const CFileTreeCtrlItemInfo* pInfo = Info(pItem);
    if (!pInfo || pInfo->m_strFullPath.empty())
        return;
    if (!PathIsFolder(pInfo->m_strFullPath))
        RemoveItem(pItem);
    else if (pItem->childCount() == 0)
        AddFolderContents(pInfo->m_strFullPath, pItem, true);
}

// Drops an item whose entry has gone; a parent left without children loses its expand mark.
void CFileTreeCtrl::RemoveItem(QTreeWidgetItem* pItem)
{
    // Read before the delete. parent() is null for a top-level item, whose real parent is the
    // invisible root.
    QTreeWidgetItem* pParent = pItem->parent() ? pItem->parent() : invisibleRootItem();
    delete pItem;
    if (pParent->childCount() == 0)
        SetItemHasChildren(pParent, false);
}

void CFileTreeCtrl::OnItemExpanded(QTreeWidgetItem* pItem)
{
    // A childless item without the mark is known to be empty and is not read again.
    if (ItemHasChildrenFlag(pItem) && pItem->childCount() == 0)
        PopulateItem(pItem);
}

void CFileTreeCtrl::OnItemCollapsed(QTreeWidgetItem* pItem)
{
    // Closed folders are read again when they open, so they show what is on disk then.
    CWaitCursor wait;
    const bool bFlag = ItemHasChildrenFlag(pItem);
    if (pItem->childCount() > 0 && currentItem() && pItem != currentItem())
    {
        // Looks for pItem among the current item's ancestors. If it is there, the current item is
        // about to be deleted, so the selection moves to the folder being closed first.
        for (QTreeWidgetItem* p = currentItem()->parent(); p; p = p->parent())
            if (p == pItem)
            {
                setCurrentItem(pItem);
                break;
            }
    }
    DeleteChildren(pItem);
    // Keeps the mark as it was, so that the emptied folder can be opened and read again.
    SetItemHasChildren(pItem, bFlag);
}
