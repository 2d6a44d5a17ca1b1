/*
 * Opens the AutoFill, schedule-music and fill-rotation dialogs modally for the application. Each
 * runner builds its dialog, gives it the hooks it needs from the application and hands a window to
 * the shell's modal runner. The two setup dialogs share one folder chooser, which they call back
 * while they are open.
 */
#include "automation/ui/AutoFillDialogs.h"

#include "shell/app/CQVApp.h"
#include "automation/deck/CAutoFillSetupDlg.h"
#include "automation/playlist/CCheckFileRotationsDlg.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CAutoFillSetupDlgWindow.h"
#include "shell/services/StationFolderContext.h"
#include "import/ui/ImportLogDialogs.h"
#include "ui/dialogs/CFolderSelectDlg.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/DialogResult.h"

namespace
{

// Works on a copy, so the help hook set here does not reach the application's own hooks. The hook
// holds the application by reference, which must outlive the dialog.
CUiHooks DialogHooks(CQVApp& app)
{
    CUiHooks hooks = app.m_uiHooks;
    hooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    return hooks;
}

// Decks count from 1 for the dialogs, which leaves 0 to mean that no deck was given.
int DeckNumber(const CMallowbyView* pDeck)
{
    return pDeck ? pDeck->GetDeckIndex() + 1 : 0;
}

} // namespace

bool ChooseStationFolder(CQVApp& app, std::string& folder, QWidget* pParent)
{
    // Both branches write the folder only on OK, so a cancelled choice leaves the caller's text as
    // it was.
    if (app.m_bAdvancedNavigation)
    {
        CFolderSelectDlg chooser(StationFolderContext(), pParent);
        chooser.SetUiHooks(app.m_uiHooks);
        chooser.m_strPath = folder;
        if (chooser.DoModal() != IDOK)
            return false;
        folder = chooser.m_strPath;
        return true;
    }
    CSelectFolderDlg chooser(folder, 1, false, pParent, false, StationFolderContext());
    chooser.SetUiHooks(app.m_uiHooks);
    if (chooser.DoModal() != IDOK)
        return false;
    folder = chooser.GetSelectedPath();
    return true;
}

void RunAutoFillSetup(CQVApp& app, const CMallowbyView* pDeck, QWidget* pParent)
{
    CAutoFillSetupDlg dialog(&app.m_iniCache, DeckNumber(pDeck));
    // When the dialog cannot set itself up, no window is shown and the command ends silently.
    if (!dialog.OnInitDialog())
        return;
    dialog.ChooseFolder = [&app, pParent](std::string& folder) { return ChooseStationFolder(app, folder, pParent); };
    CAutoFillSetupDlgWindow window(dialog, DialogHooks(app), pParent);
    app.m_shellHooks.RunModal(window);
}

void RunScheduleMusicSetup(CQVApp& app, QWidget* pParent)
{
    CScheduleMusicSetupDlg dialog(app.m_iniCache, app.m_strDefaultPlayPath, app.m_stationConfig.szUserFolder, pParent);
    dialog.ChooseFolder = [&app, pParent](std::string& folder) { return ChooseStationFolder(app, folder, pParent); };
    dialog.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    // Replaced only when the application has such a hook; otherwise the dialog keeps the ShowError
    // it was built with.
    if (app.m_uiHooks.MessageBoxCaptioned)
        dialog.ShowError = app.m_uiHooks.MessageBoxCaptioned;
    app.m_shellHooks.RunModal(dialog);
}

void RunCheckFillRotations(CQVApp& app, const CMallowbyView* pDeck, QWidget* pParent)
{
    CCheckFileRotationsDlg dialog(&app.m_iniCache, DeckNumber(pDeck));
    if (!dialog.OnInitDialog())
        return;
    CCheckFileRotationsDlgWindow window(dialog, DialogHooks(app), pParent);
    app.m_shellHooks.RunModal(window);
}
