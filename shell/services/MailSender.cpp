// E-mail through the SMTP client that stands in for the mail engine: connect, log in, attach,
// post, with the engine's error texts.
#include "shell/app/CQVApp.h"
#include "shell/services/ReadWholeFile.h"
#include "platform/PathMap.h"
#include "platform/SmtpMail.h"

#include <fmt/printf.h>

namespace
{

constexpr char kErrorCaption[] = "Velmarin Error";

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every file is read before the server is contacted, so that a message is never cut short
// because a later file is missing. Gives the errno of the first file that cannot be read.
int ReadAttachments(const std::vector<std::string>& paths, std::vector<SMTP_ATTACHMENT>& attachments)
{
    for (const std::string& path : paths)
    {
        std::string bytes;
        int nError = 0;
        if (!ReadWholeFile(path, bytes, &nError))
            return nError;
        // Shown under the name the file has on disk, whatever case or separators the path used.
        attachments.push_back({FileName(ResolvePath(path)), std::move(bytes)});
    }
    return 0;
}

std::string FailureText(const SMTP_FAILURE& failure, const std::string& server)
{
    switch (failure.stage)
    {
    case SmtpStage::Connect: return fmt::sprintf("Velmarin can't connect to SMTP server: %s. Error: %x", server, failure.nCode);
    case SmtpStage::Login: return fmt::sprintf("Velmarin can't Login to SMTP server: %s. Error: %x", server, failure.nCode);
    case SmtpStage::Post: break;
    }
    return fmt::sprintf("Velmarin can't Post email message. Error: %x", failure.nCode);
}

} // namespace

bool CQVAppShellData::SendMailMessage(const std::string& to, const std::string& second, const std::string& third,
                                      const std::string& subject, const std::string& body, bool bShowErrors,
                                      const std::vector<std::string>* pAttachments)
{
    CQVApp& app = App();
    std::string error;
    std::string reason;
    bool bSent = false;
    SMTP_MESSAGE message;
    if (!app.m_bMailEngineReady)
        error = "Can't send email via Velmarin because Velmarin is not installed.";
    else if (const int nFileError = pAttachments ? ReadAttachments(*pAttachments, message.attachments) : 0)
        error = fmt::sprintf("Velmarin can't add email attachment. Error: %x", nFileError);
    else
    {
        message.strServer = app.m_strSmtpServer;
        message.strUser = app.m_strSmtpUser;
        message.strPassword = app.m_strSmtpPassword;
        message.bAllowPlainLoginToLoopback = m_bSmtpAllowPlainLogin;
        message.strFrom = app.m_strEmailFrom;
        // The second and third texts are the copy and blind-copy recipients.
        message.to = SplitAddressList(to);
        message.cc = SplitAddressList(second);
        message.bcc = SplitAddressList(third);
        message.strSubject = subject;
        message.strText = body;
        SMTP_FAILURE failure;
        bSent = SendSmtpMessage(message, &failure);
        if (!bSent)
        {
            error = FailureText(failure, app.m_strSmtpServer);
            reason = " (" + failure.strReason + ")";
        }
    }
    if (error.empty())
        return bSent;
    // The texts hold the server, never the login or the password.
    app.WriteTraceLog(fmt::sprintf("E-mail to %s was not sent: %s%s", to, error, reason));
    if (bShowErrors && app.m_uiHooks.MessageBoxCaptioned)
        app.m_uiHooks.MessageBoxCaptioned(error, kErrorCaption);
    return bSent;
}

bool CQVAppShellData::SendMail(const std::string& to, const std::string& subject, const std::string& body,
                               bool bShowErrors, const std::vector<std::string>* pAttachments)
{
    return SendMailMessage(to, "", "", subject, body, bShowErrors, pAttachments);
}
