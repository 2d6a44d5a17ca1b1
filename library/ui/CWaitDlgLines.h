#pragma once

#include "library/IWaitLines.h"
#include "ui/dialogs/CWaitDlg.h"

// The wait dialog as the progress lines of a folder scan; the dialog takes texts from any thread.
class CWaitDlgLines : public IWaitLines
{
public:
    explicit CWaitDlgLines(CWaitDlg& dialog) : m_dialog(dialog) {}

    void SetLine1(const std::string& text) override { m_dialog.SetFirstLine(text); }
    void SetLine2(const std::string& text) override { m_dialog.SetSecondLine(text); }

private:
    CWaitDlg& m_dialog;
};
