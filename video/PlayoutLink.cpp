/*
 * Carries command lines out to a deck's two playout servers and brings their replies back in.
 * Sending and clearing ask GetConnection for the sockets on each call, so no socket pointer is
 * kept between calls. Replies wait in a socket's m_arrReplyLines until ReadPlayoutReplies drains
 * that queue and passes them on by deck number. ClearRepliesForId erases from the same queue, so a
 * reply it drops there is not routed afterwards.
 */
#include "video/PlayoutLink.h"

#include "stationio/CMyAsyncSocket.h"

#include <algorithm>

namespace
{

constexpr int kAutomationDecks = 50;

} // namespace

// A true result can still come with an error text: one server was lost and the other counts as
// reached. Callers that care about a single lost server have to look at pError as well as the
// result.
bool SendToDeckServers(const VIDEO_SERVICES& services, const PLAYOUT_SERVERS& servers, const std::string& text,
                       std::string* pError)
{
    const bool bWantPrimary = IsPlayoutServerConfigured(servers.strPrimaryAddress);
    const bool bWantSecondary = IsPlayoutServerConfigured(servers.strSecondaryAddress);
    CMyAsyncSocket* pPrimary = nullptr;
    CMyAsyncSocket* pSecondary = nullptr;
    if (services.GetConnection && bWantPrimary)
        pPrimary = services.GetConnection(servers.strPrimaryAddress, servers.nPrimaryPort);
    if (services.GetConnection && bWantSecondary)
        pSecondary = services.GetConnection(servers.strSecondaryAddress, servers.nSecondaryPort);
    // Without a sender nothing can go out, so this succeeds only when neither server is
    // configured.
    if (!services.SendTcpServerString)
        return !bWantPrimary && !bWantSecondary;
    const bool bSent = services.SendTcpServerString(pPrimary, pSecondary, text, pError);
    // A configured server whose connection could not be opened was not reached: the sender saw
    // no connection, which for it means no server.
    const bool bPrimaryLost = bWantPrimary && !pPrimary;
    const bool bSecondaryLost = bWantSecondary && !pSecondary;
    if (!bPrimaryLost && !bSecondaryLost)
        return bSent;
    // As with the sender, a server that is not configured counts as reached.
    const bool bOtherReached =
        bPrimaryLost ? (!bWantSecondary || (pSecondary && bSent)) : (!bWantPrimary || (pPrimary && bSent));
    // With both servers configured and only the primary unopened, bSent true leads to the
    // primary's error text and a true result, while bSent false leads to the fatal text and false.
    // Either text replaces what the sender put in pError.
    if ((bPrimaryLost && bSecondaryLost) || !bOtherReached)
    {
        if (pError)
            *pError = "FATAL ERROR: Can't communicate with either Sorrendo box.";
        return false;
    }
    if (pError)
        *pError = bPrimaryLost ? "ERROR: Can't communicate with the Primary Sorrendo box."
                               : "ERROR: Can't communicate with the Secondary Sorrendo box.";
    return true;
}

// An id field that is not a number parses as 0, so clearing id 0 also drops such lines.
void ClearRepliesForId(const VIDEO_SERVICES& services, const PLAYOUT_SERVERS& servers, int64_t n64Id)
{
    if (!services.GetConnection)
        return;
    for (const auto& [address, port] : {std::pair{servers.strPrimaryAddress, servers.nPrimaryPort},
                                        std::pair{servers.strSecondaryAddress, servers.nSecondaryPort}})
    {
        if (!IsPlayoutServerConfigured(address))
            continue;
        if (CMyAsyncSocket* pSocket = services.GetConnection(address, port))
            std::erase_if(pSocket->m_arrReplyLines,
                          [n64Id](const std::string& line) { return PlayoutReplyId(line) == n64Id; });
    }
}

bool ParseServerVersions(const std::string& line, std::string& program, std::string& comm)
{
    static const std::string kPrefix = "R2 0 0 0 Success. Program Version ";
    if (line.size() <= 34 || line.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    // The prefix is 34 characters long, but the cut is at 26 to keep the word "Version" in the
    // program text. What follows the comma starts with its own space, hence "SDN" without one
    // below.
    const std::string versions = "SDN " + line.substr(26);
    const size_t comma = versions.find(',');
    program = versions.substr(0, comma);
    comm = comma == std::string::npos ? std::string("SDN") : "SDN" + versions.substr(comma + 1);
    return true;
}

void ReadPlayoutReplies(CMyAsyncSocket& socket, const PLAYOUT_REPLY_ROUTES& routes)
{
    // Only plain-line connections carry status replies.
    if (socket.m_bBinary || socket.m_bAccumulate || socket.m_nLineMode != 0 || !socket.m_strStartMarker.empty() ||
        !socket.m_strEndMarker.empty())
        return;
    while (!socket.m_arrReplyLines.empty())
    {
        // The line leaves the queue before it is routed, so a route that itself clears replies
        // cannot disturb the one in hand.
        const std::string line = std::move(socket.m_arrReplyLines.front());
        socket.m_arrReplyLines.pop_front();
        if (line.size() < 10)
            continue;
        const PLAYOUT_REPLY reply = ParsePlayoutReply(line);
        // Deck 0 lines that are not a version answer are dropped, and so are decks 51 to 90,
        // without marking the server alive. Numbers outside all the ranges, such as 91 or 1004, do
        // mark it.
        if (reply.nDeck == 0)
        {
            std::string program;
            std::string comm;
            if (ParseServerVersions(line, program, comm) && routes.SetServerVersions)
                routes.SetServerVersions(program, comm);
        }
        else if (reply.nDeck >= 1 && reply.nDeck <= 90)
        {
            // The deck table holds 50 decks; higher numbers reach none.
            if (reply.nDeck <= kAutomationDecks && routes.ToAutomationDeck)
                routes.ToAutomationDeck(line, reply);
        }
        else if (reply.nDeck >= 1001 && reply.nDeck <= 1003)
        {
            if (routes.ToThreeDeckPlayer)
                routes.ToThreeDeckPlayer(line, reply);
        }
        else if (routes.MarkServerAlive)
            routes.MarkServerAlive();
    }
}
