#pragma once

#include <string>
#include <vector>

// One file carried by a message: the name it is shown under and its bytes.
struct SMTP_ATTACHMENT
{
    std::string strName;
    std::string bytes;
};

// One message handed to an SMTP server through libcurl, standing in for the outside mail
// engine. Without attachments it goes as plain text, with them as one multipart MIME message.
struct SMTP_MESSAGE
{
    std::string strServer; // "host" or "host:port"; port 25 when none is given
    std::string strUser;   // empty: no login
    std::string strPassword;
    // A login normally needs STARTTLS; this lets it go in plain text to a relay on this computer.
    bool bAllowPlainLoginToLoopback = false;
    std::string strFrom;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc; // in the envelope only
    std::string strSubject;
    std::string strText;
    std::vector<SMTP_ATTACHMENT> attachments;
    // Seconds without (almost) any progress after which a transfer is given up.
    long nStallSeconds = 60;
};

// Where a send stopped: reaching the server (or agreeing on TLS), logging in, or handing over
// the message.
enum class SmtpStage
{
    Connect,
    Login,
    Post,
};

struct SMTP_FAILURE
{
    SmtpStage stage = SmtpStage::Post;
    int nCode = 0;         // libcurl's result code
    std::string strReason; // libcurl's text for it; never the password nor the message
};

// True when this libcurl can speak SMTP.
bool SmtpAvailable();

// "a@x, b@y; c@z" as single addresses, trimmed, empty ones left out. Commas and semicolons in a
// quoted name or in angle brackets do not split: "\"Desk, News\" <news@x>" stays one address.
std::vector<std::string> SplitAddressList(const std::string& text);

// The address the server is given: the part in angle brackets when there is one
// ("News Desk <news@x>" gives "news@x"), else the whole text trimmed.
std::string EnvelopeAddress(const std::string& address);

// True for "localhost", 127.x.x.x and ::1, with or without a port.
bool IsLoopbackServer(const std::string& server);

// Sends the message; false, with where and why in *pFailure, when the server did not take it.
// STARTTLS is used whenever the server offers it, and is required for a login unless the
// message allows a plain login to a loopback relay.
bool SendSmtpMessage(const SMTP_MESSAGE& message, SMTP_FAILURE* pFailure);
