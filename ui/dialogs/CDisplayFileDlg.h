#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QPlainTextEdit;

// "Display File": a text file shown read-only. Local, FTP and credential paths all work.
class CDisplayFileDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 703;
    static constexpr int IDC_DISPLAY_TEXT = 1442;

    explicit CDisplayFileDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // The file's text up to its first NUL; empty when it cannot be read.
    static std::string ReadFileText(const std::string& path);

    std::string m_strPath;                   // in
    std::string m_strCaption = "Display File"; // in

    QPlainTextEdit* m_pText;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    CUiHooks m_hooks = CUiHooks::Default();
    bool m_bInitialised = false;
};
