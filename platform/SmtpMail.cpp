#include "platform/SmtpMail.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace
{

constexpr long kConnectTimeoutSeconds = 30;
// A transfer is given up when less than this many bytes a second move for the message's stall
// time; a large file on a slow line takes as long as it needs.
constexpr long kLowSpeedBytesPerSecond = 1;

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using CurlMime = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;

struct PAYLOAD
{
    std::string bytes;
    size_t nSent = 0;
};

size_t ReadPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* payload = static_cast<PAYLOAD*>(user);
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

// Lines end in CR LF. libcurl itself doubles a dot that starts a line, so it is left alone here.
std::string MessageBody(const std::string& text)
{
    std::string body;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        body += line + "\r\n";
        start = end + 1;
    }
    return body;
}

// Header values keep to one line, whatever the settings hold.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Walks the text, telling for each character whether it lies inside a quoted name or angle
// brackets, where separators do not count.
template <typename Visit>
void WalkAddressText(const std::string& text, Visit visit)
{
    bool bQuoted = false;
    bool bInBrackets = false;
    for (size_t at = 0; at < text.size(); ++at)
    {
        const char c = text[at];
        const bool bOutside = !bQuoted && !bInBrackets;
        if (!visit(at, c, bOutside))
            return;
        if (c == '\\' && bQuoted)
            ++at;
        else if (c == '"' && !bInBrackets)
            bQuoted = !bQuoted;
        else if (c == '<' && !bQuoted)
            bInBrackets = true;
        else if (c == '>' && !bQuoted)
            bInBrackets = false;
    }
}

std::string Joined(const std::vector<std::string>& addresses)
{
    std::string text;
    for (const std::string& address : addresses)
        text += (text.empty() ? "" : ", ") + OneLine(address);
    return text;
}

std::vector<std::string> HeaderLines(const SMTP_MESSAGE& message)
{
    std::vector<std::string> lines = {"Date: " + DateHeader()};
    if (!message.to.empty())
        lines.push_back("To: " + Joined(message.to));
    if (!message.cc.empty())
        lines.push_back("Cc: " + Joined(message.cc));
    lines.push_back("From: " + OneLine(message.strFrom));
    lines.push_back("Subject: " + OneLine(message.strSubject));
    return lines;
}

std::string PlainPayload(const SMTP_MESSAGE& message)
{
    std::string payload;
    for (const std::string& line : HeaderLines(message))
        payload += line + "\r\n";
    return payload + "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n" +
           MessageBody(message.strText);
}

// The text first, then each file in base64 under its own name; libcurl writes the boundaries
// and the MIME headers of the whole.
CurlMime MultipartBody(CURL* handle, const SMTP_MESSAGE& message, const std::string& text)
{
    CurlMime mime(curl_mime_init(handle), curl_mime_free);
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_data(part, text.data(), text.size());
    curl_mime_type(part, "text/plain; charset=UTF-8");
    for (const SMTP_ATTACHMENT& attachment : message.attachments)
    {
        part = curl_mime_addpart(mime.get());
        curl_mime_data(part, attachment.bytes.data(), attachment.bytes.size());
        curl_mime_filename(part, OneLine(attachment.strName).c_str());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    return mime;
}

bool IsTlsFailure(CURLcode code)
{
    switch (code)
    {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT: return true;
    default: return false;
    }
}

// A refused login, or a login the server would only take in plain text, is the login's
// failure; anything else before the message was started (no greeting, a refused greeting or
// EHLO, no TLS agreed) is the connection's.
SmtpStage StageOf(CURLcode code, bool bReachedMail)
{
    if (code == CURLE_LOGIN_DENIED || code == CURLE_AUTH_ERROR || code == CURLE_USE_SSL_FAILED)
        return SmtpStage::Login;
    if (!bReachedMail || IsTlsFailure(code))
        return SmtpStage::Connect;
    return SmtpStage::Post;
}

// What the session got through before the message itself was started.
struct SESSION
{
    bool bLoginNeeded = false;
    bool bLoginSent = false;   // an AUTH command went out (and, once the mail starts, was taken)
    bool bReachedMail = false; // greeting, EHLO, TLS and login are done
    bool bLoginSkipped = false;
};

// libcurl's trace of the commands sent; only whether a login was tried is kept, never the
// command itself, which carries the credentials.
int WatchCommands(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type == CURLINFO_HEADER_OUT && size >= 5 && ::strncasecmp(data, "AUTH ", 5) == 0)
        static_cast<SESSION*>(user)->bLoginSent = true;
    return 0;
}

// Called once the connection stands, just before MAIL FROM. libcurl quietly leaves the login out
// when the server offers no AUTH; a message that was to go out logged in must not go out
// anonymously instead.
int BeforeMail(void* user, char*, char*, int, int)
{
    auto* session = static_cast<SESSION*>(user);
    session->bReachedMail = true;
    if (session->bLoginNeeded && !session->bLoginSent)
    {
        session->bLoginSkipped = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

void Fail(SMTP_FAILURE* pFailure, SmtpStage stage, CURLcode code)
{
    if (!pFailure)
        return;
    pFailure->stage = stage;
    pFailure->nCode = static_cast<int>(code);
    pFailure->strReason = curl_easy_strerror(code);
}

std::string ServerHost(const std::string& server)
{
    if (!server.empty() && server[0] == '[')
        return server.substr(1, server.find(']') - 1);
    if (std::count(server.begin(), server.end(), ':') > 1)
        return server;
    return server.substr(0, server.find(':'));
}

} // namespace

bool SmtpAvailable()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    for (const char* const* protocol = info->protocols; protocol && *protocol; ++protocol)
        if (std::strcmp(*protocol, "smtp") == 0)
            return true;
    return false;
}

std::vector<std::string> SplitAddressList(const std::string& text)
{
    std::vector<std::string> addresses;
    size_t start = 0;
    const auto take = [&](size_t end) {
        std::string address = Trimmed(text.substr(start, end - start));
        if (!address.empty())
            addresses.push_back(std::move(address));
        start = end + 1;
    };
    WalkAddressText(text, [&](size_t at, char c, bool bOutside) {
        if (bOutside && (c == ',' || c == ';'))
            take(at);
        return true;
    });
    take(text.size());
    return addresses;
}

std::string EnvelopeAddress(const std::string& address)
{
    std::string result = Trimmed(address);
    WalkAddressText(address, [&](size_t at, char c, bool bOutside) {
        if (!bOutside || c != '<')
            return true;
        const size_t close = address.find('>', at);
        result = Trimmed(address.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1));
        return false;
    });
    return OneLine(result);
}

bool IsLoopbackServer(const std::string& server)
{
    const std::string host = ServerHost(server);
    if (::strcasecmp(host.c_str(), "localhost") == 0)
        return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool SendSmtpMessage(const SMTP_MESSAGE& message, SMTP_FAILURE* pFailure)
{
    CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
    {
        Fail(pFailure, SmtpStage::Connect, CURLE_FAILED_INIT);
        return false;
    }
    curl_slist* recipients = nullptr;
    for (const auto* list : {&message.to, &message.cc, &message.bcc})
        for (const std::string& address : *list)
            recipients = curl_slist_append(recipients, ("<" + EnvelopeAddress(address) + ">").c_str());
    CurlList recipientList(recipients, curl_slist_free_all);
    if (!recipients)
    {
        Fail(pFailure, SmtpStage::Post, CURLE_SEND_ERROR);
        return false;
    }
    const std::string server = message.strServer.find(':') == std::string::npos ? message.strServer + ":25" : message.strServer;
    const std::string url = "smtp://" + server;
    const std::string from = "<" + EnvelopeAddress(message.strFrom) + ">";

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, message.nStallSeconds);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

    // STARTTLS whenever the server offers it; a login never crosses the network in the clear,
    // except to a relay on this computer when the station allows it.
    const bool bLogin = !message.strUser.empty();
    const bool bPlainLoginAllowed = message.bAllowPlainLoginToLoopback && IsLoopbackServer(message.strServer);
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     static_cast<long>(bLogin && !bPlainLoginAllowed ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (bLogin)
    {
        curl_easy_setopt(handle, CURLOPT_USERNAME, message.strUser.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, message.strPassword.c_str());
    }
    SESSION session;
    session.bLoginNeeded = bLogin;
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, WatchCommands);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &session);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, BeforeMail);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &session);

    PAYLOAD payload;
    CurlList headers(nullptr, curl_slist_free_all);
    CurlMime mime(nullptr, curl_mime_free);
    if (message.attachments.empty())
    {
        payload.bytes = PlainPayload(message);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadPayload);
        curl_easy_setopt(handle, CURLOPT_READDATA, &payload);
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    }
    else
    {
        curl_slist* lines = nullptr;
        for (const std::string& line : HeaderLines(message))
            lines = curl_slist_append(lines, line.c_str());
        headers.reset(lines);
        mime = MultipartBody(handle, message, MessageBody(message.strText));
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, lines);
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    }

    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return true;
    if (session.bLoginSkipped)
        Fail(pFailure, SmtpStage::Login, CURLE_LOGIN_DENIED);
    else
        Fail(pFailure, StageOf(result, session.bReachedMail), result);
    return false;
}
