/*
 * Carries out the file operations whose path is an FTP URL. Renames, folder creation and transfers
 * borrow a pooled connection through Connect, while deleting and listing log on with a socket
 * client of their own. The listing client is kept in the object, so the entry it stands on
 * supplies the name, length and time of the file found. Copies between two servers pass through a
 * temporary local file.
 */
#include "core/files/CFTPFile.h"

#include "core/files/CFtpConnection.h"
#include "core/files/CFtpSocketClient.h"
#include "platform/PathMap.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{
// How long a removal waits for the server's listing to stop showing the file.
constexpr int kGoneChecks = 35;
constexpr auto kGoneCheckDelay = std::chrono::milliseconds(1000);
} // namespace

CFTPFile::Presence CFTPFile::ProbeRemote(const std::string& url)
{
    const bool found = !FindFirst(url).empty();
    FindClose();
    if (found)
        return Presence::present;
    // An empty search result alone does not tell a missing file from a listing that failed; absent
    // is reported just when the server answered the listing.
    return m_pFtpClient && m_pFtpClient->ListAnswered() ? Presence::absent : Presence::unknown;
}

int CFTPFile::RemoveRemote(const std::string& url)
{
    m_bLogonRefused = false;
    FtpUrlParts parts;
    if (!SplitFtpUrl(url, parts))
        return -1;
    m_strHost = parts.server;
    int result = -1;
    // The client lives for this one deletion and is apart from m_pFtpClient, which ProbeRemote
    // uses for the listings below.
    CFtpSocketClient client;
    if (client.LogOn(parts.server, parts.port, m_strUser, m_strPassword, "", "", "", "", 0, 0))
    {
        if (client.DeleteFile(parts.objectPath))
            result = 0;
        client.LogOff();
    }
    m_bLogonRefused = client.IsLogonRefused();
    // An absent or unknown answer ends the wait. With 35 checks one second apart it lasts about 35
    // seconds plus the time of the listings, and the result stays 0 even if the file is still
    // shown.
    if (result == 0)
        for (int check = 0; check < kGoneChecks && ProbeRemote(url) == Presence::present; ++check)
            std::this_thread::sleep_for(kGoneCheckDelay);
    return result;
}

int CFTPFile::RenameRemote(const std::string& oldUrl, const std::string& newUrl)
{
    FtpUrlParts oldParts, newParts;
    std::string remotePath;
    // Both URLs are split before Connect, so a malformed one costs no logon.
    if (!SplitFtpUrl(oldUrl, oldParts) || !SplitFtpUrl(newUrl, newParts) || !Connect(oldUrl, remotePath))
        return -1;
    const bool renamed = m_pConnection->Rename(remotePath, newParts.objectPath);
    // A broken session is taken out of the pool, so the next Connect logs on afresh.
    // DropConnection has already cleared m_pConnection, which makes the ReleaseConnection after it
    // do nothing.
    if (!renamed && m_pConnection->IsConnectionError())
        DropConnection();
    ReleaseConnection();
    return renamed ? 0 : -1;
}

int CFTPFile::CreateRemoteDirectory(const std::string& url)
{
    std::string remotePath;
    if (!Connect(url, remotePath))
        return -1;
    const bool created = m_pConnection->CreateDirectory(remotePath);
    if (!created && m_pConnection->IsConnectionError())
        DropConnection();
    ReleaseConnection();
    return created ? 0 : -1;
}

std::string CFTPFile::FindFirstRemote(const std::string& url)
{
    FtpUrlParts parts;
    if (!SplitFtpUrl(url, parts))
        return {};
    if (!m_pFtpClient)
        m_pFtpClient = std::make_unique<CFtpSocketClient>();
    // The logon stays open after the listing, until the next one of this object.
    if (!m_pFtpClient->LogOn(parts.server, parts.port, m_strUser, m_strPassword, "", "", "", "", 0, 0))
    {
        m_bLogonRefused = m_pFtpClient->IsLogonRefused();
        return {};
    }
    // A count of zero or less, for an empty or failed listing, leaves nothing to walk, so the
    // listing is freed at once.
    m_bMoreEntries = m_pFtpClient->List(parts.objectPath) > 0;
    if (!m_bMoreEntries)
        m_pFtpClient->FreeListing();
    return FindNext();
}

bool CFTPFile::NextRemoteEntry(std::string& name)
{
    // The two false results differ: the end of the listing clears m_bMoreEntries, while a skipped
    // folder or link leaves it set, so the search can go on to the next entry.
    if (!m_pFtpClient || !m_pFtpClient->NextListEntry())
    {
        m_bMoreEntries = false;
        name.clear();
        return false;
    }
    const FtpListEntry& entry = m_pFtpClient->GetEntry();
    if (entry.flagTryCwd)
        return false; // folders and links
    // Servers may list a name with a line end or a path around it. "d\s/a.txt" loses "d\" first
    // and "s/" next, leaving "a.txt"; a trailing separator is removed before that, or the name
    // would come out empty.
    name = entry.name;
    if (!name.empty() && name.back() == '\r')
        name.pop_back();
    if (!name.empty() && (name.back() == '\\' || name.back() == '/'))
        name.pop_back();
    name = name.substr(name.find_last_of('\\') == std::string::npos ? 0 : name.find_last_of('\\') + 1);
    name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    return true;
}

uint64_t CFTPFile::RemoteFoundLength() const
{
    return m_pFtpClient ? static_cast<uint32_t>(m_pFtpClient->GetEntry().size) : 0;
}

CTime CFTPFile::RemoteFoundTime() const
{
    return m_pFtpClient ? CTime(m_pFtpClient->GetEntry().time) : CTime();
}

bool CFTPFile::CopyWithRemoteSide(const std::string& source, const std::string& destination,
                                  CFTPFile& destinationSide)
{
    const bool remoteSource = IsRemotePath(source);
    if (remoteSource && !IsRemotePath(destination))
        return DownloadFile(source, destination);
    std::string local = source;
    // Stays empty unless a temporary copy is made, and so tells the end of the function whether
    // there is one to delete.
    std::string downloaded;
    if (remoteSource)
    {
        // Remote to remote goes through a local copy; a failed download sends nothing.
        downloaded = MakeDownloadPath();
        if (!DownloadFile(source, downloaded))
        {
            ::unlink(downloaded.c_str());
            return false;
        }
        local = downloaded;
    }
    if (destinationSide.FileExists(destination))
        Remove(destination);
    bool sent = false;
    std::string remotePath;
    // A refused logon is not tried again for the upload.
    if (!destinationSide.m_bLogonRefused && destinationSide.Connect(destination, remotePath))
    {
        sent = destinationSide.m_pConnection->PutFile(ResolvePath(local), remotePath);
        destinationSide.ReleaseConnection();
    }
    // The temporary copy is deleted whether or not the upload succeeded.
    if (!downloaded.empty())
        DeleteFile(downloaded);
    return sent;
}
