#include "automation/ServerReplies.h"

#include "automation/CMallowbyView.h"
#include "stationio/CMyAsyncSocket.h"

#include <cstdlib>

namespace
{
constexpr size_t kShortestReply = 10;

// The next number from position on, and the position after the blank that ends it.
int64_t NextNumber(const std::string& line, size_t& position)
{
    const size_t blank = line.find(' ', position);
    const std::string field = line.substr(position, blank == std::string::npos ? std::string::npos : blank - position);
    position = blank == std::string::npos ? line.size() : blank + 1;
    return std::strtoll(field.c_str(), nullptr, 10);
}
} // namespace

bool ParseServerReply(const std::string& line, SERVER_REPLY& reply)
{
    if (line.size() < kShortestReply)
        return false;
    reply = SERVER_REPLY{};
    reply.strLine = line;
    size_t position = 3; // after "R", the code digit and a blank
    reply.nDeck = static_cast<int>(NextNumber(line, position));
    reply.nLine = static_cast<int>(NextNumber(line, position));
    reply.n64Id = NextNumber(line, position);
    reply.strText = line.substr(std::min(position, line.size()));
    return true;
}

void ReadServerReplies(CMyAsyncSocket& socket, const std::function<CMallowbyView*(int nDeckIndex)>& deckOf,
                       const std::function<void(const SERVER_REPLY& reply)>& others)
{
    // Lines of a connection that another owner reads (the newsroom links, the relay) or that
    // frames messages are not replies of the playout server.
    if (socket.m_nLineMode != 0 || !socket.m_strStartMarker.empty() || !socket.m_strEndMarker.empty() ||
        socket.m_bBinary)
        return;
    while (!socket.m_arrReplyLines.empty())
    {
        const std::string line = std::move(socket.m_arrReplyLines.front());
        socket.m_arrReplyLines.pop_front();
        SERVER_REPLY reply;
        if (!ParseServerReply(line, reply))
            continue;
        // The deck table holds 50 decks: replies for higher numbers have no deck to reach.
        if (reply.nDeck >= 1 && reply.nDeck <= CMallowbyView::kMaxDecks)
        {
            if (CMallowbyView* pDeck = deckOf ? deckOf(reply.nDeck - 1) : nullptr)
                pDeck->OnServerReply(reply.strLine, reply.strText, reply.nDeck, reply.nLine, reply.n64Id);
        }
        else if (reply.nDeck > CMallowbyView::kMaxDecks && reply.nDeck <= 90)
            continue;
        else if (others)
            others(reply);
    }
}
