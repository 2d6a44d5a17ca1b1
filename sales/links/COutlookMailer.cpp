/*
 * Collects one e-mail in memory and passes it to the SMTP sender. Connect, run by the constructor,
 * decides whether sending is possible, and Send gives up at once if it is not. Recipients and file
 * paths are merely stored until Send, which filters the addresses, reads the files and keeps the
 * reason for a failure. SendToChosenRecipients runs the whole sequence, address book included, and
 * shows that reason to the user.
 */
#include "sales/links/COutlookMailer.h"

#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{

constexpr const char* kAddressBook = "Email/Address.dat";

std::string WithoutLineEnds(std::string text)
{
    // Subjects and addresses end up in header lines, where a line end would begin a new header.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string FileName(const std::string& path)
{
    // Accepts both kinds of slash, so the recipient sees only the file's name and not its folder.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

COutlookMailer::COutlookMailer(MailerSettings settings) : m_settings(std::move(settings))
{
    // Must come before Connect, which calls the handler without testing it.
    if (!m_settings.showMessage)
        m_settings.showMessage = [](const std::string&) {};
    Connect();
}

bool COutlookMailer::Connect()
{
    m_bConnected = !m_settings.server.strServer.empty() && SmtpAvailable();
    if (!m_bConnected)
        m_settings.showMessage(kNoMailServer);
    return m_bConnected;
}

void COutlookMailer::SetMessage(const std::string& subject, const std::string& body)
{
    m_strSubject = subject;
    m_strBody = body;
}

void COutlookMailer::AddRecipient(const std::string& address)
{
    m_recipients.push_back(address);
}

void COutlookMailer::AddAttachment(const std::string& path)
{
    m_attachments.push_back(path);
}

void COutlookMailer::ChooseRecipients()
{
    std::string addressText;
    // Without a chooser, or after Cancel, the recipients stay as they were.
    if (!m_settings.chooseAddress || !m_settings.chooseAddress(ResolvePath(m_settings.strHomeFolder + kAddressBook), addressText))
        return;
    size_t start = 0;
    while (start <= addressText.size())
    {
        // A missing comma counts as one at the end of the text: "ann,bob" gives "ann" up to 3,
        // then "bob" up to 7, and start becomes 8, which ends the loop. Empty pieces between
        // commas are skipped.
        const size_t comma = std::min(addressText.find(',', start), addressText.size());
        std::string piece = addressText.substr(start, comma - start);
        piece.erase(std::remove(piece.begin(), piece.end(), '\\'), piece.end());
        if (!piece.empty())
            AddRecipient(piece);
        start = comma + 1;
    }
}

std::string COutlookMailer::GetRecipientText() const
{
    std::string text;
    for (const std::string& address : m_recipients)
        text += address + ";";
    return text;
}

bool COutlookMailer::IsValidAddress(const std::string& address)
{
    const size_t at = address.find('@');
    // Refuses a missing "@", one at either end and a second one.
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
        return false;
    return address.find_first_of(" \t\r\n,;<>\"()[]\\") == std::string::npos;
}

bool COutlookMailer::Send()
{
    m_strLastError.clear();
    if (!m_bConnected)
        return false;
    // Starts from a copy that carries server, login and sender; the lists are cleared so that only
    // this mailer's recipients get the message.
    SMTP_MESSAGE message = m_settings.server;
    message.to.clear();
    message.cc.clear();
    message.bcc.clear();
    // Blanks around a piece of the book stay in the recipient list, not in the envelope.
    for (const std::string& recipient : m_recipients)
    {
        // Line ends become blanks first, so those at the edges are trimmed too. One inside leaves
        // a blank, which IsValidAddress refuses.
        const std::string address = WithoutLineEnds(recipient);
        const size_t first = address.find_first_not_of(' ');
        const std::string trimmed =
            first == std::string::npos ? std::string() : address.substr(first, address.find_last_not_of(' ') - first + 1);
        // An invalid address is left out without a message, and the mail still goes to the others.
        if (IsValidAddress(trimmed))
            message.to.push_back(trimmed);
    }
    message.strSubject = WithoutLineEnds(m_strSubject);
    message.strText = m_strBody;
    for (const std::string& path : m_attachments)
    {
        std::ifstream in(ResolvePath(path), std::ios::binary);
        // One unreadable file stops the whole message before anything is sent.
        if (!in)
        {
            m_strLastError = fmt::sprintf("cannot read %s", path);
            return false;
        }
        message.attachments.push_back(
            {FileName(path), std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    if (message.to.empty())
    {
        m_strLastError = "no valid recipient";
        return false;
    }
    SMTP_FAILURE failure;
    // The recipients and files are kept after success, so a second call would send the message
    // again.
    if (SendSmtpMessage(message, &failure))
        return true;
    m_strLastError = failure.strReason;
    return false;
}

bool SendToChosenRecipients(MailerSettings settings, const std::string& subject, const std::string& body,
                            const std::vector<std::string>& attachments)
{
    // Copied before the settings are moved into the mailer, because it is needed again at the end.
    const auto showMessage = settings.showMessage;
    COutlookMailer mailer(std::move(settings));
    // No message is needed here, as the constructor has already shown one.
    if (!mailer.IsConnected())
        return false;
    mailer.ChooseRecipients();
    mailer.SetMessage(subject, body);
    for (const std::string& path : attachments)
        mailer.AddAttachment(path);
    // If the user cancelled the choice, there are no recipients, so this fails and the user is
    // told.
    if (mailer.Send())
        return true;
    if (showMessage)
        showMessage(fmt::sprintf(COutlookMailer::kNotSent, mailer.GetLastError()));
    return false;
}
