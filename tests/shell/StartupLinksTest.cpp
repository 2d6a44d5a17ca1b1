/*
 * Starts the program from written settings and checks the outside links that the startup opens: a
 * serial port, newsroom sockets, a mail server, audio-over-IP lists and helper programs. Each
 * fixture test writes the user and system ini texts, calls Start() and then looks at the app's
 * members, at what the far end received and at what was written back to the ini file. The far ends
 * are local peers, which must be running before Start() because their ports or paths go into the
 * settings. The parser of the port text is also tested alone.
 */
#include "StartupSettingsFixture.h"

#include "shell/startup/StartupSettingsSteps.h"
#include "core/TextEncodings.h"
#include "peers/SmtpServerPeer.h"
#include "peers/SocatPair.h"
#include "peers/TcpPeer.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/SocketPolling.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace
{

// One text and the fields it must leave behind. The fields are compared for refused texts too,
// since a failed parse has a defined result as well.
struct PORT_CASE
{
    const char* text;
    bool bValid;
    REMOTE_CONTROL_PORT port;
};

TEST(RemoteControlPort, TheTextIsCutIntoPortSpeedParityBitsAndStopBits)
{
    // Parity n, o, e, m, s gives 0 to 4 in either case, and an unknown letter counts as none. Stop
    // bits "1", "5" and "2" give 0, 1 and 2. So "3,19200,E,7,2" becomes port 3, speed 19200,
    // parity 2, 7 bits, stop code 2. The refused "3,19200" keeps its port number but not its
    // speed.
    const PORT_CASE cases[] = {
        {"3,19200,E,7,2", true, {3, 19200, 2, 7, 2}},
        {"1,9600,n,8,1", true, {1, 9600, 0, 8, 0}},
        {"2,4800,o,6,5", true, {2, 4800, 1, 8, 1}},   // 6 bits become 8; "5" is one and a half
        {"4,1200,m,7,1.5", true, {4, 1200, 3, 7, 0}}, // only exactly "5" is one and a half
        {"5,300,S,8,", true, {5, 300, 4, 8, 0}},
        {"6,2400,x,8,2", true, {6, 2400, 0, 8, 2}},
        {"9600", false, {0, 0, 0, 8, 0}},
        {",9600,n,8,1", false, {0, 0, 0, 8, 0}},
        {"3,19200", false, {3, 0, 0, 8, 0}},
    };
    for (const PORT_CASE& c : cases)
    {
        // New in each round, so values of an earlier case cannot hide a field that the parser left
        // alone.
        REMOTE_CONTROL_PORT port;
        EXPECT_EQ(ParseRemoteControlPort(c.text, port), c.bValid) << c.text;
        EXPECT_EQ(port.nPort, c.port.nPort) << c.text;
        EXPECT_EQ(port.nBaud, c.port.nBaud) << c.text;
        EXPECT_EQ(port.nParity, c.port.nParity) << c.text;
        EXPECT_EQ(port.nDataBits, c.port.nDataBits) << c.text;
        EXPECT_EQ(port.nStopBits, c.port.nStopBits) << c.text;
    }
}

TEST_F(StartupSettingsTest, TheRemoteControlPortOpensTheMappedSerialPort)
{
    SocatPair pair(home.Path("serial"));
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the serial port tests";
    // COM3 stands for one end of the socat pair, and the test plays the remote control at the
    // other end.
    const std::string system = "[COM Port Map]\nCOM3=" + pair.Port() + "\n";
    WriteFiles("[Remote Control]\nEnable=Yes\nPort=3,19200,E,7,2\n", system);
    CQVApp& app = Start();

    EXPECT_TRUE(app.m_bRemoteControlEnable);
    EXPECT_EQ(OnDisk(UserIni(), "Remote Control", "Ini Error"), "No Error.");
    CComPort& port = app.m_comPorts.GetPort(3);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.GetState(), CComPort::kStateRunning);
    COM_LINE_SETTINGS line;
    // Asks the open port for its settings, so the values show that the text was applied to the
    // device and not merely parsed.
    ASSERT_TRUE(port.GetLineSettings(line));
    EXPECT_EQ(line.nBaud, 19200);
    EXPECT_EQ(line.nParity, kParityEven);
    EXPECT_EQ(line.nDataBits, 7);
    EXPECT_EQ(line.nStopBits, kTwoStopBits);

    // What the far end sends is waiting in the port's queue.
    std::ofstream(pair.Peer(), std::ios::binary) << "1*5678#\r\n" << std::flush;
    std::string got;
    // The nine bytes may arrive in pieces, so reading goes on until all are there. A wait of five
    // seconds without data ends the loop, and the comparison below then fails instead of the test
    // hanging.
    while (got.size() < 9 && port.GetDataEvent().Wait(std::chrono::seconds(5)))
    {
        uint8_t block[64];
        size_t n = 0;
        port.Read(block, sizeof block, &n);
        got.append(reinterpret_cast<char*>(block), n);
    }
    EXPECT_EQ(got, "1*5678#\r\n");
}

TEST_F(StartupSettingsTest, ABadRemoteControlPortIsReportedAndLeftClosed)
{
    SocatPair pair(home.Path("serial"));
    ASSERT_TRUE(pair.IsRunning());
    // COM3 is mapped to a working device, so a closed port can only come from the refused text
    // "9600", which has no commas.
    WriteFiles("[Remote Control]\nEnable=Yes\nPort=9600\n", "[COM Port Map]\nCOM3=" + pair.Port() + "\n");
    CQVApp& app = Start();
    EXPECT_FALSE(app.m_bRemoteControlEnable);
    EXPECT_EQ(OnDisk(UserIni(), "Remote Control", "Ini Error"), "Invalid Port Format.");
    // The bad port switches remote control off in memory only; the file keeps the setting, so
    // correcting the port text is enough for the next start.
    EXPECT_EQ(OnDisk(UserIni(), "Remote Control", "Enable"), "Yes") << "the user's switch is kept";
    for (int n = 0; n <= CComPortPool::kMaxComNumber; ++n)
        EXPECT_FALSE(app.m_comPorts.GetPort(n).IsOpen()) << "COM" << n;
}

TEST_F(StartupSettingsTest, TheMosProviderMakesFourFramedConnections)
{
    // The newsroom system on 127.0.0.1; this computer on 127.0.0.2, so both may use the ports.
    const TcpPeer mosPort = TcpPeer::Listen("127.0.0.1");
    // Listening first yields the two port numbers that go into the settings; the program then
    // listens on the same numbers at its own address.
    const TcpPeer ncsPort = TcpPeer::Listen("127.0.0.1");
    WriteFiles(fmt::format("[MOS]\nProvider=ross_mos\n[ROSS MOS]\nNCS TCPIP Address=127.0.0.1\n"
                           "This PC TCPIP Address=127.0.0.2\nMOS 10540 Port number={}\nMOS 10541 Port number={}\n"
                           "MOS Socket Buffer Size In MB=3\n",
                           mosPort.Port(), ncsPort.Port()),
               "");
    CQVApp& app = Start();

    struct EXPECTED
    {
        CMyAsyncSocket* socket;
        const char* label;
    };
    // The labels name ports 540 and 541 whatever numbers the settings give, so they stay the same
    // although the test's ports vary.
    const EXPECTED sockets[] = {
        {app.m_pMosOutgoing.get(), "MOS port 540 Outgoing:"},
        {app.m_pMosIncoming.get(), "MOS port 540 Incoming:"},
        {app.m_pNcsOutgoing.get(), "NCS port 541 Outgoing:"},
        {app.m_pNcsIncoming.get(), "NCS port 541 Incoming:"},
    };
    for (const EXPECTED& expected : sockets)
    {
        // Must be an ASSERT: the lines below use the pointer, as does the polling later.
        ASSERT_NE(expected.socket, nullptr) << expected.label;
        EXPECT_EQ(expected.socket->m_strLogLabel, expected.label);
        EXPECT_EQ(expected.socket->m_strStartMarker, "<mos>");
        EXPECT_EQ(expected.socket->m_strEndMarker, "</mos>");
        EXPECT_TRUE(expected.socket->m_bUtf16);
        // A megabyte counts as 1,000,000 bytes here: 3 gives 3,000,000, not 3,145,728.
        EXPECT_EQ(expected.socket->m_nBufferSize, 3000000) << expected.label;
    }
    EXPECT_EQ(app.m_pMosOutgoing->m_strHost, "127.0.0.1");
    EXPECT_EQ(app.m_pNcsOutgoing->m_nPort, ncsPort.Port());
    EXPECT_EQ(app.m_pMosIncoming->m_strListenAddress, "127.0.0.2");
    EXPECT_EQ(app.m_pNcsIncoming->m_nListenPort, ncsPort.Port());

    // The outgoing pair reach the newsroom system; the incoming pair take its messages.
    std::vector<CMyAsyncSocket*> all;
    for (const EXPECTED& expected : sockets)
        all.push_back(expected.socket);
    TcpPeer fromMos = mosPort.Accept();
    TcpPeer fromNcs = ncsPort.Accept();
    EXPECT_TRUE(fromMos.IsValid() && fromNcs.IsValid());
    // The peers accepting is not enough; the program's own sockets must also have noticed the
    // connection, which is why they are polled until both report it.
    EXPECT_TRUE(PollUntil(all, [&] {
        return app.m_pMosOutgoing->m_nState == CMyAsyncSocket::kStateConnected &&
               app.m_pNcsOutgoing->m_nState == CMyAsyncSocket::kStateConnected;
    }));
    TcpPeer toMos = TcpPeer::ConnectTo(mosPort.Port(), "127.0.0.2");
    toMos.Write(Utf16("<mos><mosID>QUILLATON</mosID><heartbeat/></mos>"));
    ASSERT_TRUE(PollUntil(all, [&] { return !app.m_pMosIncoming->m_arrCommandLines.empty(); }));
    // The message is sent as UTF-16 and queued as plain text, with its start and end markers still
    // around it.
    EXPECT_EQ(app.m_pMosIncoming->m_arrCommandLines.front(), "<mos><mosID>QUILLATON</mosID><heartbeat/></mos>");
}

TEST_F(StartupSettingsTest, TheStartupMailReachesTheServer)
{
    SmtpServerPeer server(home.Path("smtp"));
    ASSERT_TRUE(server.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    // No login: the server on loopback offers no TLS, which a login would need.
    WriteFiles(fmt::format("[Velmarin]\nSMTP Server=127.0.0.1:{}\nEmail From=qv@station.test\nUser ID=\n"
                           "Send Startup Via Druvette=Yes\nStartup Email To=ops@station.test\n",
                           server.Port()),
               "");
    // The clock is fixed before the startup steps run, so the subject can be compared exactly:
    // March 5 at 7:09 becomes "3/5/2024 07:09", with month and day unpadded and the hour padded.
    const CQVApp& app = Start([](CQVApp& a) { a.m_clock.Now = [] { return CTime(2024, 3, 5, 7, 9, 0); }; });
    EXPECT_TRUE(app.m_bMailEngineReady);
    const std::string mail = server.Mail();
    EXPECT_NE(mail.find("MAIL FROM: qv@station.test\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("RCPT TO: ops@station.test\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Subject: QV32 is starting up 3/5/2024 07:09\r\n"), std::string::npos) << mail;
    // The empty line ends the mail's headers, so this finds the text in the body, where it repeats
    // the subject.
    EXPECT_NE(mail.find("\r\n\r\nQV32 is starting up 3/5/2024 07:09\r\n"), std::string::npos) << mail;
    // The second search begins one character after the first hit, so it fails exactly when there
    // is no further recipient line.
    EXPECT_EQ(mail.find("RCPT TO", mail.find("RCPT TO") + 1), std::string::npos) << "exactly one message";

    WriteFiles(fmt::format("[Velmarin]\nSMTP Server=127.0.0.1:{}\nSend Startup Via Druvette=No\n", server.Port()), "");
    Start();
    // The server's whole record is compared with the earlier one, so even a message to another
    // recipient would be noticed.
    EXPECT_EQ(server.Mail(), mail) << "nothing more without the switch";
}

TEST_F(StartupSettingsTest, AudioOverIpListsComeFromTheirSections)
{
    // Entries are numbered from 1 and read until one is missing or has the address 0.0.0.0. The
    // blanks around the first address must not become part of it.
    WriteFiles("[Axia TCPIP Addresses]\n1= 192.168.1.20 \n1 Password=s3cret\n2=192.168.1.21\n"
               "[Axia Channel Info]\n1 Channel Number=261\n1 TCPIP Address=239.192.1.5\n1 Name=Studio A\n"
               "2 Channel Number=262\n2 TCPIP Address=0.0.0.0\n2 Name=Gone\n3 Channel Number=263\n"
               "3 TCPIP Address=239.192.1.7\n"
               "[Axia Record Channel Info]\n1 Channel Number=4\n1 TCPIP Address= 239.192.9.1\n1 Name=\n",
               "");
    CQVApp& app = Start();
    ASSERT_EQ(app.m_axiaDevices.GetSize(), 2);
    EXPECT_EQ(app.m_axiaDevices.GetAt(0)->strAddress, "192.168.1.20");
    EXPECT_EQ(app.m_axiaDevices.GetAt(0)->strPassword, "s3cret");
    EXPECT_EQ(app.m_axiaDevices.GetAt(1)->strPassword, "");
    // The first missing entry, number 3, is written to the file as a blank form for the user to
    // fill in. Reading stops there, so number 4 is not created.
    EXPECT_EQ(OnDisk(UserIni(), "Axia TCPIP Addresses", "3"), "0.0.0.0");
    EXPECT_EQ(OnDisk(UserIni(), "Axia TCPIP Addresses", "3 Password"), "");
    EXPECT_EQ(OnDisk(UserIni(), "Axia TCPIP Addresses", "4"), "<missing>");

    ASSERT_EQ(app.m_axiaChannels.GetSize(), 1) << "an address of 0.0.0.0 ends the list";
    EXPECT_EQ(app.m_axiaChannels.GetAt(0)->nChannelNumber, 261);
    EXPECT_EQ(app.m_axiaChannels.GetAt(0)->strName, "Studio A");
    ASSERT_EQ(app.m_axiaRecordChannels.GetSize(), 1);
    EXPECT_EQ(app.m_axiaRecordChannels.GetAt(0)->strTcpipAddress, "239.192.9.1");
    EXPECT_EQ(OnDisk(UserIni(), "Axia Record Channel Info", "2 Channel Number"), "0");
}

TEST_F(StartupSettingsTest, TheIngestEnginesProgramsStartFromTheirSpawnStrings)
{
    // A stand-in program in a folder whose name has a blank, as the engine's programs have.
    const std::filesystem::path folder = home.Path("Marex vCard");
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "vCard.exe";
    const std::filesystem::path marker = home.Path("started");
    // The script leaves a file behind as its only trace, which lets the test see a start without
    // knowing the process.
    std::ofstream(program) << "#!/bin/sh\necho started > '" << marker.string() << "'\n";
    ::chmod(program.c_str(), 0755);

    // The spawn string has blanks at both ends that are trimmed, and one inside the folder name
    // that must survive; cutting the path there would start nothing.
    const std::string settings = "[Marex]\nMarex Enable=Yes\nMarex Spawn Marex Apps=Yes\nMarex vCard Spawn String= " +
                                 program.string() + " \n[Automation]\nVideo Recording Mode=Marex\n";
    WriteFiles(settings, "");
    const CQVApp& app = Start();
    EXPECT_TRUE(app.m_bMarexEnable);
    EXPECT_EQ(app.m_nVideoRecordingMode, kVideoRecordingMarex);
    EXPECT_EQ(app.m_strMarexVCardSpawn, program.string());
    // The program runs as a process of its own, so its marker may appear after Start() returns.
    // The wait ends as soon as it does, or after 500 steps of 10 ms, five seconds.
    for (int wait = 0; wait < 500 && !std::filesystem::exists(marker); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));

    // Removes the first run's trace, so a marker found later could only come from a second start.
    std::filesystem::remove(marker);
    WriteFiles("[Marex]\nMarex Enable=Yes\nMarex Spawn Marex Apps=Yes\nMarex vCard Spawn String=" + program.string() +
                   "\n[Automation]\nVideo Recording Mode=None\n",
               "");
    // The switch in the file still says Yes, but a recording mode other than Marex overrules it.
    EXPECT_FALSE(Start().m_bMarexEnable);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "nothing starts while recording is not Marex";
}

} // namespace
