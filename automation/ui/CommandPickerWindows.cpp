/*
 * Turns the two command selection windows into callbacks. Each builds the dialog's logic from the
 * context and the type passed in, shows a window over it modally, and writes the chosen type back
 * only when the window was accepted.
 */
#include "automation/ui/CommandPickerWindows.h"

#include "automation/commands/CSelectCommand6Dlg.h"
#include "automation/commands/CSelectCommandDlg.h"
#include "automation/ui/CSelectCommand6DlgWindow.h"
#include "automation/ui/CSelectCommandDlgWindow.h"

#include <memory>

namespace
{
// Closing in any way but Accepted gives 2, and the callers then leave the type as it was.
int RunWindow(const COMMAND_PICKER_CONTEXT& context, QDialog& window)
{
    const int nResult = context.RunModal ? context.RunModal(window) : window.exec();
    return nResult == QDialog::Accepted ? 1 : 2;
}
} // namespace

COMMAND_PICKERS MakeCommandPickers(COMMAND_PICKER_CONTEXT context)
{
    // The callbacks outlive this call, so both share one copy of the context. Its functions run at
    // each opening, so a changed mode or parent counts next time.
    auto pContext = std::make_shared<COMMAND_PICKER_CONTEXT>(std::move(context));
    COMMAND_PICKERS pickers;
    pickers.RunFiveList = [pContext](int nMode, int& nType) {
        const COMMAND_PICKER_CONTEXT& c = *pContext;
        CSelectCommand6Dlg dialog(c.pSettings, nMode, nType, c.IsNewFormat && c.IsNewFormat(),
                                  c.IsVideoMode && c.IsVideoMode());
        CSelectCommand6DlgWindow window(dialog, c.hooks, c.Parent ? c.Parent() : nullptr);
        const int nResult = RunWindow(c, window);
        if (nResult == 1)
            nType = dialog.m_nSelectedType;
        return nResult;
    };
    pickers.RunSingleList = [pContext](const std::vector<tagSELECT_COMMAND_ENTRY>& entries, int& nType) {
        const COMMAND_PICKER_CONTEXT& c = *pContext;
        CSelectCommandDlg dialog(c.pSettings, entries, nType);
        CSelectCommandDlgWindow window(dialog, c.hooks, c.Parent ? c.Parent() : nullptr);
        const int nResult = RunWindow(c, window);
        if (nResult == 1)
            nType = dialog.m_nSelectedType;
        return nResult;
    };
    return pickers;
}
