#include "stationio/CMyAsyncSocket.h"

#include "core/TextEncodings.h"
#include "platform/WaitPump.h"

#include <asio.hpp>
#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

using asio::ip::tcp;

namespace
{

constexpr size_t kReadBlock = 65536;
static_assert(CMyAsyncSocket::kPollBytes >= kReadBlock, "a poll must be able to read one block");
// Room that must stay free behind a held unended line; with less, the line is dropped.
constexpr size_t kMinReadRoom = 1000;
// How long a wait runs this socket's events before it looks up again.
constexpr auto kWaitSlice = std::chrono::milliseconds(10);
// Characters of pending text that a log line shows.
constexpr size_t kLogPrefix = 32;

// The UTF-16 bytes without their zero code units: a peer's zero units are padding, not the end
// of what it sent, so the text behind them is kept.
std::string WithoutZeroUnits(std::string_view bytes)
{
    std::string units;
    units.reserve(bytes.size());
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] != '\0' || bytes[i + 1] != '\0')
            units.append(bytes.substr(i, 2));
    return units;
}

// True when the last unit is the first half of a surrogate pair, whose second half is still to
// come.
bool EndsWithHighSurrogate(std::string_view units)
{
    if (units.size() < 2)
        return false;
    const auto high = static_cast<uint8_t>(units[units.size() - 2]);
    return high >= 0xD8 && high <= 0xDB;
}

} // namespace

// A framed message dropped or broken off: its size as received and its message identifier, when
// its text had one. Messages dropped one after another are folded into one entry, a run. Outside
// the unnamed namespace, since the socket's own state holds lists of them.
struct DROPPED_MESSAGE
{
    uint64_t nSize = 0;
    std::string strMessageId;
    size_t nTooLong = 0; // the messages in it longer than the receive limit
    size_t nCount = 1;
    // A too-long message on its own gets its own line.
    bool IsTooLong() const { return nCount == 1 && nTooLong == 1; }
};

namespace
{

// Entries pending at most in one list: a peer that alternates too-long and cut messages must not
// grow it.
constexpr size_t kMaxPendingDrops = 2;

// Characters of a message identifier kept: a peer's identifier is short, a malformed one is not.
constexpr size_t kMessageIdPrefix = 64;

std::string MessageIdIn(std::string_view message)
{
    const size_t start = message.find("<messageID>");
    const size_t end = start == std::string::npos ? start : message.find("</messageID>", start);
    return end == std::string::npos ? std::string()
                                    : Utf8Left(message.substr(start + 11, end - start - 11), kMessageIdPrefix);
}

std::string WithMessageId(std::string line, const DROPPED_MESSAGE& dropped)
{
    if (!dropped.strMessageId.empty())
        line += fmt::format(" messageID: {}", dropped.strMessageId);
    return line;
}

// What became of the messages in a run that were not too long: their next message cut them.
std::string_view CutOnesClause(const DROPPED_MESSAGE& run)
{
    const size_t nCut = run.nCount - run.nTooLong;
    if (nCut == 0)
        return ".";
    return nCut == 1 ? ", the other one's next message began before it ended."
                     : ", each other one's next message began before it ended.";
}

std::string DroppedMessageLine(const DROPPED_MESSAGE& dropped, int nBufferSize)
{
    if (dropped.IsTooLong())
        return WithMessageId(fmt::format("Dropped a received message of {} bytes: longer than the receive buffer of {} bytes.",
                                         dropped.nSize, nBufferSize),
                             dropped);
    if (dropped.nTooLong > 0)
        return WithMessageId(fmt::format("Dropped {} received messages of {} bytes in all: {} of them {} longer than the "
                                         "receive buffer of {} bytes{}",
                                         dropped.nCount, dropped.nSize, dropped.nTooLong,
                                         dropped.nTooLong == 1 ? "was" : "were", nBufferSize, CutOnesClause(dropped)),
                             dropped);
    if (dropped.nCount > 1)
        return WithMessageId(fmt::format("Dropped {} received messages of {} bytes in all: each one's next message "
                                         "began before it ended.",
                                         dropped.nCount, dropped.nSize),
                             dropped);
    return WithMessageId(
        fmt::format("Dropped a received message of {} bytes: the next message began before it ended.", dropped.nSize),
        dropped);
}

// Adds a dropped message to the ones pending; a cut one joins a run of cut ones before it, and
// any one joins the last entry of a full list.
void AddDropped(std::vector<DROPPED_MESSAGE>& pending, DROPPED_MESSAGE dropped)
{
    if (!pending.empty() &&
        (pending.size() >= kMaxPendingDrops || (!dropped.IsTooLong() && !pending.back().IsTooLong())))
    {
        DROPPED_MESSAGE& run = pending.back();
        run.nCount += dropped.nCount;
        run.nSize += dropped.nSize;
        run.nTooLong += dropped.nTooLong;
        return;
    }
    pending.push_back(std::move(dropped));
}

// Markup whose text may hold anything, a start marker included.
struct SECTION
{
    std::string_view opener;
    std::string_view closer;
};
constexpr SECTION kSections[] = {{"<![CDATA[", "]]>"}, {"<!--", "-->"}};
constexpr size_t kNoSection = std::size(kSections);

// What the framing finds where the scan stands.
enum class Markup
{
    kText,
    kCut, // markup the next read may complete
    kStart,
    kEnd,
    kOpener,
    kCloser,
};

struct MARKUP
{
    Markup kind = Markup::kText;
    size_t nSection = kNoSection;
    size_t nLength = 1;
};

MARKUP MarkupAt(std::string_view text, std::string_view startMarker, std::string_view endMarker)
{
    bool bCut = false;
    const auto is = [&](std::string_view markup) {
        if (markup.empty())
            return false;
        if (text.starts_with(markup))
            return true;
        bCut = bCut || markup.starts_with(text);
        return false;
    };
    if (is(endMarker))
        return {Markup::kEnd, kNoSection, endMarker.size()};
    if (is(startMarker))
        return {Markup::kStart, kNoSection, startMarker.size()};
    for (size_t n = 0; n < kNoSection; ++n)
    {
        if (is(kSections[n].opener))
            return {Markup::kOpener, n, kSections[n].opener.size()};
        if (is(kSections[n].closer))
            return {Markup::kCloser, n, kSections[n].closer.size()};
    }
    return {bCut ? Markup::kCut : Markup::kText};
}

// The characters any markup begins with.
std::string MarkupLeads(std::string_view startMarker, std::string_view endMarker)
{
    std::string leads{startMarker.substr(0, 1)};
    leads += endMarker.substr(0, 1);
    for (const SECTION& section : kSections)
    {
        leads += section.opener[0];
        leads += section.closer[0];
    }
    return leads;
}

int ErrorNumber(const asio::error_code& error)
{
    return CMyAsyncSocket::ErrorNumberFromErrno(error.value());
}

int NativeHandle(tcp::socket& socket)
{
    return socket.is_open() ? static_cast<int>(socket.native_handle()) : -1;
}

int NativeHandle(tcp::acceptor& acceptor)
{
    return acceptor.is_open() ? static_cast<int>(acceptor.native_handle()) : -1;
}

} // namespace

// A peer accepted by a listener that is not taken yet.
struct CMyAsyncSocket::WAITING_PEER
{
    std::shared_ptr<tcp::socket> socket;
    std::string address;
    bool bWaitedForLookUp = false;
};

struct CMyAsyncSocket::Impl
{
    // A framed message being read. While the innermost one is inside a CDATA section or comment, a
    // start marker there begins a message of its own, above it: if the end marker comes before the
    // section closes, the section never closed, and the message below was broken off where the one
    // above began. When the section closes, the messages above it were its text.
    struct FRAME
    {
        size_t nStart = 0;        // position in the received text
        uint64_t nStartOffset = 0; // bytes received before it
        std::string strMessageId; // read when its held text is dropped
        size_t nSection = kNoSection;
        size_t nSectionFrom = 0; // where its section's text begins
        // Where the first message inside its section began, and the bytes received before that.
        size_t nBrokenAt = 0;
        uint64_t nBrokenAtOffset = 0;
        // The messages broken off between the frame below and this one, logged when the end marker
        // comes unless a closer shows them to be a lower message's text.
        std::vector<DROPPED_MESSAGE> brokenOffBefore;
    };

    asio::io_context io;
    tcp::socket command{io};
    tcp::acceptor acceptor{io};
    tcp::resolver resolver{io};
    tcp::endpoint target;
    std::vector<char> readBlock = std::vector<char>(kReadBlock);
    // Handlers of a command socket that has since been replaced or closed see a newer count and
    // do nothing.
    uint64_t nCommandGeneration = 0;
    uint64_t nListenGeneration = 0;
    bool bWriting = false;
    // Writes whose handler has not run, those cut off by a close included.
    size_t nWritesOut = 0;
    // Bytes read within the current bounded poll.
    size_t nPollRead = 0;
    // Set from Connect until the connection is made or has failed (a look-up included).
    bool bConnecting = false;
    // Files an unterminated line once no more text has come for a while.
    asio::steady_timer tailTimer{io};
    uint64_t nTailGeneration = 0;

    // The allow-list's host names: the list they were looked up for, the addresses found, and
    // the look-up under way.
    tcp::resolver lookUpResolver{io};
    std::vector<std::string> lookedUpFor;
    std::vector<std::string> allowedAddresses;
    std::vector<std::string> lookUpResults;
    int nLookupsRunning = 0;
    uint64_t nLookUpGeneration = 0;
    std::optional<std::chrono::steady_clock::time_point> lastLookUp;
    std::vector<WAITING_PEER> waitingPeers;

    // Framing: the messages being read, outermost first; positions in the received text of the
    // held text's first character and of the scan, and the bytes received before the scan.
    // Frames whose text was dropped are folded away from the front.
    std::deque<FRAME> frames;
    size_t nHeldFrom = 0;
    // Position of the first character in the held string: text before nHeldFrom is dead, erased only
    // once it is most of the string, so a short read does not copy all the held text.
    size_t nBufferFrom = 0;
    size_t nScanned = 0;
    uint64_t nScannedOffset = 0;
    // The lowest frame inside each kind of section.
    std::array<size_t, kNoSection> sectionFrame = {std::string::npos, std::string::npos};
    // Dropped messages not logged yet: a run of cut ones is logged once it ends.
    std::vector<DROPPED_MESSAGE> dropped;

    CMyAsyncSocket& owner;
    explicit Impl(CMyAsyncSocket& socket) : owner(socket) {}
    std::string_view HeldText(size_t from, size_t to) const;
    uint64_t ReceivedThroughHeld() const;
    bool IsHeldFrame(size_t nFrame) const;
    size_t FirstHeldFrame() const;
    void TrimHeld(size_t keep);
    void MoveScan(size_t to);
    void ForgetFrames();
    bool CanBeReadOn(size_t nFrame) const;
    void FoldDroppedFrames();
    void BeginFrame(size_t at);
    bool EndFrames(size_t end);
    void EnterSection(size_t nSection, size_t textFrom);
    bool LeaveSection(size_t nSection, size_t at);
    DROPPED_MESSAGE BrokenOff(size_t nFrame, size_t end, uint64_t endOffset) const;
    void LogDropped(DROPPED_MESSAGE message);
    void LogPendingRun();
};

CMyAsyncSocket::CMyAsyncSocket() : m_pImpl(std::make_unique<Impl>(*this)) {}

CMyAsyncSocket::~CMyAsyncSocket()
{
    if (IsFramed())
        ForgetHalfReceived();
    asio::error_code ignored;
    m_pImpl->command.close(ignored);
    m_pImpl->acceptor.close(ignored);
}

bool CMyAsyncSocket::Connect(const std::string& host, int port)
{
    CloseSocket(true);
    m_strHost = host;
    m_nPort = port;
    m_pImpl->bConnecting = true;
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address_v4(host, ec);
    if (!ec)
    {
        m_pImpl->target = tcp::endpoint(address, static_cast<uint16_t>(port));
        StartConnect();
        return true;
    }
    const uint64_t generation = m_pImpl->nCommandGeneration;
    m_pImpl->resolver.async_resolve(
        tcp::v4(), host, std::to_string(port),
        [this, generation](const asio::error_code& error, tcp::resolver::results_type results) {
            if (generation != m_pImpl->nCommandGeneration)
                return;
            if (error || results.empty())
            {
                // No address: the command socket stays closed, so the next send connects again.
                m_pImpl->bConnecting = false;
                m_nLastError = error ? ErrorNumber(error) : kErrorNotConnected;
                LogEvent(m_nLastError, kEventConnect);
                return;
            }
            m_pImpl->target = results.begin()->endpoint();
            StartConnect();
        });
    return true;
}

void CMyAsyncSocket::StartConnect()
{
    Impl& impl = *m_pImpl;
    const uint64_t generation = ++impl.nCommandGeneration;
    impl.command = tcp::socket(impl.io);
    impl.command.async_connect(impl.target, [this, generation](const asio::error_code& error) {
        if (generation != m_pImpl->nCommandGeneration)
            return;
        m_pImpl->bConnecting = false;
        if (error)
        {
            m_nLastError = ErrorNumber(error);
            LogEvent(m_nLastError, kEventConnect);
            CloseBoth();
            return;
        }
        LogEvent(0, kEventConnect);
        ForgetHalfReceived();
        m_nState = kStateConnected;
        StartRead();
        StartWrite();
    });
}

void CMyAsyncSocket::Open(const std::string& address, int port)
{
    Impl& impl = *m_pImpl;
    asio::error_code ec;
    impl.acceptor.close(ec);
    ++impl.nListenGeneration;
    m_strListenAddress = address;
    m_nListenPort = port;
    impl.acceptor.open(tcp::v4(), ec);
    if (ec)
        return;
    impl.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (ec)
    {
        const int nError = ErrorNumber(ec);
        if (MessageBox)
            MessageBox(fmt::sprintf("Can't bind the socket. Error code: %d %s", nError, GetErrorText(nError)), "ERROR");
        impl.acceptor.close(ec);
        return;
    }
    const asio::ip::address_v4 local =
        address == "0" ? asio::ip::address_v4::any() : asio::ip::make_address_v4(address, ec);
    if (!ec)
        impl.acceptor.bind(tcp::endpoint(local, static_cast<uint16_t>(port)), ec);
    if (!ec)
        impl.acceptor.listen(1, ec);
    // A listener that cannot bind stays closed; Poll tries again.
    if (ec)
    {
        m_nLastError = ErrorNumber(ec);
        impl.acceptor.close(ec);
        return;
    }
    if (m_arrAllowedPeers != impl.lookedUpFor)
        LookUpAllowedNames();
    StartAccept();
}

void CMyAsyncSocket::StartAccept()
{
    Impl& impl = *m_pImpl;
    const uint64_t generation = impl.nListenGeneration;
    auto peer = std::make_shared<tcp::socket>(impl.io);
    impl.acceptor.async_accept(*peer, [this, peer, generation](const asio::error_code& error) {
        if (error || generation != m_pImpl->nListenGeneration)
            return;
        asio::error_code ignored;
        const std::string address = peer->remote_endpoint(ignored).address().to_string();
        m_pImpl->waitingPeers.push_back({peer, address, false});
        ServeWaitingPeers();
        // A single-peer listener that took its peer has stopped listening.
        if (generation == m_pImpl->nListenGeneration)
            StartAccept();
    });
}

// Each accepted peer is taken, hung up on, or left waiting for the look-up of the allowed host
// names, oldest first.
void CMyAsyncSocket::ServeWaitingPeers()
{
    std::vector<WAITING_PEER>& waiting = m_pImpl->waitingPeers;
    for (size_t i = 0; i < waiting.size();)
    {
        const PeerCheck check = CheckPeer(waiting[i]);
        if (check == kPeerWaits)
        {
            ++i;
            continue;
        }
        WAITING_PEER peer = std::move(waiting[i]);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        if (check == kPeerRefused)
        {
            // A stranger is hung up on; the peer being served stays.
            asio::error_code ignored;
            peer.socket->close(ignored);
            continue;
        }
        TakePeer(peer);
        if (m_bSinglePeer)
        {
            // Frees the port for the owner's next listener; Poll must not listen again.
            m_strListenAddress.clear();
            m_nListenPort = 0;
            CloseSocket(false);
            return;
        }
    }
}

void CMyAsyncSocket::TakePeer(WAITING_PEER& peer)
{
    // The newest peer becomes the command socket, and nothing meant for or cut off from the last
    // one carries over to it.
    asio::error_code ignored;
    m_pImpl->command.close(ignored);
    ++m_pImpl->nCommandGeneration;
    m_pImpl->command = std::move(*peer.socket);
    m_pImpl->bWriting = false;
    m_pending.clear();
    ForgetHalfReceived();
    m_nState = kStateConnected;
    m_strPeerAddress = peer.address;
    ++m_nPeersAccepted;
    LogEvent(0, kEventAccept);
    StartRead();
    StartWrite();
}

CMyAsyncSocket::PeerCheck CMyAsyncSocket::CheckPeer(WAITING_PEER& peer)
{
    Impl& impl = *m_pImpl;
    if (m_arrAllowedPeers.empty())
        return kPeerAllowed;
    if (m_arrAllowedPeers != impl.lookedUpFor)
        LookUpAllowedNames();
    const auto listed = [&peer](const std::vector<std::string>& addresses) {
        return std::find(addresses.begin(), addresses.end(), peer.address) != addresses.end();
    };
    if (listed(m_arrAllowedPeers) || listed(impl.allowedAddresses))
        return kPeerAllowed;
    if (impl.nLookupsRunning == 0 && !peer.bWaitedForLookUp && IsLookUpDue())
        LookUpAllowedNames();
    if (impl.nLookupsRunning == 0)
        return kPeerRefused;
    // Decided once the names running now are known: a stranger sets off one look-up at most.
    peer.bWaitedForLookUp = true;
    return kPeerWaits;
}

bool CMyAsyncSocket::IsLookUpDue() const
{
    const Impl& impl = *m_pImpl;
    return !impl.lastLookUp ||
           std::chrono::steady_clock::now() - *impl.lastLookUp >= std::chrono::milliseconds(m_nAllowedNamesRefreshMs);
}

// The allow-list's host names are looked up in the background, never while the heartbeat waits;
// the peers that wait for them are decided when the last one is known.
void CMyAsyncSocket::LookUpAllowedNames()
{
    Impl& impl = *m_pImpl;
    if (impl.lookedUpFor != m_arrAllowedPeers)
    {
        // Addresses of names that left the list must not stay allowed.
        impl.lookedUpFor = m_arrAllowedPeers;
        impl.allowedAddresses.clear();
    }
    impl.lookUpResolver.cancel();
    const uint64_t generation = ++impl.nLookUpGeneration;
    impl.lookUpResults.clear();
    impl.nLookupsRunning = 0;
    std::vector<std::string> names;
    for (const std::string& allowed : m_arrAllowedPeers)
    {
        asio::error_code ec;
        asio::ip::make_address_v4(allowed, ec);
        if (ec)
            names.push_back(allowed);
    }
    if (names.empty())
        return;
    ++m_nPeerLookups;
    impl.lastLookUp = std::chrono::steady_clock::now();
    impl.nLookupsRunning = static_cast<int>(names.size());
    for (const std::string& name : names)
    {
        impl.lookUpResolver.async_resolve(
            tcp::v4(), name, "", [this, generation](const asio::error_code& error, tcp::resolver::results_type results) {
                Impl& impl = *m_pImpl;
                if (generation != impl.nLookUpGeneration)
                    return;
                if (!error)
                    for (const auto& entry : results)
                        impl.lookUpResults.push_back(entry.endpoint().address().to_string());
                if (--impl.nLookupsRunning > 0)
                    return;
                impl.allowedAddresses = std::move(impl.lookUpResults);
                impl.lookUpResults.clear();
                ServeWaitingPeers();
            });
    }
}

void CMyAsyncSocket::StartRead()
{
    Impl& impl = *m_pImpl;
    const uint64_t generation = impl.nCommandGeneration;
    impl.command.async_read_some(asio::buffer(impl.readBlock), [this, generation](const asio::error_code& error, size_t got) {
        if (generation != m_pImpl->nCommandGeneration)
            return;
        if (error)
        {
            const bool bHungUp = error == asio::error::eof;
            m_nLastError = bHungUp ? 0 : ErrorNumber(error);
            LogEvent(m_nLastError, bHungUp ? kEventClose : kEventRead);
            CloseBoth();
            if (m_nLastError == kErrorConnectionReset)
                m_strPendingBox = "Connection Reset.";
            return;
        }
        LogEvent(0, kEventRead);
        m_pImpl->nPollRead += got;
        OnReceive(m_pImpl->readBlock.data(), got);
        StartRead();
    });
}

void CMyAsyncSocket::StartWrite()
{
    Impl& impl = *m_pImpl;
    if (impl.bWriting || m_pending.empty() || m_nState != kStateConnected || !impl.command.is_open())
        return;
    impl.bWriting = true;
    ++impl.nWritesOut;
    const uint64_t generation = impl.nCommandGeneration;
    const uint64_t serial = m_nSendSerial;
    auto bytes = std::make_shared<std::string>(std::move(m_pending));
    m_pending.clear();
    asio::async_write(impl.command, asio::buffer(*bytes), [this, bytes, generation, serial](const asio::error_code& error, size_t) {
        // A write on a connection that has since been closed or replaced no longer owns the flag.
        const bool current = generation == m_pImpl->nCommandGeneration;
        if (current)
            m_pImpl->bWriting = false;
        --m_pImpl->nWritesOut;
        if (error)
        {
            // A send that has already returned keeps its result.
            if (serial != m_nSendSerial)
                return;
            // Cut off by a close (a peer that hung up): the bytes did not all go out.
            m_nSendError = current ? ErrorNumber(error) : kErrorNotConnected;
            m_nLastSendResult = -1;
            m_bWriteFailed = true;
            // The send starts again from the first byte over the next connection.
            if (current || IsClient())
                m_pending.insert(0, *bytes);
            return;
        }
        m_nLastSendResult = static_cast<int>(bytes->size());
        m_nSendError = 0;
        StartWrite();
    });
}

bool CMyAsyncSocket::Send(const std::string& text)
{
    if (text.empty())
        return true;
    std::string bytes = text;
    if (m_bUtf16)
    {
        bytes = TextToUtf16BE(text);
        bytes.resize(bytes.size() - 2); // without the terminator
    }
    return SendBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool CMyAsyncSocket::SendBytes(const uint8_t* bytes, size_t length)
{
    ++m_nSendSerial;
    m_pending.assign(reinterpret_cast<const char*>(bytes), length);
    m_nSendError = 0;
    m_nRetriesLeft = kSendRetries;
    // What already happened (a peer that hung up) is seen before anything is written, unless more
    // than a poll's share came before it.
    PollBounded();
    // The wait starts now: reading what had arrived (megabytes, from a peer still writing) is no
    // part of it, or a reply to such a peer would give up its connection before it was written.
    const TimePoint deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(m_nWaitLimitMs, 0));
    const bool bSent = SendPending(deadline);
    // Each send's bytes are out or reported failed before the next send begins.
    ++m_nSendSerial;
    m_pending.clear();
    ShowPendingBox();
    return bSent;
}

bool CMyAsyncSocket::SendPending(TimePoint deadline)
{
    Impl& impl = *m_pImpl;
    while (!m_pending.empty() || impl.bWriting)
    {
        if (!IsConnected() && !IsConnecting())
        {
            if (!IsClient())
                return FailSend(kErrorNotConnected);
            // No reconnect once the retries are used up.
            if (m_nRetriesLeft <= 0)
                return FailSend(m_nLastError != 0 ? m_nLastError : kErrorNotConnected);
            --m_nRetriesLeft;
            LogLine(fmt::sprintf("Opening command socket. m_nRetriesLeft = %d.", m_nRetriesLeft));
            Connect(m_strHost, m_nPort);
        }
        m_bWriteFailed = false;
        StartWrite();
        // A close (a peer that hung up) cuts off a write under way: the send waits for its handler
        // to learn that its bytes did not go out, rather than taking the closed connection for done.
        const auto ended = [&] {
            return m_bWriteFailed ||
                   (impl.nWritesOut == 0 && (m_pending.empty() || (!IsConnected() && !IsConnecting())));
        };
        // A read that was ready before the write (more had arrived than the poll before the send
        // takes) runs ahead of the write's completion and may use up the wait: a write under way
        // gets what is ready behind it, its completion among it, before the send gives up. So does
        // a write whose handler is still to run after a close handled in that time cleared bWriting:
        // without the handler a write that had gone out would count as failed (and its caller would
        // send it again), and one the close cut off as timed out.
        const bool bInTime = RunUntil(deadline, ended);
        const bool bEnded = bInTime || (impl.nWritesOut > 0 && PollBounded(ended));
        if (!bEnded)
        {
            // A send that cannot finish in time gives up its connection.
            CloseBoth();
            m_nSendError = kErrorTimedOut;
            return false;
        }
        if (!m_bWriteFailed)
            continue;
        if (!IsClient() || m_nRetriesLeft <= 0)
            return FailSend(m_nSendError);
        const int nCommandOld = NativeHandle(impl.command);
        const int nServerOld = NativeHandle(impl.acceptor);
        CloseBoth();
        LogLine(fmt::sprintf("Soft Error. nError = %d, nBytesSent = %d, m_pCommandSocketOld = %d, "
                             "m_pCommandSocketNew = %d, m_pServerSocketOld = %d, m_pServerSocketNew = %d, Retrying.",
                             m_nSendError, m_nLastSendResult, nCommandOld, NativeHandle(impl.command), nServerOld,
                             NativeHandle(impl.acceptor)));
        // The wait went on handling what was ready (a slow log), not on this connection: the
        // retry gets a wait of its own, as a new connection would.
        if (!bInTime)
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(m_nWaitLimitMs, 0));
    }
    m_nSendError = 0;
    return true;
}

// The pending bytes are dropped: a caller that retries would otherwise send them twice.
bool CMyAsyncSocket::FailSend(int nError)
{
    m_nSendError = nError;
    LogLine(fmt::sprintf("Hard Error. nError = %d, nBytesSent = %d. Aborting.", nError, m_nLastSendResult));
    m_strReply = "Network error";
    m_pending.clear();
    return false;
}

template <class Done>
bool CMyAsyncSocket::RunUntil(TimePoint deadline, Done done)
{
    asio::io_context& io = m_pImpl->io;
    for (;;)
    {
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        const auto slice = std::min<std::chrono::steady_clock::duration>(deadline - now, kWaitSlice);
        io.restart();
        if (io.run_one_for(slice) == 0 && io.stopped())
            std::this_thread::sleep_for(slice);
        // A held user-interface thread still refills the audio.
        RunWaitPump();
    }
}

bool CMyAsyncSocket::GetNextLine()
{
    WaitForReply();
    if (m_arrReplyLines.empty())
    {
        m_strReply.clear();
        return false;
    }
    m_strReply = std::move(m_arrReplyLines.front());
    m_arrReplyLines.pop_front();
    m_nStatusCode = m_strReply.empty() ? 0 : static_cast<unsigned char>(m_strReply[0]) - '0';
    return true;
}

void CMyAsyncSocket::WaitForReply()
{
    const TimePoint deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(m_nWaitLimitMs, 0));
    RunUntil(deadline, [this] { return !m_arrReplyLines.empty(); });
    ShowPendingBox();
}

void CMyAsyncSocket::ShowPendingBox()
{
    if (m_strPendingBox.empty())
        return;
    const std::string text = std::move(m_strPendingBox);
    m_strPendingBox.clear();
    if (MessageBox)
        MessageBox(text, "Error");
}

void CMyAsyncSocket::LogEvent(int nError, int nEvent)
{
    LogLine(fmt::sprintf("CMyAsyncSocket::OnWinsockNotify: SocketName:%s Error: %d Event: %d \n", m_strName, nError,
                         nEvent));
}

void CMyAsyncSocket::LogLine(const std::string& text)
{
    if (Log)
        Log(text, *this, PendingDetail());
}

// The pending bytes' count and a short prefix; a log never shows a password or an address.
std::string CMyAsyncSocket::PendingDetail() const
{
    const std::string text = m_bUtf16 ? Utf16BEToText(m_pending, m_pending.size() / 2) : m_pending;
    std::string shown;
    if (text.rfind("LOGIN", 0) == 0)
        shown = "LOGIN ***";
    else
    {
        size_t cut = text.size();
        const size_t url = text.find("://");
        if (url != std::string::npos)
        {
            const size_t word = text.find_last_of(" \t\"'<>=", url);
            cut = word == std::string::npos ? 0 : word + 1;
        }
        // Whole characters: a cut one would make the log line invalid UTF-8.
        shown = Utf8Left(std::string_view(text).substr(0, cut), kLogPrefix);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '.';
    }
    return fmt::format("{} bytes: {}", m_pending.size(), shown);
}

void CMyAsyncSocket::SendUdpDatagram(const std::string& host, int port, const std::string& text)
{
    using asio::ip::udp;
    asio::io_context io;
    asio::error_code ec;
    udp::resolver resolver(io);
    const udp::resolver::results_type targets = resolver.resolve(udp::v4(), host, std::to_string(port), ec);
    if (ec || targets.empty())
        return;
    udp::socket socket(io);
    socket.open(udp::v4(), ec);
    if (!ec)
        socket.send_to(asio::buffer(text), targets.begin()->endpoint(), 0, ec);
}

std::string CMyAsyncSocket::GetErrorText(int code)
{
    switch (code)
    {
    case kErrorNotSocket: return "Not a socket";
    case kErrorAddressInUse: return "Address in use";
    case kErrorNetworkDown: return "Network is down";
    case kErrorNetworkUnreachable: return "Network is unreachable";
    case kErrorConnectionReset: return "An existing connection was forcibly closed by the remote host";
    case kErrorNotConnected: return "Not connected";
    default: return "Unknown";
    }
}

int CMyAsyncSocket::ErrorNumberFromErrno(int errnoValue)
{
    switch (errnoValue)
    {
    case EBADF:
    case ENOTSOCK: return kErrorNotSocket;
    case EADDRINUSE: return kErrorAddressInUse;
    case ENETDOWN: return kErrorNetworkDown;
    case ENETUNREACH: return kErrorNetworkUnreachable;
    case ECONNRESET: return kErrorConnectionReset;
    case ENOTCONN: return kErrorNotConnected;
    case ETIMEDOUT: return kErrorTimedOut;
    case ECONNREFUSED: return kErrorConnectionRefused;
    default: return errnoValue;
    }
}

void CMyAsyncSocket::Poll()
{
    // A list set or changed by the owner is looked up at once, before anyone knocks.
    if (m_arrAllowedPeers != m_pImpl->lookedUpFor)
    {
        LookUpAllowedNames();
        // Peers that waited for names no longer listed are decided on the new list.
        if (m_pImpl->nLookupsRunning == 0)
            ServeWaitingPeers();
    }
    if (!m_pImpl->acceptor.is_open() && !m_strListenAddress.empty() && m_nListenPort != 0)
        Open(m_strListenAddress, m_nListenPort);
    PollBounded();
    ShowPendingBox();
}

// Each read handler starts the next read, which completes at once while data waits: a plain poll
// would read for as long as a peer writes, holding the user-interface thread (and the decks) that
// long. What is left stays started for the next call.
bool CMyAsyncSocket::PollBounded(const std::function<bool()>& done)
{
    Impl& impl = *m_pImpl;
    const auto isDone = [&done] { return done && done(); };
    impl.io.restart();
    impl.nPollRead = 0;
    // A read takes at most one block, so the reads stop within the byte budget.
    for (size_t nHandlers = 0;
         nHandlers < kPollHandlers && impl.nPollRead + kReadBlock <= kPollBytes && !isDone(); ++nHandlers)
        if (impl.io.poll_one() == 0)
            break;
    return isDone();
}

void CMyAsyncSocket::Close()
{
    CloseSocket(true);
    CloseSocket(false);
}

void CMyAsyncSocket::CloseSocket(bool bCommandSocket)
{
    asio::error_code ignored;
    if (bCommandSocket)
    {
        ++m_pImpl->nCommandGeneration;
        m_pImpl->resolver.cancel();
        m_pImpl->command.close(ignored);
        m_pImpl->bWriting = false;
        m_pImpl->bConnecting = false;
        if (m_nState == kStateConnected)
            m_nState = kStateClosed;
        // A framed message half received ends with its connection; an unended line still waits
        // for its tail timer, since the peer may have meant it whole.
        if (IsFramed())
            ForgetHalfReceived();
        return;
    }
    ++m_pImpl->nListenGeneration;
    m_pImpl->acceptor.close(ignored);
    for (WAITING_PEER& peer : m_pImpl->waitingPeers)
        peer.socket->close(ignored);
    m_pImpl->waitingPeers.clear();
}

void CMyAsyncSocket::CloseBoth()
{
    Close();
    m_nState = kStateClosed;
}

bool CMyAsyncSocket::IsConnected() const
{
    return m_pImpl->command.is_open();
}

bool CMyAsyncSocket::IsSendPending() const
{
    return !m_pending.empty() || m_pImpl->bWriting;
}

bool CMyAsyncSocket::IsConnecting() const
{
    return m_pImpl->bConnecting;
}

bool CMyAsyncSocket::IsBusy() const
{
    return IsConnecting() || IsSendPending();
}

bool CMyAsyncSocket::IsListening() const
{
    return m_pImpl->acceptor.is_open();
}

int CMyAsyncSocket::GetListenPort() const
{
    asio::error_code ec;
    const tcp::endpoint local = m_pImpl->acceptor.local_endpoint(ec);
    return ec ? 0 : local.port();
}

void CMyAsyncSocket::SetBufferSize(int limit)
{
    m_bAccumulate = true;
    m_nAccumulateLimit = limit;
    m_accumulated.clear();
}

void CMyAsyncSocket::OnReceive(const char* bytes, size_t length)
{
    if (m_bAccumulate)
    {
        const size_t limit = m_nAccumulateLimit > 0 ? static_cast<size_t>(m_nAccumulateLimit) : 0;
        if (m_accumulated.size() + length > limit)
            m_accumulated.clear();
        m_accumulated.append(bytes, std::min(length, limit));
        return;
    }
    if (m_bBinary)
    {
        m_arrChunks.emplace_back(bytes, bytes + length);
        m_arrChunkLengths.push_back(static_cast<unsigned>(length));
        return;
    }
    std::string text(bytes, length);
    if (m_bUtf16)
        text = TakeUtf16Text(std::move(text));
    const bool bFramed = IsFramed();
    if (bFramed)
        DropHeldAtLimit();
    else if (ReachesLimit(ReceivedSize(m_held)))
        m_held.clear();
    m_held += text;
    if (bFramed)
        FileFramed();
    else
        FileLines();
}

std::string CMyAsyncSocket::TakeUtf16Text(std::string bytes)
{
    // A code unit, or a surrogate pair, cut between two reads is joined before it is converted.
    bytes.insert(0, m_heldUtf16);
    const size_t whole = bytes.size() - bytes.size() % 2;
    m_heldUtf16 = bytes.substr(whole);
    std::string units = WithoutZeroUnits(std::string_view(bytes).substr(0, whole));
    if (EndsWithHighSurrogate(units))
    {
        m_heldUtf16.insert(0, units.substr(units.size() - 2));
        units.resize(units.size() - 2);
    }
    return Utf16BEToText(units, units.size() / 2);
}

size_t CMyAsyncSocket::ReceivedSize(std::string_view text) const
{
    return m_bUtf16 ? Utf16ByteCount(text) : text.size();
}

// The limits are on the bytes the peer sent, whatever the held text takes once decoded.
size_t CMyAsyncSocket::ReceiveLimit() const
{
    return m_nBufferSize > 0 ? static_cast<size_t>(m_nBufferSize) : 0;
}

bool CMyAsyncSocket::ReachesLimit(size_t nReceived) const
{
    return nReceived + kMinReadRoom + 1 > ReceiveLimit();
}

// A message as long as the limit is kept: the held text may pass it by one read before a message
// is judged, so no read room is taken from the message.
bool CMyAsyncSocket::IsTooLong(uint64_t nReceived) const
{
    return nReceived > ReceiveLimit();
}

// Held framed text past the limit: the outermost messages whose text no longer fits are dropped,
// each logged once its end is known; a message begun inside one of them stays held while its own
// text fits.
void CMyAsyncSocket::DropHeldAtLimit()
{
    Impl& impl = *m_pImpl;
    const uint64_t received = impl.ReceivedThroughHeld();
    size_t n = impl.FirstHeldFrame();
    for (; n < impl.frames.size() && IsTooLong(received - impl.frames[n].nStartOffset); ++n)
    {
        const size_t end = n + 1 < impl.frames.size() ? impl.frames[n].nBrokenAt : impl.nScanned;
        impl.frames[n].strMessageId = MessageIdIn(impl.HeldText(impl.frames[n].nStart, end));
    }
    impl.TrimHeld(n < impl.frames.size() ? impl.frames[n].nStart : impl.nScanned);
    impl.FoldDroppedFrames();
}

CMyAsyncSocket::FRAMING_HELD CMyAsyncSocket::GetFramingHeld() const
{
    const Impl& impl = *m_pImpl;
    FRAMING_HELD held{impl.frames.size(), impl.dropped.size(), m_held.size(), impl.ReceivedThroughHeld()};
    for (const Impl::FRAME& frame : impl.frames)
        held.nPendingDrops += frame.brokenOffBefore.size();
    return held;
}

void CMyAsyncSocket::ForgetHalfReceived()
{
    Impl& impl = *m_pImpl;
    ++impl.nTailGeneration;
    // Held text that the last read took past the limit is judged as the next read would judge it.
    if (!impl.frames.empty())
        DropHeldAtLimit();
    if (!impl.frames.empty() && !impl.IsHeldFrame(0))
    {
        // The too-long message ended with its connection.
        const Impl::FRAME& frame = impl.frames.front();
        impl.LogDropped({impl.ReceivedThroughHeld() - frame.nStartOffset, frame.strMessageId, 1});
    }
    impl.LogPendingRun();
    impl.ForgetFrames();
    impl.nHeldFrom = 0;
    impl.nBufferFrom = 0;
    impl.nScanned = 0;
    impl.nScannedOffset = 0;
    m_held.clear();
    m_heldUtf16.clear();
}

void CMyAsyncSocket::FileLines()
{
    size_t start = 0;
    for (size_t end = m_held.find('\n'); end != std::string::npos; end = m_held.find('\n', start))
    {
        FileLine(m_held.substr(start, end - start));
        start = end + 1;
    }
    m_held.erase(0, start);
    if (!m_held.empty())
        FileTailLater();
}

// A line cut by the read waits for the rest; a peer that never ends its last line still gets it
// filed once no more text has come for one tick.
void CMyAsyncSocket::FileTailLater()
{
    Impl& impl = *m_pImpl;
    const uint64_t generation = ++impl.nTailGeneration;
    impl.tailTimer.expires_after(std::chrono::milliseconds(kLineTailMs));
    impl.tailTimer.async_wait([this, generation](const asio::error_code& error) {
        if (error || generation != m_pImpl->nTailGeneration || m_held.empty())
            return;
        std::string tail = std::move(m_held);
        m_held.clear();
        FileLine(std::move(tail));
    });
}

void CMyAsyncSocket::FileLine(std::string line)
{
    if (m_nLineMode == kLineModeAllReplies)
        m_arrReplyLines.push_back(std::move(line));
    else if (line.size() < kMinLineLength)
        return;
    else if (line[0] == 'C')
        m_arrCommandLines.push_back(std::move(line));
    else if (line[0] == 'R')
        m_arrReplyLines.push_back(std::move(line));
    else
        m_arrInfoLines.push_back(std::move(line));
}

void CMyAsyncSocket::FileFramed()
{
    Impl& impl = *m_pImpl;
    const std::string leads = MarkupLeads(m_strStartMarker, m_strEndMarker);
    const size_t heldTo = impl.nBufferFrom + m_held.size();
    // Each character is looked at once; markup cut by the read once more, when the rest has come.
    while (impl.nScanned < heldTo)
    {
        const size_t found = m_held.find_first_of(leads, impl.nScanned - impl.nBufferFrom);
        const size_t at = found == std::string::npos ? heldTo : impl.nBufferFrom + found;
        impl.MoveScan(at);
        if (at == heldTo)
            break;
        const MARKUP markup = MarkupAt(impl.HeldText(at, heldTo), m_strStartMarker, m_strEndMarker);
        if (markup.kind == Markup::kCut)
            break;
        bool bActed = true;
        switch (markup.kind)
        {
        case Markup::kStart: impl.BeginFrame(at); break;
        case Markup::kEnd: bActed = impl.EndFrames(at + markup.nLength); break;
        // An opener's own characters are scanned too: a lower message's closer may overlap it ("<!-->").
        case Markup::kOpener: impl.EnterSection(markup.nSection, at + markup.nLength); bActed = false; break;
        case Markup::kCloser: bActed = impl.LeaveSection(markup.nSection, at); break;
        default: bActed = false;
        }
        impl.MoveScan(at + (bActed ? markup.nLength : 1));
    }
    const size_t held = impl.FirstHeldFrame();
    impl.TrimHeld(held < impl.frames.size() ? impl.frames[held].nStart : impl.nScanned);
}

std::string_view CMyAsyncSocket::Impl::HeldText(size_t from, size_t to) const
{
    return std::string_view(owner.m_held).substr(from - nBufferFrom, to - from);
}

uint64_t CMyAsyncSocket::Impl::ReceivedThroughHeld() const
{
    return nScannedOffset + owner.ReceivedSize(HeldText(nScanned, nBufferFrom + owner.m_held.size()));
}

bool CMyAsyncSocket::Impl::IsHeldFrame(size_t nFrame) const
{
    return frames[nFrame].nStart >= nHeldFrom;
}

// Frames whose text was dropped come first.
size_t CMyAsyncSocket::Impl::FirstHeldFrame() const
{
    const auto held = std::partition_point(frames.begin(), frames.end(),
                                           [&](const FRAME& frame) { return frame.nStart < nHeldFrom; });
    return static_cast<size_t>(held - frames.begin());
}

void CMyAsyncSocket::Impl::TrimHeld(size_t keep)
{
    nHeldFrom = keep;
    if (keep - nBufferFrom > owner.m_held.size() / 2)
    {
        owner.m_held.erase(0, keep - nBufferFrom);
        nBufferFrom = keep;
    }
}

void CMyAsyncSocket::Impl::MoveScan(size_t to)
{
    nScannedOffset += owner.ReceivedSize(HeldText(nScanned, to));
    nScanned = to;
}

// A message the scan may still read on: the innermost one, and the lowest one inside each kind of
// section, where a closer returns to. Any other one is only a drop to log.
bool CMyAsyncSocket::Impl::CanBeReadOn(size_t nFrame) const
{
    return nFrame + 1 == frames.size() || std::ranges::find(sectionFrame, nFrame) != sectionFrame.end();
}

// Messages whose text was dropped can never be whole. Each one the scan cannot read on is folded
// into the message above it, whose drops are logged with it or not at all, so a peer that keeps
// beginning messages inside sections cannot grow the list beyond what the held text holds.
void CMyAsyncSocket::Impl::FoldDroppedFrames()
{
    for (size_t n = 1; n < FirstHeldFrame();)
    {
        if (CanBeReadOn(n))
        {
            ++n;
            continue;
        }
        std::vector<DROPPED_MESSAGE> folded = std::move(frames[n].brokenOffBefore);
        AddDropped(folded, BrokenOff(n, frames[n].nBrokenAt, frames[n].nBrokenAtOffset));
        for (DROPPED_MESSAGE& message : frames[n + 1].brokenOffBefore)
            AddDropped(folded, std::move(message));
        frames[n + 1].brokenOffBefore = std::move(folded);
        frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(n));
        for (size_t& frame : sectionFrame)
            if (frame != std::string::npos && frame > n)
                --frame;
    }
}

void CMyAsyncSocket::Impl::ForgetFrames()
{
    frames.clear();
    sectionFrame.fill(std::string::npos);
}

// A start marker begins the first message, a message inside the innermost one's section, or the
// next message, which breaks the innermost one off.
void CMyAsyncSocket::Impl::BeginFrame(size_t at)
{
    if (frames.empty() || frames.back().nSection != kNoSection)
    {
        if (!frames.empty())
        {
            frames.back().nBrokenAt = at;
            frames.back().nBrokenAtOffset = nScannedOffset;
        }
        FRAME& frame = frames.emplace_back();
        frame.nStart = at;
        frame.nStartOffset = nScannedOffset;
        return;
    }
    const size_t last = frames.size() - 1;
    DROPPED_MESSAGE message = BrokenOff(last, at, nScannedOffset);
    FRAME& frame = frames[last];
    if (last == 0)
        LogDropped(std::move(message));
    else
        AddDropped(frame.brokenOffBefore, std::move(message));
    frame.nStart = at;
    frame.nStartOffset = nScannedOffset;
    frame.strMessageId.clear();
}

// The end marker ends every message being read; each one below the innermost was broken off where
// the one above it began.
bool CMyAsyncSocket::Impl::EndFrames(size_t end)
{
    if (frames.empty())
        return false;
    for (size_t n = 0; n < frames.size(); ++n)
    {
        for (const DROPPED_MESSAGE& message : frames[n].brokenOffBefore)
            LogDropped(message);
        if (n + 1 < frames.size())
            LogDropped(BrokenOff(n, frames[n].nBrokenAt, frames[n].nBrokenAtOffset));
    }
    const FRAME& last = frames.back();
    const bool bHeld = IsHeldFrame(frames.size() - 1);
    const uint64_t endOffset = nScannedOffset + owner.ReceivedSize(HeldText(nScanned, end));
    // The size is checked here too: the last read may have taken the held text past the limit.
    if (bHeld && !owner.IsTooLong(endOffset - last.nStartOffset))
    {
        LogPendingRun();
        owner.m_arrCommandLines.emplace_back(HeldText(last.nStart, end));
    }
    else
        LogDropped({endOffset - last.nStartOffset, bHeld ? MessageIdIn(HeldText(last.nStart, end)) : last.strMessageId, 1});
    ForgetFrames();
    return true;
}

void CMyAsyncSocket::Impl::EnterSection(size_t nSection, size_t textFrom)
{
    if (frames.empty() || frames.back().nSection != kNoSection)
        return;
    frames.back().nSection = nSection;
    frames.back().nSectionFrom = textFrom;
    if (sectionFrame[nSection] == std::string::npos)
        sectionFrame[nSection] = frames.size() - 1;
}

// A closer ends the section of the lowest message inside one of its kind; the messages above it
// were that section's text.
bool CMyAsyncSocket::Impl::LeaveSection(size_t nSection, size_t at)
{
    const size_t n = sectionFrame[nSection];
    if (n == std::string::npos || at < frames[n].nSectionFrom)
        return false;
    frames.resize(n + 1);
    frames[n].nSection = kNoSection;
    for (size_t& frame : sectionFrame)
        if (frame != std::string::npos && frame >= n)
            frame = std::string::npos;
    return true;
}

// A message broken off at end; one whose text passed the limit was too long in any case.
DROPPED_MESSAGE CMyAsyncSocket::Impl::BrokenOff(size_t nFrame, size_t end, uint64_t endOffset) const
{
    const FRAME& frame = frames[nFrame];
    const uint64_t size = endOffset - frame.nStartOffset;
    return {size, IsHeldFrame(nFrame) ? MessageIdIn(HeldText(frame.nStart, end)) : frame.strMessageId,
            owner.IsTooLong(size)};
}

// A too-long message is logged at once, after the run of cut ones before it.
void CMyAsyncSocket::Impl::LogDropped(DROPPED_MESSAGE message)
{
    AddDropped(dropped, std::move(message));
    if (dropped.back().IsTooLong())
        LogPendingRun();
}

void CMyAsyncSocket::Impl::LogPendingRun()
{
    for (const DROPPED_MESSAGE& message : dropped)
        owner.LogLine(DroppedMessageLine(message, owner.m_nBufferSize));
    dropped.clear();
}
