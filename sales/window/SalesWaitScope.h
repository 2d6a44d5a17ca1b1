#pragma once

#include "sales/browser/SalesDialogRun.h"
#include "ui/dialogs/CWaitDlg.h"

#include <optional>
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
    // Takes the box down before the step tells the person something: a box left standing
    // behind a message looks as though the step still runs.
    void Close()
    {
        m_cursor.reset();
        m_box.hide();
    }

private:
    CWaitDlg m_box;
    // Declared after the box: the cursor goes back before the box closes.
    std::optional<SalesWaitCursor> m_cursor{std::in_place};
};
