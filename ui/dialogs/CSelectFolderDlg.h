#pragma once

#include "core/CFolderAliasList.h"
#include "ui/CUiHooks.h"
#include "ui/dialogs/FolderDialogContext.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

// "Select Custom Folder": the station's folders by alias; the user steps down into subfolders
// and up again, and takes the folder selected, optionally with a file name.
class CSelectFolderDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 297;
    static constexpr int IDC_FILE_NAME = 1344;
    static constexpr int IDC_FOLDER_LIST = 1295;
    static constexpr int IDC_HOME = 1298;
    static constexpr int IDC_PERSONAL = 1314;
    static constexpr int IDC_PATH_TEXT = 1299;
    static constexpr int IDC_PROMPT = 1345;
    static constexpr int IDC_HELP = 1524;
    static constexpr int IDC_CREATE_CUSTOM = 1300;
    static constexpr int IDC_CREATE_SUBFOLDER = 1301;
    static constexpr int ID_NAV_DOWN = 4192;
    static constexpr int ID_NAV_UP = 4193;

    // nListKind picks the ignore list (0 none, 1 audio, 2 text); bIngest the ingest folders.
    CSelectFolderDlg(const std::string& initialPath, int nListKind, bool bAskFileName, QWidget* pParent,
                     bool bIngest, FOLDER_DIALOG_CONTEXT context);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // Fills the list; false (after telling the user) when there are no custom folders.
    bool OnInitDialog();
    // The folder chosen, ending with a separator.
    std::string GetSelectedPath() const;
    // A typed file name made safe to use: trimmed, with ":", ",", "/", "\" and '"' as "-".
    static std::string CleanFileName(const std::string& name);

    std::string m_strTitle = "Select Custom Folder";
    std::string m_strFileName; // out, after IDOK

    QListWidget* m_pList;
    QLabel* m_pPathText;
    QLineEdit* m_pFileName;
    QLabel* m_pPrompt;

public slots:
    void OnOK();
    bool OnNavDown();
    void OnNavUp();
    void OnHome();
    void OnPersonal();
    void OnCreateCustomFolder();
    void OnCreateSubfolder();
    void OnSelectionChanged();

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    bool FillList();
    void ShowEntries(const std::vector<std::string>& entries, int nSelect);
    void ShowAliases(int nSelect);
    std::vector<std::string> ListSubfolders(const std::string& folder) const;
    bool AtAliasLevel() const { return m_strListingBase.empty(); }

    FOLDER_DIALOG_CONTEXT m_context;
    bool m_bIngest;
    CFolderAliasList m_folders;
    bool m_bAskFileName;
    std::string m_strCurrentPath;
    std::string m_strListingBase;
    bool m_bNavigated = false;
    CUiHooks m_hooks = CUiHooks::Default();
};
