/*
 * Shows the folders of a file system model as a tree and reports the selected one. The constructor
 * joins model, view and selection. LoadDesktop and OpenToPath then only move the current index;
 * when that changes, the selection model's signal runs HandleSelection, which emits
 * folderSelected, just as for a user's click.
 */
#include "ui/controls/CShellTree.h"

#include "core/CFileName.h"
#include "platform/PathMap.h"

#include <QFileSystemModel>
#include <QHeaderView>

#include <filesystem>

namespace
{
// The path itself when it is a folder, else its nearest folder above.
std::string DeepestExistingFolder(std::filesystem::path path)
{
    std::error_code error;
    // Climbs one parent at a time: for /a/b/c with only /a present the result is /a. With the
    // error code passed in, a failed check counts as no folder instead of throwing.
    while (!path.empty() && !std::filesystem::is_directory(path, error))
    {
        const std::filesystem::path parent = path.parent_path();
        // A root is its own parent, so a missing root would loop for ever without this stop.
        if (parent == path)
            break;
        path = parent;
    }
    return path.string();
}
} // namespace

CShellTree::CShellTree(QWidget* pParent) : QTreeView(pParent), m_pModel(new QFileSystemModel(this))
{
    m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_pModel->setReadOnly(true);
    setModel(m_pModel);
    for (int column = 1; column < m_pModel->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would miss it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { HandleSelection(current); });
}

void CShellTree::LoadDesktop()
{
    m_pModel->setRootPath(QDir::rootPath());
    const QModelIndex root = m_pModel->index(QDir::rootPath());
    expand(root);
    setCurrentIndex(root);
}

bool CShellTree::OpenToPath(const std::string& path)
{
    if (path.size() > 3 && !CFileName(path).Exists())
    {
        if (m_hooks.MessageBoxCaptioned)
            m_hooks.MessageBoxCaptioned(path, "Folder not found");
        return false;
    }
    const std::string folder = DeepestExistingFolder(ResolvePath(path));
    const QModelIndex index = m_pModel->index(QString::fromStdString(folder));
    if (!index.isValid())
        return false;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

std::string CShellTree::GetSelectedPath() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_pModel->filePath(current).toStdString() : std::string();
}

void CShellTree::HandleSelection(const QModelIndex& current)
{
    if (current.isValid() && m_pModel->isDir(current))
        emit folderSelected(m_pModel->filePath(current));
}
