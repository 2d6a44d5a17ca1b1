#include "AppTestSupport.h"

#include "audio/MetadataTestFiles.h"
#include "audio/PlayTestRig.h"
#include "peers/SocatPair.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/StationChannels.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "stationio/CChannel.h"
#include "stationio/CComPort.h"
#include "stationio/ui/CRdsStatusDlg.h"
#include "support/UdpReceiver.h"
#include "program/ShellWiring.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace
{

constexpr int kEncoderCom = 4;

// What has arrived at fd up to and including the first occurrence of end; what came so far when
// end does not come within the bound. Between reads the event loop runs, so that a pending timer
// of the program can fire.
std::string ReceiveThrough(int fd, const std::string& end)
{
    std::string got;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.find(end) == std::string::npos && std::chrono::steady_clock::now() < giveUp)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 10) <= 0)
            continue;
        char block[256];
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0)
            got.append(block, static_cast<size_t>(n));
    }
    return got;
}

// The application with its encoder's serial cable on COM4 (a socat pair whose far end the test
// reads), a user whose folder holds the confirmation logs, and the trace log on.
class NowPlayingAppTest : public ::testing::Test
{
protected:
    NowPlayingAppTest() : cable(home.Path("serial")), test(home.Path())
    {
        CQVApp& a = app();
        a.m_iniCache.m_strDefaultFile = home.Path("User.ini");
        a.m_clock.Now = [] { return CTime(2019, 5, 6, 14, 5, 9); };
        a.m_clock.Tick = [] { return uint64_t{100000}; };
        a.m_strUserName = "jane";
        home.MakeFolder("USERS/jane/Confirm");
        const std::string userFolder = home.Path("USERS/jane/");
        userFolder.copy(a.m_stationConfig.szUserFolder, sizeof a.m_stationConfig.szUserFolder - 1);
        home.MakeFolder("Logs");
        a.m_strLogsPath = home.Path("Logs/");
        a.m_bAppTraceLog = true;
        a.m_lastTraceHour.fill(-1);
        a.m_comPorts.SetDevicePathMap(
            [this](int comNumber) { return comNumber == kEncoderCom ? cable.Port() : home.Path("no-such-device"); });
        CPersisIniMDIChildWnd::SetIniCache(&a.m_iniCache);
        Put("RDS", "Master Enable", "Yes");
        header.Description = "Song";
        header.Artist = "Band";
        header.Category = "MUS";
        header.LengthSeconds = 3725;
        header.LengthInMS = 3725000;
    }
    ~NowPlayingAppTest() override
    {
        if (peer >= 0)
            ::close(peer);
        app().m_pMainWnd = nullptr;
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
    }

    CQVApp& app() { return *test.app; }
    void Put(const std::string& section, const std::string& key, const std::string& value)
    {
        app().m_iniCache.PutString(section, key, value);
    }
    // The far end of the encoder's cable.
    int Peer()
    {
        if (peer < 0)
            peer = ::open(cable.Peer().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return peer;
    }
    void Play(int nDeck, const CAudioFileHeader* pHeader)
    {
        app().WriteNowPlaying(nDeck, "C:\\Audio\\ID 101.wav", pHeader, "", "", "", "");
        // The append is the writer's, the outputs follow it on this thread.
        app().FinishNowPlaying();
    }
    std::string ConfirmLog(int nDeck) const
    {
        return home.Path("USERS/jane/Confirm/") + std::to_string(nDeck) + "_5_6_2019_Playlist_ply.LOG";
    }
    std::unique_ptr<CMainFrame> CreateFrame()
    {
        auto frame = std::make_unique<CMainFrame>(app(), [](int, int) {});
        EXPECT_TRUE(frame->OnCreate());
        frame->show();
        app().m_pMainWnd = frame.get();
        return frame;
    }

    TestHome home;
    SocatPair cable;
    TestApp test;
    CAudioFileHeader header;
    int peer = -1;
};

TEST_F(NowPlayingAppTest, HandPlayedItemsUseDeckOneOnlyWhenTheNonAutomationLogIsOn)
{
    Put("Confirmation Log", "1", "Old");
    app().m_bNonAutomationConfirmLog = false;
    Play(0, &header);
    EXPECT_TRUE(std::filesystem::is_empty(home.Path("USERS/jane/Confirm"))) << "deck 0 writes nothing";

    app().m_bNonAutomationConfirmLog = true;
    Play(0, &header);
    const std::string log = TestHome::Read(ConfirmLog(1));
    EXPECT_NE(log.find(" ID 101"), std::string::npos) << log;
    EXPECT_NE(log.find("Song"), std::string::npos) << log;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path("USERS/jane/Confirm")), {}), 1);
}

TEST_F(NowPlayingAppTest, ALogThatCannotBeWrittenIsToldInTheTraceLog)
{
    Put("Confirmation Log", "2", "Old");
    std::filesystem::remove_all(home.Path("USERS/jane/Confirm"));
    Play(2, &header);
    const std::string trace = TestHome::Read(home.Path("Logs/App_2019_5_6.log"));
    EXPECT_NE(trace.find("Confirmation log not written: " + ConfirmLog(2)), std::string::npos) << trace;
}

TEST_F(NowPlayingAppTest, AnItemAtMidnightIsLoggedUnderTheDayOfItsOwnTime)
{
    Put("Confirmation Log", "1", "Old");
    // The first reading is the item's time; any later one is already the next day.
    int readings = 0;
    app().m_clock.Now = [&readings] {
        return readings++ == 0 ? CTime(2019, 5, 6, 23, 59, 59) : CTime(2019, 5, 7, 0, 0, 0);
    };
    Play(1, &header);
    EXPECT_TRUE(std::filesystem::exists(ConfirmLog(1)));
    EXPECT_FALSE(std::filesystem::exists(home.Path("USERS/jane/Confirm/1_5_7_2019_Playlist_ply.LOG")));
    EXPECT_NE(TestHome::Read(ConfirmLog(1)).find("23:59:59"), std::string::npos);
}

TEST_F(NowPlayingAppTest, InovonicsSendsItsTextLineOnlyWhenTheGapsEventComes)
{
    ASSERT_TRUE(cable.IsRunning()) << "socat is needed for the serial port tests";
    ASSERT_GE(Peer(), 0);
    Put("RDS", "Format2", "INOVONICS");
    Put("RDS", "Enable2", "Yes");
    Put("RDS", "Port2", "4,19200");

    Play(2, &header);
    // The second line waits for its single-shot timer: a marker written before the event loop
    // runs again comes right after the first line.
    ASSERT_TRUE(app().SendToSharedComPort("|", kEncoderCom, 19200, 0, 0, 8));
    EXPECT_EQ(ReceiveAtLeast(Peer(), 18), "DPS=Song - Band\r\n|");
    EXPECT_EQ(ReceiveThrough(Peer(), "\r\n"), "TEXT=Song - Band\r\n");

    COM_LINE_SETTINGS line;
    ASSERT_TRUE(app().m_comPorts.GetPort(kEncoderCom).GetLineSettings(line));
    EXPECT_EQ(line.nBaud, 19200) << "the deck opened the pool's port with its own baud rate";
    EXPECT_TRUE(app().m_encoderKeepAlives.empty()) << "only satellite-radio encoders are kept awake";
}

TEST_F(NowPlayingAppTest, SatelliteRadioDeckSendsThroughThePoolAndJoinsTheKeepAlivesOnce)
{
    ASSERT_TRUE(cable.IsRunning()) << "socat is needed for the serial port tests";
    ASSERT_GE(Peer(), 0);
    Put("RDS", "Format3", "SXM");
    Put("RDS", "Port3", "4");
    header.Artist.clear();

    Play(3, &header);
    const std::string message = ReceiveThrough(Peer(), "\n");
    // "DM", delimiter, length, delimiter, checksum, delimiter, body, line feed.
    ASSERT_GE(message.size(), 11u) << message;
    EXPECT_EQ(message.substr(0, 3), "DM\x02");
    const std::string body = message.substr(10, message.size() - 11);
    EXPECT_EQ(std::stoul(message.substr(3, 3)), body.size()) << "the length counts the body only";
    EXPECT_NE(body.find("&artist=SXM&"), std::string::npos) << body;

    Play(3, &header);
    ReceiveThrough(Peer(), "\n");
    ASSERT_EQ(app().m_encoderKeepAlives.size(), 1u);
    EXPECT_EQ(app().m_encoderKeepAlives[0].nDeck, 3);
    EXPECT_EQ(app().m_encoderKeepAlives[0].nComPort, kEncoderCom);
    EXPECT_EQ(app().m_encoderKeepAlives[0].nBaud, 9600);

    // The heartbeat of the running main window wakes the encoder it was given.
    auto frame = CreateFrame();
    frame->OnTimer(CMainFrame::kTitleTimer);
    EXPECT_EQ(ReceiveThrough(Peer(), "\n"), "H0\n");
}

TEST_F(NowPlayingAppTest, AnEncoderOnAPortOfTheChannelSetIsNotWritten)
{
    ASSERT_TRUE(cable.IsRunning()) << "socat is needed for the serial port tests";
    ASSERT_GE(Peer(), 0);
    // An input panel on the encoder's cable: the channel set holds COM4.
    Put("PIP1", "Port", "4");
    Put("RDS", "Format3", "SXM");
    Put("RDS", "Port3", "4");
    auto frame = CreateFrame();
    frame->StartChannels();
    ASSERT_TRUE(frame->GetStationChannels()->Channels().UsesComPort(kEncoderCom));
    ASSERT_TRUE(frame->GetStationChannels()->Channels().UsesComPort(0x2E8)) << "COM4 by its legacy address";

    Play(3, &header);
    // A marker through the panel itself: whatever the encoder path wrote would come before it.
    ASSERT_TRUE(app().SendComPortString("MARK\n", kEncoderCom, 9600, 0, 0, 8));
    const std::string got = ReceiveThrough(Peer(), "MARK\n");
    EXPECT_NE(got.find("MARK\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("DM"), std::string::npos) << got;
    EXPECT_FALSE(app().m_comPorts.GetPort(kEncoderCom).IsOpen()) << "the pool leaves the unit's port alone";
    EXPECT_TRUE(app().SendToSharedComPort("x", 0x2E8, 9600, 0, 0, 8)) << "a skipped send still counts as done";
}

TEST_F(NowPlayingAppTest, AFileOpenedOnANullDeviceChannelSendsOneDatagram)
{
    UdpReceiver importer;
    app().m_bZeviEnable = true;
    app().m_strZeviAddress = "127.0.0.1";
    app().m_nZeviPort = importer.Port();
    PlayTestRig rig;
    AUDIO_CHANNEL_SERVICES services = rig.Services();
    services.pHeaderCache = &app().AudioFileHeaderCache();
    services.pPsdSender = app().GetPsdSender();
    CAudioObject channel(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, 1, services);
    channel.SetOwnerWindow(&rig.owner);
    channel.SetDevice(0);

    auto cut = [this](const std::string& name, const std::string& title) {
        CAudioFileHeader metadata;
        metadata.Description = title;
        metadata.Category = "MUS";
        const std::string path = home.Path(name);
        TestHome::Write(path, PcmWave(1, 8000, 16, 1600, "", InfoList(metadata.GetTaggedText())));
        return path;
    };
    ASSERT_TRUE(channel.Open(cut("first.wav", "Rock_and_Roll_Part_2")));
    const std::string datagram = importer.Receive();
    EXPECT_NE(datagram.find("Rock,and,Roll,Part,2"), std::string::npos) << datagram;

    // The next file's datagram is the next one to come: the first open sent only one.
    channel.Eject();
    ASSERT_TRUE(channel.Open(cut("second.wav", "Second Song")));
    EXPECT_NE(importer.Receive().find("Second Song"), std::string::npos);
}

TEST_F(NowPlayingAppTest, RdsStatusOpensFromTheMainWindowsProgramsMenu)
{
    ConnectShellToProgram(app());
    auto frame = CreateFrame();
    QAction* pCommand = nullptr;
    for (QAction* pMenu : frame->menuBar()->actions())
        if (pMenu->text() == "&Programs")
            for (QAction* pEntry : pMenu->menu()->actions())
                if (pEntry->text() == "RDS Status...")
                    pCommand = pEntry;
    ASSERT_NE(pCommand, nullptr);
    EXPECT_EQ(pCommand, frame->GetAction(ID_RDS_STATUS));

    QString shown;
    // Runs inside the dialog's own event loop; tied to the frame, so it goes with the test.
    QTimer::singleShot(0, frame.get(), [&shown] {
        if (auto* pDialog = qobject_cast<CRdsStatusDlg*>(QApplication::activeModalWidget()))
        {
            shown = pDialog->windowTitle();
            pDialog->reject();
        }
    });
    pCommand->trigger();
    EXPECT_EQ(shown, "RDS Status");
    EXPECT_EQ(app().m_iniCache.GetString("RDS", "Url Mode", "<missing>", false), "Live365")
        << "the sheet read the deck settings of this user";
}

} // namespace
