#pragma once

#include "sales/links/FaxGateway.h"
#include "sales/links/SalesDocuments.h"
#include "sales/links/SalesLinkServices.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

// A fax program that is never reached, for engines that only merge.
class NoFaxGateway : public FaxGateway
{
public:
    bool IsAvailable() override { return false; }
    FaxSendOutcome Send(const FaxJob&) override { return {}; }
};

// Records what the desktop is asked to open ("open <path>") and print ("print <path>").
class RecordingLauncher : public ISalesDocumentLauncher
{
public:
    bool Open(const std::string& path) override
    {
        calls.push_back("open " + path);
        return true;
    }
    bool Print(const std::string& path) override
    {
        calls.push_back("print " + path);
        return true;
    }
    std::vector<std::string> calls;
};

// 5 March 2019, 14:07 local time.
inline std::time_t MarchFifthAt1407()
{
    std::tm local{};
    local.tm_year = 119;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Where a test's temporary documents go: the user's folder under home, as at start-up, and not
// made beforehand.
inline std::string PeerSalesTempFolder(const std::string& home)
{
    return home + "USERS/TEST/tempdocs/";
}

// The program's sales links for a test: documents under docsRoot, the temporary documents in the
// user's folder under home, the stand-in fax spool of tests/peers (asked without waits between polls) and the launcher.
inline void UsePeerSalesLinks(const std::string& docsRoot, const std::string& home,
                              std::shared_ptr<ISalesDocumentLauncher> launcher)
{
    SalesLinkServices& services = SalesLinkProgramServices();
    services.copySettings = [docsRoot, home] {
        SalesLinkSettings settings;
        settings.strDocsRoot = docsRoot;
        settings.strTempFolder = PeerSalesTempFolder(home);
        settings.strHomeFolder = home;
        settings.fax.strSendProgram = std::string(STATION_PEERS_DIR) + "/sendfax_stub.sh";
        settings.fax.strStatusProgram = std::string(STATION_PEERS_DIR) + "/faxstat_stub.sh";
        return settings;
    };
    services.makeFaxGateway = [](const FaxSpoolSettings& settings) {
        return std::make_unique<SpoolFaxGateway>(settings, [](std::chrono::milliseconds) {});
    };
    services.launcher = std::move(launcher);
}
