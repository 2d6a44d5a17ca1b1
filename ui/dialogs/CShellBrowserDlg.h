#pragma once

#include "core/FolderList.h"
#include "ui/controls/CShellTree.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

// "Select Folder": a folder chosen in the tree, from the station's custom folders or typed.
// After IDOK, m_strResultPath holds the folder with a trailing separator (empty stays empty).
class CShellBrowserDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 281;
    static constexpr int IDC_BROWSE_TREE = 1244;
    static constexpr int IDC_BROWSE_PATH = 1245;
    static constexpr int IDC_BROWSE_CUSTOM_LIST = 1246;
    static constexpr int IDC_BROWSE_GO = 1247;
    static constexpr int IDC_BROWSE_PROMPT = 1768;

    // source gives the custom folders (the application's custom folder list).
    CShellBrowserDlg(const std::string& initialPath, QWidget* pParent = nullptr, FolderListSource source = {});

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks);

    std::string m_strResultPath; // out
    std::string m_strPrompt;     // in

    CShellTree m_tree;
    QLineEdit* m_pPathEdit;
    QListWidget* m_pCustomList;

public slots:
    void OnGo();
    void OnCustomFolderSelected();
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();

    QLabel* m_pPrompt;
    std::vector<std::string> m_customPaths;
    std::string m_strInitialPath;
    FolderListSource m_source;
    bool m_bInitialised = false;
};
