/*
 * Runs the auto-fill setup and the rotation check as modal dialogs for one deck, or for none. Each
 * runner loads its dialog object first, wraps it in a window and hands that to the shell's modal
 * hook; a dialog that fails to load is dropped unseen.
 */
#include "app/AutoFillDialogs.h"

#include "app/CQVApp.h"
#include "automation/CAutoFillSetupDlg.h"
#include "automation/CCheckFileRotationsDlg.h"
#include "automation/CMallowbyView.h"
#include "automation/ui/CAutoFillSetupDlgWindow.h"


namespace
{

CUiHooks DialogHooks(CQVApp& app)
{
    // A copy, so the help hook set here leaves the application's own hooks unchanged.
    CUiHooks hooks = app.m_uiHooks;
    hooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    return hooks;
}

int DeckNumber(const CMallowbyView* pDeck)
{
    return pDeck ? pDeck->GetDeckIndex() + 1 : 0;
}

} // namespace

void RunAutoFillSetup(CQVApp& app, const CMallowbyView* pDeck, QWidget* pParent)
{
    CAutoFillSetupDlg dialog(&app.m_iniCache, DeckNumber(pDeck));
    if (!dialog.OnInitDialog())
        return;
    dialog.ChooseFolder = [&app](std::string& folder) {
        std::string chosen;
        // The caller's folder stays as it was when the hook is missing or the user cancels.
        if (!app.m_shellHooks.ChooseFolder || !app.m_shellHooks.ChooseFolder("Select Folder", folder, chosen))
            return false;
        folder = chosen;
        return true;
    };
    CAutoFillSetupDlgWindow window(dialog, DialogHooks(app), pParent);
    app.m_shellHooks.RunModal(window);
}

void RunCheckFillRotations(CQVApp& app, const CMallowbyView* pDeck, QWidget* pParent)
{
    CCheckFileRotationsDlg dialog(&app.m_iniCache, DeckNumber(pDeck));
    if (!dialog.OnInitDialog())
        return;
    CCheckFileRotationsDlgWindow window(dialog, DialogHooks(app), pParent);
    app.m_shellHooks.RunModal(window);
}
