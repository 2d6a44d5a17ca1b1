/*
 * Stores functions in the application's hook table, so the shell can run the automation wiring,
 * settings reads and windows of areas it does not include. The functions that need the application
 * capture it by reference and look up hook objects and the deck view when they run, not when they
 * are stored.
 */
#include "program/ShellWiring.h"

#include "program/AutomationHooks.h"
#include "shell/app/CQVApp.h"
#include "program/PlayCommandHooks.h"
#include "video/ui/Video3DeckWindows.h"
#include "program/VideoHooks.h"
#include "stationio/ui/CChannelDisplayDlg.h"
#include "stationio/ui/CRdsStatusDlg.h"
#include "video/ui/CIngestProgressDlg.h"
#include "video/ui/CVideo3DeckView.h"

void ConnectShellToProgram(CQVApp& app)
{
    CProgramHooks& hooks = app.m_programHooks;
    app.ProvideCopySettings();
    hooks.ConnectAutomation = ConnectAutomation;
    hooks.ConnectAutomationChannels = ConnectAutomationChannels;
    // The play-command hooks need not exist yet when this is stored: the pointer is tested at each
    // call, and while it is null the call does nothing.
    hooks.ReadPlayCommandSettings = [&app] {
        if (app.m_pPlayCommandHooks)
            app.m_pPlayCommandHooks->ReadSettings();
    };
    hooks.ReadVideoSettings = [&app] {
        if (app.m_pVideoHooks)
            app.m_pVideoHooks->ReadSettings();
    };
    hooks.HasVideoPlayer = [&app] { return GetVideo3DeckView(app) != nullptr; };
    hooks.SendInputToVideoPlayer = [&app](int nInput, int nState) {
        if (CVideo3DeckView* pPlayer = GetVideo3DeckView(app))
        {
            pPlayer->Engine().OnRemoteInput(nInput, nState);
            pPlayer->Refresh();
        }
    };
    // The window arrives as a plain QWidget; qobject_cast gives null for a null pointer or another
    // class, and the call is then ignored.
    hooks.RefreshIngestProgress = [](QWidget* pWindow) {
        if (auto* pProgress = qobject_cast<CIngestProgressDlg*>(pWindow))
            pProgress->Refresh();
    };
    hooks.ShowRdsStatus = [&app](QWidget* pParent) {
        CRdsStatusDlg dialog(app.m_iniCache, pParent);
        dialog.exec();
    };
    hooks.CreateChannelDisplay = [&app](CChannel& channel, QWidget* pParent) -> QWidget* {
        return new CChannelDisplayDlg(channel, app.m_iniCache, pParent);
    };
    hooks.RefreshChannelDisplay = [](QWidget* pDisplay) {
        if (auto* pWindow = qobject_cast<CChannelDisplayDlg*>(pDisplay))
            pWindow->Refresh();
    };
}
