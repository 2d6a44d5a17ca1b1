#pragma once

#include "sales/links/CFaxEngine.h"
#include "sales/links/COutlookMailer.h"
#include "sales/links/SalesDocuments.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

// What the sales documents, fax and mail take from the program's settings when they are used.
struct SalesLinkSettings
{
    // Each ends with a separator: the sales documents folder, the user's temporary documents
    // folder ("tempdocs") and the station's home folder.
    std::string strDocsRoot;
    std::string strTempFolder;
    std::string strHomeFolder;
    FaxSpoolSettings fax;
    // "SalesLogo1" to "SalesLogo3".
    std::array<std::string, 3> logos{MergeContext::kNoLogo, MergeContext::kNoLogo, MergeContext::kNoLogo};
    bool bAllowItemsDlgEditBtn = false;   // "SalesAllowItemsDlgEditBtn"
    bool bAllowSuperPrintButton = false;  // "SalesAllowSuperPrintButton"
};

// The program's side of the documents, fax and mail of the sales windows. The program fills it
// at start; tests fill their own.
struct SalesLinkServices
{
    std::function<SalesLinkSettings()> copySettings;
    // The fax program; none: the fax spool's programs of the settings.
    std::function<std::unique_ptr<FaxGateway>(const FaxSpoolSettings& settings)> makeFaxGateway;
    std::shared_ptr<ISalesDocumentLauncher> launcher;
    std::function<MailerSettings()> mailerSettings;
    std::function<bool(CTextFileHeader& header)> editStoryHeader;
    // The folder chooser of saved copies (kind 1 audio, 2 text); false for Cancel.
    std::function<bool(int nKind, std::string& folder)> chooseFolder;
    // A file to open ("B&rowse", "Ne&w File"); false for Cancel.
    std::function<bool(std::string& path)> chooseFile;
};

inline SalesLinkServices& SalesLinkProgramServices()
{
    static SalesLinkServices services;
    return services;
}

// The settings as the program has them now (defaults when it has not said).
SalesLinkSettings CurrentSalesLinkSettings();
// A fax engine over the program's fax program, merging with the current caller (an index of the
// configuration's reps; none outside them).
std::unique_ptr<CFaxEngine> MakeSalesFaxEngine(const SalesConfig& config, int nCaller,
                                               CFaxEngine::MessageHandler showMessage);
