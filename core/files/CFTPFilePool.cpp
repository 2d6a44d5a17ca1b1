/*
 * Lends logged-on FTP connections from a fixed table of slots and makes temporary file names from
 * a counter behind the same lock. Connect strips credentials from the URL, splits it, and then
 * reuses a matching idle slot or logs on in another one. The slot keeps ownership of the
 * connection; the object borrows a raw pointer until ReleaseConnection, or DropConnection when the
 * session is broken. A connection that is not given back keeps its slot occupied.
 */
#include "core/files/CFTPFile.h"

#include "core/files/CFtpConnection.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace
{
constexpr int kPoolSlots = 30;
constexpr int kDefaultFtpPort = 21;
constexpr int kTempNumbers = 10000;

struct FTP_POOL_SLOT
{
    std::unique_ptr<CFtpConnection> pConnection;
    std::string strHost; // empty: the slot is free
    int nPort = kDefaultFtpPort;
    std::string strUser;
    std::string strPassword;
    // Connect picks slots whose count is 0, so a connection serves one object at a time.
    int nUseCount = 0;
};

// The program's pooled connections and the temporary-name counter, behind one lock. Idle
// connections stay logged on until the process ends.
struct ConnectionPool
{
    std::mutex lock;
    FTP_POOL_SLOT slots[kPoolSlots];
    int nTempCounter = 0;
};

ConnectionPool& Pool()
{
    // A local static is built on the first call, and the language makes that first call safe
    // between threads.
    static ConnectionPool pool;
    return pool;
}

// Used, then advanced; runs 0 to 9999 and starts again.
int NextTempNumber()
{
    ConnectionPool& pool = Pool();
    std::lock_guard guard(pool.lock);
    const int number = pool.nTempCounter++;
    if (pool.nTempCounter > kTempNumbers - 1)
        pool.nTempCounter = 0;
    return number;
}

// Reserves path by creating it: true when it is ours now, false when it was taken.
bool ReserveLocalName(const std::string& path)
{
    // O_EXCL makes the test and the creation one step, so two processes trying the same name
    // cannot both get it.
    const int fd = ::open(ResolvePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
    {
        ::close(fd);
        return true;
    }
    // A folder that cannot take the file is no clash: the name is as good as any other.
    return errno != EEXIST;
}

// A logged-on connection, or null; bRefused tells whether the server refused the logon.
std::unique_ptr<CFtpConnection> OpenConnection(const std::string& server, int port, const std::string& user,
                                               const std::string& password, bool& bRefused)
{
    auto connection = std::make_unique<CFtpConnection>(server, port, user, password);
    bRefused = false;
    if (connection->Open())
        return connection;
    bRefused = connection->IsLogonRefused();
    return nullptr;
}
} // namespace

bool CFTPFile::SplitFtpUrl(const std::string& url, FtpUrlParts& parts)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd != 3 || !SameNameIgnoringCase(url.substr(0, 3), "ftp"))
        return false;
    const size_t authorityStart = schemeEnd + 3;
    // Without a slash after the host, find gives npos and min turns it into the end of the string.
    const size_t pathStart = std::min(url.find('/', authorityStart), url.size());
    std::string authority = url.substr(authorityStart, pathStart - authorityStart);
    // The last '@' ends the user part, so a user name may itself hold one: "a@b@h" leaves "h".
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    const size_t colon = authority.rfind(':');
    // A ']' after the last colon means the colon is inside an IPv6 address: "[::1]" has no port,
    // "[::1]:2121" has one.
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos)
    {
        const std::string digits = authority.substr(colon + 1);
        // Five digits at most keep stoi from overflowing; "99999" passes here and fails the range
        // check below.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        parts.port = std::stoi(digits);
        if (parts.port < 1 || parts.port > 65535)
            return false;
        authority.erase(colon);
    }
    if (authority.size() > 2 && authority.front() == '[' && authority.back() == ']')
        authority = authority.substr(1, authority.size() - 2);
    parts.server = authority;
    parts.objectPath = pathStart < url.size() ? url.substr(pathStart) : "/";
    return !parts.server.empty();
}

bool CFTPFile::Connect(std::string url, std::string& remotePath)
{
    // The old connection goes back first, so a second Connect to the same server can find it idle
    // and use it again.
    ReleaseConnection();
    m_strHost.clear();
    m_bLogonRefused = false;
    FtpUrlParts parts;
    // The order matters: SetCredentialsFromPath removes the credentials from url, and SplitFtpUrl
    // needs the plain URL.
    if (!SetCredentialsFromPath(url) || !SplitFtpUrl(url, parts))
        return false;
    if (CFtpConnection::HasControlCharacters(m_strUser) || CFtpConnection::HasControlCharacters(m_strPassword) ||
        CFtpConnection::HasControlCharacters(parts.objectPath))
        return false;
    remotePath = parts.objectPath;

    ConnectionPool& pool = Pool();
    // The lock is held through the logon below, so other threads wait for it. ReleaseConnection
    // takes the same non-recursive mutex and must not be called from here on.
    std::lock_guard guard(pool.lock);
    FTP_POOL_SLOT* chosen = nullptr;
    for (FTP_POOL_SLOT& slot : pool.slots)
        if (slot.nUseCount == 0 && slot.pConnection && slot.strHost == parts.server && slot.nPort == parts.port &&
            slot.strUser == m_strUser && slot.strPassword == m_strPassword)
        {
            chosen = &slot;
            break;
        }
    if (!chosen)
    {
        // A free slot first; else the first idle one, whose logon to another server is closed.
        for (FTP_POOL_SLOT& slot : pool.slots)
            if (slot.strHost.empty() && slot.nUseCount == 0)
            {
                chosen = &slot;
                break;
            }
        for (FTP_POOL_SLOT& slot : pool.slots)
            if (!chosen && slot.nUseCount == 0)
                chosen = &slot;
        if (!chosen)
            return false;
        // The slot is emptied before the logon, so a failed one leaves it free for the next
        // caller.
        chosen->pConnection.reset();
        chosen->strHost.clear();
        chosen->pConnection = OpenConnection(parts.server, parts.port, m_strUser, m_strPassword, m_bLogonRefused);
        if (!chosen->pConnection)
            return false;
        chosen->strHost = parts.server;
        chosen->nPort = parts.port;
        chosen->strUser = m_strUser;
        chosen->strPassword = m_strPassword;
    }
    ++chosen->nUseCount;
    m_pConnection = chosen->pConnection.get();
    m_strHost = parts.server;
    return true;
}

void CFTPFile::ReleaseConnection()
{
    if (!m_pConnection)
        return;
    ConnectionPool& pool = Pool();
    std::lock_guard guard(pool.lock);
    // The count drops but the connection stays in its slot, still logged on, for the next matching
    // Connect.
    for (FTP_POOL_SLOT& slot : pool.slots)
        if (slot.pConnection.get() == m_pConnection && slot.nUseCount > 0)
            --slot.nUseCount;
    m_pConnection = nullptr;
}

void CFTPFile::DropConnection()
{
    if (!m_pConnection)
        return;
    // The pointer is kept because ReleaseConnection clears the member. That call also locks the
    // pool, so it has to come before the guard here. If another thread takes the slot in between,
    // its count is no longer 0 and the loop leaves it alone.
    CFtpConnection* const dropped = m_pConnection;
    ReleaseConnection();
    ConnectionPool& pool = Pool();
    std::lock_guard guard(pool.lock);
    for (FTP_POOL_SLOT& slot : pool.slots)
        if (slot.pConnection.get() == dropped && slot.nUseCount == 0)
        {
            slot.pConnection.reset();
            slot.strHost.clear();
            slot.strUser.clear();
            slot.strPassword.clear();
        }
}

bool CFTPFile::DownloadFile(const std::string& url, const std::string& localPath)
{
    std::string remotePath;
    if (!Connect(url, remotePath))
        return false;
    const bool ok = m_pConnection->GetFile(remotePath, ResolvePath(localPath));
    // The flag must be read before the release, which sets m_pConnection to null.
    m_bLogonRefused = m_pConnection->IsLogonRefused();
    ReleaseConnection();
    return ok;
}

std::string CFTPFile::MakeDownloadPath()
{
    const char* temp = std::getenv("TEMP");
    if (!temp || !*temp)
        temp = std::getenv("TMPDIR");
    std::string folder = temp && *temp ? temp : "/tmp";
    // Trailing slashes go, but a lone "/" stays: "/tmp//" becomes "/tmp".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string path;
    for (int attempt = 0; attempt < kTempNumbers; ++attempt)
    {
        path = fmt::sprintf("%s/QVDBTemp%d.tmp", folder, NextTempNumber());
        // A name reserved here already exists as an empty file, which the download then
        // overwrites.
        if (ReserveLocalName(path))
            break;
    }
    return path;
}

bool CFTPFile::MakeTempName(std::string& path)
{
    std::string id, password, error;
    if (!ParseCredentialPath(path, id, password, &error))
        return false;
    std::string folder = NormalizeSlashes(path);
    // A path ending in a slash is the folder itself; otherwise the last name is dropped. "d/a.txt"
    // gives "d/", and "a.txt" gives an empty folder.
    if (folder.empty() || folder.back() != '/')
    {
        const size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    const bool bRemote = IsRemotePath(folder);
    // A separate object does the probing, so this one's search state and credentials stay as they
    // are.
    CFTPFile probe;
    probe.m_strUser = id.empty() ? m_strUser : id;
    probe.m_strPassword = id.empty() ? m_strPassword : password;
    std::string name;
    for (int attempt = 0; attempt < kTempNumbers; ++attempt)
    {
        // Workstations share folders: a name in use by another one is skipped.
        name = fmt::sprintf("%sZZQVTemp%d", folder, NextTempNumber());
        // A remote name is not reserved, merely looked up, and an unknown answer is accepted like
        // an absent one. A local name is created on the spot.
        if (bRemote ? probe.ProbeExists(name) != Presence::present : ReserveLocalName(name))
            break;
    }
    path = id.empty() ? name : fmt::sprintf("%s|%s|%s|", name, id, password);
    return true;
}
