#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <ctime>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

// "Edit": a plain text with a time-stamp button, for notes and texts; can load a file and write
// it back. The text keeps CR LF line ends, as the program's texts and files have them.
class CStandardEditDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 350;
    static constexpr int IDC_EDIT_STAMP = 2001;
    static constexpr int IDC_EDIT_TEXT = 1442;

    CStandardEditDlg(const std::string& text, const std::string& caption, const std::string& stampName,
                     bool bReadOnly, QWidget* pParent = nullptr);

    // IDOK ("&Done") or IDCANCEL.
    int DoModal();
    // Loads the whole file (creating it when missing), runs the dialog and, after "&Done" with
    // bWriteBack, replaces the file's contents by the text and one zero byte; a save that fails
    // keeps the old contents and says so.
    void EditFile(const std::string& path, bool bWriteBack);

    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // The clock of the stamps.
    void SetClock(std::function<std::time_t()> now) { m_now = std::move(now); }
    // "\r\n<date time> - <name>\r\n" and 22 spaces.
    static std::string MakeStamp(std::time_t when, const std::string& stampName);

    std::string m_strText; // in/out
    std::string m_strStampName;
    bool m_bReadOnly = false;
    bool m_bChanged = false;
    std::string m_strCaption;

    QPushButton* m_pStamp;
    QPlainTextEdit* m_pEdit;

public slots:
    void OnStamp();
    void OnDone();
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();
    bool SaveThroughTemporaryFile(const std::string& path) const;

    CUiHooks m_hooks = CUiHooks::Default();
    std::function<std::time_t()> m_now = [] { return std::time(nullptr); };
    bool m_bInitialised = false;
};
