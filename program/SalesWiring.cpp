/*
 * Gives the sales windows what they need from the application without their knowing its class.
 * ConnectSalesWindows stores pointers to shared state, functions that make a dialer or pick a
 * folder, and a function that gathers the settings into one structure on request. It then points
 * the sales message, question and help hooks at the application's own and has the application
 * connect its sales links. The pointers and the captured reference require the application to
 * outlive the sales windows.
 */
#include "program/SalesWiring.h"

#include "shell/app/CQVApp.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/services/StationFolderContext.h"
#include "shell/services/TelephoneDialer.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/orders/ProductionRules.h"
#include "sales/window/SalesWindowServices.h"
#include "stationio/CTapiConnection.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>

void ConnectSalesWindows(CQVApp& app)
{
    SalesWindowServices& services = SalesWindowProgramServices();
    services.pSalesApp = &app.m_salesApp;
    services.pIniCache = &app.m_iniCache;
    services.pOpenSalesWindows = &app.m_nOpenSalesWindows;
    // The address of the pointer itself, so a frame that is opened or closed later is seen through
    // it.
    services.ppSalesFrame = &app.m_pSalesFrame;
    services.makeLineConnection = [&app] { return MakeTelephoneDialer(app); };
    services.chooseTextFolder = [](std::string& folder) {
        CSelectFolderDlg dialog(std::string(), 2, false, QApplication::activeWindow(), false, StationFolderContext());
        // A cancel leaves the caller's folder untouched.
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.GetSelectedPath();
        return true;
    };
    // Gathered anew at each call: a changed setting appears in the next copy, while copies already
    // handed out do not follow it.
    services.copyUserSettings = [&app] {
        SalesWindowSettings values;
        values.settings = app.CopyUserSettings();
        values.strDataPath = app.m_strSalesDataPath;
        values.strConfigPath = app.m_strSalesConfigPath;
        values.strIniPath = app.m_strSalesIniPath;
        values.strDocsPath = app.m_strSalesDocsRootPath;
        values.strStatsPath = app.m_strSalesStatsPath;
        values.strEventStatsPath = app.m_strSalesEventStatsPath;
        values.strUserName = app.m_strUserName;
        // The count must not exceed the station's user array. User numbers are narrowed to 16
        // bits, so they must lie within 0 to 65535; 65536 would become 0.
        for (int n = 0; n < app.m_stationConfig.nUserCount; ++n)
            values.users.push_back({app.m_stationConfig.users[n].szName,
                                    static_cast<uint16_t>(app.m_stationConfig.users[n].nUserNumber)});
        values.bSecureMode = app.m_bSecureMode;
        // Left empty outside secure mode, so the name of a logged-in person is passed on only when
        // that mode is in force.
        values.strSecureUserName = app.m_bSecureMode ? app.m_strLoggedInPerson : std::string();
        values.bFixedScreenMode = CPersisIniMDIChildWnd::LayoutKeepsWindowsOpen();
        values.bAllowSalesDelBtn = app.m_bAllowSalesDelBtn;
        values.bAllowSalesImportExport = app.m_bAllowSalesImportExport;
        values.bAllowSalesMassUpdate = app.m_bAllowSalesMassUpdate;
        values.bSalesAllowRepViewDialog = app.m_bSalesAllowRepViewDialog;
        values.bLockoutDNCNumber = app.m_bLockoutDNCNumber;
        values.bLockoutProtectedNumber = app.m_bLockoutProtectedNumber;
        values.bLockoutBadNumber = app.m_bLockoutBadNumber;
        values.bUseSmartDial = app.m_salesApp.smartDial.bUseSmartDial;
        values.bSalesAllowLastCallerChange = app.m_bSalesAllowLastCallerChange;
        values.bSalesAllowSalesRepChange = app.m_bSalesAllowSalesRepChange;
        values.bAllowSalesPitchDelBtn = app.m_bAllowSalesPitchDelBtn;
        values.strUserDefinedField1 = app.m_strUserDefinedField1;
        values.strHomeFolder = app.m_stationConfig.szHomeFolder;
        values.strContractPath = app.m_strContractPath;
        values.bProductionSendTxt2Brw = app.m_bProductionSendTxt2Brw;
        // Worked out here from the alternate path flag and both folders, so the windows receive
        // the finished file path and need not repeat the choice.
        values.strProductionSettingsFile =
            ProductionSettingsFile(app.m_bSalesUseAlternatePath, app.m_strSalesDataPath, app.m_stationConfig.szHomeFolder);
        return values;
    };
    CUiHooks& hooks = SalesUiHooks();
    hooks.MessageBox = [&app](const std::string& text) { app.m_uiHooks.MessageBox(text); };
    // Without a question function the answer is no, so an action that waits for consent does not
    // go ahead.
    hooks.AskYesNo = [&app](const std::string& text) { return app.m_uiHooks.AskYesNo && app.m_uiHooks.AskYesNo(text); };
    hooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    app.ConnectSalesLinks();
}
