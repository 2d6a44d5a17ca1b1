#pragma once

#include <QDialog>

#include <string>

// The splash window that stays up, without caption or buttons, while start-up reads the
// settings and opens the start-up windows; start-up writes its progress into the status line
// and destroys the window at the end.
class CQVSplash : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 183,
        IDC_STATUS = 1173,
        IDC_VERSION = 1175,
    };

    explicit CQVSplash(QWidget* parent = nullptr);

    // Makes the modeless window, with no parent; false when it could not be made.
    bool Create();
    // The text of one of the window's controls (the status line at start-up).
    void SetDlgItemText(int nId, const std::string& text);
    std::string GetDlgItemText(int nId) const;

private:
    void OnInitDialog();
};
