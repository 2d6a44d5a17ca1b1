#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The station's TCP endpoint: a client that connects to a host and port, or a listener that
// takes one peer at a time on a local address and port; either way the peer is reached through
// the command socket. The heartbeat calls Poll on the user-interface thread, and connections,
// accepts and received blocks are handled inside that call, a bounded share each time. Sends
// and reply waits block their caller, running only this socket's own events (and the wait
// pump's audio refills) until they are done or m_nWaitLimitMs has passed.
//
// Received text is sorted into lines (by their first letter) or, with start and end markers
// set, into whole framed messages; binary sockets queue each received block as a chunk. Owners
// take entries from the front of the lists.
class CMyAsyncSocket
{
public:
    enum
    {
        kStateNone = 0,
        kStateConnected = 2, // a connect completed or a peer was accepted
        kStateClosed = 4,    // the command socket was closed
    };
    static constexpr int kDefaultBufferSize = 2000000;
    // A line shorter than this is dropped, outside line mode 3.
    static constexpr size_t kMinLineLength = 6;
    static constexpr int kLineModeAllReplies = 3;
    static constexpr int kDefaultWaitLimitMs = 60000;
    static constexpr int kSendRetries = 3;
    // An unterminated line is filed once this long passes without more text.
    static constexpr int kLineTailMs = 50;

    // Error numbers as the station's logs and texts know them.
    enum
    {
        kErrorNotSocket = 10038,
        kErrorAddressInUse = 10048,
        kErrorNetworkDown = 10050,
        kErrorNetworkUnreachable = 10051,
        kErrorConnectionReset = 10054,
        kErrorNotConnected = 10057,
        kErrorTimedOut = 10060,
        kErrorConnectionRefused = 10061,
    };
    // Socket events, as the event log lines number them.
    enum
    {
        kEventRead = 1,
        kEventWrite = 2,
        kEventAccept = 8,
        kEventConnect = 16,
        kEventClose = 32,
    };

    CMyAsyncSocket();
    ~CMyAsyncSocket();
    CMyAsyncSocket(const CMyAsyncSocket&) = delete;
    CMyAsyncSocket& operator=(const CMyAsyncSocket&) = delete;

    // Client: closes the command socket, keeps the host and port, and starts connecting to
    // them (a dotted address at once, a host name once it is looked up). Always true.
    bool Connect(const std::string& host, int port);
    // Listener: listens on the IPv4 address ("0" for any) and port with a backlog of 1.
    void Open(const std::string& address, int port);
    // Closes the command socket, then the listening socket. What the connection left half
    // received ends with it: framed messages dropped and not logged yet are logged now, a too-long
    // one unfinished with the bytes that had come. Deleting the socket does the same.
    void Close();
    void CloseSocket(bool bCommandSocket);
    // True unless the command socket is closed.
    bool IsConnected() const;
    bool IsListening() const;
    // The local port of the listening socket; 0 when there is none.
    int GetListenPort() const;

    // Sends the text (as big-endian UTF-16 with m_bUtf16) and waits until it is out. A client
    // whose connection is closed connects again first, each time using one of kSendRetries
    // retries; a write error closes the connection and starts the text again from its first
    // byte over a new one. False, with nothing left pending, when the retries are used up, a
    // listener has no peer, or m_nWaitLimitMs passes (which closes both sockets), counted once the
    // events already waiting are handled (as much of them as one Poll takes); a write under way
    // (or cut off by a close) when it passes still gets the events then ready, and a client's retry
    // they call for gets a wait of its own. True for an empty text, which sends nothing.
    bool Send(const std::string& text);
    bool SendString(const std::string& text) { return text.empty() || Send(text); }
    bool SendBytes(const uint8_t* bytes, size_t length);
    // True while a send is under way.
    bool IsSendPending() const;
    // True while a connection is being made or a send is under way.
    bool IsBusy() const;

    // Waits (at most m_nWaitLimitMs) for a reply line, then takes the oldest into m_strReply with
    // m_nStatusCode its first character less '0'. False, with m_strReply empty, when none came.
    bool GetNextLine();
    // Runs this socket's events until a reply line waits or m_nWaitLimitMs has passed.
    void WaitForReply();

    // One UDP datagram of the text's bytes to the host (dotted or a name: its first address) and
    // port. Nothing is reported: a host that does not resolve simply gets nothing.
    static void SendUdpDatagram(const std::string& host, int port, const std::string& text);
    // The text of an error number: six known ones, "Unknown" for the rest.
    static std::string GetErrorText(int code);
    // The station's error number for a system error number (errno); others stay as they are.
    static int ErrorNumberFromErrno(int errnoValue);

    // The heartbeat's step: handles the socket events that are ready, but at most kPollHandlers
    // of them, reading at most kPollBytes; the rest wait for the next call. A listener whose
    // sockets were closed (its peer hung up) listens again first.
    void Poll();
    static constexpr size_t kPollHandlers = 64;
    static constexpr size_t kPollBytes = 512 * 1024;

    // Files received bytes as the set-up asks (lines, framed messages, chunks or raw
    // accumulation).
    void OnReceive(const char* bytes, size_t length);
    // Raw receiving: every received byte is appended to m_accumulated, unconverted and unsplit;
    // bytes that would grow it beyond the limit drop what it held first.
    void SetBufferSize(int limit);

    // What the framing holds between reads: the messages being read, the drops not logged yet and
    // the held text's characters. However a peer mixes its markup, these stay within what the
    // receive limit and one read allow.
    struct FRAMING_HELD
    {
        size_t nFrames = 0;
        size_t nPendingDrops = 0;
        size_t nHeldChars = 0;
        uint64_t nReceived = 0; // the bytes the connection has brought, whole characters
    };
    FRAMING_HELD GetFramingHeld() const;

    std::string m_strReply;
    int m_nState = kStateNone;
    std::deque<std::string> m_arrCommandLines;
    std::deque<std::string> m_arrReplyLines;
    std::deque<std::string> m_arrInfoLines;
    // Binary receiving: each received block is queued whole, its length beside it.
    bool m_bBinary = false;
    std::deque<std::vector<uint8_t>> m_arrChunks;
    std::deque<unsigned> m_arrChunkLengths;
    int m_nStatusCode = 0;
    std::string m_strName;
    int m_nSendError = 0;
    // Retries left to the send under way (or the last one).
    int m_nRetriesLeft = 0;
    // Bound of every wait of a send or a reply; owners whose callers wait less set their own.
    int m_nWaitLimitMs = kDefaultWaitLimitMs;
    std::string m_strHost;
    int m_nPort = 0;
    std::string m_strListenAddress;
    int m_nListenPort = 0;
    int m_nLastError = 0;
    int m_nLineMode = 0;         // 1 for the newsroom links, 2 for the command relay
    std::string m_strStartMarker; // both markers empty: line mode
    std::string m_strEndMarker;
    bool m_bUtf16 = false;        // text travels as big-endian UTF-16; zero units received are dropped
    std::string m_strLogLabel;
    int m_nBufferSize = kDefaultBufferSize; // received text held at most
    bool m_bAccumulate = false;
    int m_nAccumulateLimit = 0;
    std::string m_accumulated; // raw received bytes; the owner consumes them from the front
    // A listener accepts only peers whose address is in this list (dotted addresses or host
    // names); an empty list accepts anyone. Others are hung up on at once. Host names are looked
    // up in the background when the list is set or changed (seen by Open and Poll); a peer that
    // comes meanwhile waits for the answer.
    std::vector<std::string> m_arrAllowedPeers;
    // A peer that matches none of the names looked up has them looked up again first, but only
    // this long after the last look-up; until then it is hung up on.
    int m_nAllowedNamesRefreshMs = 60000;
    // How many times the allow-list's host names have been looked up.
    int m_nPeerLookups = 0;
    // A listener that serves the first peer it accepts and then stops listening.
    bool m_bSinglePeer = false;
    // The address of the peer a listener took last, and how many it has taken.
    std::string m_strPeerAddress;
    int m_nPeersAccepted = 0;

    // The owner's task-modal message box (text, caption); nothing is shown without one. It is
    // shown once this socket's events have been handled, never inside one.
    std::function<void(const std::string& text, const std::string& caption)> MessageBox;
    // The event and retry log (the newsroom-link log): the line, this socket and a detail that
    // tells the pending bytes' count and a short, masked prefix of them. A framed socket may log
    // as it is deleted, so what the hook calls must outlive it.
    using LogHook = std::function<void(const std::string& text, const CMyAsyncSocket& socket, const std::string& detail)>;
    LogHook Log;

private:
    struct Impl;
    struct WAITING_PEER;
    enum PeerCheck
    {
        kPeerAllowed,
        kPeerRefused,
        kPeerWaits,
    };

    using TimePoint = std::chrono::steady_clock::time_point;

    void StartConnect();
    bool IsConnecting() const;
    bool IsClient() const { return !m_strHost.empty() && m_nPort != 0; }
    // Runs the ready events within Poll's budget, stopping once done holds; true when it does.
    bool PollBounded(const std::function<bool()>& done = {});
    // Runs this socket's events until done() holds (true) or the deadline passes (false).
    template <class Done>
    bool RunUntil(TimePoint deadline, Done done);
    void ShowPendingBox();
    bool SendPending(TimePoint deadline);
    bool FailSend(int nError);
    void LogEvent(int nError, int nEvent);
    void LogLine(const std::string& text);
    std::string PendingDetail() const;
    void FileLine(std::string line);
    void FileTailLater();
    void StartAccept();
    void StartRead();
    void StartWrite();
    void CloseBoth();
    // A new connection starts without the last one's cut message or odd UTF-16 byte; the drops
    // not logged yet are logged first, as at a close.
    void ForgetHalfReceived();
    bool IsFramed() const { return !m_strStartMarker.empty() || !m_strEndMarker.empty(); }
    // The text of received UTF-16 bytes; a cut code unit or surrogate pair waits for the rest.
    std::string TakeUtf16Text(std::string bytes);
    // The bytes the text arrived as.
    size_t ReceivedSize(std::string_view text) const;
    size_t ReceiveLimit() const;
    // An unended line held this close to the limit is dropped, to keep read room behind it.
    bool ReachesLimit(size_t nReceived) const;
    // A framed message of more bytes than the limit is dropped.
    bool IsTooLong(uint64_t nReceived) const;
    void DropHeldAtLimit();
    void FileLines();
    void FileFramed();
    void ServeWaitingPeers();
    void TakePeer(WAITING_PEER& peer);
    PeerCheck CheckPeer(WAITING_PEER& peer);
    bool IsLookUpDue() const;
    void LookUpAllowedNames();

    std::unique_ptr<Impl> m_pImpl;
    std::string m_held;         // received text not filed yet
    std::string m_heldUtf16;    // an odd byte or a high surrogate of UTF-16 waiting for the rest
    std::string m_pending;      // bytes to send
    std::string m_strPendingBox; // a box to show once the events are handled
    bool m_bWriteFailed = false;
    uint64_t m_nSendSerial = 0; // a write may restore its bytes only while its own send runs
    int m_nLastSendResult = 0; // bytes the last write took, -1 for an error
};
