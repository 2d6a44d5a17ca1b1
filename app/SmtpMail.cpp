/*
 * Sends a plain-text mail through libcurl's SMTP support. SendSmtpMessage builds the whole message
 * in memory, and libcurl then pulls it piece by piece through ReadPayload. The transfer blocks the
 * calling thread until it ends or times out. SmtpAvailable tells whether the libcurl in use was
 * built with SMTP.
 */
#include "app/SmtpMail.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace
{

// Both limits are in seconds; the second covers the whole transfer, connecting included.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTimeoutSeconds = 120;

// The message and how far libcurl has read it; nSent never passes the size of bytes.
struct PAYLOAD
{
    std::string bytes;
    size_t nSent = 0;
};

size_t ReadPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* payload = static_cast<PAYLOAD*>(user);
    // Copies at most what libcurl has room for. Once everything is sent this gives 0, which
    // libcurl takes as the end of the upload.
    const size_t n = std::min(size * count, payload->bytes.size() - payload->nSent);
    std::memcpy(buffer, payload->bytes.data() + payload->nSent, n);
    payload->nSent += n;
    return n;
}

std::string DateHeader()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &local);
    return text;
}

// Lines end in CR LF, and a line that starts with a dot gets another so it is not taken as
// the end of the message.
std::string MessageBody(const std::string& text)
{
    std::string body;
    size_t start = 0;
    // The <= lets the piece after the last line feed through, so an empty text gives one empty
    // line and "a\n" gives "a" and an empty line. With no line feed left, start becomes size + 1
    // and the loop ends.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops the CR of a CR LF pair, since both are added again below.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '.')
            body += '.';
        body += line + "\r\n";
        start = end + 1;
    }
    return body;
}

// Header values keep to one line, whatever the settings hold.
std::string OneLine(std::string text)
{
    // A line break inside a subject or address would otherwise start a new header.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

bool SmtpAvailable()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    // The protocol list ends with a null pointer.
    for (const char* const* protocol = info->protocols; protocol && *protocol; ++protocol)
        if (std::strcmp(*protocol, "smtp") == 0)
            return true;
    return false;
}

// pError has to point to a string, as each failure writes its reason there.
bool SendSmtpMessage(const SMTP_MESSAGE& message, std::string* pError)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl || message.recipients.empty())
    {
        *pError = curl ? "no recipient" : "the mail engine cannot start";
        return false;
    }
    // Port 25 is added when no colon is present: "relay" becomes "relay:25", while "relay:587"
    // stays as it is.
    const std::string server = message.strServer.find(':') == std::string::npos ? message.strServer + ":25" : message.strServer;
    const std::string url = "smtp://" + server;
    std::string to;
    curl_slist* recipients = nullptr;
    for (const std::string& recipient : message.recipients)
    {
        // Each recipient goes two ways: in angle brackets to the server, and joined by commas into
        // the To header.
        recipients = curl_slist_append(recipients, ("<" + OneLine(recipient) + ">").c_str());
        to += (to.empty() ? "" : ", ") + OneLine(recipient);
    }
    // libcurl does not copy this list, so it is owned here until after the transfer.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(recipients, curl_slist_free_all);
    PAYLOAD payload;
    // The empty line after Content-Type separates the headers from the body.
    payload.bytes = fmt::format("Date: {}\r\nTo: {}\r\nFrom: {}\r\nSubject: {}\r\n"
                                "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n{}",
                                DateHeader(), to, OneLine(message.strFrom), OneLine(message.strSubject),
                                MessageBody(message.strText));
    const std::string from = "<" + OneLine(message.strFrom) + ">";

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadPayload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &payload);
    // Upload mode makes libcurl send a message taken from the read callback.
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which could disturb other threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Without a password, no login is set up and TLS is not demanded.
    if (!message.strPassword.empty())
    {
        // A password never crosses the network in the clear.
        curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(handle, CURLOPT_USERNAME, message.strUser.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, message.strPassword.c_str());
    }
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK)
    {
        *pError = curl_easy_strerror(result);
        return false;
    }
    return true;
}
