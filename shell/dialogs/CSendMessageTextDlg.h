#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// "Send Message Text": the one line to send.
class CSendMessageTextDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 320,
        IDC_TEXT = 1316,
    };

    explicit CSendMessageTextDlg(QWidget* parent = nullptr);

    std::string GetText() const;
    QLineEdit* GetTextEdit() const { return m_pText; }

private:
    QLineEdit* m_pText = nullptr;
};
