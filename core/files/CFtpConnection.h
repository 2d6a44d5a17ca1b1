#pragma once

#include <string>

// One logged-on FTP connection of the program-wide pool: whole-file downloads and uploads,
// renames and folder creation on the server, over libcurl. The logon is kept open between
// operations, so the pool's next user with the same host, port, user and password does not log
// on again. Passive mode; the data connection goes to the control connection's own peer, only
// its port is taken from the server's reply. Every wait is bounded.
//
// Files move as binary: the file classes write CR LF themselves and read either line end, so the
// bytes written are the bytes stored. An operation that finds the kept logon closed by the
// server while idle logs on again and runs once more; a refused logon is final.
//
// Remote paths are the server's own ("/dir/a.txt" is absolute, "a.txt" relative to the logon
// folder). A user, password or path holding CR, LF or NUL is refused, so that nothing can be
// slipped into the command stream.
class CFtpConnection
{
public:
    CFtpConnection(std::string host, int port, std::string user, std::string password);
    ~CFtpConnection();
    CFtpConnection(const CFtpConnection&) = delete;
    CFtpConnection& operator=(const CFtpConnection&) = delete;

    // Logs on; false when the server cannot be reached or refuses the logon.
    bool Open();
    // Overwrites localPath with the remote file.
    bool GetFile(const std::string& remotePath, const std::string& localPath);
    bool PutFile(const std::string& localPath, const std::string& remotePath);
    bool Rename(const std::string& fromPath, const std::string& toPath);
    bool CreateDirectory(const std::string& remotePath);

    // The last failure came from the server or the network (not from a local file), so the
    // connection should be opened afresh.
    bool IsConnectionError() const { return m_bConnectionError; }
    // The last failure was the server refusing the user or password.
    bool IsLogonRefused() const { return m_bLogonRefused; }

    static bool HasControlCharacters(const std::string& text);

private:
    // prepare sets the request's own options and rewinds the local file; it runs again before a
    // second attempt, and false from it fails the request as a local error.
    template <typename Prepare>
    bool Perform(const std::string& url, Prepare prepare);
    // One request with the options every operation shares; a CURLcode.
    template <typename Prepare>
    int PerformOnce(const std::string& url, Prepare& prepare, bool bFreshLogon);
    // The request ran on the kept logon and found it closed by the server.
    bool FoundLogonClosed(int result) const;
    std::string UrlOf(const std::string& remotePath) const;
    // A CURLcode.
    int RunTransfer(void* easy);

    void* m_pCurl = nullptr;  // CURL*
    void* m_pMulti = nullptr; // CURLM*
    std::string m_strHost;
    int m_nPort;
    std::string m_strUser;
    std::string m_strPassword;
    bool m_bConnectionError = false;
    bool m_bLogonRefused = false;
};
