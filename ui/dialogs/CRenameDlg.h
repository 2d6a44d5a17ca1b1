/*
 * Declares a modal rename dialog that exchanges its data through public string members, set before
 * DoModal and read after it.
 */
#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QLineEdit;

// "Rename": a new name for a file, shown beside its present one.
class CRenameDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 308;
    static constexpr int IDC_RENAME_NEW = 1318;
    static constexpr int IDC_RENAME_EXISTING = 1319;

    explicit CRenameDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }

    std::string m_strExistingName; // in
    // Shown as the starting text; changed only when the dialog is accepted.
    std::string m_strNewName;      // in/out

    QLineEdit* m_pExisting;
    QLineEdit* m_pNewName;

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    CUiHooks m_hooks = CUiHooks::Default();
    bool m_bInitialised = false;
};
