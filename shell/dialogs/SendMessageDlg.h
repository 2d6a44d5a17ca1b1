#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

// "Send Message User": the users that have a message file, several of which may be chosen.
class SendMessageDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 319,
        IDC_USER_LIST = 1337,
        IDC_SEND_TO_ALL = 1342,
        IDC_HELP = 1524,
    };

    SendMessageDlg(const std::vector<std::string>& names, const std::vector<bool>& selected,
                   QWidget* parent = nullptr);

    std::vector<bool> GetSelection() const;
    QListWidget* GetUserList() const { return m_pUserList; }

private:
    void OnSendToAll();

    QListWidget* m_pUserList = nullptr;
};
