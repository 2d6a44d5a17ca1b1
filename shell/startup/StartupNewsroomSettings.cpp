// Start-up settings of the newsroom link: the provider, the MOS link over TCP with its four
// connections, and the TCP command relay.
#include "shell/app/CQVApp.h"

#include "shell/startup/StartupKeys.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "shell/startup/UserSettingsSteps.h"
#include "newsroomlink/CMosLink.h"
#include "stationio/CMyAsyncSocket.h"

#include <algorithm>
#include <limits>

namespace
{

// This is the name of an ini section, written with a space. The provider value named in
// kProviderComment is spelled with an underscore, so the two are not interchangeable.
constexpr const char* kRossMos = "ROSS MOS";
constexpr const char* kProviderComment = "Possible values are: None, NewsMaker, Rundown Creator, ROSS_MOS";

// Notes rather than comments, so the list of possible values in the user's file is overwritten at
// each start and follows any change to kProviderComment.
const STARTUP_KEY kProviderNotes[] = {
    {"MOS", "Enable Comment1", StartupNote{"This key is not used any more. To disable MOS, set Provider=None."}},
    {"MOS", "Provider Comment1", StartupNote{kProviderComment}},
    {"MOS", "Ingest MOS Provider Comment1", StartupNote{kProviderComment}},
};

const STARTUP_KEY kIngestMosKeys[] = {
    {"MOS", "QV sends ingest MOS messages before ingesting", StartupFlag{&SS::m_bSendIngestMosBeforeIngesting, false}},
    {"MOS", "Ingest Sends MOS messages via QV", StartupFlag{&SS::m_bIngestSendsMosViaQV, false}},
};

// Two rows fill their fields in the file's units: the ack timeout arrives in seconds although its
// field is named for milliseconds, and the buffer size in megabytes. ReadMosLink converts both
// straight after reading the table, so a new row with a unit of its own needs a step there too.
const STARTUP_KEY kMosLinkKeys[] = {
    {kRossMos, "Message ID", StartupInt{&SS::m_nMosMessageId, 1}},
    {kRossMos, "MOS ID", StartupText{&SS::m_strMosId, "QUILLATON"}},
    {kRossMos, "NCS ID", StartupText{&SS::m_strNcsId, "INCEPTION"}},
    {kRossMos, "NCS TCPIP Address Comment", StartupNote{"This is the TCPIP address of the NCS PC."}},
    {kRossMos, "NCS TCPIP Address", StartupText{&SS::m_strNcsAddress, "127.0.0.1"}},
    {kRossMos, "This PC TCPIP Address Comment", StartupNote{"This is the TCPIP address of this PC."}},
    {kRossMos, "This PC TCPIP Address", StartupText{&SS::m_strThisPcAddress, "127.0.0.1"}},
    {kRossMos, "MOS 10540 Port number Comment", StartupNote{"Default is 10540"}},
    {kRossMos, "MOS 10540 Port number", StartupInt{&SS::m_nMosPort, 10540}},
    {kRossMos, "MOS 10541 Port number Comment", StartupNote{"Default is 10541"}},
    {kRossMos, "MOS 10541 Port number", StartupInt{&SS::m_nNcsPort, 10541}},
    {kRossMos, "Command Ack Timeout In Seconds Comment",
     StartupNote{"The time we wait for an ACK reply before assuming a communication failure."}},
    {kRossMos, "Command Ack Timeout In Seconds", StartupInt{&SS::m_nMosAckTimeoutMs, 10}},
    {kRossMos, "Mos Revision", StartupText{&SS::m_strMosRevision, "2.8.4"}},
    {kRossMos, "MOS Socket Buffer Size In MB Comment",
     StartupNote{"The size of the MOS socket data buffers. Range 1-10. Default=2."}},
    {kRossMos, "MOS Socket Buffer Size In MB", StartupInt{&SS::m_nMosSocketBufferSize, 2}},
};

// The buffer size arrives in megabytes and ReadNewsroomSettings converts it afterwards. The port
// and the addresses are stored as read.
const STARTUP_KEY kRelayKeys[] = {
    {"TCPIP Command", "Enable Comment",
     StartupComment{"This determines whether or not the TCPIP Command interface is enabled."}},
    {"TCPIP Command", "Enable", StartupFlag{&SS::m_bTcpCommandEnable, false}},
    {"TCPIP Command", "Server PC TCPIP Address Comment",
     StartupNote{"This is the TCPIP address of the server PC. Usually this is this PC"}},
    {"TCPIP Command", "Server PC TCPIP Address", StartupText{&SS::m_strTcpCommandAddress, "127.0.0.1"}},
    {"TCPIP Command", "Port number Comment", StartupNote{"Default is 60500"}},
    {"TCPIP Command", "Port number", StartupInt{&SS::m_nTcpCommandPort, 60500}},
    {"TCPIP Command", "Buffer Size In MB Comment",
     StartupNote{"The size of the socket data buffers. Range 1-10. Default=1."}},
    {"TCPIP Command", "Buffer Size In MB", StartupInt{&SS::m_nTcpCommandBufferSize, 1}},
    // The interface takes messages for the newsroom system from anyone who reaches it, so it
    // stays on this PC unless a station opens it to named PCs.
    {"TCPIP Command", "Listen TCPIP Address Comment",
     StartupNote{"The address the interface listens on. 127.0.0.1 = this PC only, 0 = every network."}},
    {"TCPIP Command", "Listen TCPIP Address", StartupText{&SS::m_strTcpCommandListenAddress, "127.0.0.1"}},
    {"TCPIP Command", "Allowed Client TCPIP Addresses Comment",
     StartupNote{"The PCs that may connect, separated by commas. Empty = any PC that reaches the address above."}},
    {"TCPIP Command", "Allowed Client TCPIP Addresses",
     StartupText{&SS::m_strTcpCommandAllowedPeers, "127.0.0.1"}},
};

// Megabytes 1 to 10, in bytes.
int32_t BufferBytes(int32_t megabytes)
{
    // Limiting before multiplying keeps the product within 32 bits. A megabyte is 1000000 bytes
    // here: 0 gives 1000000, 2 gives 2000000 and 25 gives 10000000. Only the value in memory is
    // limited; the key keeps what the user wrote.
    return std::clamp(megabytes, 1, 10) * 1000000;
}

void ReadMosLink(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // Enable is read without creating it, and the hint is written only where an old file still has
    // it set to true.
    if (store.GetBool(kRossMos, "Enable", false, false))
        store.PutString(kRossMos, "Enable Comment", "This key is not used anymore. Please set [MOS] Provider instead");
    store.PutString(kRossMos, "Frequency Of MOS Heartbeat In Seconds Comment",
                    "0 = We do not send out hearbeat messages unless the NCS sends 1 to us.");
    // A period of 0 or below sends no timed heartbeats.
    const int64_t heartbeatSeconds = store.GetInt(kRossMos, "Frequency Of MOS Heartbeat In Seconds", 0, true);
    // Worked out in 64 bits, so that a large number of seconds does not overflow when multiplied:
    // 30 gives 30000, and -5 gives 0.
    app.m_nMosHeartbeatMs = std::max<int64_t>(heartbeatSeconds, 0) * 1000;
    // Without a period the next time is the largest 64-bit value, which the tick count does not
    // reach in practice. With one, it is the present tick and not one period ahead.
    app.m_nNextMosHeartbeat = app.m_nMosHeartbeatMs == 0 ? std::numeric_limits<int64_t>::max()
                                                          : static_cast<int64_t>(app.m_clock.Tick());
    ReadStartupKeys(store, app, kMosLinkKeys);
    // Seconds to milliseconds, so the default 10 becomes 10000. The table read just before stores
    // seconds again on every call, so the factor does not build up.
    app.m_nMosAckTimeoutMs *= 1000;
    app.m_nMosSocketBufferSize = BufferBytes(app.m_nMosSocketBufferSize);
    app.m_mosSettingsTime = app.m_clock.Now();
    // Set last, because OpenMosConnectionsWhenNeeded takes this flag to mean that addresses, ports
    // and the converted buffer size are all in place.
    app.m_bMosLinkSettingsRead = true;
}

// Makes a socket without connecting it or listening. The message callback holds a reference to
// app, so app must outlive the socket; it looks up the hook at each call, so a hook installed
// later is still used and an unset one drops the message. The buffer size must already be in
// bytes.
std::unique_ptr<CMyAsyncSocket> MosSocket(CQVApp& app, const char* label)
{
    return MakeMosSocket(
        label, app.m_nMosSocketBufferSize,
        [&app](const std::string& text, const std::string& caption) {
            if (app.m_uiHooks.MessageBoxCaptioned)
                app.m_uiHooks.MessageBoxCaptioned(text, caption);
        },
        app.m_socketLog);
}

// A listener that takes commands from the newsroom system's address alone.
std::unique_ptr<CMyAsyncSocket> MosListener(CQVApp& app, const char* label, int port)
{
    std::unique_ptr<CMyAsyncSocket> socket = MosSocket(app, label);
    // Filled in before Open, so that the list is in place by the time the socket starts to listen.
    socket->m_arrAllowedPeers = {app.m_strNcsAddress};
    socket->Open(app.m_strThisPcAddress, port);
    return socket;
}

} // namespace

// The program talks to the newsroom system over two ports, each both ways: it connects to the
// system's address and listens on its own.
void OpenMosConnectionsWhenNeeded(CQVApp& app)
{
    // Both conditions can become true at different moments, so this may be called repeatedly; it
    // returns without effect until the provider matches and the link settings are read.
    if (app.m_nMosProvider != kMosProviderRossMos || !app.m_bMosLinkSettingsRead)
        return;
    // One existing socket is enough to leave all four alone. A further call therefore does not
    // replace live connections, and also does not pick up changed addresses or ports while any of
    // them exists.
    if (app.m_pMosOutgoing || app.m_pMosIncoming || app.m_pNcsOutgoing || app.m_pNcsIncoming)
        return;
    // The numbers in the labels are fixed text; the ports actually used are m_nMosPort and
    // m_nNcsPort from the settings.
    app.m_pMosOutgoing = MosSocket(app, "MOS port 540 Outgoing:");
    app.m_pMosOutgoing->Connect(app.m_strNcsAddress, app.m_nMosPort);
    app.m_pMosIncoming = MosListener(app, "MOS port 540 Incoming:", app.m_nMosPort);
    app.m_pNcsOutgoing = MosSocket(app, "NCS port 541 Outgoing:");
    app.m_pNcsOutgoing->Connect(app.m_strNcsAddress, app.m_nNcsPort);
    app.m_pNcsIncoming = MosListener(app, "NCS port 541 Incoming:", app.m_nNcsPort);
}

void ReadNewsroomSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kProviderNotes);
    // The provider and its service's keys, as the per-user loader reads them.
    ReadNewsroomProvider(app);
    // Read after the service's own key, so this one decides.
    app.m_bNewsMakerIngestToPlaceHolder = store.GetBool("MOS", "Ingest To Place Holder", true, true);
    ReadStartupKeys(store, app, kIngestMosKeys);

    // Runs for every provider, so the link's keys appear in the user's file even when it is not in
    // use. It must come before the connections are opened, and so must the provider read above,
    // since both are tested there.
    ReadMosLink(app);
    OpenMosConnectionsWhenNeeded(app);

    ReadStartupKeys(store, app, kRelayKeys);
    app.m_nTcpCommandBufferSize = BufferBytes(app.m_nTcpCommandBufferSize);
}
