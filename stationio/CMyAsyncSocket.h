#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The station's TCP endpoint: a client that connects to a host and port, or a listener that
// takes one peer at a time on a local address and port; either way the peer is reached through
// the command socket. Nothing blocks: the heartbeat calls Poll on the user-interface thread,
// and every connection, accept, received block and finished send is handled inside that call.
//
// Received text is sorted into lines (by their first letter) or, with start and end markers
// set, into whole framed messages; owners take entries from the front of the lists.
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

    CMyAsyncSocket();
    ~CMyAsyncSocket();
    CMyAsyncSocket(const CMyAsyncSocket&) = delete;
    CMyAsyncSocket& operator=(const CMyAsyncSocket&) = delete;

    // Client: closes the command socket, keeps the host and port, and starts connecting to
    // them (a dotted address at once, a host name once it is looked up). Always true.
    bool Connect(const std::string& host, int port);
    // Listener: listens on the IPv4 address ("0" for any) and port with a backlog of 1.
    void Open(const std::string& address, int port);
    // Closes the command socket, then the listening socket.
    void Close();
    void CloseSocket(bool bCommandSocket);
    // True unless the command socket is closed.
    bool IsConnected() const;
    bool IsListening() const;
    // The local port of the listening socket; 0 when there is none.
    int GetListenPort() const;

    // Sends the text (as big-endian UTF-16 with m_bUtf16) once the connection is up; a client
    // whose connection was closed connects again first. The bytes go out in later Polls. True
    // for an empty text, which sends nothing.
    bool Send(const std::string& text);
    bool SendString(const std::string& text) { return text.empty() || Send(text); }
    bool SendBytes(const uint8_t* bytes, size_t length);
    // True while bytes of the last send wait for the connection or are being written.
    bool IsSendPending() const;

    // The heartbeat's step: handles every socket event that is ready. A listener whose sockets
    // were closed (its peer hung up) listens again first.
    void Poll();

    // Files received bytes as the set-up asks (lines, framed messages or raw accumulation).
    void OnReceive(const char* bytes, size_t length);
    // Raw receiving: every received byte is appended to m_accumulated, unconverted and unsplit;
    // bytes that would grow it beyond the limit drop what it held first.
    void SetBufferSize(int limit);

    std::string m_strReply;
    int m_nState = kStateNone;
    std::deque<std::string> m_arrCommandLines;
    std::deque<std::string> m_arrReplyLines;
    std::deque<std::string> m_arrInfoLines;
    std::string m_strName;
    int m_nSendError = 0;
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

    // The owner's task-modal message box (text, caption); nothing is shown without one.
    std::function<void(const std::string& text, const std::string& caption)> MessageBox;

private:
    struct Impl;
    struct WAITING_PEER;
    enum PeerCheck
    {
        kPeerAllowed,
        kPeerRefused,
        kPeerWaits,
    };

    void StartConnect();
    void StartAccept();
    void StartRead();
    void StartWrite();
    void CloseBoth();
    // A new connection starts without the last one's cut message or odd UTF-16 byte.
    void ForgetHalfReceived();
    // The text of received UTF-16 bytes; a cut code unit or surrogate pair waits for the rest.
    std::string TakeUtf16Text(std::string bytes);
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
};
