// The channel set's two PIP units: opening, input messages, output commands and keep-alive.
#include "stationio/CChannel.h"

#include "core/settings/CIniCache.h"
#include "stationio/CMyAsyncSocket.h"
#include "stationio/IChannelOwner.h"

#include <fmt/printf.h>

#include <cstring>

namespace
{

constexpr int kReplayChunk = 6; // three bytes every step
constexpr uint32_t kSeaLevelBufferSize = 1001;

} // namespace

void CChannel::ConnectPipSocket(int nPip)
{
    tagPIP_DEVICE& pip = m_pips[static_cast<size_t>(nPip)];
    // A socket already held is kept, so OpenPip can run again on a live unit without making a
    // second connection.
    if (pip.pSocket)
        return;
    pip.pSocket = m_owner.GetTcpConnection(pip.strAddress, pip.nTcpPort, pip.bClient);
    if (!pip.pSocket)
    {
        m_owner.ShowMessage(fmt::sprintf("Can't create PIP TCPIP Socket for PIP %s", pip.strPortValue));
        return;
    }
    pip.pSocket->m_bBinary = true;
    // Peers counted up to now are taken as seen; TracePeer reports only those accepted later.
    pip.nPeersSeen = pip.pSocket->m_nPeersAccepted;
}

void CChannel::OpenSeaLevel(tagPIP_DEVICE& pip)
{
    // The device number stays -1 when the library does not load or no device opens, and Poll and
    // SendPipOutput then leave the unit alone. Otherwise the first number from 0 to 255 that opens
    // is used.
    pip.nSeaLevelDevice = -1;
    pip.hSeaLevel = nullptr;
    if (!m_seaLevel.Load())
        return;
    for (int nDevice = 0; nDevice <= 255; ++nDevice)
    {
        void* hDevice = nullptr;
        if (m_seaLevel.OpenDevice(static_cast<uint16_t>(nDevice), &hDevice) == 0)
        {
            pip.nSeaLevelDevice = nDevice;
            pip.hSeaLevel = hDevice;
            return;
        }
    }
}

void CChannel::OpenPip(int nPip)
{
    tagPIP_DEVICE& pip = m_pips[static_cast<size_t>(nPip)];
    if (pip.nPort == 0)
        return;
    // The map must be in place before the data callback is set, since Poll decodes with it.
    if (pip.nKind == tagPIP_DEVICE::kSas)
        ReadSasChannelMap(m_store, nPip + 1, pip);
    if (pip.nConnection == tagPIP_DEVICE::kInternal && pip.nKind == tagPIP_DEVICE::kSeaLevel)
        OpenSeaLevel(pip);
    else if (pip.nConnection == tagPIP_DEVICE::kTcp)
        ConnectPipSocket(nPip);
    else
    {
        if (pip.nPort >= 99)
            pip.pPort->OpenReplay(pip.strTestFile, kReplayChunk);
        else if (pip.pPort->Open(pip.nPort, 9600, kParityNone, kOneStopBit, 8) != 0)
        {
            // Marks the unit as not configured, so another OpenPip call returns at once; the early
            // return also skips the start-up commands below.
            pip.nPort = 0;
            return;
        }
        else
            pip.pPort->Start();
        // Poll runs on the port's worker thread. Bytes that arrive between Start and this call
        // wait in the port's input buffer until the next delivery.
        pip.pPort->SetDataCallback([this, nPip](CComPort&, void*) { Poll(nPip); }, nullptr);
    }
    if (pip.nKind == tagPIP_DEVICE::kBroadcastTools)
        pip.pPort->WriteString("*0SPA");
    else if (pip.nKind == tagPIP_DEVICE::kCustom && !pip.strInitString.empty())
    {
        // A TCP client sends the string whole, zero bytes included; the other path stops at the
        // first zero byte, or sends it all if there is none.
        if (pip.nConnection == tagPIP_DEVICE::kTcp && pip.bClient)
        {
            if (pip.pSocket)
                pip.pSocket->SendBytes(reinterpret_cast<const uint8_t*>(pip.strInitString.data()), pip.strInitString.size());
        }
        else
            pip.pPort->WriteString(pip.strInitString.substr(0, pip.strInitString.find('\0')));
    }
}

bool CChannel::TakeSerialMessage(tagPIP_DEVICE& pip, std::string& message)
{
    // Without an end marker there is nothing to wait for, so the bytes of one read go to
    // TakePipMessage at once. With one, reading goes on until a message is complete or the port is
    // empty; a partial message stays in pip.buffer for the next call.
    const bool bFramed = !pip.strEndMarker.empty();
    for (;;)
    {
        // Messages already complete go first; a read takes only what the buffer has room for
        // and leaves the rest queued at the port.
        if (bFramed && TakePipMessage(pip.buffer, pip.strStartMarker, pip.strEndMarker, message))
            return true;
        // Full without an end marker: its oldest half gives way.
        if (pip.buffer.size() >= tagPIP_DEVICE::kBufferSize)
            pip.buffer.erase(0, pip.buffer.size() - tagPIP_DEVICE::kBufferSize / 2);
        // The trimming above leaves room here. With a full buffer the read could take nothing,
        // count would be 0 and the unit would stay stuck.
        uint8_t block[tagPIP_DEVICE::kBufferSize];
        size_t count = 0;
        pip.pPort->Read(block, tagPIP_DEVICE::kBufferSize - pip.buffer.size(), &count);
        if (count == 0)
            return false;
        pip.buffer.append(reinterpret_cast<const char*>(block), count);
        if (!bFramed)
            return TakePipMessage(pip.buffer, pip.strStartMarker, pip.strEndMarker, message);
    }
}

bool CChannel::TakeSocketMessage(tagPIP_DEVICE& pip, std::string& message)
{
    // A unit whose socket could not be made has nothing to read.
    if (!pip.pSocket || pip.pSocket->m_arrChunks.empty())
        return false;
    const std::vector<uint8_t>& chunk = pip.pSocket->m_arrChunks.front();
    // The two queues run in step, one length for each block, so both are popped together below.
    // The length is held to the block's size.
    const size_t length = std::min<size_t>(chunk.size(), pip.pSocket->m_arrChunkLengths.front());
    message.assign(reinterpret_cast<const char*>(chunk.data()), length);
    pip.pSocket->m_arrChunks.pop_front();
    pip.pSocket->m_arrChunkLengths.pop_front();
    return true;
}

void CChannel::ApplyPipInput(int nPip, int k, bool bState)
{
    if (k < 0 || k >= tagPIP_DEVICE::kChannels)
        return;
    const int nIndex = m_pips[static_cast<size_t>(nPip)].nFirst + k;
    // A state equal to the record is dropped, so a unit that repeats its inputs causes no new
    // notification.
    if ((GetChannelRecord(nIndex).bState != 0) != bState)
        SetInputState(nIndex, bState, true);
}

void CChannel::PollSeaLevel(int nPip)
{
    tagPIP_DEVICE& pip = m_pips[static_cast<size_t>(nPip)];
    uint8_t buffer[kSeaLevelBufferSize] = {};
    uint32_t size = kSeaLevelBufferSize;
    if (m_seaLevel.ReadAllInputs(pip.hSeaLevel, buffer, &size) != 0)
        return;
    size = std::min(size, kSeaLevelBufferSize);
    // A reading equal to the last is skipped. The flag lets the first one through even when it
    // matches the array's starting zeros.
    if (m_bSeaLevelRead && std::memcmp(buffer, m_lastSeaLevelReading.data(), m_lastSeaLevelReading.size()) == 0)
        return;
    std::memcpy(m_lastSeaLevelReading.data(), buffer, m_lastSeaLevelReading.size());
    m_bSeaLevelRead = true;
    // Inputs are packed lowest bit first: k = 10 is bit 2 of byte 1.
    for (uint32_t k = 0; k < size * 8 && k < static_cast<uint32_t>(tagPIP_DEVICE::kChannels); ++k)
        ApplyPipInput(nPip, static_cast<int>(k), ((buffer[k / 8] >> (k % 8)) & 1) != 0);
}

void CChannel::TracePeer(int nPip)
{
    tagPIP_DEVICE& pip = m_pips[static_cast<size_t>(nPip)];
    // Only a listener is traced. Several peers accepted between two calls give one line, with the
    // address the socket holds now.
    if (pip.bClient || !pip.pSocket || pip.pSocket->m_nPeersAccepted == pip.nPeersSeen)
        return;
    pip.nPeersSeen = pip.pSocket->m_nPeersAccepted;
    Trace(fmt::sprintf("CChannel::Poll PIP %d TCPIP peer %s connected\n", nPip + 1, pip.pSocket->m_strPeerAddress));
}

void CChannel::Poll(int nPip)
{
    if (nPip < 0 || nPip >= kPipCount)
        return;
    tagPIP_DEVICE& pip = m_pips[static_cast<size_t>(nPip)];
    if (pip.nConnection == tagPIP_DEVICE::kInternal)
    {
        if (pip.nKind == tagPIP_DEVICE::kSeaLevel && pip.nSeaLevelDevice >= 0)
            PollSeaLevel(nPip);
        return;
    }
    if (pip.nConnection == tagPIP_DEVICE::kTcp)
        TracePeer(nPip);
    const PipInputSink apply = [this, nPip](int k, bool bState) { ApplyPipInput(nPip, k, bState); };
    // One wake-up can bring several messages, so this goes on until no more can be taken.
    for (std::string message;;)
    {
        const bool bFound = pip.nConnection == tagPIP_DEVICE::kTcp ? TakeSocketMessage(pip, message)
                                                                   : TakeSerialMessage(pip, message);
        if (!bFound)
            return;
        switch (pip.nKind)
        {
        case tagPIP_DEVICE::kBroadcastTools: DecodeBroadcastTools(message, apply); break;
        case tagPIP_DEVICE::kSas: DecodeSas(message, pip.sasMap, apply); break;
        case tagPIP_DEVICE::kSrc2:
            // A message DecodeSrc2 turns down ends this round; what follows it waits for the next
            // Poll.
            if (!DecodeSrc2(message, apply))
                return;
            break;
        case tagPIP_DEVICE::kCustom: DecodeCustom(message, pip, apply); break;
        default: break;
        }
    }
}

bool CChannel::PipSocketHasData(int nPip) const
{
    const tagPIP_DEVICE& pip = m_pips.at(static_cast<size_t>(nPip));
    return pip.pSocket && !pip.pSocket->m_arrChunks.empty();
}

bool CChannel::ReadPipSocket(int nPip)
{
    tagPIP_DEVICE& pip = m_pips.at(static_cast<size_t>(nPip));
    if (!pip.pSocket)
        return false;
    pip.pSocket->Poll();
    return PipSocketHasData(nPip);
}

void CChannel::SendPipOutput(int nPip, int k, bool bState)
{
    tagPIP_DEVICE& pip = m_pips[static_cast<size_t>(nPip)];
    if (pip.nKind == tagPIP_DEVICE::kSeaLevel)
    {
        if (pip.nSeaLevelDevice >= 0)
            m_seaLevel.WriteBit(pip.hSeaLevel, static_cast<uint32_t>(k), bState ? 1 : 0);
        return;
    }
    const std::string command = PipOutputCommand(pip, k, bState);
    if (command.empty())
        return;
    if (pip.nKind == tagPIP_DEVICE::kCustom && pip.nConnection == tagPIP_DEVICE::kTcp && pip.bClient)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(command.data());
        if (pip.pSocket && pip.pSocket->SendBytes(bytes, command.size()))
            return;
        // The connection is made again and the command goes over the new one.
        if (pip.pSocket)
            m_owner.ReleaseTcpConnection(pip.pSocket);
        // OpenPip also sends any init string again, ahead of the command. The command is tried
        // once more, not repeatedly.
        OpenPip(nPip);
        if (pip.pSocket)
            pip.pSocket->Send(command);
        return;
    }
    pip.pPort->WriteString(command);
}

void CChannel::CheckPipSockets()
{
    const uint64_t now = Tick();
    for (int nPip = 0; nPip < kPipCount; ++nPip)
    {
        tagPIP_DEVICE& pip = m_pips[static_cast<size_t>(nPip)];
        // Due only once the interval has fully passed: with the last ping at 1000 and an interval
        // of 500, a check at 1500 skips and one at 1501 sends.
        if (pip.nKind != tagPIP_DEVICE::kCustom || pip.strPingString.empty() ||
            pip.nLastPingTick + pip.nPingIntervalMs >= now)
            continue;
        // A listener without a peer has not failed: made again, it would lose the connections
        // waiting to be taken.
        if (pip.pSocket && !pip.bClient && !pip.pSocket->IsConnected())
            continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(pip.strPingString.data());
        // The ping is also the test of the link: a failed send drops the connection and opens it
        // again.
        if (pip.pSocket && !pip.pSocket->SendBytes(bytes, pip.strPingString.size()))
        {
            m_owner.ReleaseTcpConnection(pip.pSocket);
            OpenPip(nPip);
        }
        // Set after a failure too, so a dead unit is tried once per interval. A listener passed
        // over above keeps its old tick and is pinged on the first check after a peer connects.
        pip.nLastPingTick = now;
    }
}

bool CChannel::UsesComPort(int nPort) const
{
    const int nComNumber = ComNumberFromPort(nPort);
    if (m_zir.UsesComPort(nComNumber))
        return true;
    for (const tagPIP_DEVICE& pip : m_pips)
        if (pip.nConnection == tagPIP_DEVICE::kSerial && pip.pPort && pip.pPort->IsOpen() &&
            pip.pPort->GetPortNumber() == nComNumber)
            return true;
    return false;
}

bool CChannel::WriteToPipPort(int nPort, const std::string& text)
{
    const int nComNumber = ComNumberFromPort(nPort);
    for (tagPIP_DEVICE& pip : m_pips)
        if (pip.nConnection == tagPIP_DEVICE::kSerial && pip.pPort->IsOpen() && pip.pPort->GetPortNumber() == nComNumber)
        {
            pip.pPort->WriteString(text);
            // True means that a port matched, whatever the write returned.
            return true;
        }
    return false;
}
