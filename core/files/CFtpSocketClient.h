#pragma once

#include "core/files/FtpListParser.h"

#include <memory>
#include <string>

class CBlockingSocket;

// The file class's own small FTP client for logons, listings and deletions: it opens the
// control connection (directly or through one of eight kinds of firewall), logs on by a
// table-driven sequence of commands, reads a listing whole over a passive data connection and
// hands it out entry by entry. Every wait has a deadline, the data connection goes to the
// control connection's own peer, and no line holding CR, LF or NUL is ever sent.
class CFtpSocketClient
{
public:
    static constexpr int kConnectTimeoutMs = 20000;
    static constexpr int kReplyTimeoutMs = 60000;

    CFtpSocketClient();
    ~CFtpSocketClient();
    CFtpSocketClient(const CFtpSocketClient&) = delete;
    CFtpSocketClient& operator=(const CFtpSocketClient&) = delete;

    // Logon types 0 (direct) to 8 (the firewall and proxy forms).
    bool LogOn(const std::string& host, int port, const std::string& user, const std::string& password,
               const std::string& account, const std::string& firewallHost, const std::string& firewallUser,
               const std::string& firewallPassword, int firewallPort, int logonType);
    // The last logon failed because the server refused the user or password (530).
    bool IsLogonRefused() const { return m_bLogonRefused; }
    // Bytes of listing received: 0 on failure or for an empty listing.
    int List(const std::string& remotePath);
    // True when the server answered the last listing for certain: the listing came whole, or
    // the path does not exist there.
    bool ListAnswered() const { return m_bListAnswered; }
    // Fills the entry with the next listed entry; lines that are no entry (totals, headers) are
    // passed over. False at the end of the listing.
    bool NextListEntry();
    const FtpListEntry& GetEntry() const { return m_entry; }
    void FreeListing();
    bool DeleteFile(const std::string& remotePath);
    void LogOff();

    // True when the reply is a completion (class 2). An empty command only reads a reply.
    bool SendCommand(const std::string& command);
    bool OpenControlChannel(const std::string& host, int port);
    void CloseControlChannel();
    bool ReadReply();
    bool ReadLine();
    bool WriteLine(const std::string& line);

    const std::string& GetReply() const { return m_strReply; }
    int GetReplyClass() const { return m_nReplyClass; }

private:
    std::string m_strReply;
    FtpListEntry m_entry;
    std::unique_ptr<CBlockingSocket> m_pControl;
    std::string m_strInput; // received, not yet read as lines
    int m_nReplyClass = 0;
    std::string m_listing;
    size_t m_nListingPos = 0;
    bool m_bListAnswered = false;
    bool m_bLogonRefused = false;
    CFtpListParser m_parser;
};
