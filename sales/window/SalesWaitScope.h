#pragma once

#include "sales/browser/SalesDialogRun.h"
#include "ui/CWaitDlg.h"

#include <string>

// The wait cursor while a step runs.
class SalesWaitCursor
{
public:
    SalesWaitCursor()
    {
        if (SalesUiHooks().BeginWaitCursor)
            SalesUiHooks().BeginWaitCursor();
    }
    ~SalesWaitCursor()
    {
        if (SalesUiHooks().EndWaitCursor)
            SalesUiHooks().EndWaitCursor();
    }
    SalesWaitCursor(const SalesWaitCursor&) = delete;
    SalesWaitCursor& operator=(const SalesWaitCursor&) = delete;
};

// The wait box and the wait cursor of one long step.
class SalesWaitScope
{
public:
    SalesWaitScope(const std::string& step, QWidget* pParent) : m_box("Please wait....", step, pParent)
    {
        m_box.Create(pParent);
    }

private:
    CWaitDlg m_box;
    // Declared after the box: the cursor goes back before the box closes.
    SalesWaitCursor m_cursor;
};
