#include "stationio/CMyAsyncSocket.h"

#include "core/TextEncodings.h"

#include <asio.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

using asio::ip::tcp;

namespace
{

constexpr size_t kReadBlock = 65536;
// Room that must stay free behind the held text; with less, the held text is dropped.
constexpr size_t kMinReadRoom = 1000;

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

// A peer accepted by a listener that is not taken yet.
struct CMyAsyncSocket::WAITING_PEER
{
    std::shared_ptr<tcp::socket> socket;
    std::string address;
    bool bWaitedForLookUp = false;
};

struct CMyAsyncSocket::Impl
{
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
};

CMyAsyncSocket::CMyAsyncSocket() : m_pImpl(std::make_unique<Impl>()) {}

CMyAsyncSocket::~CMyAsyncSocket()
{
    asio::error_code ignored;
    m_pImpl->command.close(ignored);
    m_pImpl->acceptor.close(ignored);
}

bool CMyAsyncSocket::Connect(const std::string& host, int port)
{
    CloseSocket(true);
    m_strHost = host;
    m_nPort = port;
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address_v4(host, ec);
    if (!ec)
    {
        m_pImpl->target = tcp::endpoint(address, static_cast<uint16_t>(port));
        StartConnect();
        return true;
    }
    const uint64_t generation = m_pImpl->nCommandGeneration;
    m_pImpl->resolver.async_resolve(tcp::v4(), host, std::to_string(port),
                                    [this, generation](const asio::error_code& error, tcp::resolver::results_type results) {
                                        if (error || results.empty() || generation != m_pImpl->nCommandGeneration)
                                            return;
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
        if (error)
        {
            m_nLastError = error.value();
            CloseBoth();
            return;
        }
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
        if (MessageBox)
            MessageBox(fmt::format("Can't bind the socket. Error code: {} {}", ec.value(), ec.message()), "ERROR");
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
        m_nLastError = ec.value();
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
            m_nLastError = error.value();
            const bool bReset = error == asio::error::connection_reset;
            CloseBoth();
            if (bReset && MessageBox)
                MessageBox("Connection Reset.", "Error");
            return;
        }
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
    const uint64_t generation = impl.nCommandGeneration;
    auto bytes = std::make_shared<std::string>(std::move(m_pending));
    m_pending.clear();
    asio::async_write(impl.command, asio::buffer(*bytes), [this, bytes, generation](const asio::error_code& error, size_t) {
        // A write on a connection that has since been closed or replaced no longer owns the flag.
        const bool current = generation == m_pImpl->nCommandGeneration;
        if (current)
            m_pImpl->bWriting = false;
        if (error)
        {
            m_nSendError = error.value();
            // Nothing of the text is lost for a client: it goes again, whole, over the next
            // connection. A listener's next peer is someone else and gets none of it.
            if (current || !m_strHost.empty())
                m_pending.insert(0, *bytes);
            if (current)
                CloseBoth();
            return;
        }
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
    m_pending = std::string(reinterpret_cast<const char*>(bytes), length);
    m_nSendError = 0;
    if (!IsConnected() && !m_strHost.empty() && m_nPort != 0)
        Connect(m_strHost, m_nPort);
    StartWrite();
    return m_nSendError == 0;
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
    m_pImpl->io.restart();
    m_pImpl->io.poll();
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
        if (m_nState == kStateConnected)
            m_nState = kStateClosed;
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
    std::string text(bytes, length);
    if (m_bUtf16)
        text = TakeUtf16Text(std::move(text));
    const size_t limit = m_nBufferSize > 0 ? static_cast<size_t>(m_nBufferSize) : 0;
    if (m_held.size() + kMinReadRoom + 1 > limit)
        m_held.clear();
    m_held += text;
    if (m_strStartMarker.empty() && m_strEndMarker.empty())
        FileLines();
    else
        FileFramed();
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

void CMyAsyncSocket::ForgetHalfReceived()
{
    m_held.clear();
    m_heldUtf16.clear();
}

void CMyAsyncSocket::FileLines()
{
    // Text after the last line feed counts as a line too: nothing stays held.
    size_t start = 0;
    while (start < m_held.size())
    {
        size_t end = m_held.find('\n', start);
        if (end == std::string::npos)
            end = m_held.size();
        std::string line = m_held.substr(start, end - start);
        start = end + 1;
        if (m_nLineMode == kLineModeAllReplies)
            m_arrReplyLines.push_back(std::move(line));
        else if (line.size() < kMinLineLength)
            continue;
        else if (line[0] == 'C')
            m_arrCommandLines.push_back(std::move(line));
        else if (line[0] == 'R')
            m_arrReplyLines.push_back(std::move(line));
        else
            m_arrInfoLines.push_back(std::move(line));
    }
    m_held.clear();
}

void CMyAsyncSocket::FileFramed()
{
    const std::string& startMarker = m_strStartMarker;
    while (m_held.size() > startMarker.size())
    {
        const size_t start = m_held.find(startMarker);
        if (start == std::string::npos)
        {
            // A start marker cut by the read may still complete.
            m_held.erase(0, m_held.size() - (startMarker.size() - 1));
            return;
        }
        if (start > 0)
        {
            m_held.erase(0, start);
            continue;
        }
        size_t end = m_held.size();
        if (!m_strEndMarker.empty())
        {
            const size_t found = m_held.find(m_strEndMarker);
            if (found == std::string::npos)
                return;
            end = found + m_strEndMarker.size();
        }
        m_arrCommandLines.push_back(m_held.substr(0, end));
        m_held.erase(0, end);
    }
}
