#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// "Password": the password the contract program is started with, typed masked and taken exactly
// as typed (the program checks it, so no character may be changed on the way).
class CContractPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CContractPasswordDlg(QWidget* pParent = nullptr);

    void OnOK();

    std::string m_strPassword; // out, after OK
    QLineEdit* m_pPassword;
};
