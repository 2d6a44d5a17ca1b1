/*
 * Keeps a folder tree, a list of custom folders and a path label in step around one value,
 * m_strPath. A choice in the tree or the list updates m_strPath, the list index and the shown
 * path, and ShowMembers then writes the last two to the widgets. The two create buttons run their
 * own dialogs and refill the list and tree after an OK. DoModal calls OnInitDialog before exec, so
 * m_strPath must be set by then.
 */
#include "ui/dialogs/CFolderSelectDlg.h"

#include "core/PathText.h"
#include "ui/dialogs/CCreateCustomFolderDlg.h"
#include "ui/dialogs/CCreateSubFolderDlg.h"
#include "ui/controls/CFileTreeCtrl.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

// m_folders is built from m_context, not from the parameter, which has been moved from by then.
// This needs m_context to stay declared before m_folders in the class.
CFolderSelectDlg::CFolderSelectDlg(FOLDER_DIALOG_CONTEXT context, QWidget* pParent)
    : QDialog(pParent), m_pTree(new CFileTreeCtrl(this)), m_pList(new QListWidget(this)),
      m_pShownPath(new QLabel("Static", this)), m_context(std::move(context)),
      m_folders(CFolderAliasList::kIgnoreNone, false, m_context.source, m_context.strHomeFolder)
{
    setWindowTitle("Select Folder");
    SetControlId(m_pTree, IDC_TREE);
    SetControlId(m_pList, IDC_CUSTOM_LIST);
    SetControlId(m_pShownPath, IDC_SHOWN_PATH);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel("Folder:", this), 0, 0);
    pLayout->addWidget(m_pShownPath, 0, 1, 1, 2);
    pLayout->addWidget(m_pTree, 1, 0, 6, 2);
    pLayout->addWidget(new QLabel("Custom Folder:", this), 7, 0);
    pLayout->addWidget(m_pList, 8, 0, 1, 2);
    // A null handler marks the Help button, which gets a lambda in the loop below. The five
    // buttons fill rows 1 to 5 of column 2, beside the tree, which spans rows 1 to 6.
    const struct
    {
        const char* text;
        int nId;
        void (CFolderSelectDlg::*handler)();
    } buttons[] = {
        {"&OK", IDOK, &CFolderSelectDlg::OnOK},
        {"&Cancel", IDCANCEL, &QDialog::reject},
        {"&Help", IDC_HELP, nullptr},
        {"Create Custom &Folder", IDC_CREATE_CUSTOM, &CFolderSelectDlg::OnCreateCustomFolder},
        {"Create &Subfolder", IDC_CREATE_SUBFOLDER, &CFolderSelectDlg::OnCreateSubfolder},
    };
    int row = 1;
    for (const auto& b : buttons)
    {
        auto* pButton = new QPushButton(b.text, this);
        SetControlId(pButton, b.nId);
        pButton->setDefault(b.nId == IDOK);
        // Without autoDefault a button that gets the focus does not take over as default, so Enter
        // keeps meaning OK.
        pButton->setAutoDefault(false);
        pLayout->addWidget(pButton, row++, 2);
        if (b.handler)
            connect(pButton, &QPushButton::clicked, this, b.handler);
        else
            connect(pButton, &QPushButton::clicked, this, [this] {
                if (m_hooks.ShowHelpTopic)
                    m_hooks.ShowHelpTopic("FolderSelectDlg");
            });
    }
    // Ctrl+Right and Ctrl+Left belong to the dialog's accelerators and do nothing here.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right), this);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left), this);

    connect(m_pTree, &CFileTreeCtrl::selectedPathChanged, this, &CFolderSelectDlg::OnTreeSelectionChanged);
    // Ending a label edit may have renamed the selected folder, so its path is read again as for a
    // new selection.
    connect(m_pTree, &CFileTreeCtrl::labelEditEnded, this, &CFolderSelectDlg::OnTreeSelectionChanged);
    connect(m_pList, &QListWidget::currentRowChanged, this, &CFolderSelectDlg::OnCustomFolderChosen);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CFolderSelectDlg::OnOK);
}

void CFolderSelectDlg::SetUiHooks(const CUiHooks& hooks)
{
    m_hooks = hooks;
    // The tree reports through hooks of its own; the two create dialogs receive m_hooks when they
    // are opened.
    m_pTree->SetUiHooks(hooks);
}

int CFolderSelectDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CFolderSelectDlg::OnInitDialog()
{
    // The tree serves to pick folders: files are hidden, deleting and opening are off, and
    // renaming and properties stay available.
    m_pTree->SetAllowDelete(false);
    m_pTree->SetAllowOpen(false);
    m_pTree->SetAllowProperties(true);
    m_pTree->SetAllowRename(true);
    m_pTree->SetShowFiles(false);
    m_pTree->SelectPath(m_strPath, true);
    // A double click on a folder without subfolders takes it.
    m_pTree->SetDoubleClickHandler([this] { OnOK(); });
    FillCustomFolders();
}

void CFolderSelectDlg::ShowMembers()
{
    // setCurrentRow would otherwise emit currentRowChanged and run OnCustomFolderChosen, which
    // calls back into this method.
    const QSignalBlocker blocker(m_pList);
    m_pList->setCurrentRow(m_nListIndex);
    if (m_nListIndex < 0)
        m_pList->clearSelection();
    m_pShownPath->setText(QString::fromStdString(m_strShownPath));
}

void CFolderSelectDlg::FillCustomFolders()
{
    if (m_folders.GetCount() > 0)
    {
        // Clearing and filling can change the current row; blocked signals keep
        // OnCustomFolderChosen from changing m_strPath in the middle of it.
        const QSignalBlocker blocker(m_pList);
        m_pList->clear();
        for (const std::string& alias : m_folders.GetAliases())
            m_pList->addItem(QString::fromStdString(alias));
        // Finds the row that stands for m_strPath, so a path that is also a custom folder is
        // highlighted in the list.
        m_nListIndex = m_folders.FindFolderIndex(m_strPath);
    }
    m_strShownPath = m_strPath;
    // Rebuilt because this method also runs after a folder was created, which the tree has yet to
    // show.
    m_pTree->Rebuild();
    ShowMembers();
}

void CFolderSelectDlg::OnCustomFolderChosen()
{
    m_nListIndex = m_pList->currentRow();
    // Row -1 means that no row is current. The upper bound keeps at() below from throwing if the
    // list holds more rows than m_folders.
    if (m_nListIndex < 0 || m_nListIndex >= m_folders.GetCount())
        return;
    // A list row serves directly as an index into the paths, as the rows were added in the order
    // of the aliases.
    m_strPath = m_folders.GetPaths().at(static_cast<size_t>(m_nListIndex));
    m_strShownPath = m_strPath;
    m_pTree->SelectPath(m_strPath, true);
    ShowMembers();
}

void CFolderSelectDlg::OnTreeSelectionChanged()
{
    m_strPath = m_pTree->GetSelectedPath();
    m_strShownPath = m_strPath;
    // Looks for a matching custom folder; a negative index makes ShowMembers clear the list's
    // highlight.
    m_nListIndex = m_folders.FindFolderIndex(m_strPath);
    ShowMembers();
}

void CFolderSelectDlg::OnCreateCustomFolder()
{
    CCreateCustomFolderDlg dlg(this);
    dlg.SetUiHooks(m_hooks);
    dlg.m_strListFile = m_context.strCustomDirFile;
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog wrote to the list file and not to m_folders, so the aliases are loaded again
    // before the list is filled from them.
    m_folders.Load();
    FillCustomFolders();
}

void CFolderSelectDlg::OnCreateSubfolder()
{
    CCreateSubFolderDlg dlg(this);
    dlg.SetUiHooks(m_hooks);
    // The parent is the folder selected in the tree at this moment, not the path shown in the
    // label.
    dlg.m_strParentFolder = AppendBackslash(m_pTree->GetSelectedPath());
    if (dlg.DoModal() == IDOK)
        FillCustomFolders();
}

void CFolderSelectDlg::OnOK()
{
    // The tree's selection wins over m_strPath; with nothing selected, the path last chosen or
    // passed in by the caller is returned.
    if (const std::string selected = m_pTree->GetSelectedPath(); !selected.empty())
        m_strPath = selected;
    accept();
}
