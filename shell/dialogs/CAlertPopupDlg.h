/*
 * Declares a small dialog that keeps its alert text and gives access to the box showing it.
 */
#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;

// "Alert Text": the text of an alert, read-only.
class CAlertPopupDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 491,
        IDC_ALERT_TEXT = 1576,
    };

    explicit CAlertPopupDlg(const std::string& alertText, QWidget* pParent = nullptr);

    QPlainTextEdit* GetTextEdit() const { return m_pText; }

    std::string m_strAlertText;

private:
    // Owned by the dialog as its Qt parent; callers must not delete it.
    QPlainTextEdit* m_pText;
};
