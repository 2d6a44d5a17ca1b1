#pragma once

#include "core/CFileString.h"
#include "platform/CTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFileFind;
class CFtpConnection;
class CFtpSocketClient;

// The file class for every path that may be local or on an FTP server: a local path, an FTP URL
// ("ftp://host[:port]/path"), or either with a user and password written into it
// ("PATH|ID|PASSWORD|rest"). A remote file is fetched to a local temporary copy when it is
// opened and sent back when it is closed after writing, so reading and writing in between are
// local. Folder operations work on both kinds of path. Nothing here throws: failures come back
// as false, -1, 0 bytes or an empty name.
//
// Transfers, renames and folder creation run over a program-wide pool of logged-on connections
// keyed by host, port, user and password; listings, existence tests and removals over the
// object's own control-channel client. Files move unchanged in text mode too: the line ends are
// this class's own. A logon the server refuses ends the operation at once, with no retry.
class CFTPFile : public CFileString
{
public:
    // Read-ahead of this class (on top of CFileString's): refilled for requests under
    // kSmallRead bytes, so that line and small-record reading costs few system reads.
    static constexpr int32_t kReadAheadSize = 65536;
    static constexpr unsigned kSmallRead = 1024;

    CFTPFile();
    ~CFTPFile() override;

    bool Open(const std::string& path, unsigned flags, CFileException* pError = nullptr) override;
    // With a null buffer only tops up the read-ahead.
    unsigned Read(void* buffer, unsigned count) override;
    bool ReadString(std::string& line) override;
    char* ReadString(char* buffer, unsigned size) override;
    uint64_t Seek(int64_t offset, unsigned from) override;
    // Gives the read-ahead back to the file, so that a write lands at the logical position.
    void Flush() override;
    void Close() override;
    // Close, telling whether a remote file opened for writing reached the server; true for local
    // files and remote files opened for reading. A caller whose data must not be lost keeps it
    // unsaved when this is false.
    bool CloseWithResult();

    uint64_t SeekToBegin() override;
    int64_t GetReadPosition() override;
    uint32_t SeekBuffered(int32_t offset, unsigned origin);
    uint32_t SeekToEnd();

    // Folder and file operations on local and remote paths.
    bool FileExists(std::string path);
    int Remove(std::string path);
    int DeleteFile(const std::string& path) { return Remove(path); }
    int Rename(std::string oldPath, std::string newPath);
    // Text and binary copies move the same bytes.
    bool CopyFile(std::string source, std::string destination, CFTPFile& destinationSide, bool bText,
                  bool bFailIfExists);
    int CreateDirectory(const std::string& path);
    int CreateDirectoryPath(std::string path);
    std::string FindFirst(std::string path);
    std::string FindNext();
    void FindClose();
    uint64_t GetFoundLength() const;
    CTime GetFoundTime() const;
    uint64_t GetFileSize(const std::string& path);
    bool IsArchiveSet(const std::string& path);
    bool SetFileStatus(const std::string& path, bool bArchive);
    bool LockDirectory(const std::string& path, int staleSeconds, int retryDelayMs, int timeoutMs);
    void UnlockDirectory(const std::string& path);
    // Turns path into a free temporary name in its folder; false for a malformed credential path.
    bool MakeTempName(std::string& path);

    // Remote exactly when a scheme of three or more letters and a colon begin the path.
    static bool IsRemotePath(const std::string& path);
    // Every '\' becomes '/': URLs take forward slashes, and '/' is this system's own separator.
    static std::string NormalizeSlashes(const std::string& path);
    // Takes "PATH|ID|PASSWORD|rest" apart: path becomes PATH joined with rest. A path without a
    // bar carries no credentials; one with one or two bars is malformed (false, error filled).
    static bool ParseCredentialPath(std::string& path, std::string& id, std::string& password,
                                    std::string* pError = nullptr);
    // The path with its password replaced by "***", for any text shown or logged.
    static std::string MaskCredentials(const std::string& path);
    static void SplitPathParts(const std::string& path, std::string* pFolder, std::string* pTitle,
                               std::string* pExtension);
    // The 4-byte id that this process writes into the folder locks it holds.
    static uint32_t GetOwnerId();

    // Applies the credentials of path (removing them from it) when it carries an id.
    bool SetCredentialsFromPath(std::string& path);

    // Remote side: a pooled connection for url, and the path on the server.
    bool Connect(std::string url, std::string& remotePath);
    void ReleaseConnection();
    void DropConnection();
    bool DownloadFile(const std::string& url, const std::string& localPath);

    std::string m_strUser;
    std::string m_strPassword;

private:
    enum class Presence
    {
        present,
        absent,
        unknown
    };

    struct FtpUrlParts
    {
        std::string server;
        int port = 21;
        std::string objectPath; // as written, "/" when empty
    };
    // "ftp://[userinfo@]server[:port][/path]"; false for another scheme, no server or a bad port.
    static bool SplitFtpUrl(const std::string& url, FtpUrlParts& parts);
    // A fresh local file for the copy of a remote one.
    static std::string MakeDownloadPath();
    // False, with the error record filled when the server refused the logon.
    bool FailRemoteOpen(CFileException* pError) const;
    void ResetReadAhead();
    void RefillReadAhead(unsigned wanted);
    // Consumes up to count buffered bytes into out (which may be null).
    unsigned TakeReadAhead(char* out, unsigned count);
    const char* FindLineFeed() const;

    Presence ProbeExists(const std::string& normalizedPath);
    Presence ProbeRemote(const std::string& url);
    int RemoveRemote(const std::string& url);
    int RenameRemote(const std::string& oldUrl, const std::string& newUrl);
    int CreateRemoteDirectory(const std::string& url);
    std::string FindFirstRemote(const std::string& url);
    // Takes the next remote file; false for a skipped folder or the end (which clears the flag).
    bool NextRemoteEntry(std::string& name);
    uint64_t RemoteFoundLength() const;
    CTime RemoteFoundTime() const;
    bool CopyWithRemoteSide(const std::string& source, const std::string& destination,
                            CFTPFile& destinationSide);
    bool SendTemporaryCopy();
    enum class LockTake
    {
        taken,
        busy,   // another holder got there first
        failed, // the folder cannot take a lock file
    };
    LockTake TakeLock(const std::string& folder, const std::string& lockFile, bool bReplaceOwn);
    // The owner id in a lock file; false when it cannot be read whole.
    bool ReadLockOwner(const std::string& lockFile, uint32_t& owner);

    std::string m_strPath;
    std::unique_ptr<CFtpSocketClient> m_pFtpClient;
    CFtpConnection* m_pConnection = nullptr; // owned by the pool
    std::string m_strHost;
    bool m_bLogonRefused = false; // at this object's last logon; ends the operation
    bool m_bMoreEntries = false;
    bool m_bRemoteListing = false;
    bool m_bRemoteFile = false;
    std::string m_strTempPath;
    std::string m_strRemotePath;
    std::unique_ptr<CFileFind> m_pFinder;
    unsigned m_nOpenFlags = 0;

    std::vector<char> m_readAhead; // allocated at the first read
    int32_t m_nAheadCount = 0;
    int32_t m_nAheadPos = 0;
    bool m_bAheadEnd = false;
};
