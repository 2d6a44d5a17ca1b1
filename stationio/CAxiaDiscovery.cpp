/*
 * Runs a state machine that asks audio nodes over TCP for their channels, the local node for
 * record channels and the listed devices for their sources. PollAxiaChannels repeats Step until it
 * returns false, and m_nState carries the job over to the next call. An exchange connects, sends
 * its request, waits until the socket is no longer busy, then parses the reply lines into a list
 * that Save writes to the settings. The socket is held from ConnectTo until Release, and one
 * deadline, renewed between phases, bounds the waits. The end states clear the request flag after
 * a failure too, so a job is not repeated until it is requested again.
 */
#include "stationio/CAxiaDiscovery.h"

#include "core/settings/CIniCache.h"
#include "platform/WaitPump.h"
#include "stationio/CMyAsyncSocket.h"

#include <fmt/printf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

// A wait for a connection or a send looks again this often.
constexpr auto kRetrySleep = std::chrono::milliseconds(1);

// Strips spaces only; tabs stay. Text of nothing but spaces gives an empty string.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A reply line without its carriage returns and outer blanks.
std::string Cleaned(std::string line)
{
    std::erase(line, '\r');
    return Trimmed(line);
}

// The dotted address cut after the digits and blanks behind its third dot, its blanks removed;
// empty unless it holds three dots with the first not at its start.
std::string ChannelAddress(const std::string& value)
{
    const size_t first = value.find('.');
    if (first == std::string::npos || first == 0)
        return {};
    const size_t second = value.find('.', first + 1);
    // npos + 1 wraps to 0, so without this test a text with one dot would be searched from its
    // start again and its first dot taken for the third.
    const size_t third = second == std::string::npos ? second : value.find('.', second + 1);
    if (third == std::string::npos)
        return {};
    size_t end = third + 1;
    while (end < value.size() && ((value[end] >= '0' && value[end] <= '9') || value[end] == ' '))
        ++end;
    std::string address = value.substr(0, end);
    std::erase(address, ' ');
    return address;
}

// A source's channel number: the third number of its stream address times 256 plus the fourth.
int SourceChannelNumber(const std::string& address)
{
    const size_t second = address.find('.', address.find('.') + 1);
    const size_t third = address.find('.', second + 1);
    return std::atoi(address.c_str() + second + 1) * 256 + std::atoi(address.c_str() + third + 1);
}

} // namespace

// The pointers in the lists and the service callbacks are used without a null check, so all of
// them must be set. The lists, their locks and the store are only referred to and must outlive
// this object.
CAxiaDiscovery::CAxiaDiscovery(AXIA_DISCOVERY_LISTS lists, AXIA_DISCOVERY_SERVICES services, CIniCache& store)
    : m_lists(lists), m_services(std::move(services)), m_store(store)
{
}

// A socket still held belongs to the application's pool, which closes it.
CAxiaDiscovery::~CAxiaDiscovery() = default;

void CAxiaDiscovery::PollAxiaChannels()
{
    while (Step())
    {
    }
}

bool CAxiaDiscovery::Step()
{
    switch (m_nState)
    {
    case kIdle:
        // With both flags set the record job goes first; kRecordEnd ends the call, so the other
        // job starts on a later poll.
        if (*m_lists.pRecordChannelsRequest)
            m_nState = kRecordStart;
        else if (*m_lists.pChannelsRequest)
            m_nState = kAllStart;
        else
            return false;
        return true;
    case kRecordStart:
        SetDeadline();
        m_nState = kRecordConnect;
        return true;
    case kRecordConnect:
        m_nState = ConnectTo(kLocalNode) ? kRecordSend : kRecordEnd;
        return true;
    case kRecordSend:
        m_nState = Send("DST\n") ? kRecordBusy : kRecordEnd;
        SetDeadline();
        return true;
    case kRecordBusy:
        // Two separate allowances: the busy wait uses the one set after sending, and the reply
        // then gets a fresh one that may span several polls.
        m_nState = WaitWhileBusy() ? kRecordCollect : kRecordEnd;
        SetDeadline();
        return true;
    case kRecordCollect:
        switch (Collect(true))
        {
        case kCollectWaits: return false;
        case kCollectTimedOut: m_nState = kRecordEnd; return true;
        case kCollectDone: m_nState = kRecordSave; return true;
        }
        return false;
    // Reached only after a complete reply; a timeout goes straight to kRecordEnd and leaves the
    // stored entries as they were.
    case kRecordSave:
        Save(*m_lists.pRecordChannels, *m_lists.pRecordChannelsLock, kRecordChannelSection);
        m_nState = kRecordEnd;
        return true;
    case kRecordEnd:
        // The flag falls after the save and the release, so a requester that sees it cleared finds
        // the job's results in place.
        Release();
        *m_lists.pRecordChannelsRequest = false;
        m_nState = kIdle;
        return false;
    case kAllStart:
    {
        {
            const std::lock_guard lock(*m_lists.pDevicesLock);
            // Without devices the job ends before the channel list is emptied, so the channels
            // found earlier stay in it.
            if (m_lists.pDevices->GetSize() == 0)
            {
                *m_lists.pChannelsRequest = false;
                m_nState = kIdle;
                return false;
            }
        }
        SetDeadline();
        m_nNodeIndex = 0;
        // Emptied once per job, because Collect appends each node's sources to what the nodes
        // before it gave.
        const std::lock_guard lock(*m_lists.pChannelsLock);
        m_lists.pChannels->RemoveAll();
        m_nState = kAllConnect;
        return true;
    }
    case kAllConnect:
    {
        {
            const std::lock_guard lock(*m_lists.pDevicesLock);
            // The size is read again for each node, since the device list may have changed between
            // polls.
            if (m_nNodeIndex >= m_lists.pDevices->GetSize())
            {
                m_nState = kAllSave;
                return true;
            }
            // A copy, so the address and password stay valid after the lock is released, whatever
            // happens to the list meanwhile.
            m_node = *m_lists.pDevices->GetAt(m_nNodeIndex);
        }
        // Each node gets its own time to answer, from when its turn comes.
        SetDeadline();
        // A node that cannot be reached is skipped, whereas a failed send or a timeout further on
        // ends the whole job without saving.
        m_nState = ConnectTo(m_node.strAddress) ? kAllLogin : kNextNode;
        return true;
    }
    case kAllLogin:
    {
        const std::string login =
            m_node.strPassword.empty() ? std::string("LOGIN\n") : fmt::sprintf("LOGIN \"%s\"\n", m_node.strPassword);
        // No reply to the login is awaited; the source request follows at once, within the time
        // left from connecting.
        m_nState = Send(login) ? kAllSend : kAllEnd;
        return true;
    }
    case kAllSend:
        m_nState = Send("SRC\n") ? kAllBusy : kAllEnd;
        SetDeadline();
        return true;
    case kAllBusy:
        m_nState = WaitWhileBusy() ? kAllCollect : kAllEnd;
        SetDeadline();
        return true;
    case kAllCollect:
        switch (Collect(false))
        {
        case kCollectWaits: return false;
        case kCollectTimedOut: m_nState = kAllEnd; return true;
        case kCollectDone: m_nState = kNextNode; return true;
        }
        return false;
    case kNextNode:
    {
        Release();
        ++m_nNodeIndex;
        const std::lock_guard lock(*m_lists.pDevicesLock);
        m_nState = m_nNodeIndex < m_lists.pDevices->GetSize() ? kAllConnect : kAllSave;
        // The next node waits for the next heartbeat, so one heartbeat waits on one node at most.
        return false;
    }
    case kAllSave:
        Save(*m_lists.pChannels, *m_lists.pChannelsLock, kChannelSection);
        m_nState = kAllEnd;
        return true;
    case kAllEnd:
        Release();
        *m_lists.pChannelsRequest = false;
        m_nState = kIdle;
        return false;
    }
    return false;
}

// Waits, within this call and at most until the deadline, for the node's connection.
bool CAxiaDiscovery::ConnectTo(const std::string& address)
{
    // On failure the socket may still be held; both states that follow a failed connection,
    // kRecordEnd and kNextNode, release it.
    m_pSocket = m_services.GetTcpConnection(address, m_nNodePort);
    if (!m_pSocket)
        return false;
    m_pSocket->m_nLineMode = CMyAsyncSocket::kLineModeAllReplies;
    for (;;)
    {
        m_pSocket->Poll();
        if (m_pSocket->m_nState == CMyAsyncSocket::kStateConnected && m_pSocket->IsConnected())
            return true;
        // A node that refused is given up at once.
        if (!m_pSocket->IsConnected() && !m_pSocket->IsBusy())
            return false;
        if (Now() >= m_nDeadline)
            return false;
        std::this_thread::sleep_for(kRetrySleep);
        RunWaitPump();
    }
}

bool CAxiaDiscovery::Send(const std::string& line)
{
    const uint64_t now = Now();
    // The send gets what is left of the deadline: due at 5000 and now 4700 gives 300 ms. Once the
    // deadline has passed it gets 1 ms, as the unsigned difference would wrap.
    m_pSocket->m_nWaitLimitMs = static_cast<int>(m_nDeadline > now ? m_nDeadline - now : 1);
    return m_pSocket->SendString(line);
}

bool CAxiaDiscovery::WaitWhileBusy()
{
    while (m_pSocket->IsBusy())
    {
        if (Now() >= m_nDeadline)
            return false;
        m_pSocket->Poll();
        std::this_thread::sleep_for(kRetrySleep);
        RunWaitPump();
    }
    return true;
}

CAxiaDiscovery::Collected CAxiaDiscovery::Collect(bool bRecord)
{
    // Lines of an unfinished reply stay in the socket's queue and are looked at again on the next
    // call.
    m_pSocket->Poll();
    std::deque<std::string>& lines = m_pSocket->m_arrReplyLines;
    // A block that opened with BEGIN is complete only with its END.
    const bool bComplete = !lines.empty() && (Cleaned(lines.front()) != "BEGIN" || Cleaned(lines.back()) == "END");
    if (!bComplete)
    {
        if (Now() >= m_nDeadline)
            return kCollectTimedOut;
        std::this_thread::sleep_for(kRetrySleep);
        return kCollectWaits;
    }
    CAxiaList<tagAXIA_CHANNEL_STRUCT>& list = bRecord ? *m_lists.pRecordChannels : *m_lists.pChannels;
    const std::lock_guard lock(bRecord ? *m_lists.pRecordChannelsLock : *m_lists.pChannelsLock);
    // The old record channels stay in the list until a complete reply is there to replace them.
    if (bRecord)
        list.RemoveAll();
    while (!lines.empty())
    {
        const std::string line = Cleaned(std::move(lines.front()));
        lines.pop_front();
        if (line == "BEGIN")
            continue;
        if (line == "END")
            break;
        ParseLine(line, bRecord, list);
    }
    return kCollectDone;
}

void CAxiaDiscovery::ParseLine(const std::string& line, bool bRecord, CAxiaList<tagAXIA_CHANNEL_STRUCT>& list)
{
    const size_t blank = line.find(' ', 1);
    if (line.substr(0, blank) != (bRecord ? "DST" : "SRC") || blank == std::string::npos)
        return;
    const std::string rest = Trimmed(line.substr(blank + 1));
    const size_t indexEnd = rest.find(' ', 1);
    if (indexEnd == std::string::npos)
        return;
    const std::string fields = Trimmed(rest.substr(indexEnd + 1));
    const std::string address = ChannelAddress(GetAxiaAttribute(fields, bRecord ? "ADDR:" : "RTPA:"));
    // A line without a usable address adds no channel; a missing name is accepted and stays empty.
    if (address.empty())
        return;
    auto channel = std::make_unique<tagAXIA_CHANNEL_STRUCT>();
    channel->nChannelNumber = bRecord ? std::atoi(rest.substr(0, indexEnd).c_str()) : SourceChannelNumber(address);
    channel->strTcpipAddress = address;
    channel->strName = GetAxiaAttribute(fields, bRecord ? "NAME:" : "PSNM:");
    list.Add(std::move(channel));
}

// Entries 1 to n, then an entry n + 1 with channel 0 and empty texts that ends the list.
void CAxiaDiscovery::Save(CAxiaList<tagAXIA_CHANNEL_STRUCT>& list, std::mutex& lock, const char* section)
{
    const std::lock_guard guard(lock);
    const int count = list.GetSize();
    // Entries beyond the closing one are not removed: if the list shrinks from five channels to
    // two, entry 3 is blanked while 4 and 5 remain behind it.
    for (int n = 1; n <= count + 1; ++n)
    {
        const tagAXIA_CHANNEL_STRUCT none;
        const tagAXIA_CHANNEL_STRUCT& channel = n <= count ? *list.GetAt(n - 1) : none;
        m_store.PutInt(section, fmt::sprintf("%d Channel Number", n), channel.nChannelNumber);
        m_store.PutString(section, fmt::sprintf("%d TCPIP Address", n), channel.strTcpipAddress);
        m_store.PutString(section, fmt::sprintf("%d Name", n), channel.strName);
    }
}

void CAxiaDiscovery::Release()
{
    // kAllEnd can follow a kNextNode that has already released the socket, so holding none is
    // normal here.
    if (m_pSocket)
        m_services.ReleaseTcpConnection(m_pSocket);
    m_pSocket = nullptr;
}
