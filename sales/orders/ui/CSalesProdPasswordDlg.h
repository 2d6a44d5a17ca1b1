#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

// "Incorrect Date": a supervisor lets an order through that the lead time refuses, by typing the
// production password (any letter case). A wrong one keeps the dialog open.
class CSalesProdPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 413;
    static constexpr const char* kInvalidPassword = "Invalid Password";

    CSalesProdPasswordDlg(const std::string& message, const std::string& password, QWidget* pParent = nullptr);

    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // True (and the dialog accepted) when the typed text is the password.
    bool OnOK();

    QLabel* m_pMessage;
    QLineEdit* m_pPassword;

private:
    std::string m_strPassword;
    CUiHooks m_hooks = CUiHooks::Default();
};
