#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandCustomDlg;
class CIniCache;
class QPushButton;
class QTableWidget;

// "Custom Command": the 100 entries of the custom-command table with their commands; OK picks
// one, Edit renames it and changes its command, Execute runs it once.
class CCommandCustomDlgWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDC_LIST = 1479;
    static constexpr int IDC_EDIT = 1320;
    static constexpr int IDC_EXECUTE = 1321;
    static constexpr int IDC_FILE_NAME = 4290;
    static constexpr int IDC_HELP = 1522;

    // pSettings holds the column widths ([Custom Command Columns]); none: the defaults.
    CCommandCustomDlgWindow(CCommandCustomDlg& dialog, const CUiHooks& hooks, CIniCache* pSettings,
                            QWidget* pParent = nullptr);

    QTableWidget* m_pList;
    QPushButton* m_pOK;
    QPushButton* m_pEdit;
    QPushButton* m_pExecute;

private:
    void FillRow(int nRow);
    void TakeSelection();
    void OnOK();
    void OnExecute();
    void OnEdit();
    void OnColumnResized(int nColumn, int nNewSize);

    CCommandCustomDlg& m_dialog;
    CIniCache* m_pSettings;
};

// The name dialog (395) of a custom command; true on OK with the name.
bool AskCustomCommandName(std::string& name, QWidget* pParent);
