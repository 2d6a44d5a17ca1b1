#include "newsroomlink/CMosLink.h"

#include "core/settings/CIniCache.h"
#include "core/XmlTagSearch.h"
#include "newsroomlink/MosMessages.h"
#include "newsroomlink/NewsroomLists.h"
#include "stationio/CMyAsyncSocket.h"

#include <fmt/printf.h>

#include <algorithm>
#include <utility>


namespace
{

constexpr const char* kRossMos = "ROSS MOS";
constexpr const char* kMessageWaits =
    "The message ID %d could not be written to %s: the message waits until it can be.";
constexpr const char* kReplyNotSent = "A new message ID could not be written to %s: the reply was not sent.";

// The running-order commands the NCS may send on the upper port; each is accepted as it is.
constexpr const char* kRunningOrderCommands[] = {"roCreate", "roReplace", "roMetadataReplace", "roDelete",
                                                 "roElementAction"};

std::string TakeFirst(CMyAsyncSocket& socket)
{
    std::string line = std::move(socket.m_arrCommandLines.front());
    socket.m_arrCommandLines.pop_front();
    return line;
}

bool HasMessages(const std::unique_ptr<CMyAsyncSocket>& socket)
{
    return socket && !socket->m_arrCommandLines.empty();
}

} // namespace

CMosLink::CMosLink(MOS_LINK_SETTINGS settings, MOS_CONNECTIONS connections, CIniCache& store, CNewsroomLists& lists,
                   Clock clock)
    : m_settings(std::move(settings)),
      m_connections(connections),
      m_store(store),
      m_lists(lists),
      m_clock(std::move(clock)),
      m_mosPort{m_connections.mosOutgoing, m_connections.mosIncoming, m_mosQueue, m_mosWaiting, m_settings.nMosPort,
                "MOS port %d Outgoing:", false},
      m_ncsPort{m_connections.ncsOutgoing, m_connections.ncsIncoming, m_ncsQueue, m_ncsWaiting, m_settings.nNcsPort,
                "NCS port %d Outgoing:", true}
{
    m_log.Now = m_clock.Now;
    // Only the newsroom system may hand this program commands.
    for (std::unique_ptr<CMyAsyncSocket>* incoming : {&m_connections.mosIncoming, &m_connections.ncsIncoming})
        if (*incoming)
            (*incoming)->m_arrAllowedPeers = {m_settings.strNcsAddress};
}

CMosLink::~CMosLink() = default;

void CMosLink::PumpMosMessages()
{
    PollConnections();
    QueueTimedHeartbeat(m_clock.Tick());
    const bool bMosThere = ServePort(m_mosPort, &CMosLink::HandleMosCommand);
    const bool bNcsThere = ServePort(m_ncsPort, &CMosLink::HandleNcsCommand);
    // A port's held requests go out again only when the newsroom computer is back on that port:
    // the other one may be served by a process that is up while this one is not.
    if (bMosThere)
        SendWaitingAgain(m_mosPort);
    if (bNcsThere)
        SendWaitingAgain(m_ncsPort);
    // What this pass sent starts out now rather than a heartbeat later.
    PollConnections();
}

bool CMosLink::ServePort(Port& port, void (CMosLink::*handleCommand)(const std::string&))
{
    bool bThere = HasMessages(port.incoming);
    while (HasMessages(port.incoming))
        (this->*handleCommand)(TakeFirst(*port.incoming));
    bThere |= ReplyStep(port);
    bThere |= SendStep(port);
    bThere |= LookForNcs(port);
    return bThere;
}

void CMosLink::PollConnections()
{
    for (std::unique_ptr<CMyAsyncSocket>* socket : {&m_connections.mosOutgoing, &m_connections.mosIncoming,
                                                    &m_connections.ncsOutgoing, &m_connections.ncsIncoming})
        if (*socket)
            (*socket)->Poll();
}

bool CMosLink::SendNow(CMyAsyncSocket& socket, const std::string& text)
{
    // The send waits, bounded by the socket's own limit, until the bytes are out.
    return socket.Send(text);
}

int CMosLink::NextMessageId()
{
    const int nId = TakeMessageId();
    // Waits the store's bounded time for a caller; a failure is reported by the store, with the file.
    if (!m_store.FlushFile(m_store.m_strDefaultFile, false))
        return 0;
    m_nMessageIdOnDisk = std::max(m_nMessageIdOnDisk, nId);
    return nId;
}

int CMosLink::TakeMessageId()
{
    m_nMessageId = m_store.GetInt(kRossMos, "Message ID", 1, true) + 1;
    m_store.PutInt(kRossMos, "Message ID", m_nMessageId);
    // Written back at once when it can be; a message with it waits otherwise.
    MessageIdOnDisk(m_nMessageId);
    return m_nMessageId;
}

// On disk before the message leaves: a program that dies before the timed flush must not start
// again at identifiers the newsroom system has already seen. The counter stays raised in memory,
// so an identifier not yet written is never given again.
bool CMosLink::MessageIdOnDisk(int nId)
{
    if (nId <= m_nMessageIdOnDisk)
        return true;
    // Never waits: this runs on the window thread at every pass, and another workstation may
    // hold the settings file for seconds.
    if (!m_store.TryFlushFile(m_store.m_strDefaultFile))
        return false;
    m_bMessageIdFailureLogged = false;
    m_nMessageIdOnDisk = m_nMessageId;
    return true;
}

void CMosLink::QueueTimedHeartbeat(uint64_t now)
{
    if (m_settings.nHeartbeatMs <= 0 || static_cast<int64_t>(now) <= m_settings.nNextHeartbeat)
        return;
    auto entry = std::make_unique<MOS_QUEUE_ENTRY>();
    entry->nMessageId = TakeMessageId();
    entry->strMessage =
        MosHeartbeatMessage(m_settings.strMosId, m_settings.strNcsId, std::to_string(entry->nMessageId), m_clock.Now());
    entry->nOrigin = 2;
    entry->bSendAgainOnce = false;
    m_log.WriteMosLog("Queue Heartbeat msg to be sent out because of timer.", m_mosPort.outgoing.get(),
                      entry->strMessage);
    m_mosQueue.push_back(std::move(entry));
    m_settings.nNextHeartbeat = static_cast<int64_t>(now) + m_settings.nHeartbeatMs;
}

void CMosLink::QueueMosMessage(const std::string& body, int nOrigin, int /*nReserved*/, CMyAsyncSocket* pRelay)
{
    Enqueue(m_mosPort, body, nOrigin, pRelay);
}

void CMosLink::QueueNcsMessage(const std::string& body, int nOrigin, int /*nReserved*/, CMyAsyncSocket* pRelay)
{
    Enqueue(m_ncsPort, body, nOrigin, pRelay);
}

MOS_QUEUE_ENTRY& CMosLink::Enqueue(Port& port, const std::string& body, int nOrigin, CMyAsyncSocket* pRelay)
{
    auto entry = std::make_unique<MOS_QUEUE_ENTRY>();
    entry->nMessageId = TakeMessageId();
    entry->strMessage = MosEnvelope(m_settings.strMosId, m_settings.strNcsId, std::to_string(entry->nMessageId), body);
    entry->nOrigin = nOrigin;
    entry->pRelay = pRelay;
    m_log.WriteMosLog("Queueing command to be sent out.", port.outgoing.get(), entry->strMessage);
    port.queue.push_back(std::move(entry));
    return *port.queue.back();
}

void CMosLink::SendMosReply(const std::string& body, const std::string& messageId)
{
    SendReply(m_mosPort, body, messageId);
}

void CMosLink::SendNcsReply(const std::string& body, const std::string& messageId)
{
    SendReply(m_ncsPort, body, messageId);
}

void CMosLink::SendReply(Port& port, const std::string& body, const std::string& messageId)
{
    CMyAsyncSocket* socket = port.incoming.get();
    if (!socket)
        return;
    const std::string id = ReplyId(messageId, socket, body);
    if (id.empty())
        return;
    const std::string message = MosEnvelope(m_settings.strMosId, m_settings.strNcsId, id, body);
    m_log.WriteMosLog(fmt::sprintf("Sending reply out %s.", socket->m_strLogLabel), socket, message);
    SendNow(*socket, message);
}

// A reply cannot wait for its identifier: the newsroom computer's own time-out covers one that
// does not come.
std::string CMosLink::ReplyId(const std::string& messageId, const CMyAsyncSocket* pSocket, const std::string& text)
{
    if (!messageId.empty())
        return messageId;
    const int nId = TakeMessageId();
    if (MessageIdOnDisk(nId))
        return std::to_string(nId);
    m_log.WriteMosLog(fmt::sprintf(kReplyNotSent, m_store.m_strDefaultFile), pSocket, text);
    return {};
}

void CMosLink::RequestMosRunningOrderList()
{
    m_lists.ClearRunDowns();
    m_lists.m_bRunDownsUnanswered = false;
    QueueListRequest("<roReqAll><pause>0</pause></roReqAll>", MosAnswerList::RunDowns);
}

bool CMosLink::RequestMosRunningOrder(std::string roId, bool bAllItems)
{
    m_lists.ClearRunDowns();
    m_lists.m_bMosPlaceHoldersOnly = !bAllItems;
    // A picker opened now waits for this running order instead of offering the last one's items.
    m_lists.m_nPlaceHoldersTick = 0;
    QueueRunningOrderRequest(roId);
    return true;
}

void CMosLink::RequestMosRunningOrderForDeck(const std::string& roId)
{
    m_lists.m_nPlaceHoldersTick = 0;
    m_lists.m_bMosPlaceHoldersOnly = false;
    QueueRunningOrderRequest(roId);
}

void CMosLink::QueueRunningOrderRequest(const std::string& roId)
{
    m_lists.m_bPlaceHoldersUnanswered = false;
    QueueListRequest(fmt::sprintf("<roReq><roID>%s</roID></roReq>", roId), MosAnswerList::PlaceHolders);
}

void CMosLink::QueueListRequest(const std::string& body, MosAnswerList list)
{
    // A held older request would fill the list a second time, or with another running order.
    std::erase_if(m_ncsWaiting, [list](const auto& entry) { return entry->answerList == list; });
    Enqueue(m_ncsPort, body, 1, nullptr).answerList = list;
}

bool CMosLink::IsSuperseded(const Port& port, const MOS_QUEUE_ENTRY& entry) const
{
    if (entry.answerList == MosAnswerList::None)
        return false;
    for (const Queue* queue : {&port.queue, &port.waiting})
        for (const auto& other : *queue)
            if (other->answerList == entry.answerList && other->nMessageId > entry.nMessageId)
                return true;
    return false;
}

void CMosLink::ForgetRelay(const CMyAsyncSocket* pRelay)
{
    for (Queue* queue : {&m_mosQueue, &m_ncsQueue, &m_mosWaiting, &m_ncsWaiting})
        for (auto& entry : *queue)
            if (entry->pRelay == pRelay)
                entry->pRelay = nullptr;
}

// True when the message carries both ids and they are ours; pForeign tells apart a message
// with other ids from one that lacks them.
bool CMosLink::HasMatchingIds(const std::string& message, bool* pForeign) const
{
    bool hasMos = false;
    bool hasNcs = false;
    const std::string mosId = MosElement(message, "mosID", &hasMos);
    const std::string ncsId = MosElement(message, "ncsID", &hasNcs);
    const bool bothThere = hasMos && hasNcs;
    const bool match = bothThere && mosId == m_settings.strMosId && ncsId == m_settings.strNcsId;
    if (pForeign)
        *pForeign = bothThere && !match;
    return match;
}

bool CMosLink::LogMosAck(const std::string& message, const CMyAsyncSocket* pSocket)
{
    std::string ack;
    if (!XmlTagFind(message, "mosAck", &ack, nullptr, nullptr))
        return false;
    bool hasStatus = false;
    const std::string status = MosElement(ack, "status", &hasStatus);
    if (!hasStatus)
        m_log.WriteMosLog("Got ACK Incoming reply missing status.", pSocket, message);
    else if (status == "ACK")
        m_log.WriteMosLog("Got ACK Incoming reply.", pSocket, message);
    else if (status == "NACK")
        m_log.WriteMosLog("Got NACK Incoming reply.", pSocket, message);
    else
        return false;
    return true;
}

void CMosLink::HandleMosCommand(const std::string& message)
{
    CMyAsyncSocket* socket = m_mosPort.incoming.get();
    if (!HasMatchingIds(message, nullptr) || !MosHasElement(message, "messageID"))
        return;
    if (LogMosAck(message, socket))
        return;
    // A peer's identifier goes back only when it is a plain number.
    std::string messageId = MosUsableMessageId(message);
    const CTime now = m_clock.Now();
    if (MosHasElement(message, "heartbeat"))
    {
        m_log.WriteMosLog("Got Incoming Heartbeat command.", socket, message);
        SendMosReply(MosHeartbeatBody(now), messageId);
    }
    else if (MosHasElement(message, "mosReqAll"))
    {
        m_log.WriteMosLog("Got Incoming mosReqAll command.", socket, message);
        SendMosReply(MosAckBody(""), messageId);
        Enqueue(m_mosPort, "<mosListAll><mosObj></mosObj></mosListAll>", 2, nullptr).bSendAgainOnce = false;
    }
    else if (XmlHasEmptyTag(message, "reqMachInfo", nullptr))
    {
        // The MOS protocol asks for the machine information on this port; it is answered here
        // as on the upper port.
        m_log.WriteMosLog("Got Incoming reqMachInfo command.", socket, message);
        SendMosReply(MachineInfoBody(now), messageId);
    }
    else if (MosHasElement(message, "mosObjCreate"))
    {
        m_log.WriteMosLog("Got Incoming mosObjCreate command.", socket, message);
        // The placeholder is named after the identifier the answer goes out under.
        messageId = ReplyId(messageId, socket, message);
        if (!messageId.empty())
            SendMosReply(MosAckBody(MosPlaceholderName(messageId, now)), messageId);
    }
    else
    {
        m_log.WriteMosLog("Got an unknown Incoming command.", socket, message);
        SendMosReply(MosPlainAckBody(), messageId);
    }
}

std::string CMosLink::MachineInfoBody(const CTime& now) const
{
    return MosMachineInfoBody({m_settings.strVersion, m_settings.nSerialNumber, m_settings.strMosId, now,
                               m_settings.startTime, m_settings.strMosRevision});
}

void CMosLink::HandleNcsCommand(const std::string& message)
{
    CMyAsyncSocket* socket = m_ncsPort.incoming.get();
    m_log.WriteMosLog("Got Incoming command.", socket, message);
    if (!HasMatchingIds(message, nullptr))
        return;
    const std::string messageId = MosUsableMessageId(message);
    const CTime now = m_clock.Now();
    if (MosHasElement(message, "heartbeat"))
    {
        SendNcsReply(MosHeartbeatBody(now), messageId);
        return;
    }
    for (const char* command : kRunningOrderCommands)
    {
        if (MosHasElement(message, command))
        {
            SendNcsReply("<roAck></roAck>", messageId);
            return;
        }
    }
    if (XmlHasEmptyTag(message, "reqMachInfo", nullptr))
    {
        SendNcsReply(MachineInfoBody(now), messageId);
        return;
    }
    m_log.WriteMosLog("Unknown Incoming command.", socket, message);
    SendNcsReply("<roAck></roAck>", messageId);
}

bool CMosLink::ReplyStep(Port& port)
{
    if (!HasMessages(port.outgoing))
        return false;
    CMyAsyncSocket* socket = port.outgoing.get();
    const std::string message = TakeFirst(*socket);
    if (port.bUpper)
        m_log.WriteMosLog("Processing Incoming Command.", socket, message);
    bool answered = true;
    MOS_QUEUE_ENTRY* head = port.queue.empty() ? nullptr : port.queue.front().get();
    if (head && head->pRelay && head->pRelay->IsConnected())
    {
        // The relay client asked for the answer: whatever comes next is its answer.
        SendNow(*head->pRelay, message);
    }
    else
    {
        bool foreign = false;
        if (HasMatchingIds(message, &foreign))
        {
            if (port.bUpper)
                answered = HandleNcsReply(message);
            else if (!LogMosAck(message, socket) && !MosHasElement(message, "mosListAll"))
                m_log.WriteMosLog("Got an unknown Incoming reply.", socket, message);
        }
        else if (foreign)
        {
            answered = false;
        }
    }
    if (answered && head && head->nDeadline != 0)
        port.queue.pop_front();
    return true;
}

// The upper port's answers; false for one that does not acknowledge the head (a heartbeat).
bool CMosLink::HandleNcsReply(const std::string& message)
{
    if (!MosHasElement(message, "messageID"))
        return true;
    if (MosHasElement(message, "heartbeat"))
        return false;
    const uint64_t now = m_clock.Tick();
    if (MosHasElement(message, "roListAll"))
        ParseMosRunningOrderList(message, m_lists, now);
    else if (MosHasElement(message, "roList"))
        ParseMosRunningOrder(message, m_settings.strMosId, m_lists, now);
    else
        m_log.WriteMosLog("Unknown Outgoing reply.", m_ncsPort.outgoing.get(), message);
    return true;
}

bool CMosLink::SendStep(Port& port)
{
    if (port.queue.empty())
        return false;
    if (!port.outgoing)
    {
        Outgoing(port);
        return false;
    }
    const int64_t now = static_cast<int64_t>(m_clock.Tick());
    MOS_QUEUE_ENTRY& head = *port.queue.front();
    if (head.nDeadline == 0)
    {
        if (!MessageIdOnDisk(head.nMessageId))
        {
            if (!std::exchange(m_bMessageIdFailureLogged, true))
                m_log.WriteMosLog(fmt::sprintf(kMessageWaits, head.nMessageId, m_store.m_strDefaultFile),
                                  port.outgoing.get(), head.strMessage);
            return false;
        }
        m_log.WriteMosLog("Send msg out.", port.outgoing.get(), head.strMessage);
        const bool bDelivered = SendNow(*port.outgoing, head.strMessage);
        head.bDelivered |= bDelivered;
        --head.nRetriesLeft;
        head.nDeadline = now + m_settings.nAckTimeoutMs;
        return bDelivered;
    }
    if (now <= head.nDeadline)
        return false;
    m_log.WriteMosLog(fmt::sprintf("Closing and reopening the socket. Retries left: %d", head.nRetriesLeft),
                      port.outgoing.get(), head.strMessage);
    // The next pass builds a new connection; whatever the old one held is gone with it.
    port.outgoing->Close();
    port.outgoing.reset();
    if (head.nRetriesLeft <= 0)
    {
        std::unique_ptr<MOS_QUEUE_ENTRY> entry = std::move(port.queue.front());
        port.queue.pop_front();
        GiveUp(port, std::move(entry));
        return false;
    }
    --head.nRetriesLeft;
    head.nDeadline = 0;
    return false;
}

// No answer will come: the list's window learns it now, unless a newer request for the list
// waits for its own. A message that neither transmission got out is sent once more when the
// newsroom computer is back; the link's own heartbeats and answers are out of date by then.
void CMosLink::GiveUp(Port& port, std::unique_ptr<MOS_QUEUE_ENTRY> entry)
{
    if (IsSuperseded(port, *entry))
        return;
    if (entry->answerList == MosAnswerList::RunDowns)
        m_lists.m_bRunDownsUnanswered = true;
    else if (entry->answerList == MosAnswerList::PlaceHolders)
        m_lists.m_bPlaceHoldersUnanswered = true;
    if (entry->bDelivered || entry->bSentAgain || !entry->bSendAgainOnce)
        return;
    entry->bSentAgain = true;
    entry->nRetriesLeft = 3;
    entry->nDeadline = 0;
    port.waiting.push_back(std::move(entry));
}

// The newsroom computer may come back without a word on the port, so a connection that gets
// through says it is back. One that fails leaves the port without a connection, as a time-out
// does, and the next is tried an acknowledgement time-out after it.
bool CMosLink::LookForNcs(Port& port)
{
    if (port.waiting.empty() || !port.queue.empty())
        return false;
    if (port.outgoing && !port.outgoing->IsConnected() && !port.outgoing->IsBusy())
        port.outgoing.reset();
    if (port.outgoing)
        return port.outgoing->m_nState == CMyAsyncSocket::kStateConnected;
    const int64_t now = static_cast<int64_t>(m_clock.Tick());
    if (now > port.nNextLook)
    {
        Outgoing(port);
        port.nNextLook = now + m_settings.nAckTimeoutMs;
    }
    return false;
}

void CMosLink::SendWaitingAgain(Port& port)
{
    if (port.waiting.empty())
        return;
    // The time-out took the outgoing connection away; it is built now, as the sending step
    // would, so that the log line has its name.
    CMyAsyncSocket& outgoing = Outgoing(port);
    for (auto& entry : port.waiting)
    {
        m_log.WriteMosLog("Queueing command to be sent out again.", &outgoing, entry->strMessage);
        port.queue.push_back(std::move(entry));
    }
    port.waiting.clear();
}

CMyAsyncSocket& CMosLink::Outgoing(Port& port)
{
    if (!port.outgoing)
    {
        port.outgoing = MakeOutgoing(port);
        port.outgoing->Connect(m_settings.strNcsAddress, port.nPort);
    }
    return *port.outgoing;
}

std::unique_ptr<CMyAsyncSocket> MakeMosSocket(
    const std::string& label, int nBufferSize,
    std::function<void(const std::string& text, const std::string& caption)> messageBox,
    std::function<void(const std::string& text, const CMyAsyncSocket& socket, const std::string& detail)> log)
{
    auto socket = std::make_unique<CMyAsyncSocket>();
    socket->m_strStartMarker = "<mos>";
    socket->m_strEndMarker = "</mos>";
    socket->m_bUtf16 = true;
    socket->m_nLineMode = 1;
    socket->m_nBufferSize = nBufferSize;
    socket->m_strLogLabel = label;
    socket->MessageBox = std::move(messageBox);
    socket->Log = std::move(log);
    socket->m_nWaitLimitMs = kMosSendWaitMs;
    return socket;
}

std::unique_ptr<CMyAsyncSocket> CMosLink::MakeOutgoing(const Port& port) const
{
    return MakeMosSocket(fmt::sprintf(port.labelFormat, port.nPort), m_settings.nSocketBufferSize,
                         m_settings.MessageBox, m_settings.SocketLog);
}
