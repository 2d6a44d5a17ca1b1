// The Sales windows' share of the application: what each window copies when it opens, and the
// program-wide values the windows keep.
#include "app/CQVApp.h"

#include "app/StationFolderContext.h"
#include "app/TelephoneDialer.h"
#include "sales/orders/ProductionRules.h"
#include "ui/CSelectFolderDlg.h"
#include "ui/DialogResult.h"
#include "sales/browser/SalesDialogRun.h"
#include "stationio/CTapiConnection.h"
#include "sales/window/SalesWindowServices.h"

#include <QApplication>

// Refreshes m_salesApp first and then returns its settings by value, so the caller owns a snapshot
// that later changes to the application do not touch.
SalesSettings CQVApp::CopyUserSettings()
{
    // The sales folders may have been chosen again since the settings were loaded.
    FillSalesApplication();
    return m_salesApp.settings;
}

// Fills the services and hooks that the Sales windows use to reach the application. They hold
// addresses of members and lambdas that capture this, so the application object has to outlive
// every use of them.
void CQVApp::ConnectSalesWindows()
{
    SalesWindowServices& services = SalesWindowProgramServices();
    // These four are addresses, not copies: a window that reads through them sees the present
    // value, unlike the snapshot from copyUserSettings below.
    services.pSalesApp = &m_salesApp;
    services.pIniCache = &m_iniCache;
    services.pOpenSalesWindows = &m_nOpenSalesWindows;
    services.ppSalesFrame = &m_pSalesFrame;
    services.makeLineConnection = [this] { return MakeTelephoneDialer(*this); };
    // The caller's folder is written only after OK; on cancel it keeps its old text and the result
    // is false.
    services.chooseTextFolder = [](std::string& folder) {
        CSelectFolderDlg dialog(std::string(), 2, false, QApplication::activeWindow(), false, StationFolderContext());
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.GetSelectedPath();
        return true;
    };
    // The body runs at each call, not here, so a window gets the values as they stand when it
    // asks.
    services.copyUserSettings = [this] {
        SalesWindowSettings values;
        // Goes before the reads below because it refills m_salesApp, from which the smart-dial
        // flag is also taken.
        values.settings = CopyUserSettings();
        values.strDataPath = m_strSalesDataPath;
        values.strConfigPath = m_strSalesConfigPath;
        values.strIniPath = m_strSalesIniPath;
        values.strDocsPath = m_strSalesDocsRootPath;
        values.strStatsPath = m_strSalesStatsPath;
        values.strEventStatsPath = m_strSalesEventStatsPath;
        values.strUserName = m_strUserName;
        // The station's user table is filled up to nUserCount, which bounds the loop. Numbers are
        // passed on as 16 bits, so they have to lie between 0 and 65535.
        for (int n = 0; n < m_stationConfig.nUserCount; ++n)
            values.users.push_back({m_stationConfig.users[n].szName,
                                    static_cast<uint16_t>(m_stationConfig.users[n].nUserNumber)});
        values.bSecureMode = m_bSecureMode;
        // Outside secure mode the name stays empty, even if a logged-in person is known.
        values.strSecureUserName = m_bSecureMode ? m_strLoggedInPerson : std::string();
        values.bFixedScreenMode = m_bSplitScreenMode || m_bDualScreenMode;
        values.bAllowSalesDelBtn = m_bAllowSalesDelBtn;
        values.bAllowSalesImportExport = m_bAllowSalesImportExport;
        values.bAllowSalesMassUpdate = m_bAllowSalesMassUpdate;
        values.bSalesAllowRepViewDialog = m_bSalesAllowRepViewDialog;
        values.bLockoutDNCNumber = m_bLockoutDNCNumber;
        values.bLockoutProtectedNumber = m_bLockoutProtectedNumber;
        values.bLockoutBadNumber = m_bLockoutBadNumber;
        values.bUseSmartDial = m_salesApp.smartDial.bUseSmartDial;
        values.bSalesAllowLastCallerChange = m_bSalesAllowLastCallerChange;
        values.bSalesAllowSalesRepChange = m_bSalesAllowSalesRepChange;
        values.bAllowSalesPitchDelBtn = m_bAllowSalesPitchDelBtn;
        values.strUserDefinedField1 = m_strUserDefinedField1;
        values.strHomeFolder = m_stationConfig.szHomeFolder;
        values.strContractPath = m_strContractPath;
        values.bProductionSendTxt2Brw = m_bProductionSendTxt2Brw;
        values.strProductionSettingsFile =
            ProductionSettingsFile(m_bSalesUseAlternatePath, m_strSalesDataPath, m_stationConfig.szHomeFolder);
        return values;
    };
    CUiHooks& hooks = SalesUiHooks();
    hooks.MessageBox = [this](const std::string& text) { m_uiHooks.MessageBox(text); };
    // With no question hook set, the answer is No. The lambda looks at m_uiHooks when called, so a
    // hook installed after this method has run is still used.
    hooks.AskYesNo = [this](const std::string& text) { return m_uiHooks.AskYesNo && m_uiHooks.AskYesNo(text); };
    hooks.ShowHelpTopic = [this](const std::string& topic) { ShowHelpTopic(topic); };
    ConnectSalesLinks();
}
