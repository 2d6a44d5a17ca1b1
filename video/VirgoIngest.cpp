/*
 * Talks to the ingest engine over a TCP connection and restarts the engine's programs. A
 * controller connects, answers the engine's challenge with a hash made from the client key, and
 * then sends text requests, reading each kind of reply in the layout that request expects. The
 * socket layer throws its error number as an int; the connect and run steps of the controller
 * catch it, keep a readable message in m_strLastError and return false. A request therefore needs
 * a successful connect first, and must read its whole reply so that the next one starts at the
 * right byte. Reading the key file and restarting programs need no connection.
 */
#include "video/VirgoIngest.h"

#include "platform/PathMap.h"
#include "platform/Processes.h"

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <endian.h>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace Virgo
{

namespace
{

// The engine's peers know the error numbers of the original platform's sockets; errno values
// are reported as those.
constexpr int kCodeTimedOut = 10060;
// Also reported when a reply announces more than the client accepts, although no socket call
// failed.
constexpr int kCodeMessageSize = 10040;
constexpr int kCodeHostNotFound = 11001;

// Several errno values may share one code: EAGAIN, EINPROGRESS and ETIMEDOUT all become 10060, so
// a time-out reads the same whether it struck in the connect, a send or a receive.
int CodeOfErrno(int nErrno)
{
    switch (nErrno)
    {
    case EINTR: return 10004;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EAGAIN: return kCodeTimedOut; // a send or receive time-out
    case EINPROGRESS: return kCodeTimedOut; // a connect time-out
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EMSGSIZE: return kCodeMessageSize;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET:
    case EPIPE: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return kCodeTimedOut;
    case ECONNREFUSED: return 10061;
    case EHOSTUNREACH: return 10065;
    // An errno without a counterpart passes through unchanged. ENOMEM, 12 on Linux, is reported as
    // code 12 with the general text of SocketErrorText.
    default: return nErrno;
    }
}

// A reply larger than the client accepts.
struct Oversized
{
};

// Keyed by the translated codes, not by errno, so a number must go through CodeOfErrno before it
// is looked up here.
const std::map<int, const char*>& ErrorTexts()
{
    static const std::map<int, const char*> texts = {
        {10004, "WSAEINTR: The blocking Windows Socket 1.1 call was canceled through WSACancelBlockingCall."},
        {10013, "WSAEACCES: Attempt to connect datagram socket to broadcast address failed because setsockopt option "
                "SO_BROADCAST is not enabled."},
        {10014, "WSAEFAULT: The name or the namelen parameter is not a valid part of the user address space, the namelen "
                "parameter is too small, or the name parameter contains incorrect address format for the associated "
                "address family."},
        {10022, "WSAEINVAL: The parameter s is a listening socket."},
        {10035, "WSAEWOULDBLOCK: The socket is marked as nonblocking and the connection cannot be completed immediately."},
        {10036, "WSAEINPROGRESS: A blocking Windows Sockets 1.1 call is in progress, or the service provider is still "
                "processing a callback function."},
        {10037, "WSAEALREADY: A nonblocking connect call is in progress on the specified socket."},
        {10038, "WSAENOTSOCK: The descriptor is not a socket."},
        {10040, "WSAEMSGSIZE: The socket is message oriented, and the message is larger than the maximum supported by the "
                "underlying transport."},
        {10045, "WSAEOPNOTSUPP: MSG_OOB was specified, but the socket is not stream-style such as type SOCK_STREAM, OOB "
                "data is not supported in the communication domain associated with this socket, or the socket is "
                "unidirectional and supports only receive operations."},
        {10047, "WSAEAFNOSUPPORT: Addresses in the specified family cannot be used with this socket."},
        {10048, "WSAEADDRINUSE: The socket's local address is already in use and the socket was not marked to allow "
                "address reuse."},
        {10049, "WSAEADDRNOTAVAIL: The remote address is not a valid address (such as ADDR_ANY)."},
        {10050, "WSAENETDOWN: The network subsystem has failed."},
        {10051, "WSAENETUNREACH: The network cannot be reached from this host at this time."},
        {10052, "WSAENETRESET: The connection has been broken due to the keep-alive activity detecting a failure while the "
                "operation was in progress."},
        {10053, "WSAECONNABORTED: The virtual circuit was terminated due to a time-out or other failure. The application "
                "should close the socket as it is no longer usable."},
        {10054, "WSAECONNRESET: The virtual circuit was reset by the remote side executing a hard or abortive close. For "
                "UPD sockets, the remote host was unable to deliver a previously sent UDP datagram and responded with a "
                "'Port Unreachable' ICMP packet. The application should close the socket as it is no longer usable."},
        {10055, "WSAENOBUFS: No buffer space is available. The socket cannot be connected."},
        {10056, "WSAEISCONN: The socket is already connected."},
        {10057, "WSAENOTCONN: The socket is not connected."},
        {10058, "WSAESHUTDOWN: The socket has been shut down; it is not possible to send on a socket after shutdown has "
                "been invoked with how set to SD_SEND or SD_BOTH."},
        {10060, "WSAETIMEDOUT: Attempt to connect timed out without establishing a connection."},
        {10061, "WSAECONNREFUSED: The attempt to connect was forcefully rejected."},
        {10065, "WSAEHOSTUNREACH: The remote host cannot be reached from this host at this time."},
        {10093, "WSANOTINITIALISED: A successful WSAStartup call must occur before using this function."},
    };
    return texts;
}

// Serves both directions; the option is SO_SNDTIMEO or SO_RCVTIMEO. A value of 0 means the socket
// waits without limit.
void SetTimeout(int fd, int option, int32_t nMs)
{
    timeval value{};
    // The time is split into whole seconds and microseconds: 2500 ms gives tv_sec 2 and tv_usec
    // 500000.
    value.tv_sec = nMs / 1000;
    value.tv_usec = (nMs % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value);
}

} // namespace

// Accepts any number. Codes without an entry, such as 0 for a closed peer or 11001 for an unknown
// host, get the general sentence.
std::string SocketErrorText(int nCode)
{
    const auto found = ErrorTexts().find(nCode);
    return found == ErrorTexts().end() ? "A socket error has occured." : found->second;
}

// --- Socket and client ---------------------------------------------------------------------

Socket::Socket() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    // This throws a string, not an int, so ConnectWithKey reports it through its catch-all as an
    // unknown reason.
    if (m_fd < 0)
        throw std::string("INVALID_SOCKET");
}

Socket::~Socket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Resolves the host, sets the time-outs and connects, all in the constructor: a client that exists
// is connected. Each failure leaves as a thrown int.
SocketClient::SocketClient(const std::string& host, int32_t nPort, int32_t nTimeoutMs)
{
    // A name is looked up by name; anything else must be a dotted IPv4 address, taken as it stands.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    const bool bName = !host.empty() && std::isalpha(static_cast<unsigned char>(host[0]));
    if (!bName)
        hints.ai_flags = AI_NUMERICHOST;
    addrinfo* pResult = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &pResult) != 0 || !pResult)
    {
        // getaddrinfo returns its own error numbers rather than errno, so Fail cannot translate
        // them; every lookup failure becomes 11001.
        m_nLastError = kCodeHostNotFound;
        throw m_nLastError;
    }
    // The first result is copied out because freeaddrinfo releases the list it lies in.
    sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(pResult->ai_addr);
    ::freeaddrinfo(pResult);
    // The lookup was made without a service name, so the port is still to be filled in, in network
    // byte order.
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    if (nTimeoutMs > 0)
    {
        // Bounds the connect as well as later sends and receives.
        SetSendTimeout(nTimeoutMs);
        SetReceiveTimeout(nTimeoutMs);
    }
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        Fail(errno);
}

// Never returns: it records the translated code and throws it. The loops in SendBytes and
// ReceiveBytes rely on this, as they would otherwise go on with a negative count.
void SocketClient::Fail(int nErrno)
{
    // Zero is kept as zero and stands for a connection the peer closed; it ends up as "code=0" in
    // the message.
    m_nLastError = nErrno == 0 ? 0 : CodeOfErrno(nErrno);
    throw m_nLastError;
}

// Returns only when all bytes have been handed to the socket, since one send may take just part of
// them. A count of 0 sends nothing.
void SocketClient::SendBytes(const void* pData, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(pData);
    while (count > 0)
    {
        // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE, reported as 10054,
        // instead of raising SIGPIPE, which by default ends the process.
        const ssize_t sent = ::send(m_fd, p, count, MSG_NOSIGNAL);
        if (sent < 0)
        {
            // A signal that arrived before any byte was sent is no failure; the same bytes are
            // tried again.
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        p += sent;
        count -= static_cast<size_t>(sent);
    }
}

// Fills the buffer completely or throws. TCP keeps no message borders, so a 4-byte number may
// arrive in several pieces. The receive time-out applies to each recv, not to the whole count.
void SocketClient::ReceiveBytes(void* pBuffer, size_t count)
{
    auto* p = static_cast<uint8_t*>(pBuffer);
    while (count > 0)
    {
        const ssize_t got = ::recv(m_fd, p, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            Fail(got == 0 ? 0 : errno); // the peer closed: no error number of its own
        p += got;
        count -= static_cast<size_t>(got);
    }
}

// Sends four bytes, lowest first, whatever the byte order of the host: 513 goes out as 1, 2, 0, 0.
void SocketClient::SendInt(int32_t nValue)
{
    const auto u = static_cast<uint32_t>(nValue);
    const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                              static_cast<uint8_t>(u >> 24)};
    SendBytes(bytes, 4);
}

int32_t SocketClient::ReceiveInt()
{
    uint8_t bytes[4];
    ReceiveBytes(bytes, 4);
    // The top byte is widened to unsigned before the shift, because a value of 128 or more shifted
    // by 24 does not fit a signed int. Bytes 1, 2, 0, 0 give 513.
    return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

// The length counts bytes, not characters, and goes ahead of the text without a closing zero.
// Without the length, the receiver must know by other means where the text ends.
void SocketClient::SendText(const std::string& text, bool bWithLength)
{
    // The program's texts are UTF-8 already.
    if (bWithLength)
        SendInt(static_cast<int32_t>(text.size()));
    SendBytes(text.data(), text.size());
}

// Reads the form that SendText writes with a length. A length of zero or less yields an empty text
// and reads nothing further.
std::string SocketClient::ReceiveText()
{
    const int32_t nLength = ReceiveInt();
    if (nLength <= 0)
        return {};
    // Checked before the memory is set aside, so a wild length cannot cause a huge allocation. The
    // text itself stays unread, which is why Run drops the connection on Oversized.
    if (nLength > kMaxTextBytes)
        throw Oversized{};
    // The announced bytes are all read before the text is cut at a zero byte; stopping early would
    // leave the rest to be taken for the next reply.
    std::string text(static_cast<size_t>(nLength), '\0');
    ReceiveBytes(text.data(), text.size());
    // The text ends at a zero byte, as a C string would.
    if (const size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

// Just the value 1 means success; any other number, negative ones included, counts as a refusal.
bool SocketClient::ReceiveStatus()
{
    return ReceiveInt() == 1;
}

void SocketClient::SetSendTimeout(int32_t nMs)
{
    SetTimeout(m_fd, SO_SNDTIMEO, nMs);
}

void SocketClient::SetReceiveTimeout(int32_t nMs)
{
    SetTimeout(m_fd, SO_RCVTIMEO, nMs);
}

// The record is kept as raw bytes and decoded on request. The name takes the 552 bytes from offset
// 4 up to the width at 556, and strnlen stops there when no zero byte ends it.
std::string SourceInfo::Name() const
{
    const auto* p = reinterpret_cast<const char*>(bytes.data() + 4);
    return std::string(p, ::strnlen(p, 556 - 4));
}

int32_t SourceInfo::Width() const
{
    int32_t n = 0;
    // memcpy avoids reading an int through a pointer that may not be aligned; le32toh then
    // converts from the little-endian order of the record.
    std::memcpy(&n, bytes.data() + 556, 4);
    return static_cast<int32_t>(le32toh(static_cast<uint32_t>(n)));
}

int32_t SourceInfo::Height() const
{
    int32_t n = 0;
    std::memcpy(&n, bytes.data() + 560, 4);
    return static_cast<int32_t>(le32toh(static_cast<uint32_t>(n)));
}

// --- Controls ------------------------------------------------------------------------------

std::string ChallengeAnswer(const std::string& key, const std::string& challenge)
{
    // The digest covers the key followed directly by the challenge, so swapping the two updates
    // would give another answer. MD5 yields 16 bytes, hence 32 lowercase hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nDigest = 0;
    EVP_MD_CTX* pContext = EVP_MD_CTX_new();
    EVP_DigestInit_ex(pContext, EVP_md5(), nullptr);
    EVP_DigestUpdate(pContext, key.data(), key.size());
    EVP_DigestUpdate(pContext, challenge.data(), challenge.size());
    EVP_DigestFinal_ex(pContext, digest, &nDigest);
    EVP_MD_CTX_free(pContext);
    static const char kHex[] = "0123456789abcdef";
    std::string answer;
    for (unsigned int n = 0; n < nDigest; ++n)
    {
        // The high half of the byte comes first: 0x4f becomes "4f".
        answer += kHex[digest[n] >> 4];
        answer += kHex[digest[n] & 15];
    }
    return answer;
}

vBaseCtrl::~vBaseCtrl() = default;

// Destroying the client closes its socket. Calling this without a connection does nothing, and
// later requests fail with 10057 until the next connect.
void vBaseCtrl::Disconnect()
{
    m_pClient.reset();
}

// The engine speaks first: it sends a challenge, receives the answer and replies with a status. On
// any failure no client remains.
bool vBaseCtrl::ConnectWithKey(const std::string& host, int32_t nPort, const std::string& key, int32_t nTimeoutMs)
{
    // The old connection goes before the new one is tried, so a failed reconnect does not fall
    // back to it.
    Disconnect();
    try
    {
        m_pClient = std::make_unique<SocketClient>(host, nPort, nTimeoutMs);
        // Set again because the constructor skips time-outs of 0 or less; from here the value
        // given applies to the handshake and the requests alike.
        m_pClient->SetSendTimeout(nTimeoutMs);
        m_pClient->SetReceiveTimeout(nTimeoutMs);
        const std::string challenge = m_pClient->ReceiveText();
        m_pClient->SendText(ChallengeAnswer(key, challenge), true);
        if (!m_pClient->ReceiveStatus())
        {
            m_strLastError = "Failed challenge-response - not vCardEngine on that port!";
            Disconnect();
            return false;
        }
    }
    catch (int nCode)
    {
        m_strLastError = "Connection failed code=" + std::to_string(nCode) + " [" + SocketErrorText(nCode) + "]";
        // A half-made connection is of no use to any request.
        Disconnect();
        return false;
    }
    catch (...)
    {
        m_strLastError = "Connection failed for unknown reason";
        Disconnect();
        return false;
    }
    // Remembered only after the handshake has succeeded, so these fields keep describing the last
    // good connection when an attempt fails.
    m_nTimeoutMs = nTimeoutMs;
    m_strHost = host;
    m_nPort = nPort;
    return true;
}

// Every request passes through here, which turns the exceptions of the socket layer into false and
// a message naming the request. A success leaves m_strLastError as it was, so it has meaning only
// after a false.
bool vBaseCtrl::Run(const std::string& request, const std::function<void(SocketClient&)>& exchange)
{
    if (!m_pClient)
    {
        m_strLastError = "Command [" + request + "] failed code=10057 [" + SocketErrorText(10057) + "]";
        return false;
    }
    try
    {
        exchange(*m_pClient);
        return true;
    }
    catch (int nCode)
    {
        m_strLastError = "Command [" + request + "] failed code=" + std::to_string(nCode) + " [" +
                         SocketErrorText(nCode) + "]";
    }
    catch (const Oversized&)
    {
        m_strLastError = "Command [" + request + "] failed code=" + std::to_string(kCodeMessageSize) + " [" +
                         SocketErrorText(kCodeMessageSize) + "]";
        // The rest of the reply cannot be skipped safely.
        Disconnect();
    }
    catch (...)
    {
        m_strLastError = "Command [" + request + "] failed for unknown reason";
    }
    return false;
}

// Sends the word and reads no reply; true says that the socket took the bytes, not that the engine
// answered.
bool vBaseCtrl::Ping()
{
    return Run("Ping", [](SocketClient& client) { client.SendText("Ping", true); });
}

// False covers two cases: the exchange failed, or the engine answered with a status other than 1.
// In the second case m_strLastError is not updated.
bool vBaseCtrl::ExecuteCommand(const std::string& request)
{
    bool bStatus = false;
    // Run must stand on the left of the &&, as it is what fills bStatus.
    return Run(request, [&](SocketClient& client) {
               client.SendText(request, true);
               bStatus = client.ReceiveStatus();
           }) &&
           bStatus;
}

// The reply carries neither length nor status, so count must equal the size the engine sends. A
// larger count waits for bytes that never come; a smaller one leaves bytes for the next reply. The
// buffer may be partly filled on failure.
bool vBaseCtrl::ExecuteCommandWithData(const std::string& request, void* pBuffer, size_t count)
{
    return Run(request, [&](SocketClient& client) {
        client.SendText(request, true);
        client.ReceiveBytes(pBuffer, count);
    });
}

namespace
{

// Sends the request and reads the count and the items; the list keeps what was read before a
// failure, and there is none for a count below 1.
template <typename List>
std::unique_ptr<List> ReadList(const std::string& request,
                               const std::function<bool(const std::string&, const std::function<void(SocketClient&)>&)>& run,
                               const std::function<void(SocketClient&, List&)>& readItem)
{
    // Stays null for a failure before the items as well as for an empty list; the result alone
    // does not tell these apart.
    std::unique_ptr<List> pList;
    run(request, [&](SocketClient& client) {
        client.SendText(request, true);
        const int32_t nCount = client.ReceiveInt();
        if (nCount <= 0)
            return;
        // Thrown before any item is read, so the result is null and Run disconnects, leaving the
        // unread items behind with the old connection.
        if (nCount > kMaxListCount)
            throw Oversized{};
        // Created before the first item, so a failure in that item returns an empty list rather
        // than null.
        pList = std::make_unique<List>();
        for (int32_t n = 0; n < nCount; ++n)
            readItem(client, *pList);
    });
    return pList;
}

} // namespace

std::unique_ptr<TextList> vBaseCtrl::GetTextList(const std::string& request)
{
    // ReadList is a free function; the lambda lends it this object's Run, and with it the
    // connection and the error message.
    return ReadList<TextList>(
        request, [this](const std::string& r, const auto& exchange) { return Run(r, exchange); },
        [](SocketClient& client, TextList& list) { list.Push(std::make_unique<std::string>(client.ReceiveText())); });
}

// The key must be in m_strKey beforehand, since the handshake hashes it.
bool vIngestCtrl::Connect(const std::string& host, int32_t nPort, int32_t nTimeoutMs)
{
    return ConnectWithKey(host, nPort, m_strKey, nTimeoutMs);
}

bool vIngestCtrl::SelectChannel(const std::string& channel)
{
    // A tab parts the command from its argument, so blanks in a channel name need no quoting.
    return ExecuteCommand("SelectChannel\t" + channel);
}

std::unique_ptr<TextList> vIngestCtrl::GetChannelList()
{
    return GetTextList("GetChannelList");
}

std::unique_ptr<TextList> vIngestCtrl::GetBurningPresetList()
{
    return GetTextList("GetBurningPresetList");
}

std::unique_ptr<PresetList> vIngestCtrl::GetEncoderPresetList()
{
    return ReadList<PresetList>(
        "GetEncoderPresetList", [this](const std::string& r, const auto& exchange) { return Run(r, exchange); },
        [](SocketClient& client, PresetList& list) {
            auto pPreset = std::make_unique<PresetInfo>();
            // The three texts arrive in this order for each preset; reading them in another would
            // put them in the wrong fields without any error.
            pPreset->strProvider = client.ReceiveText();
            pPreset->strPresetName = client.ReceiveText();
            pPreset->strCommandLine = client.ReceiveText();
            list.Push(std::move(pPreset));
        });
}

std::unique_ptr<SourceList> vIngestCtrl::GetSourceList()
{
    return ReadList<SourceList>(
        "GetSourceList", [this](const std::string& r, const auto& exchange) { return Run(r, exchange); },
        [](SocketClient& client, SourceList& list) {
            auto pSource = std::make_unique<SourceInfo>();
            // Sources come as fixed-size records without a length of their own, so the size of the
            // bytes member must match the engine's record.
            client.ReceiveBytes(pSource->bytes.data(), pSource->bytes.size());
            list.Push(std::move(pSource));
        });
}

bool vIngestCtrl::GetStatus(EngineStatus& status)
{
    return ExecuteCommandWithData("GetStatus", status.bytes.data(), status.bytes.size());
}

// Gives the first line of the file as the key. On false, key is empty and error holds a text with
// the path as the caller gave it.
bool ReadClientKeyFile(const std::string& path, std::string& key, std::string& error)
{
    key.clear();
    const std::string resolved = ResolvePath(path);
    // With O_NOFOLLOW the open fails when the last part of the path is a symbolic link.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
    {
        error = "The ingest engine key file " + path + " cannot be read: " + std::strerror(errno);
        return false;
    }
    struct stat status{};
    // fstat examines the file already opened, so the checks and the reading concern the same file
    // even if the path is replaced meanwhile.
    const bool bStat = ::fstat(fd, &status) == 0;
    // The mask 077 covers all rights of group and others: modes 0600 and 0400 pass, while 0640
    // leaves 040 and is refused.
    if (!bStat || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)
    {
        ::close(fd);
        error = "The ingest engine key file " + path + " must be a file of this user that only this user can read.";
        return false;
    }
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    // The limit keeps a large file from being read whole; it is tested before each read of at most
    // 256 bytes.
    while (text.size() < 4096 && (got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    // Cut at the first carriage return or line feed, so "abc" followed by either line ending gives
    // "abc". Without a line end the whole text is the key; a blank first line gives an empty key,
    // refused below.
    key = text.substr(0, text.find_first_of("\r\n"));
    if (key.empty())
    {
        error = "The ingest engine key file " + path + " holds no key.";
        return false;
    }
    return true;
}

} // namespace Virgo

// --- Engine programs -----------------------------------------------------------------------

namespace
{

// Deals with one program: the old process, the check of the configured file, the start and the
// pause. Failures are only logged, so the caller goes on with the next program.
void RestartOne(const std::string& module, const std::string& spawn, bool bOnlyStartMissing,
                const std::function<void(const std::string&)>& log, int nSettleMs)
{
    const int nResult = KillProcessByName(module, bOnlyStartMissing);
    if (!bOnlyStartMissing && nResult == kProcessTerminated)
        log("Ended the ingest engine program " + module + ".");
    // A process reported as still running means no second copy is started, and the pause is
    // skipped too.
    if (nResult == kProcessRunning)
        return;
    // The setting names the program's file, blanks and all; failing that, it is a command line.
    struct stat status{};
    // The whole setting is tried as a file first. With "/opt/my app/run" existing, it stays one
    // argument despite the blank; "/opt/run -q", when no such file exists, goes to
    // SplitCommandLine instead.
    std::vector<std::string> args = {spawn};
    if (::stat(ResolvePath(spawn).c_str(), &status) != 0)
        args = SplitCommandLine(spawn);
    // Only a program named by a full path to a file that exists is started: a bare name would
    // run whatever PATH finds first.
    const std::string program = args.empty() ? std::string() : ResolvePath(args[0]);
    // stat follows symbolic links, so a link to a regular file is accepted, while a directory is
    // refused even if it passed the first check.
    if (program.empty() || program[0] != '/' || ::stat(program.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        log("Not started: the ingest engine program " + (args.empty() ? spawn : args[0]) +
            " is not a full path to an existing file.");
        return;
    }
    // The resolved path replaces the configured one, so the file that was checked is the one
    // started.
    args[0] = program;
    if (CProcessHandle handle = RunProgramArguments(args))
        log("Started the ingest engine program " + program + " (process " + std::to_string(handle.GetPid()) + ").");
    else
        log("Could not start the ingest engine program " + program + ".");
    // The pause gives the program time to come up before the next one is handled. It blocks the
    // calling thread and also follows a failed start.
    if (nSettleMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(nSettleMs));
}

} // namespace

// Handles the programs one after another, each pause ending before the next begins, so the call
// can block for up to three times nSettleMs. An empty spawn setting leaves its program alone: it
// is neither ended nor started.
void RestartMarexApps(const MAREX_APPS& apps, bool bOnlyStartMissing, const std::function<void(const std::string&)>& log)
{
    if (!apps.bEnabled)
        return;
    // The caller may pass no log function; calling an empty std::function would throw, so the
    // wrapper tests it once for all uses in RestartOne.
    const auto logLine = [&](const std::string& text) {
        if (log)
            log(text);
    };
    if (!apps.strVCardSpawn.empty())
        RestartOne("vCard.exe", apps.strVCardSpawn, bOnlyStartMissing, logLine, apps.nSettleMs);
    // With bShowWindows off this program is skipped altogether, so a copy already running is not
    // ended either.
    if (apps.bShowWindows && !apps.strVShareMgrSpawn.empty())
        RestartOne("vShareMgr.exe", apps.strVShareMgrSpawn, bOnlyStartMissing, logLine, apps.nSettleMs);
    if (!apps.strVIngestSpawn.empty())
        RestartOne("vTallwick.exe", apps.strVIngestSpawn, bOnlyStartMissing, logLine, apps.nSettleMs);
}
