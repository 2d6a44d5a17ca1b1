#pragma once

#include "platform/SmtpMail.h"

#include <functional>
#include <string>
#include <vector>

// What a mailer is made with: the station's home folder (of "Email/Address.dat"), the mail
// server with its login and sender, the address book chooser and where messages go.
struct MailerSettings
{
    std::string strHomeFolder;
    // Server, login and sender; the recipients and texts are the mailer's own.
    SMTP_MESSAGE server;
    // Lets the user pick an entry of the address book file; the entry's address text, or false
    // for Cancel.
    std::function<bool(const std::string& bookPath, std::string& addressText)> chooseAddress;
    std::function<void(const std::string& text)> showMessage;
};

// One e-mail message: created, given recipients, texts and files, sent once. It goes to the
// program's SMTP server; without one the user is told once, when the mailer is made, and a send
// does nothing.
class COutlookMailer
{
public:
    static constexpr const char* kNoMailServer = "E-mail cannot be sent: no mail server is set up.";
    static constexpr const char* kNotSent = "The e-mail was not sent: %s";

    explicit COutlookMailer(MailerSettings settings);

    bool Connect();
    bool IsConnected() const { return m_bConnected; }
    void SetMessage(const std::string& subject, const std::string& body);
    void AddRecipient(const std::string& address);
    void AddAttachment(const std::string& path);
    void ChooseRecipients();
    // False when not connected or when the server did not take the message (the reason is then
    // in GetLastError, never holding the login).
    bool Send();
    const std::string& GetLastError() const { return m_strLastError; }

    const std::vector<std::string>& GetRecipients() const { return m_recipients; }
    // The recipients as one text, each followed by ";".
    std::string GetRecipientText() const;
    // An address a message can carry: one "@" between a local part and a domain, no blanks, no
    // line ends and no list or bracket characters.
    static bool IsValidAddress(const std::string& address);

private:
    MailerSettings m_settings;
    std::string m_strSubject;
    std::string m_strBody;
    std::vector<std::string> m_attachments;
    std::vector<std::string> m_recipients;
    bool m_bConnected = false;
    std::string m_strLastError;
};

// One message to recipients the user picks from the address book: the user is told when it
// could not be sent.
bool SendToChosenRecipients(MailerSettings settings, const std::string& subject, const std::string& body,
                            const std::vector<std::string>& attachments = {});
