#pragma once

#include <QDialog>

#include <string>

// "Message History": the user's last messages, read-only.
class CDisplayHistoryDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 321,
        IDC_HISTORY = 1340,
    };

    explicit CDisplayHistoryDlg(const std::string& history, QWidget* parent = nullptr);
};
