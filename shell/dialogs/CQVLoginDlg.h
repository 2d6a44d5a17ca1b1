#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

// The start-up login: the person names himself before anything else is read. The password
// pair is present but hidden, as the start-up login asks for the name only.
class CQVLoginDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 168,
        IDC_USER_NAME = 1028,
        IDC_PROGRESS = 1137,
        IDC_VERSION = 1175,
        IDC_PASSWORD = 1316,
    };
    static constexpr int kMaxUserName = 8;

    explicit CQVLoginDlg(QWidget* parent = nullptr);

    // IDOK for "Sign On" with the name in m_strUserName, IDCANCEL otherwise.
    int DoModal();
    QLineEdit* GetUserNameEdit() const { return m_pUserName; }

    std::string m_strUserName;

private:
    void OnInitDialog();

    QLabel* m_pVersion = nullptr;
    QLineEdit* m_pUserName = nullptr;
};
