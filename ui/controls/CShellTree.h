#pragma once

#include "ui/CUiHooks.h"

#include <QTreeView>

#include <string>

class QFileSystemModel;

// The folder tree of the folder browser: every folder of the file system from the root down,
// filled as it is opened.
class CShellTree : public QTreeView
{
    Q_OBJECT

public:
    explicit CShellTree(QWidget* pParent = nullptr);

    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // Shows the root folder, opened and selected.
    void LoadDesktop();
    // Opens the tree down to the path (drive letters and letter case resolved) and selects the
    // deepest folder of it that exists. A path of more than 3 characters that does not exist gets
    // "Folder not found" and leaves the tree as it is.
    bool OpenToPath(const std::string& path);
    // The folder of the selected item; empty when none.
    std::string GetSelectedPath() const;

signals:
    // A folder was selected; its path.
    void folderSelected(const QString& path);

private:
    void HandleSelection(const QModelIndex& current);

    QFileSystemModel* m_pModel;
    CUiHooks m_hooks = CUiHooks::Default();
};
