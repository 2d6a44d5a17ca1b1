/*
 * Carries out the tree's work on disk entries: renaming in place, deleting, creating folders and
 * opening, started from the keyboard, a double click or a direct call. Operations that change the
 * disk share one pattern: copy the watched path, stop watching, make the change, then watch again,
 * so that the tree's own change does not come back as an outside one. A rename has two halves: one
 * opens the label editor, and the delegate later hands the finished text to the other. The watcher
 * follows one folder at a time and queues a rebuild when a relevant change is reported.
 */
#include "ui/controls/CFileTreeCtrl.h"

#include "core/PathText.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"
#include "ui/controls/FileTreeRules.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace
{
// Hands the text of a finished label edit to the tree, which renames the entry on disk and sets
// the label itself only when that worked.
class CLabelEditDelegate : public QStyledItemDelegate
{
public:
    explicit CLabelEditDelegate(CFileTreeCtrl* pTree) : QStyledItemDelegate(pTree), m_pTree(pTree) {}

    void setModelData(QWidget* pEditor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* pEdit = qobject_cast<QLineEdit*>(pEditor);
        QTreeWidgetItem* pItem = m_pTree->ItemOfIndex(index);
        if (pEdit && pItem)
            m_pTree->EndLabelEdit(pItem, pEdit->text().toStdString());
    }

protected:
    // Enter ends the edit here and goes no further: the tree would take it as "open".
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // The base class must see the key first, because it is what commits the text and closes
        // the editor. Returning true before this call would leave the edit open.
        const bool bHandled = QStyledItemDelegate::eventFilter(pObject, pEvent);
        if (pEvent->type() == QEvent::KeyPress)
        {
            const int key = static_cast<QKeyEvent*>(pEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return bHandled;
    }

private:
    CFileTreeCtrl* m_pTree;
};

// The extension of a file name, from its last dot.
std::string ExtensionOf(const std::string& name)
{
    // "a.tar.gz" gives ".gz", a name without a dot gives an empty string, and ".profile" counts as
    // all extension.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::vector<std::string> SubfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    CFileFind finder;
    bool bMore = finder.FindFile(AppendBackslash(folder) + "*.*");
    while (bMore)
    {
        // The call steps onto an entry and tells whether another follows, so the entry is examined
        // even when bMore has just become false; otherwise the last one would be lost.
        bMore = finder.FindNextFile();
        if (finder.IsDirectory() && !finder.IsDots())
            names.push_back(finder.GetFileName());
    }
    // Sorted so that two listings can be compared with ==, whatever order the disk returns them
    // in.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// The view does not take ownership of a delegate; the tree frees it as its QObject parent.
void CFileTreeCtrl::InstallLabelEditor() { setItemDelegate(new CLabelEditDelegate(this)); }

// True means only that the label editor has opened. The disk is untouched until EndLabelEdit
// receives the text.
bool CFileTreeCtrl::RenameItem(QTreeWidgetItem* pItem)
{
    if (!pItem || !m_bAllowRename || !(ItemIsFile(pItem) || ItemIsFolder(pItem)))
        return false;
    setCurrentItem(pItem);
    editItem(pItem);
    return state() == QAbstractItemView::EditingState;
}

void CFileTreeCtrl::EndLabelEdit(QTreeWidgetItem* pItem, const std::string& text)
{
    CFileTreeCtrlItemInfo* pInfo = Info(pItem);
    if (!pInfo || text.empty())
        return;
    const std::string oldPath = pInfo->m_strFullPath;
    // The folder from the entry's own path: top items under a root folder have no parent item.
    const size_t slash = oldPath.find_last_of('/');
    if (slash == std::string::npos)
        return;
    std::string newPath = oldPath.substr(0, slash + 1) + text;
    std::string newName = text;
    if (pInfo->m_bExtensionHidden)
    {
        // The hidden extension stays with the file.
        newPath += ExtensionOf(pInfo->m_strName);
        newName += ExtensionOf(pInfo->m_strName);
    }
    // A copy is needed because StopWatching clears the member. Watching again afterwards also
    // takes a new list of subfolders, which includes the result of this rename.
    const std::string watched = m_strWatchedPath;
    StopWatching();
    // Renaming onto an existing entry would replace it: refused, as the desktop's rename does.
    if (::renameat2(AT_FDCWD, ResolvePath(oldPath).c_str(), AT_FDCWD, ResolvePath(newPath).c_str(),
                    RENAME_NOREPLACE) == 0)
    {
        pItem->setText(0, QString::fromStdString(text));
        pInfo->m_strFullPath = newPath;
        pInfo->m_strName = newName;
    }
    else if (m_hooks.MessageBox)
        m_hooks.MessageBox("Cannot rename " + oldPath + ": " + std::strerror(errno));
    if (!watched.empty())
        StartWatching(watched);
    // Sent after a refused rename too, but not when the text was empty or the item had no usable
    // path.
    emit labelEditEnded();
}

bool CFileTreeCtrl::DeleteItemFromDisk(QTreeWidgetItem* pItem)
{
    if (!pItem || !m_bAllowDelete || !(ItemIsFile(pItem) || ItemIsFolder(pItem)))
        return false;
    const std::string path = ItemPath(pItem);
    const bool bPermanent = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    const std::string question = bPermanent ? "Are you sure you want to permanently delete \"" + path + "\"?"
                                            : "Are you sure you want to move \"" + path + "\" to the Trash?";
    // Without a hook to ask the question, the deletion goes ahead.
    if (m_hooks.AskYesNo && !m_hooks.AskYesNo(question))
        return false;
    const std::string watched = m_strWatchedPath;
    StopWatching();
    bool bDone = false;
    if (bPermanent)
    {
        std::error_code error;
        // On failure remove_all returns the largest unsigned value, which is also above zero, so
        // the error code has to be checked as well. A count of zero means that nothing was there
        // to delete.
        bDone = std::filesystem::remove_all(ResolvePath(path), error) > 0 && !error;
    }
    else
        bDone = QFile::moveToTrash(QString::fromStdString(ResolvePath(path)));
    if (!watched.empty())
        StartWatching(watched);
    if (!bDone)
        return false;

    // The next selection is chosen while the item still has its place. Deleting child 2 selects
    // child 1, deleting child 0 selects the following one, and deleting an only child selects the
    // parent, which then loses its child mark. A top item leaves pNext null.
    QTreeWidgetItem* pParent = pItem->parent();
    const int index = pParent ? pParent->indexOfChild(pItem) : indexOfTopLevelItem(pItem);
    QTreeWidgetItem* pNext = nullptr;
    if (pParent && index > 0)
        pNext = pParent->child(index - 1);
    else if (pParent && index + 1 < pParent->childCount())
        pNext = pParent->child(index + 1);
    else
        pNext = pParent;
    delete pItem;
    if (pNext)
    {
        setCurrentItem(pNext);
        if (pNext == pParent)
            SetItemHasChildren(pParent, false);
    }
    return true;
}

bool CFileTreeCtrl::OpenItem(QTreeWidgetItem* pItem)
{
    if (!m_bAllowOpen || !pItem || !m_openHook)
        return false;
    return m_openHook(ItemPath(pItem));
}

// The desktop here has no properties window common to all of them.
bool CFileTreeCtrl::ShowItemProperties(QTreeWidgetItem*) { return false; }

QTreeWidgetItem* CFileTreeCtrl::CreateFolderIn(QTreeWidgetItem* pParent, const std::string& name)
{
    const CFileTreeCtrlItemInfo* pInfo = Info(pParent);
    if (!pInfo || pInfo->m_nodeType == FTN_NETWORK || !m_bAllowNewFolder)
        return nullptr;
    const std::string path = name.empty() ? UniqueNewFolderPath(pInfo->m_strFullPath) : name;
    const std::string watched = m_strWatchedPath;
    StopWatching();
    QTreeWidgetItem* pItem = nullptr;
    // The umask reduces the mode. An existing entry or a missing parent folder makes mkdir fail,
    // and the caller gets null without a message.
    if (::mkdir(ResolvePath(path).c_str(), 0777) == 0)
    {
        // Must be read before expanding, which may itself add children.
        const bool bHadChildren = pParent->childCount() > 0;
        pParent->setExpanded(true);
        // Opening a folder not read before lists the new folder already.
        pItem = FindChildByName(pParent, GetFileNameFromPath(path));
        if (!pItem)
            pItem = AddItem(pParent, {path, GetFileNameFromPath(path), FTN_FOLDER, false}, true);
        if (!bHadChildren)
            SetItemHasChildren(pParent, true);
        setCurrentItem(pItem);
        RenameItem(pItem);
    }
    if (!watched.empty())
        StartWatching(watched);
    return pItem;
}

void CFileTreeCtrl::OnItemDoubleClicked(QTreeWidgetItem* pItem)
{
    // Items marked as having children are skipped here, so a double click on them never opens the
    // entry. A handler, when set, replaces opening.
    if (!pItem || pItem != currentItem() || ItemHasChildrenFlag(pItem))
        return;
    if (m_doubleClickHandler)
        m_doubleClickHandler();
    else
        OpenItem(pItem);
}

void CFileTreeCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    const bool bAlt = pEvent->modifiers() & Qt::AltModifier;
    const bool bShift = pEvent->modifiers() & Qt::ShiftModifier;
    QTreeWidgetItem* pSelected = currentItem();
    switch (pEvent->key())
    {
    case Qt::Key_F10:
        // Only Shift+F10 acts as the menu key; plain F10 keeps its usual meaning.
        if (!bShift)
            return QTreeWidget::keyPressEvent(pEvent);
        [[fallthrough]];
    case Qt::Key_Menu:
        if (pSelected)
            emit customContextMenuRequested(visualItemRect(pSelected).center());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (bAlt)
            ShowItemProperties(pSelected);
        else
            OpenItem(pSelected);
        break;
    case Qt::Key_Delete: DeleteItemFromDisk(pSelected); break;
    case Qt::Key_F2: RenameItem(pSelected); break;
    case Qt::Key_F5: Rebuild(); break;
    case Qt::Key_Backspace: GoUp(); break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!bAlt)
            return QTreeWidget::keyPressEvent(pEvent);
        if (pEvent->key() == Qt::Key_Left)
            GoBack();
        else
            GoForward();
        break;
    default: return QTreeWidget::keyPressEvent(pEvent);
    }
    pEvent->accept();
}

bool CFileTreeCtrl::CanWatchPath(const std::string& path) const
{
    return !path.empty() && !PathIsFile(path) && PathIsFolder(path);
}

void CFileTreeCtrl::StartWatching(const std::string& path)
{
    // This clears m_strWatchedPath, so the argument must not be a reference to that member;
    // callers pass their own copy.
    StopWatching();
    m_strWatchedPath = AppendBackslash(path);
    m_watchedFolders = SubfolderNames(m_strWatchedPath);
    m_pWatcher = new QFileSystemWatcher(this);
    // A failed start resets everything, so a non-empty m_strWatchedPath means that a watch is
    // running.
    if (!m_pWatcher->addPath(QString::fromStdString(ResolvePath(m_strWatchedPath))))
        return StopWatching();
    connect(m_pWatcher, &QFileSystemWatcher::directoryChanged, this, &CFileTreeCtrl::OnWatchedFolderChanged);
}

void CFileTreeCtrl::StopWatching()
{
    if (m_pWatcher)
    {
        m_pWatcher->disconnect(this);
        // It may be the sender of the change being handled now.
        m_pWatcher->deleteLater();
        m_pWatcher = nullptr;
    }
    m_strWatchedPath.clear();
}

void CFileTreeCtrl::OnWatchedFolderChanged()
{
    // Without files in the tree only a change of subfolders matters.
    if (!m_bAutoRefresh || (!m_bShowFiles && SubfolderNames(m_strWatchedPath) == m_watchedFolders))
        return;
    // Queued so that the rebuild runs after the watcher's signal has returned. The flag is tested
    // again because automatic refresh may have been switched off in between.
    QMetaObject::invokeMethod(this, [this] {
        if (m_bAutoRefresh)
            Rebuild();
    }, Qt::QueuedConnection);
}
