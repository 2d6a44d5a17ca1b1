/*
 * Runs the control side of an FTP session over one blocking socket and keeps the text of one
 * listing in memory. LogOn opens the connection that List, DeleteFile and LogOff then use, while
 * NextListEntry walks what List stored without touching the network. Commands leave through
 * WriteLine and are answered through ReadReply, which leaves its last line in m_strReply and the
 * reply's class in m_nReplyClass, so a reply has to be examined before the next one is read. Bytes
 * received beyond a line wait in m_strInput.
 */
#include "core/files/CFtpSocketClient.h"

#include "core/files/CFtpConnection.h"
#include "platform/CBlockingSocket.h"

#include <fmt/printf.h>

#include <chrono>
#include <cstdlib>

namespace
{
// A listing is read whole; beyond this it is cut after its last complete line.
constexpr size_t kMaxListing = 64u << 20;

enum : int
{
    // Both are negative so that they cannot be taken for a step index, and either one ends LogOn's
    // loop.
    loggedOn = -2,
    refused = -1
};

// Each step: the command code, then the next step after a class 2 and after a class 3 reply.
struct LOGON_STEP
{
    int command;
    int onCompletion;
    int onIntermediate;
};

// The type is used as an index unchecked; LogOn turns away values outside 0 to 8 before it calls.
const std::vector<LOGON_STEP>& LogonSequence(int type)
{
    // The first number is an index into the commands array in LogOn, so the two must change
    // together. In row 1, {3, 2, 1} sends command 3, then goes to step 2 after a class 2 reply,
    // passing over the password, or to step 1 after class 3. Steps only lead forward, so the loop
    // cannot go round.
    static const std::vector<LOGON_STEP> sequences[9] = {
        {{0, loggedOn, 1}, {1, loggedOn, 2}, {2, loggedOn, refused}},
        {{3, 2, 1}, {4, 2, refused}, {5, refused, 3}, {0, loggedOn, 4}, {1, loggedOn, 5}, {2, loggedOn, refused}},
        {{3, 2, 1}, {4, 2, refused}, {6, loggedOn, 3}, {1, loggedOn, 4}, {2, loggedOn, refused}},
        {{7, 1, 1}, {0, loggedOn, 2}, {1, loggedOn, 3}, {2, loggedOn, refused}},
        {{3, 2, 1}, {4, 2, refused}, {0, loggedOn, 3}, {1, loggedOn, 4}, {2, loggedOn, refused}},
        {{6, loggedOn, 1}, {1, loggedOn, 2}, {2, loggedOn, refused}},
        {{8, 2, 1}, {4, 2, refused}, {0, loggedOn, 3}, {1, loggedOn, 4}, {2, loggedOn, refused}},
        {{9, refused, 1}, {1, loggedOn, 2}, {2, loggedOn, refused}},
        {{10, loggedOn, 1}, {11, loggedOn, 2}, {2, loggedOn, refused}},
    };
    return sequences[type];
}
} // namespace

CFtpSocketClient::CFtpSocketClient() = default;

CFtpSocketClient::~CFtpSocketClient()
{
    CloseControlChannel();
}

bool CFtpSocketClient::OpenControlChannel(const std::string& host, int port)
{
    CloseControlChannel();
    m_pControl = std::make_unique<CBlockingSocket>();
    return m_pControl->Connect(host, port, kConnectTimeoutMs);
}

void CFtpSocketClient::CloseControlChannel()
{
    m_pControl.reset();
    // Bytes left from the old connection would otherwise be read as the next server's greeting.
    m_strInput.clear();
}

bool CFtpSocketClient::WriteLine(const std::string& line)
{
    // A line break inside a path would reach the server as a second command.
    if (!m_pControl || CFtpConnection::HasControlCharacters(line))
        return false;
    const std::string out = line + "\r\n";
    return m_pControl->Send(out.data(), out.size(), kReplyTimeoutMs);
}

bool CFtpSocketClient::ReadLine()
{
    if (!m_pControl)
        return false;
    // One deadline covers the whole line, so a server that sends a byte now and then cannot
    // stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
    size_t lineFeed;
    while ((lineFeed = m_strInput.find('\n')) == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        char buffer[4096];
        const long got = left.count() > 0 ? m_pControl->Receive(buffer, sizeof buffer, static_cast<int>(left.count())) : -1;
        if (got <= 0)
            return false;
        m_strInput.append(buffer, static_cast<size_t>(got));
    }
    m_strReply = m_strInput.substr(0, lineFeed);
    m_strInput.erase(0, lineFeed + 1);
    if (!m_strReply.empty() && m_strReply.back() == '\r')
        m_strReply.pop_back();
    if (!m_strReply.empty())
        m_nReplyClass = m_strReply[0] - '0';
    return true;
}

bool CFtpSocketClient::ReadReply()
{
    if (!ReadLine())
        return false;
    if (m_strReply.size() < 4 || m_strReply[3] != '-')
        return true;
    // A reply of several lines ends with the same number followed by a blank.
    const std::string number = m_strReply.substr(0, 3);
    // Lines in between, even ones like "230-" with the same number, are read and dropped. The
    // class that counts in the end is the last line's.
    do
    {
        if (!ReadLine())
            return false;
    } while (m_strReply.size() < 4 || m_strReply[3] != ' ' || m_strReply.compare(0, 3, number) != 0);
    return true;
}

bool CFtpSocketClient::SendCommand(const std::string& command)
{
    if (!command.empty() && !WriteLine(command))
        return false;
    return ReadReply() && m_nReplyClass == 2;
}

bool CFtpSocketClient::LogOn(const std::string& host, int port, const std::string& user, const std::string& password,
                             const std::string& account, const std::string& firewallHost,
                             const std::string& firewallUser, const std::string& firewallPassword, int firewallPort,
                             int logonType)
{
    m_bListAnswered = false;
    m_bLogonRefused = false;
    FreeListing();
    if (logonType < 0 || logonType > 8)
        return false;
    const std::string target = port == 21 ? host : host + fmt::sprintf(":%d", port);
    const bool direct = logonType == 0;
    if (!OpenControlChannel(direct ? host : firewallHost, direct ? port : firewallPort) || !SendCommand(""))
        return false;
    const std::string commands[] = {
        "USER " + user,
        "PASS " + password,
        "ACCT " + account,
        "USER " + firewallUser,
        "PASS " + firewallPassword,
        "SITE " + target,
        "USER " + user + "@" + target,
        "OPEN " + target,
        "USER " + firewallUser + "@" + target,
        "USER " + user + "@" + target + " " + firewallUser,
        "USER " + user + "@" + firewallUser + "@" + target,
        "PASS " + password + "@" + firewallPassword,
    };
    const std::vector<LOGON_STEP>& sequence = LogonSequence(logonType);
    int step = 0;
    while (step >= 0 && step < static_cast<int>(sequence.size()))
    {
        if (!WriteLine(commands[sequence[step].command]) || !ReadReply())
            return false;
        if (m_nReplyClass != 2 && m_nReplyClass != 3)
        {
            m_bLogonRefused = m_strReply.compare(0, 3, "530") == 0;
            return false;
        }
        step = m_nReplyClass == 2 ? sequence[step].onCompletion : sequence[step].onIntermediate;
    }
    return step == loggedOn;
}

int CFtpSocketClient::List(const std::string& remotePath)
{
    m_listing.clear();
    m_nListingPos = 0;
    m_bListAnswered = false;
    // PASV comes last so that its reply is still in m_strReply for the parsing below.
    if (!SendCommand("TYPE I") || !SendCommand("PASV"))
        return 0;
    const size_t open = m_strReply.find('(');
    const size_t close = open == std::string::npos ? open : m_strReply.find(')', open);
    if (close == std::string::npos)
        return 0;
    // h1,h2,h3,h4,p1,p2: only the port is taken; the address is the control connection's peer.
    int numbers[6] = {};
    const char* cursor = m_strReply.c_str() + open + 1;
    // "(10,0,0,5,195,80)" gives 195 * 256 + 80 = port 50000. A missing number leaves end at cursor
    // and fails the listing.
    for (int& number : numbers)
    {
        char* end = nullptr;
        number = static_cast<int>(std::strtol(cursor, &end, 10));
        if (end == cursor || number < 0 || number > 255)
            return 0;
        cursor = *end == ',' ? end + 1 : end;
    }
    const int dataPort = numbers[4] * 256 + numbers[5];
    if (!WriteLine("LIST " + remotePath))
        return 0;
    CBlockingSocket data;
    // The reply to LIST is read only after connecting, because a server may hold it back until the
    // data connection exists.
    if (!data.Connect(m_pControl->GetPeerAddress(), dataPort, kConnectTimeoutMs))
        return 0;
    if (!ReadReply())
        return 0;
    if (m_nReplyClass != 1)
    {
        // "550": the path is not there, which is an answer too.
        m_bListAnswered = m_strReply.compare(0, 3, "550") == 0;
        return 0;
    }
    char buffer[4096];
    long got;
    // Past the limit the data is still received but dropped, so that the server can finish and
    // send its closing reply.
    while ((got = data.Receive(buffer, sizeof buffer, kReplyTimeoutMs)) > 0)
        if (m_listing.size() < kMaxListing)
            m_listing.append(buffer, static_cast<size_t>(got));
    data.Close();
    // The end of the data looks the same for a finished and a broken transfer; the class 2 reply
    // that follows tells them apart.
    if (got < 0 || !SendCommand(""))
    {
        m_listing.clear();
        return 0;
    }
    // With no line feed below the limit rfind gives npos, and npos + 1 is 0, so the whole text
    // goes.
    if (m_listing.size() >= kMaxListing)
        m_listing.erase(m_listing.rfind('\n', kMaxListing - 1) + 1);
    m_bListAnswered = true;
    return static_cast<int>(m_listing.size());
}

bool CFtpSocketClient::NextListEntry()
{
    while (m_nListingPos < m_listing.size())
    {
        size_t lineFeed = m_listing.find('\n', m_nListingPos);
        if (lineFeed == std::string::npos)
            lineFeed = m_listing.size();
        const char* line = m_listing.data() + m_nListingPos;
        const int length = static_cast<int>(lineFeed - m_nListingPos);
        // After a last line without a line feed this is one past the size, which the loop's test
        // also takes as the end.
        m_nListingPos = lineFeed + 1;
        if (m_parser.FtpParseListLine(m_entry, line, length))
            return true;
    }
    m_entry = FtpListEntry();
    return false;
}

void CFtpSocketClient::FreeListing()
{
    m_listing.clear();
    m_listing.shrink_to_fit();
    m_nListingPos = 0;
}

bool CFtpSocketClient::DeleteFile(const std::string& remotePath)
{
    return SendCommand(fmt::sprintf("DELE %s", remotePath));
}

void CFtpSocketClient::LogOff()
{
    // The answer is not waited for, and the channel is closed even when sending fails.
    WriteLine("QUIT");
    CloseControlChannel();
}
