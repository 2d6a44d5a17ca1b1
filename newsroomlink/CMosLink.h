#pragma once

#include "newsroomlink/CMosLog.h"
#include "platform/CTime.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>

class CIniCache;
class CMyAsyncSocket;
class CNewsroomLists;

// The MOS link's settings as start-up read them ([ROSS MOS]; times already in milliseconds,
// the buffer size in bytes).
struct MOS_LINK_SETTINGS
{
    std::string strMosId = "QUILLATON";
    std::string strNcsId = "INCEPTION";
    std::string strNcsAddress = "127.0.0.1";
    int nMosPort = 10540; // "MOS 10540 Port number", the lower port
    int nNcsPort = 10541; // "MOS 10541 Port number", the upper port
    int64_t nAckTimeoutMs = 10000;
    std::string strMosRevision = "2.8.4";
    int nSocketBufferSize = 2000000;
    int64_t nHeartbeatMs = 0; // 0 or below: no timed heartbeats
    // When the first timed heartbeat is due (the largest tick: never).
    int64_t nNextHeartbeat = std::numeric_limits<int64_t>::max();
    CTime startTime;          // reported as the operating time
    std::string strVersion;   // the program's version text
    int nSerialNumber = 0;
    // The message box that re-created connections show their socket errors in.
    std::function<void(const std::string& text, const std::string& caption)> MessageBox;
    // Where re-created connections log their socket events.
    std::function<void(const std::string& text, const CMyAsyncSocket& socket, const std::string& detail)> SocketLog;
};

// The four connections, owned by the application object; the sender re-creates the outgoing
// ones after an acknowledgement time-out.
struct MOS_CONNECTIONS
{
    std::unique_ptr<CMyAsyncSocket>& mosOutgoing;
    std::unique_ptr<CMyAsyncSocket>& mosIncoming;
    std::unique_ptr<CMyAsyncSocket>& ncsOutgoing;
    std::unique_ptr<CMyAsyncSocket>& ncsIncoming;
};

// How long a send of the MOS link or its relay may hold the caller: about what the link waited
// before sends waited themselves.
constexpr int kMosSendWaitMs = 100;

// A connection of the MOS link: whole "<mos>" ... "</mos>" messages in big-endian UTF-16, each
// kept in the connection's received-message list; socket errors go to messageBox, its events to
// log.
std::unique_ptr<CMyAsyncSocket> MakeMosSocket(
    const std::string& label, int nBufferSize,
    std::function<void(const std::string& text, const std::string& caption)> messageBox = {},
    std::function<void(const std::string& text, const CMyAsyncSocket& socket, const std::string& detail)> log = {});

// The newsroom list that the answer to a queued request fills.
enum class MosAnswerList
{
    None,
    RunDowns,
    PlaceHolders,
};

// One queued outgoing message. Only the head of a queue is ever in flight.
struct MOS_QUEUE_ENTRY
{
    std::string strMessage; // the whole <mos> text, envelope included
    int nOrigin = 0;        // 2 the link itself, 1 a relay client waiting for the answer, 0 others
    int nRetriesLeft = 3;
    CMyAsyncSocket* pRelay = nullptr; // the relay client that wants the answer; not owned
    int64_t nDeadline = 0;            // 0 while not sent (or to be sent again)
    MosAnswerList answerList = MosAnswerList::None;
    int nMessageId = 0;           // the identifier in its envelope; it leaves only once that is on disk
    bool bDelivered = false;      // a transmission's bytes went out
    bool bSendAgainOnce = true;   // not the link's own heartbeat or answer, out of date by then
    bool bSentAgain = false;      // queued once more after the newsroom computer came back
};

// The program as a MOS device towards one newsroom computer system (NCS): the message pump the
// heartbeat runs, the two outgoing queues with their acknowledgement, the answers to the NCS's
// commands, the running-order answers that fill the newsroom lists, and the message identifier
// kept in the settings store.
class CMosLink
{
public:
    struct Clock
    {
        std::function<uint64_t()> Tick;
        std::function<CTime()> Now;
    };

    // The incoming connections are limited to the NCS's address from here on.
    CMosLink(MOS_LINK_SETTINGS settings, MOS_CONNECTIONS connections, CIniCache& store, CNewsroomLists& lists,
             Clock clock);
    ~CMosLink();
    CMosLink(const CMosLink&) = delete;
    CMosLink& operator=(const CMosLink&) = delete;

    // One pass: the timed heartbeat; every command of the lower-port incoming connection; one
    // reply and the sending step of the lower port; every command of the upper-port incoming
    // connection; one reply and the sending step of the upper port.
    void PumpMosMessages();

    // Queue a body on the lower-port (MOS) or upper-port (NCS) queue in an envelope with a new
    // identifier. The reserved argument is not used.
    void QueueMosMessage(const std::string& body, int nOrigin, int nReserved, CMyAsyncSocket* pRelay);
    void QueueNcsMessage(const std::string& body, int nOrigin, int nReserved, CMyAsyncSocket* pRelay);
    // Answer at once on the incoming connection of that port; an empty identifier takes a new one.
    void SendMosReply(const std::string& body, const std::string& messageId);
    void SendNcsReply(const std::string& body, const std::string& messageId);

    // Asks the NCS for its running orders; the rundown list is emptied at once and the answer
    // fills it on a later pass.
    void RequestMosRunningOrderList();
    // Asks the NCS for one running order; the rundown list is emptied and the placeholder list's
    // tick goes to 0 until the answer, and without bAllItems the answer keeps only placeholders.
    // The identifier is a copy: it may be a rundown's own. True in every case.
    bool RequestMosRunningOrder(std::string roId, bool bAllItems);
    // The automation deck's request: the placeholder list's tick goes to 0 so the deck sees the
    // answer arrive; every item of this device is kept and no list is emptied.
    void RequestMosRunningOrderForDeck(const std::string& roId);

    // Sends and, on a connected socket, polls until the bytes are out (at most about 100 ms),
    // as a blocking send would: a socket holds one pending text, and the next send replaces it.
    // True when they went out.
    static bool SendNow(CMyAsyncSocket& socket, const std::string& text);

    // The [ROSS MOS] "Message ID" counter plus one for a taker outside the queues (the ingest),
    // written back at once, waiting a quarter second at most for another writer of the settings
    // file; 0 when it could not be written, and nothing may go out with it (the counter stays
    // raised, so it is never given again). The queues and replies never wait: their messages do.
    int NextMessageId();
    // A relay client that went away: queued messages stop pointing at it.
    void ForgetRelay(const CMyAsyncSocket* pRelay);

    CMosLog& Log() { return m_log; }
    const std::deque<std::unique_ptr<MOS_QUEUE_ENTRY>>& MosQueue() const { return m_mosQueue; }
    const std::deque<std::unique_ptr<MOS_QUEUE_ENTRY>>& NcsQueue() const { return m_ncsQueue; }
    // Requests that neither transmission got out, waiting for the newsroom computer to come back.
    size_t WaitingForNcsCount() const { return m_mosWaiting.size() + m_ncsWaiting.size(); }
    const MOS_LINK_SETTINGS& Settings() const { return m_settings; }

private:
    using Queue = std::deque<std::unique_ptr<MOS_QUEUE_ENTRY>>;
    // What the two ports share: an outgoing connection with its queue, an incoming connection.
    struct Port
    {
        std::unique_ptr<CMyAsyncSocket>& outgoing;
        std::unique_ptr<CMyAsyncSocket>& incoming;
        Queue& queue;
        Queue& waiting; // given up undelivered, sent again once the newsroom computer is back
        int nPort;
        const char* labelFormat;
        bool bUpper;
        int64_t nNextLook = 0; // when a connection that could not be made is tried again
    };

    void PollConnections();
    // Every command of the port's incoming connection, then one reply and the sending step of
    // the port; true when the newsroom computer showed itself on the port.
    bool ServePort(Port& port, void (CMosLink::*handleCommand)(const std::string&));
    void QueueTimedHeartbeat(uint64_t now);
    MOS_QUEUE_ENTRY& Enqueue(Port& port, const std::string& body, int nOrigin, CMyAsyncSocket* pRelay);
    // The counter plus one, kept in the settings store and written back when the file's lock is
    // free; MessageIdOnDisk says whether it is on disk.
    int TakeMessageId();
    // Whether the identifier is on disk; when it is not, tries once to write it without waiting.
    bool MessageIdOnDisk(int nId);
    void SendReply(Port& port, const std::string& body, const std::string& messageId);
    // The identifier a reply goes out under: the command's, or a new one once it is on disk;
    // empty (and logged) when no identifier could be had.
    std::string ReplyId(const std::string& messageId, const CMyAsyncSocket* pSocket, const std::string& text);
    void QueueRunningOrderRequest(const std::string& roId);
    // Queues a request whose answer fills the list; a held older request for it goes.
    void QueueListRequest(const std::string& body, MosAnswerList list);
    // Whether a request queued after this one waits for the same list's answer.
    bool IsSuperseded(const Port& port, const MOS_QUEUE_ENTRY& entry) const;
    bool HasMatchingIds(const std::string& message, bool* pForeign) const;

    void HandleMosCommand(const std::string& message);
    void HandleNcsCommand(const std::string& message);
    std::string MachineInfoBody(const CTime& now) const;
    // A mosAck with a known status is logged; false for one with another status (or none at all).
    bool LogMosAck(const std::string& message, const CMyAsyncSocket* pSocket);

    bool ReplyStep(Port& port);
    bool HandleNcsReply(const std::string& message);
    // True when something came from the newsroom computer or got out to it.
    bool SendStep(Port& port);
    void GiveUp(Port& port, std::unique_ptr<MOS_QUEUE_ENTRY> entry);
    // True when a connection to the port gets through while messages wait for the newsroom
    // computer to come back there.
    bool LookForNcs(Port& port);
    // The newsroom computer is back on this port: what it missed there goes out again.
    void SendWaitingAgain(Port& port);
    std::unique_ptr<CMyAsyncSocket> MakeOutgoing(const Port& port) const;
    // The port's outgoing connection, built and told to connect when absent.
    CMyAsyncSocket& Outgoing(Port& port);

    MOS_LINK_SETTINGS m_settings;
    MOS_CONNECTIONS m_connections;
    CIniCache& m_store;
    CNewsroomLists& m_lists;
    Clock m_clock;
    CMosLog m_log;
    int m_nMessageId = 0;
    int m_nMessageIdOnDisk = 0; // the highest identifier known to be in the settings file
    bool m_bMessageIdFailureLogged = false; // once for each run of failed writes
    Queue m_mosQueue;
    Queue m_ncsQueue;
    Queue m_mosWaiting;
    Queue m_ncsWaiting;
    Port m_mosPort;
    Port m_ncsPort;
};
