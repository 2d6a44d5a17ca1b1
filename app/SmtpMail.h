#pragma once

#include <string>
#include <vector>

// One plain-text message handed to an SMTP server through libcurl, standing in for the outside
// mail engine.
struct SMTP_MESSAGE
{
    std::string strServer; // "host" or "host:port"; port 25 when none is given
    std::string strUser;
    std::string strPassword; // with a password the server must take it over TLS
    std::string strFrom;
    std::vector<std::string> recipients;
    std::string strSubject;
    std::string strText;
};

// True when this libcurl can speak SMTP.
bool SmtpAvailable();

// Sends the message; false, with the reason in *pError, when the server did not take it.
// Neither the password nor the text of the message is put into the reason.
bool SendSmtpMessage(const SMTP_MESSAGE& message, std::string* pError);
