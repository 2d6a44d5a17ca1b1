#pragma once

#include "core/CFolderAliasList.h"
#include "ui/CUiHooks.h"
#include "ui/dialogs/FolderDialogContext.h"

#include <QDialog>

#include <string>

class CFileTreeCtrl;
class QLabel;
class QListWidget;

// "Select Folder": a folder tree beside the station's custom folders, with buttons to add a
// custom folder or a subfolder. The caller sets m_strPath, runs it and reads m_strPath on OK.
class CFolderSelectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 529;
    static constexpr int IDC_SHOWN_PATH = 1326;
    static constexpr int IDC_TREE = 2495;
    static constexpr int IDC_CUSTOM_LIST = 2496;
    static constexpr int IDC_HELP = 1594;
    static constexpr int IDC_CREATE_CUSTOM = 1300;
    static constexpr int IDC_CREATE_SUBFOLDER = 1301;

    explicit CFolderSelectDlg(FOLDER_DIALOG_CONTEXT context, QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks);
    void OnInitDialog();

    std::string m_strPath; // in: where to start; out: the folder chosen

    CFileTreeCtrl* m_pTree;
    QListWidget* m_pList;
    QLabel* m_pShownPath;

public slots:
    void OnOK();
    void OnCustomFolderChosen();
    void OnTreeSelectionChanged();
    void OnCreateCustomFolder();
    void OnCreateSubfolder();

private:
    void FillCustomFolders();
    void ShowMembers();

    FOLDER_DIALOG_CONTEXT m_context;
    CFolderAliasList m_folders;
    int m_nListIndex = -1;
    std::string m_strShownPath;
    CUiHooks m_hooks = CUiHooks::Default();
};
