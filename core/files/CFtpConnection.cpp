/*
 * Runs FTP operations as libcurl requests on one easy handle and one multi handle per connection.
 * Each public operation hands Perform a URL and a small function that sets its own options;
 * PerformOnce adds the shared options and RunTransfer drives the request to its end. Perform
 * repeats a request once on a new logon if the kept one proves closed, and sorts the failure into
 * the two flags that callers read afterwards. The handles carry state from call to call, so one
 * connection must not be used by two threads at once.
 */
#include "core/files/CFtpConnection.h"

#include <curl/curl.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr long kConnectTimeoutSeconds = 20;
constexpr long kReplyTimeoutSeconds = 60;
// A transfer that moves less than one byte a second for this long is given up.
constexpr long kStallSeconds = 60;
constexpr int kPollMs = 10;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    // The global set-up must run once before any handle is made, and connections may be created on
    // several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteToDescriptor(char* data, size_t size, size_t count, void* target)
{
    const int fd = *static_cast<int*>(target);
    size_t done = 0;
    const size_t total = size * count;
    // write may take fewer bytes than offered, so the rest is offered again; libcurl treats a
    // return value other than the full count as an error.
    while (done < total)
    {
        const ssize_t n = ::write(fd, data + done, total - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0; // makes the transfer fail
        done += static_cast<size_t>(n);
    }
    return total;
}

size_t ReadFromDescriptor(char* data, size_t size, size_t count, void* source)
{
    const int fd = *static_cast<int*>(source);
    for (;;)
    {
        const ssize_t n = ::read(fd, data, size * count);
        if (n < 0 && errno == EINTR)
            continue;
        // A 0 from read is the end of the file and tells libcurl that the upload is complete.
        return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
    }
}

struct CurlList
{
    // libcurl does not copy the list, so this object has to outlive the request that uses it.
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void Add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}
} // namespace

// Drives the transfer on the connection's own multi handle, whose connection cache keeps the
// logon between transfers. The short poll keeps the wait for a data connection (which the easy
// interface may sit out for a whole second) from adding up over the many small transfers.
int CFtpConnection::RunTransfer(void* easy)
{
    CURLM* multi = static_cast<CURLM*>(m_pMulti);
    if (!multi || curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int running = 1;
    while (running)
    {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (running && curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK)
            break;
    }
    // Starts as a failure, so a loop left early by an error is not reported as success.
    CURLcode result = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            result = message->data.result;
    // The easy handle must be detached before it can be added for the next request; the live
    // connection stays in the multi handle's cache.
    curl_multi_remove_handle(multi, easy);
    return result;
}

CFtpConnection::CFtpConnection(std::string host, int port, std::string user, std::string password)
    : m_strHost(std::move(host)), m_nPort(port), m_strUser(std::move(user)), m_strPassword(std::move(password))
{
    InitialiseCurlOnce();
    m_pCurl = curl_easy_init();
    m_pMulti = curl_multi_init();
}

CFtpConnection::~CFtpConnection()
{
    // The easy handle goes first; cleaning up the multi handle then closes the logon in its cache.
    if (m_pCurl)
        curl_easy_cleanup(static_cast<CURL*>(m_pCurl));
    if (m_pMulti)
        curl_multi_cleanup(static_cast<CURLM*>(m_pMulti));
}

bool CFtpConnection::HasControlCharacters(const std::string& text)
{
    // The length is given because the text ends in a NUL, which a plain literal would lose.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string CFtpConnection::UrlOf(const std::string& remotePath) const
{
    // The path goes to the server as it stands: a leading '/' is sent encoded so that it is not
    // taken for the separator after the host.
    std::string url = "ftp://" + m_strHost + ":" + std::to_string(m_nPort) + "/";
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < remotePath.size(); ++i)
    {
        // Unsigned, so that a byte above 127 gives valid indexes into hex. "/dir/a b" becomes
        // "%2Fdir/a%20b": the space is 0x20, so its digits are hex[2] and hex[0].
        const auto c = static_cast<unsigned char>(remotePath[i]);
        if (IsUnreserved(c) && !(i == 0 && c == '/'))
            url += static_cast<char>(c);
        else
        {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

template <typename Prepare>
int CFtpConnection::PerformOnce(const std::string& url, Prepare& prepare, bool bFreshLogon)
{
    CURL* curl = static_cast<CURL*>(m_pCurl);
    // A reset keeps the live connection, so the logon is reused.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, kReplyTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // The whole path goes into the command without a change of folder, so the kept session stays
    // in its logon folder and relative paths keep their meaning.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // Set for the second attempt, so that libcurl does not pick the dead connection from its cache
    // again.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, bFreshLogon ? 1L : 0L);
    if (!m_strUser.empty())
    {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_strUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_strPassword.c_str());
    }
    // Runs after the reset, which wiped the options of the previous request, such as the upload
    // mode. The code returned on failure is one that Perform counts as a local error.
    if (!prepare(curl))
        return CURLE_WRITE_ERROR; // the local file could not be rewound
    return RunTransfer(curl);
}

bool CFtpConnection::FoundLogonClosed(int result) const
{
    CURL* curl = static_cast<CURL*>(m_pCurl);
    // Starts at 1, so if the count cannot be read the logon passes for a fresh one and nothing is
    // repeated.
    long newConnections = 1;
    long replyCode = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &newConnections);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &replyCode);
    if (newConnections != 0)
        return false; // a fresh logon: its failure is the answer
    // 421 is the server closing the session; a reset or an end of stream comes as a send or
    // receive error.
    return replyCode == 421 || result == CURLE_SEND_ERROR || result == CURLE_RECV_ERROR;
}

template <typename Prepare>
bool CFtpConnection::Perform(const std::string& url, Prepare prepare)
{
    m_bConnectionError = false;
    m_bLogonRefused = false;
    if (!m_pCurl)
        return false;
    if (HasControlCharacters(m_strHost) || HasControlCharacters(m_strUser) ||
        HasControlCharacters(m_strPassword) || HasControlCharacters(url))
        return false;
    // prepare is passed by reference and called again on a second attempt, so what it does must be
    // repeatable, like rewinding the file.
    auto result = static_cast<CURLcode>(PerformOnce(url, prepare, false));
    // Servers close a logon that stayed quiet too long; the kept one may have gone meanwhile.
    if (result != CURLE_OK && FoundLogonClosed(result))
        result = static_cast<CURLcode>(PerformOnce(url, prepare, true));
    if (result == CURLE_OK)
        return true;
    m_bLogonRefused = result == CURLE_LOGIN_DENIED;
    // The codes listed are local failures. Others count against the connection, including a
    // command the server rejected, such as creating a folder that already exists.
    m_bConnectionError = result != CURLE_WRITE_ERROR && result != CURLE_READ_ERROR &&
                         result != CURLE_ABORTED_BY_CALLBACK && result != CURLE_OUT_OF_MEMORY;
    return false;
}

bool CFtpConnection::Open()
{
    // With no body asked for and an empty path, the request amounts to the logon itself.
    return Perform(UrlOf(""), [](CURL* curl) { return curl_easy_setopt(curl, CURLOPT_NOBODY, 1L) == CURLE_OK; });
}

bool CFtpConnection::GetFile(const std::string& remotePath, const std::string& localPath)
{
    // The local file is truncated before the server is asked, so a failed download leaves it empty
    // or partly written.
    int fd = ::open(localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        // Perform, which resets this flag, is not reached, and a value from an earlier operation
        // would blame the server for a local error.
        m_bConnectionError = false;
        return false;
    }
    const bool ok = Perform(UrlOf(remotePath), [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToDescriptor);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fd);
        // Drops whatever a first attempt wrote, so the repeated download does not leave old bytes
        // behind.
        return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    });
    // close comes first in the expression so that it runs after a failed transfer too; its own
    // error, such as a late write failure, also fails the download.
    return ::close(fd) == 0 && ok;
}

bool CFtpConnection::PutFile(const std::string& localPath, const std::string& remotePath)
{
    int fd = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0)
    {
        if (fd >= 0)
            ::close(fd);
        m_bConnectionError = false;
        return false;
    }
    const bool ok = Perform(UrlOf(remotePath), [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromDescriptor);
        curl_easy_setopt(curl, CURLOPT_READDATA, &fd);
        // The size announced is the one the file had when it was opened.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
        return ::lseek(fd, 0, SEEK_SET) == 0;
    });
    ::close(fd);
    return ok;
}

bool CFtpConnection::Rename(const std::string& fromPath, const std::string& toPath)
{
    // These paths go into the commands as they are, not encoded by UrlOf, so a line break would
    // start another command.
    if (HasControlCharacters(fromPath) || HasControlCharacters(toPath))
        return false;
    CurlList commands;
    commands.Add("RNFR " + fromPath);
    // The server expects RNTO directly after RNFR, so the order of the list matters.
    commands.Add("RNTO " + toPath);
    return Perform(UrlOf(""), [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        // Quoted commands are sent after the logon, and a refusal of either one fails the request.
        return curl_easy_setopt(curl, CURLOPT_QUOTE, commands.list) == CURLE_OK;
    });
}

bool CFtpConnection::CreateDirectory(const std::string& remotePath)
{
    // MKD takes the raw path as well, so the same check is needed before the command is built.
    if (HasControlCharacters(remotePath))
        return false;
    CurlList commands;
    commands.Add("MKD " + remotePath);
    return Perform(UrlOf(""), [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        return curl_easy_setopt(curl, CURLOPT_QUOTE, commands.list) == CURLE_OK;
    });
}
