#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QLineEdit;

// "Create Custom Folder": a new alias and its folder, added to the custom folder list file; the
// folder is created when missing.
class CCreateCustomFolderDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 662;
    static constexpr int IDC_ALIAS = 1299;
    static constexpr int IDC_PATH = 1300;
    static constexpr int IDC_BROWSE = 1665;

    explicit CCreateCustomFolderDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }

    std::string m_strListFile; // the custom folder list file

    QLineEdit* m_pAlias;
    QLineEdit* m_pPath;

public slots:
    void OnOK();
    void OnBrowse();

private:
    void Error(const std::string& text);

    CUiHooks m_hooks = CUiHooks::Default();
};
