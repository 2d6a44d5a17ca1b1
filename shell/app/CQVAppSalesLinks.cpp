// The sales documents, fax and mail as this computer has them: documents open through the
// desktop's opener and print through the print spooler's "lp", faxes go to the fax spool's
// programs and mail to the program's SMTP server.
#include "shell/app/CQVApp.h"

#include "shell/services/StationFolderContext.h"
#include "platform/PathMap.h"
#include "platform/Processes.h"
#include "sales/links/SalesLinkServices.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QFileDialog>

namespace
{

// Gives the sales code its way to open and print documents. It keeps a reference to the
// application, which must outlive it.
class ShellDocumentLauncher : public ISalesDocumentLauncher
{
public:
    explicit ShellDocumentLauncher(CQVApp& app) : m_app(app) {}

    bool Open(const std::string& path) override
    {
        // False means no opener is connected; true means only that the path was handed over, not
        // that a document appeared.
        if (!m_app.m_shellHooks.ShellOpen)
            return false;
        m_app.m_shellHooks.ShellOpen(path, {});
        return true;
    }

    bool Print(const std::string& path) override
    {
        std::string output;
        // The "--" ends the options of lp, so a path beginning with a dash is still taken as a
        // file. Success is exit status 0; the captured output is not used.
        return RunProgramForOutput({"lp", "--", ResolvePath(path)}, &output) == 0;
    }

private:
    CQVApp& m_app;
};

} // namespace

void CQVApp::ConnectSalesLinks()
{
    // This is a reference to the shared services, so the assignments below take effect for their
    // users and a second call replaces them.
    SalesLinkServices& services = SalesLinkProgramServices();
    services.launcher = std::make_shared<ShellDocumentLauncher>(*this);
    // Builds a fresh copy on each call, so changed settings show up the next time they are asked
    // for.
    services.copySettings = [this] {
        SalesLinkSettings settings;
        settings.strDocsRoot = m_strSalesDocsRootPath;
        // Plain joining, so the user folder must end in a slash: "user/" gives "user/tempdocs/".
        settings.strTempFolder = std::string(m_stationConfig.szUserFolder) + "tempdocs/";
        settings.strHomeFolder = m_stationConfig.szHomeFolder;
        settings.fax.strSendProgram = m_strFaxSendProgram;
        settings.fax.strStatusProgram = m_strFaxStatusProgram;
        settings.fax.strOffPeakTime = m_strFaxOffPeakTime;
        settings.logos = m_strSalesLogos;
        settings.bAllowItemsDlgEditBtn = m_bSalesAllowItemsDlgEditBtn;
        settings.bAllowSuperPrintButton = m_bSalesAllowSuperPrintButton;
        return settings;
    };
    services.chooseFolder = [](int nKind, std::string& folder) {
        CSelectFolderDlg dialog(std::string(), nKind, false, QApplication::activeWindow(), false,
                                StationFolderContext());
        // Cancelling leaves the caller's folder untouched.
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.GetSelectedPath();
        // "docs" becomes "docs/", while "docs/" and an empty path stay as they are.
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        return true;
    };
    services.chooseFile = [](std::string& path) {
        // Unlike the folder chooser, this overwrites the caller's path even on cancel, when it
        // becomes empty and the result is false.
        path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), "All Files (*)")
                   .toStdString();
        return !path.empty();
    };
}

// Returns a copy that includes the password, so later changes to the application's mail settings
// do not reach a mailer already given one.
MailerSettings CQVApp::ProgramMailerSettings() const
{
    MailerSettings settings;
    settings.strHomeFolder = m_stationConfig.szHomeFolder;
    settings.server.strServer = m_strSmtpServer;
    settings.server.strUser = m_strSmtpUser;
    settings.server.strPassword = m_strSmtpPassword;
    settings.server.bAllowPlainLoginToLoopback = m_bSmtpAllowPlainLogin;
    settings.server.strFrom = m_strEmailFrom;
    return settings;
}
