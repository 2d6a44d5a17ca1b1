/*
 * Declares the window that displays a login and passes its OK on, keeping no login state of its
 * own beyond the controls.
 */
#pragma once

#include <QDialog>

class CLoginDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Login": the fields of a CLoginDlg, whose OnOK decides.
class CLoginDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CLoginDlgWindow(CLoginDlg& login, QWidget* parent = nullptr);

    QLineEdit* GetUserNameEdit() const { return m_pUserName; }
    QLineEdit* GetPasswordEdit() const { return m_pPassword; }
    QLineEdit* GetConfirmationEdit() const { return m_pConfirmation; }
    QPushButton* GetOkButton() const { return m_pOk; }

private:
    void OnOK();
    void ShowConfirmation(bool bShow);

    // Held by reference, not owned: the login must outlive the window, as it does in DoModal,
    // where the window is a local.
    CLoginDlg& m_login;
    // The controls are children of the window, which deletes them.
    QLineEdit* m_pUserName = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLabel* m_pConfirmationLabel = nullptr;
    QLineEdit* m_pConfirmation = nullptr;
    QCheckBox* m_pSetup = nullptr;
    QPushButton* m_pOk = nullptr;
};
