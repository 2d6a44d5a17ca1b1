#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QLineEdit;

// "Create Subfolder": a new folder of the name typed inside the parent folder.
class CCreateSubFolderDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 665;
    static constexpr int IDC_NAME = 1299;

    explicit CCreateSubFolderDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }

    std::string m_strParentFolder; // in: where the folder is made

    QLineEdit* m_pName;

public slots:
    void OnOK();

private:
    CUiHooks m_hooks = CUiHooks::Default();
};
