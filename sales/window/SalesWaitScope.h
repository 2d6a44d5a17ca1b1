#pragma once

#include "sales/browser/SalesDialogRun.h"
#include "ui/CWaitDlg.h"

#include <string>

// The wait box and the wait cursor of one long step.
class SalesWaitScope
{
public:
    SalesWaitScope(const std::string& step, QWidget* pParent) : m_box("Please wait....", step, pParent)
    {
        m_box.Create(pParent);
        if (SalesUiHooks().BeginWaitCursor)
            SalesUiHooks().BeginWaitCursor();
    }
    ~SalesWaitScope()
    {
        if (SalesUiHooks().EndWaitCursor)
            SalesUiHooks().EndWaitCursor();
    }
    SalesWaitScope(const SalesWaitScope&) = delete;
    SalesWaitScope& operator=(const SalesWaitScope&) = delete;

private:
    CWaitDlg m_box;
};
