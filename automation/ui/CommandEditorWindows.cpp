#include "automation/ui/CommandEditorWindows.h"

#include "automation/CCommandSegueDlg.h"
#include "automation/ui/CCommandSegueDlgWindow.h"

std::unique_ptr<QDialog> MakeCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    switch (dialog.m_nIDD)
    {
    case CCommandSegueDlg::IDD:
        return std::make_unique<CCommandSegueDlgWindow>(static_cast<CCommandSegueDlg&>(dialog), hooks, pParent);
    default:
        return nullptr;
    }
}
