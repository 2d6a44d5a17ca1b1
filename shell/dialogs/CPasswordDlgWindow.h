#pragma once

#include <QDialog>

class CPasswordDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Password": the warning texts, the use-password box and the password of a CPasswordDlg, whose
// OnOK decides.
class CPasswordDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CPasswordDlgWindow(CPasswordDlg& password, QWidget* parent = nullptr);

    QCheckBox* GetUsePasswordBox() const { return m_pUsePassword; }
    QLineEdit* GetPasswordEdit() const { return m_pPassword; }
    QPushButton* GetOkButton() const { return m_pOk; }

private:
    void OnUsePassword();
    void OnOK();

    CPasswordDlg& m_password;
    QCheckBox* m_pUsePassword = nullptr;
    QLabel* m_pPasswordLabel = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QPushButton* m_pOk = nullptr;
};
