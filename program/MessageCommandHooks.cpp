/*
 * Builds the service table that the Email, Packager and Web Publish lines work through. The
 * constructor fills it with pointers to the application's settings, with lambdas that call the
 * application, and with pickers that ask the static table from Windows() each time they run.
 * ConnectMessageCommands makes the object on the first call and registers the address of its
 * table, so the object and the application must both outlive the use of the lines.
 */
#include "program/MessageCommandHooks.h"
#include "shell/dialogs/FileDialog.h"

#include "program/AutomationHooks.h"
#include "shell/app/CQVApp.h"
#include "shell/services/SiteRecord.h"
#include "sales/links/COutlookMailer.h"

#include <algorithm>
#include <cstdint>

namespace
{

// The Outlook helper over the program's mail server; each address of the list a recipient.
OutlookSend SendThroughOutlook(CQVApp& app, const std::string& recipients, const std::string& subject,
                               const std::string& body, const std::vector<std::string>& attachments)
{
    // A local copy, so the changed message handler below stays with this one send.
    MailerSettings settings = app.ProgramMailerSettings();
    // A deck line runs unattended: the helper's complaints go to the trace log, not a box.
    settings.showMessage = [&app](const std::string& text) { app.WriteTraceLog(text, 0); };
    COutlookMailer mailer(std::move(settings));
    // Leaves before a recipient is added, so the caller can tell a missing Outlook from a message
    // that was built but not sent.
    if (!mailer.IsConnected())
        return OutlookSend::NotAvailable;
    for (const std::string& address : SplitAddressList(recipients))
        mailer.AddRecipient(address);
    mailer.SetMessage(subject, body);
    for (const std::string& path : attachments)
        mailer.AddAttachment(path);
    return mailer.Send() ? OutlookSend::Sent : OutlookSend::NotSent;
}

} // namespace

MESSAGE_COMMAND_SERVICES& CMessageCommandHooks::Windows()
{
    // Made on the first call, so the windows may be set before or after the hooks exist.
    static MESSAGE_COMMAND_SERVICES windows;
    return windows;
}

CMessageCommandHooks::CMessageCommandHooks(CQVApp& app)
{
    // Pointers rather than copies: a setting changed later in the application is what the lines
    // read next.
    m_services.pMailRoute = &app.m_nEmailMode;
    m_services.pSmtpServer = &app.m_strSmtpServer;
    m_services.pOutlookSubject = &app.m_strAutomationEmailSubject;
    m_services.SendMailMessage = [&app](const std::string& to, const std::string& cc, const std::string& bcc,
                                       const std::string& subject, const std::string& body,
                                       const std::vector<std::string>& attachments) {
        return app.SendMailMessage(to, cc, bcc, subject, body, false, &attachments);
    };
    m_services.SendThroughOutlook = [&app](const std::string& recipients, const std::string& subject,
                                           const std::string& body, const std::vector<std::string>& attachments) {
        return SendThroughOutlook(app, recipients, subject, body, attachments);
    };
    m_services.AttachmentFolders = [&app] {
        return std::vector<std::string>{app.m_strDefaultPlayPath, app.m_stationConfig.szUserFilesFolder,
                                        app.m_stationConfig.szPublicFilesFolder};
    };
    m_services.GetStationConfig = [&app](STATION_CONFIG& config) { config = app.m_stationConfig; };
    m_services.LoggedInUser = [&app] { return app.m_strUserName; };
    // Copied once, unlike the pointers above. ConnectMessageCommands keeps an existing object, so
    // a later call does not read the site again.
    const SITE_RECORD site = ReadSiteRecord(app.m_iniCache);
    m_services.strSiteName = site.strName;
    m_services.nSiteNumber = site.nNumber;
    // The table is looked up inside the lambda, so a window set later still counts. Where none is
    // set the result is false, as for a cancelled pick; the pickers below follow the same rule.
    m_services.ChooseFile = [](COMMAND_FILE_CHOICE& choice) {
        return Windows().ChooseFile && Windows().ChooseFile(choice);
    };
    m_services.ChooseEmailAlias = [](const std::string& book, std::string& alias) {
        return Windows().ChooseEmailAlias && Windows().ChooseEmailAlias(book, alias);
    };
    m_services.ChooseEmailFolder = [](const std::string& book, const std::string& alias, std::string& folder) {
        return Windows().ChooseEmailFolder && Windows().ChooseEmailFolder(book, alias, folder);
    };
    m_services.ChooseCaptureDestination = [](const std::string& list, std::string& name) {
        return Windows().ChooseCaptureDestination && Windows().ChooseCaptureDestination(list, name);
    };
    m_services.ChooseWebCommand = [](int& nCommand) {
        return Windows().ChooseWebCommand && Windows().ChooseWebCommand(nCommand);
    };
    m_services.SaveFileDialog = [](const std::string& title, const std::string& filter, const std::string& folder,
                                   std::string& path) { return RunFileDialog(true, title, filter, folder, path); };
}

void ConnectMessageCommands(CQVApp& app, std::unique_ptr<CMessageCommandHooks>& pHooks)
{
    // An existing object is kept, because replacing it would free the table whose address is
    // already registered.
    if (!pHooks)
        pHooks = std::make_unique<CMessageCommandHooks>(app);
    RegisterMessageCommands(&pHooks->m_services);
}
