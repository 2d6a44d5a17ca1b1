/*
 * Turns a command editor's logic object into the window that edits it. MakeCommandEditorWindow
 * picks the pair of window and logic classes from the dialog's m_nIDD, and Make does the cast and
 * the construction. A new editor needs its two headers and a case here; until then its id yields
 * null.
 */
#include "automation/ui/CommandEditorWindows.h"

#include "automation/commands/CCalendarCommandDlg.h"
#include "automation/commands/CCommandBeHereAtDlg.h"
#include "automation/commands/CCommandCheckCalcLengthDlg.h"
#include "automation/commands/CCommandCheckDlg.h"
#include "automation/commands/CCommandControlDeckDlg.h"
#include "automation/commands/CCommandGotoDlg.h"
#include "automation/commands/CCommandHotLoad.h"
#include "automation/commands/CCommandIfDlg.h"
#include "automation/commands/CCommandLabelDlg.h"
#include "automation/commands/CCommandLogDlg.h"
#include "automation/commands/CCommandScheduledBreakDlg.h"
#include "automation/commands/CCommandSegueDlg.h"
#include "automation/commands/CMarkerCommandDlgs.h"
#include "automation/commands/CWaitCommandDlg.h"
#include "automation/ui/CCalendarCommandDlgWindows.h"
#include "automation/ui/CCommandCheckDlgWindow.h"
#include "automation/ui/CCommandControlDeckDlgWindow.h"
#include "automation/ui/CCommandGotoDlgWindow.h"
#include "automation/ui/CCommandHotLoadDlgWindow.h"
#include "automation/ui/CCommandIfDlgWindow.h"
#include "automation/ui/CCommandLabelDlgWindow.h"
#include "automation/ui/CCommandLogDlgWindow.h"
#include "automation/ui/CCommandScheduledBreakDlgWindow.h"
#include "automation/ui/CCommandSegueDlgWindow.h"
#include "automation/ui/CMarkerCommandDlgWindows.h"
#include "automation/ui/CWaitCommandDlgWindows.h"

namespace
{

// The cast is not checked at run time: an object whose m_nIDD does not match its real class would
// be used as the wrong type. Window must have a constructor taking the logic, the hooks and the
// parent, in that order.
template <typename Window, typename Dialog>
std::unique_ptr<QDialog> Make(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    return std::make_unique<Window>(static_cast<Dialog&>(dialog), hooks, pParent);
}

} // namespace

// The caller must be ready for null. The unique_ptr owns the window although pParent is its Qt
// parent too, so the window has to be released before pParent is destroyed, or both would delete
// it. The logic object stays with the caller.
std::unique_ptr<QDialog> MakeCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    switch (dialog.m_nIDD)
    {
    case CCommandSegueDlg::IDD:
        return Make<CCommandSegueDlgWindow, CCommandSegueDlg>(dialog, hooks, pParent);
    // One class serves both ids. With m_nIDD equal to IDD_GOSUB the object is still cast to
    // CCommandGotoDlg, and the window can tell the two apart only through that object.
    case CCommandGotoDlg::IDD_GOTO:
    case CCommandGotoDlg::IDD_GOSUB:
        return Make<CCommandGotoDlgWindow, CCommandGotoDlg>(dialog, hooks, pParent);
    case CCommandLabelDlg::IDD:
        return Make<CCommandLabelDlgWindow, CCommandLabelDlg>(dialog, hooks, pParent);
    case CCommandIfDlg::IDD:
        return Make<CCommandIfDlgWindow, CCommandIfDlg>(dialog, hooks, pParent);
    case CCommandIfDayDlg::IDD:
        return Make<CCommandIfDayDlgWindow, CCommandIfDayDlg>(dialog, hooks, pParent);
    case CCommandIfMonthDlg::IDD:
        return Make<CCommandIfMonthDlgWindow, CCommandIfMonthDlg>(dialog, hooks, pParent);
    case CCommandIfYearDlg::IDD:
        return Make<CCommandIfYearDlgWindow, CCommandIfYearDlg>(dialog, hooks, pParent);
    case CCommandHotLoadDlg::IDD:
        return Make<CCommandHotLoadDlgWindow, CCommandHotLoadDlg>(dialog, hooks, pParent);
    // Three ids share one window here, so a change to that window affects all three editors.
    case CCommandScheduledBreakDlg::IDD_BREAK:
    case CCommandScheduledBreakDlg::IDD_MUSIC:
    case CCommandScheduledBreakDlg::IDD_WEB_BREAK:
        return Make<CCommandScheduledBreakDlgWindow, CCommandScheduledBreakDlg>(dialog, hooks, pParent);
    case CCommandControlDeckDlg::IDD:
        return Make<CCommandControlDeckDlgWindow, CCommandControlDeckDlg>(dialog, hooks, pParent);
    case CCommandCheckDlg::IDD:
        return Make<CCommandCheckDlgWindow, CCommandCheckDlg>(dialog, hooks, pParent);
    case CCommandCheckCalcLengthDlg::IDD:
        return Make<CCommandCheckCalcLengthDlgWindow, CCommandCheckCalcLengthDlg>(dialog, hooks, pParent);
    case CCommandBeHereAtDlg::IDD:
        return Make<CCommandBeHereAtDlgWindow, CCommandBeHereAtDlg>(dialog, hooks, pParent);
    case CCommandSetEndTimeDlg::IDD:
        return Make<CCommandSetEndTimeDlgWindow, CCommandSetEndTimeDlg>(dialog, hooks, pParent);
    case CCommandDayDlg::IDD:
        return Make<CCommandDayDlgWindow, CCommandDayDlg>(dialog, hooks, pParent);
    // Both log ids lead to the same pair of classes.
    case CCommandLogDlg::IDD_TECH_LOG:
    case CCommandLogDlg::IDD_CONFIRM:
        return Make<CCommandLogDlgWindow, CCommandLogDlg>(dialog, hooks, pParent);
    // These four windows keep a reference to the logic object, which therefore has to live as long
    // as the window returned.
    case CCommandWaitUntilDlg::IDD:
        return Make<CCommandWaitUntilDlgWindow, CCommandWaitUntilDlg>(dialog, hooks, pParent);
    case CCommandDelayForDlg::IDD:
        return Make<CCommandDelayForDlgWindow, CCommandDelayForDlg>(dialog, hooks, pParent);
    case CCommandWaitForHotKeyDlg::IDD:
        return Make<CCommandWaitForHotKeyDlgWindow, CCommandWaitForHotKeyDlg>(dialog, hooks, pParent);
    case CCommandSetClockDlg::IDD:
        return Make<CCommandSetClockDlgWindow, CCommandSetClockDlg>(dialog, hooks, pParent);
    // Reached by an id with no window here. Case labels must differ, so two editors given the same
    // id would fail to compile and not end up sharing a window.
    default:
        return nullptr;
    }
}
