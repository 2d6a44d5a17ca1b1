#pragma once

#include "sales/SalesSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CIniCache;
class CTextFileHeader;
class CTapiConnection;
class CPersisIniMDIChildWnd;
class QPrinter;
struct SalesApplication;

// One user of the station's user list.
struct SalesUser
{
    std::string strName;
    uint16_t nNumber = 0;
};

// What a Sales window takes from the application when it opens: a copy of the current user's
// sales settings with the sales paths, the users, the rights and the screen mode.
struct SalesWindowSettings
{
    SalesSettings settings;
    // Each ends with a separator.
    std::string strDataPath;
    std::string strConfigPath;
    std::string strIniPath;
    std::string strDocsPath;
    std::string strStatsPath;
    std::string strEventStatsPath;
    std::string strUserName; // the logged-in user
    std::vector<SalesUser> users; // sorted by name
    bool bSecureMode = false;
    std::string strSecureUserName;
    // The layout keeps document windows open against their close box (Dual Screen).
    bool bFixedScreenMode = false;
    bool bAllowSalesDelBtn = false;
    bool bAllowSalesImportExport = false;
    bool bAllowSalesMassUpdate = false;
    bool bSalesAllowRepViewDialog = true;
    bool bLockoutDNCNumber = false;
    bool bLockoutProtectedNumber = false;
    bool bLockoutBadNumber = false;
    bool bUseSmartDial = false;
    // The call-entry screen's rights and its business-code label.
    bool bSalesAllowLastCallerChange = true;
    bool bSalesAllowSalesRepChange = true;
    bool bAllowSalesPitchDelBtn = false;
    std::string strUserDefinedField1 = "Business Code";
    // The order submissions: the home folder (ends with a separator), the contract program
    // ("ContractPath"), the production copy into "txt2brw" ("ProductionSendTXT2BRW") and the file
    // the production order form reads its rules from.
    std::string strHomeFolder;
    std::string strContractPath = "_NONE";
    bool bProductionSendTxt2Brw = false;
    std::string strProductionSettingsFile;
};

// The application's side of the Sales windows. The program fills it at start; tests fill their own.
struct SalesWindowServices
{
    std::function<SalesWindowSettings()> copyUserSettings;
    // The sales share of the application that every sales utility object refers to.
    SalesApplication* pSalesApp = nullptr;
    // The user's settings file holds the browser's column widths.
    CIniCache* pIniCache = nullptr;
    // Program-wide: the number of open Sales windows and the Sales frame created last (cleared
    // when that frame goes).
    int32_t* pOpenSalesWindows = nullptr;
    CPersisIniMDIChildWnd** ppSalesFrame = nullptr;
    // A telephone line connection for the phone dialer; none: the dialer has no line devices.
    std::function<std::unique_ptr<CTapiConnection>()> makeLineConnection;
    // The story header editor and the custom text-folder chooser of the order submissions;
    // false for Cancel.
    std::function<bool(CTextFileHeader& header)> editStoryHeader;
    std::function<bool(std::string& folder)> chooseTextFolder;
    // The browser prints' print dialog; none: the platform's.
    std::function<bool(QPrinter& printer)> printDialog;
};

// The one set of services of the program (defined inline so that the application can fill it
// without linking the windows).
inline SalesWindowServices& SalesWindowProgramServices()
{
    static SalesWindowServices services;
    return services;
}
