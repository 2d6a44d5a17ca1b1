/*
 * Checks how a playlist line that sends text to a serial port expands macros, writes, shares the
 * port with other decks and moves its playlist on, and how its editor dialog validates and encodes
 * settings. The serial tests write to one end of a pseudo-terminal pair and read the other into
 * received. Process answers 0 while a line waits or sends and 1 once it has finished; the sending
 * goes on between those polls. Two clocks are in play: tick, moved by the writer's waits and by
 * the test, and the real time Take spends waiting for bytes.
 */
#include "DeviceCommandTestSupport.h"

#include "automation/IInputChannels.h"
#include "commands/CCommandComTalk.h"
#include "commands/DeviceTextMacros.h"
#include "peers/SocatPair.h"

#include <poll.h>
#include <termios.h>

namespace
{

using LoggedComTalk = Logged<CCommandComTalk>;

// COM3 leads to one end of a socat pair; the test reads the other.
class ComTalkCommandTest : public DeviceCommandFixture
{
protected:
    ComTalkCommandTest()
    {
        pair = std::make_unique<SocatPair>(folder.Path("pty"));
        // Port 3 leads to the pair; another number gives a path in the test's own folder where no
        // device exists, so opening it fails without touching a real port.
        device.ComDevicePath = [this](int n) { return n == 3 ? pair->Port() : folder.Path("no-such-tty"); };
        macros = {{"news", "Newscast"}};
        device.pComTalkMacros = &macros;
    }
    ~ComTalkCommandTest() override
    {
        // A peer of -1 means that there is nothing to close, either because OpenPeer was not
        // called or because the test closed the end itself.
        if (peer >= 0)
            ::close(peer);
    }
    void OpenPeer()
    {
        // A failed ASSERT leaves just this helper, not the calling test. The peer then stays -1
        // and Take returns at once.
        ASSERT_TRUE(pair->IsRunning()) << "socat is needed for the serial tests";
        peer = OpenPeerEnd(pair->Peer());
    }
    std::unique_ptr<LoggedComTalk> MakeLine(const std::string& text, int nPort = 0x3E8, int nDelay = 0)
    {
        auto pLine = std::make_unique<LoggedComTalk>(device);
        pLine->m_strCommand = text;
        pLine->m_nPort = nPort;
        // Line code 3 stands for 8 data bits, no parity and one stop bit, as the EncodeLineControl
        // test below confirms.
        pLine->m_nLineCode = 3;
        pLine->m_nBaud = 9600;
        pLine->m_nDelay = nDelay;
        pLine->m_bDone = 1;
        // Some tests process the line without putting it in a playlist, so it needs its services
        // here.
        pLine->SetServices(&services);
        return pLine;
    }
    // Runs the line until it has finished, taking what reaches the far end meanwhile.
    bool RunToEnd(CPlaylistCommand& line)
    {
        // At most 1000 turns of up to 10 ms bound the wait to about ten seconds of real time. The
        // loop does not move tick, so a line held back by the post delay needs the test to set the
        // clock first.
        for (int n = 0; n < 1000; ++n)
        {
            if (line.Process(0) == 1 && line.m_bDone)
                return true;
            Take(10);
        }
        return false;
    }
    // What has reached the far end, waiting at most waitMs for more.
    void Take(int waitMs)
    {
        if (peer < 0)
            return;
        pollfd wait{peer, POLLIN, 0};
        // Zero is a timeout and a negative result an error; either way received stays as it is.
        if (::poll(&wait, 1, waitMs) <= 0)
            return;
        char block[512];
        const ssize_t n = ::read(peer, block, sizeof block);
        // poll also reports a hang-up, after which read can give 0 or -1. The check keeps a
        // negative count from being cast to a huge length.
        if (n > 0)
            received.append(block, static_cast<size_t>(n));
    }

    std::unique_ptr<SocatPair> pair;
    int peer = -1;
    std::map<std::string, std::string> macros;
    std::string received;
};

TEST_F(ComTalkCommandTest, MacrosExpandAsTheLineRuns)
{
    // Month and day have one digit here, so padded and unpadded forms differ: 03 against 3, and 05
    // against 5.
    const CTime day(2024, 3, 5, 10, 0, 0);
    // The expansion stops after 100 macros. Of 120 "(D)" the first 100 become "05", the next loses
    // its parentheses and stays "D", and the remaining 19 are left untouched: 100 + 1 + 19 = 120.
    std::string many;
    for (int n = 0; n < 120; ++n)
        many += "(D)";
    std::string expected;
    for (int n = 0; n < 100; ++n)
        expected += "05";
    expected += "D";
    for (int n = 0; n < 19; ++n)
        expected += "(D)";
    // Case picks the date form, but a name from the macro map is found in either case. An unknown
    // macro just loses its parentheses. The hex escape needs a small x, so "(0X41)" ends as
    // "0X41", while in "(0x4g)" the bad second digit counts as zero and gives 0x40, which is "@".
    const std::pair<std::string, std::string> cases[] = {
        {"Start (DATE)(0x0D)", "Start 03/05/2024\r"},
        {"(date)", "3/5/24"},
        {"Play (NEWS) at 6", "Play Newscast at 6"},
        {"Play (news) at 6", "Play Newscast at 6"},
        {"Play (other)", "Play other"},
        {"(Y)-(M)-(d) (y)(m)", "2024-03-5 243"},
        {"(0X41)(0x4g)", "0X41@"},
        {many, expected},
    };
    for (const auto& [text, result] : cases)
        EXPECT_EQ(ExpandComTalkMacros(text, day, &macros), result) << text;
}

TEST_F(ComTalkCommandTest, TextReachesTheSerialPortWithTheLinesSettings)
{
    OpenPeer();
    auto pPlaylist = MakePlaylist();
    auto pLine = MakeLine("Start (DATE)(0x0D)");
    // The reference is taken before the pointer is moved, because pLine is empty after
    // ReplaceLine. The object stays where it is and the playlist owns it from then on.
    LoggedComTalk& line = *pLine;
    pPlaylist->ReplaceLine(0, std::move(pLine));
    ASSERT_TRUE(RunToEnd(line)) << (line.log.empty() ? "" : line.log.back());
    // A finished line does not mean that the bytes have already passed through the pair. The text
    // has 17 characters (6 + 10 + 1); the loop gives up once five seconds bring nothing new.
    while (received.size() < 17 && peer >= 0)
    {
        const size_t before = received.size();
        Take(5000);
        if (received.size() == before)
            break;
    }
    EXPECT_EQ(received, "Start 03/05/2024\r");
    EXPECT_EQ(pPlaylist->m_nCurrentCommand, 1);
    const COM_LINE_SETTINGS& settings = comTalkPort.LastLineSettings();
    EXPECT_EQ(settings.nBaud, 9600);
    EXPECT_EQ(settings.nDataBits, 8);
    EXPECT_EQ(settings.nParity, kParityNone);
    EXPECT_EQ(settings.nStopBits, kOneStopBit);
    // Flow control is off on the device itself.
    const int fd = ::open(pair->Port().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "the port is closed again after the line";
    termios attributes{};
    ASSERT_EQ(::tcgetattr(fd, &attributes), 0);
    ::close(fd);
    // CRTSCTS is the hardware handshake and IXON and IXOFF the software one. With either left on,
    // a far end that does not answer could hold the output back.
    EXPECT_EQ(attributes.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(attributes.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(ComTalkCommandTest, DecksShareThePostDelayAndCharacterWaitsPassOnTheClock)
{
    OpenPeer();
    auto pDeckA = MakePlaylist();
    auto pDeckB = MakePlaylist();
    auto pFirst = MakeLine("ABCDEFGHIJKLMNOPQRST", 0x3E8, 10);
    auto pSecond = MakeLine("second");
    LoggedComTalk& first = *pFirst;
    LoggedComTalk& second = *pSecond;
    pDeckA->ReplaceLine(0, std::move(pFirst));
    pDeckB->ReplaceLine(0, std::move(pSecond));

    // Read the clock before the first poll: once the writing has started, the writer's waits move
    // tick at any moment.
    const uint64_t start = tick;
    EXPECT_EQ(first.Process(0), 0) << "the writing goes on while the deck's timer runs";
    // The other deck's line waits while the port is being written.
    EXPECT_EQ(second.Process(0), 0);
    ASSERT_TRUE(RunToEnd(first));
    EXPECT_GE(tick - start, 200u) << "20 characters, 10 ms after each";
    // The writing has ended, so nobody but the test moves the clock now and the exact comparisons
    // below hold.
    const uint64_t finished = tick;
    for (int n = 0; n < 100 && received.size() < 20; ++n)
        Take(50);
    EXPECT_EQ(received, "ABCDEFGHIJKLMNOPQRST");

    // The gate for the next send is shared by the decks through comTalkPort. It lies 200 ms after
    // the tick at which the end of the writing was noticed.
    EXPECT_EQ(comTalkPort.m_n64EarliestSendTick, finished + 200);
    // One millisecond before the gate the second line must still wait; at finished + 200 it may
    // start.
    tick = finished + 199;
    EXPECT_EQ(second.Process(0), 0);
    EXPECT_EQ(second.m_bDone, 0);
    Take(50);
    EXPECT_EQ(received, "ABCDEFGHIJKLMNOPQRST") << "nothing is written before the post delay has passed";
    tick = finished + 200;
    ASSERT_TRUE(RunToEnd(second));
    // 26 bytes are the 20 letters of the first line and the 6 of "second".
    for (int n = 0; n < 100 && received.size() < 26; ++n)
        Take(50);
    EXPECT_EQ(received, "ABCDEFGHIJKLMNOPQRSTsecond");
}

// The end of a send is noticed by whichever line polls first. If that were a waiting line and it
// started at once, the post delay would be lost, so noticing the end has to close the gate before
// the waiting line gets its turn.
TEST_F(ComTalkCommandTest, TheWaitingLineThatNoticesTheEndFirstStillWaitsThePostDelay)
{
    OpenPeer();
    auto pDeckA = MakePlaylist();
    auto pDeckB = MakePlaylist();
    auto pFirst = MakeLine("ABCDE", 0x3E8, 10);
    auto pSecond = MakeLine("second");
    LoggedComTalk& first = *pFirst;
    LoggedComTalk& second = *pSecond;
    pDeckA->ReplaceLine(0, std::move(pFirst));
    pDeckB->ReplaceLine(0, std::move(pSecond));

    ASSERT_EQ(first.Process(0), 0);
    // Only the other deck's line polls while the writing goes on and after it has ended.
    for (int n = 0; n < 1000 && comTalkPort.m_n64EarliestSendTick == 0; ++n)
    {
        // This poll does two things: it must not start the second line, and it is what eventually
        // sets m_n64EarliestSendTick, which stays 0 until a send has ended.
        ASSERT_EQ(second.Process(0), 0) << "nothing may start while the port is written or right after";
        Take(10);
    }
    ASSERT_NE(comTalkPort.m_n64EarliestSendTick, 0u) << "the writing never ended";
    // The writer has stopped moving tick, so this is still the value the gate was computed from.
    const uint64_t finished = tick;
    EXPECT_EQ(comTalkPort.m_n64EarliestSendTick, finished + 200);
    EXPECT_EQ(second.Process(0), 0);
    EXPECT_EQ(second.m_bDone, 0);
    // The first line did not notice the end itself, yet it must finish normally and move its own
    // deck on, independent of the gate that holds the second line.
    EXPECT_EQ(first.Process(0), 1) << "the sending line finishes when it polls next";
    EXPECT_EQ(pDeckA->m_nCurrentCommand, 1);
    for (int n = 0; n < 100 && received.size() < 5; ++n)
        Take(50);
    EXPECT_EQ(received, "ABCDE");
    tick = finished + 200;
    ASSERT_TRUE(RunToEnd(second));
    for (int n = 0; n < 100 && received.size() < 11; ++n)
        Take(50);
    EXPECT_EQ(received, "ABCDEsecond");
}

// How many of the process's descriptors lead to the path.
int OpenDescriptorsOn(const std::string& path)
{
    // The links under /proc/self/fd name the real device, while the given path may itself be a
    // link. Without resolving it first the comparison would miss open descriptors. canonical
    // throws if the path does not exist.
    const std::filesystem::path device = std::filesystem::canonical(path);
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        // A descriptor can be closed between the listing and this read, for instance by the
        // writer. Such an entry gives an error and an empty path, which does not match.
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == device)
            ++count;
    }
    return count;
}

TEST_F(ComTalkCommandTest, PortIsReleasedWhenTheSendingLineGoesAwayAndAtClosing)
{
    OpenPeer();
    {
        auto pPlaylist = MakePlaylist();
        auto pLine = MakeLine("ABC", 0x3E8, 10);
        LoggedComTalk& line = *pLine;
        pPlaylist->ReplaceLine(0, std::move(pLine));
        // The line leaves this scope with its text still being written, 10 ms after each
        // character, so the port has to finish and close without its sender.
        ASSERT_EQ(line.Process(0), 0);
    }
    // The playlist has gone; no line polls again, yet the port is let go once the text is out.
    for (int n = 0; n < 1000 && (received.size() < 3 || OpenDescriptorsOn(pair->Port()) != 0); ++n)
        Take(10);
    EXPECT_EQ(received, "ABC");
    EXPECT_EQ(OpenDescriptorsOn(pair->Port()), 0);

    // A port shut down in the middle of a slow send stops writing and waiting at once.
    received.clear();
    {
        // This port is local to the block, so its destructor at the closing brace is the shut-down
        // under test.
        CComTalkPort closing;
        COM_LINE_SETTINGS line;
        line.nBaud = 9600;
        std::string error;
        const std::string text = "ABCDEFGHIJ";
        ASSERT_TRUE(closing.Start(3, line, device.ComDevicePath, text, 1000, {}, error)) << error;
        // Wait for the first byte, so that the shut-down falls inside the text and not before the
        // writing has begun.
        for (int n = 0; n < 500 && received.empty(); ++n)
            Take(10);
        ASSERT_FALSE(received.empty());
    }
    // Checked without a waiting loop: the device must already be closed when the destructor
    // returns.
    EXPECT_EQ(OpenDescriptorsOn(pair->Port()), 0);
    Take(0);
    EXPECT_LT(received.size(), 10u) << "the rest of the text is not written after the shut-down";
}

TEST_F(ComTalkCommandTest, AFailedWriteIsLoggedAndTheLineMovesOn)
{
    OpenPeer();
    // The cable is pulled after the first character.
    device.WaitMs = [this](int nMs) {
        tick += static_cast<uint64_t>(nMs);
        pair.reset();
    };
    auto pPlaylist = MakePlaylist();
    auto pLine = MakeLine("ABC", 0x3E8, 10);
    LoggedComTalk& line = *pLine;
    pPlaylist->ReplaceLine(0, std::move(pLine));
    ::close(peer);
    // Keeps the fixture's destructor from closing the same number twice.
    peer = -1;
    // The far end has hung up, so nothing arrives to wait on; each turn waits a slice instead.
    bool bFinished = false;
    // RunToEnd would not do here: with no peer, Take returns at once and its 1000 turns would pass
    // without giving the writer time. A poll without descriptors sleeps 10 ms and returns 0, so
    // the loop goes on until Process returns 1.
    for (int n = 0; n < 1000 && !bFinished; ++n)
        bFinished = line.Process(0) == 1 || ::poll(nullptr, 0, 10) < 0;
    ASSERT_TRUE(bFinished && line.m_bDone);
    EXPECT_TRUE(line.LogHas("ComTalk: writing to COM3 failed.")) << (line.log.empty() ? "" : line.log.back());
    EXPECT_EQ(pPlaylist->m_nCurrentCommand, 1);
    EXPECT_NE(comTalkPort.m_n64EarliestSendTick, 0u) << "the gate closes as after a send";
}

TEST_F(ComTalkCommandTest, PortThatDoesNotOpenIsLoggedAndTheLineMovesOn)
{
    auto pPlaylist = MakePlaylist();
    // A small number such as 5 is taken as the COM number itself, while 0x3E8 elsewhere is the
    // base address of COM3.
    auto pLine = MakeLine("X", 5);
    LoggedComTalk& line = *pLine;
    pPlaylist->ReplaceLine(0, std::move(pLine));
    // The failure shows in the first poll, so no waiting loop is needed and tick has not moved
    // when the gate is compared.
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_TRUE(line.LogHas("COM5 could not be opened")) << (line.log.empty() ? "" : line.log.back());
    EXPECT_EQ(pPlaylist->m_nCurrentCommand, 1);
    EXPECT_EQ(comTalkPort.m_n64EarliestSendTick, tick + 200) << "the gate closes as after a send";
}

// An input panel of the channel set that holds COM3.
class PanelOnCom3 : public IInputChannels
{
public:
    bool GetInputState(int) const override { return false; }
    void SetInputState(int, bool, bool) override {}
    // The result tells the line whether the panel has taken the text; recording it shows what was
    // handed over and in how many calls.
    bool SendThroughPanelPort(int nComNumber, const std::string& text) override
    {
        if (nComNumber != 3)
            return false;
        sent.push_back(text);
        return true;
    }
    bool UsesComPort(int nComNumber) const override { return nComNumber == 3; }
    bool DetectTransition(int, bool) override { return false; }
    bool ConfirmChannelAvailable(int) override { return true; }
    std::string GetInputName(int) const override { return {}; }
    std::string GetInputAlias(int) const override { return {}; }
    int GetInputListCount() const override { return 0; }
    std::string GetInputListText(int) const override { return {}; }
    int GetInputListIndex(int) const override { return 0; }
    std::vector<std::string> sent;
};

TEST_F(ComTalkCommandTest, PortHeldByAnInputPanelIsWrittenThroughIt)
{
    OpenPeer();
    PanelOnCom3 panel;
    services.pInputChannels = &panel;
    // The macro is expanded before the text is handed over: "(d)" arrives as "5". The panel gets
    // the text in one call and the line finishes in the same poll, despite its character delay.
    auto pLine = MakeLine("(d)", 0x3E8, 10);
    EXPECT_EQ(pLine->Process(0), 1);
    EXPECT_EQ(panel.sent, std::vector<std::string>{"5"});
    EXPECT_FALSE(comTalkPort.IsSending());
    Take(50);
    EXPECT_EQ(received, "") << "COM3 itself is not opened";
}

TEST_F(ComTalkCommandTest, ParametersAndTheEditorsCut)
{
    CCommandComTalk line(device);
    line.SetServices(&services);
    line.m_strCommand = "AB\r";
    line.m_nPort = 0x2F8;
    line.m_nLineCode = 3;
    line.m_nBaud = 9600;
    line.m_nDelay = 5;
    std::string text;
    line.GetParameters(text, 0);
    EXPECT_EQ(text, "\"AB{0x0d}\" - COM:2 N81 9600 Char Delay = 5");
    // 28 is 3 * 8 + 4 + 0: parity field 3 for even, the bit 4 for two stop bits, and 0 for 5 data
    // bits, since the low two bits hold the count less 5.
    line.m_nLineCode = 28;
    line.GetParameters(text, 0);
    EXPECT_NE(text.find(" E52 "), std::string::npos) << text;
    EXPECT_EQ(CCommandComTalk::BuildCommSettings(28, 9600), "9600,e,5,2");
    // 16 puts 2 in the parity field, which names no parity setting, so just the baud rate is left.
    EXPECT_EQ(CCommandComTalk::BuildCommSettings(16, 9600), "9600") << "no parity of that kind";
    EXPECT_EQ(CCommandComTalkDlg::EncodeLineControl(2, 5, 'E'), 28);
    EXPECT_EQ(CCommandComTalkDlg::EncodeLineControl(3, 8, 'N'), 3);

    const std::string typed(45, 'x');
    // Plays the user: it types the text and presses OK. The cast to a reference throws if the line
    // opens a different dialog.
    services.RunEditor = [&typed](CCommandDlg& shown) {
        auto& dialog = dynamic_cast<CCommandComTalkDlg&>(shown);
        dialog.m_strCommand = typed;
        return dialog.OnOK();
    };
    bool bNewFormat = false;
    services.pUseNewPlaylistFileFormat = &bNewFormat;
    ASSERT_EQ(line.Edit(nullptr), 1);
    // The old playlist format limits the command to 37 characters, so 8 of the 45 typed are
    // dropped. The line looks at the format through the pointer at each edit, so changing
    // bNewFormat is enough for the second round.
    EXPECT_EQ(line.m_strCommand, typed.substr(0, 37));
    EXPECT_EQ(line.m_nPort, 0x2F8);
    bNewFormat = true;
    ASSERT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_strCommand, typed);
}

TEST_F(ComTalkCommandTest, EditorRefusesAnEmptyCommandAndADelayOutOfRange)
{
    std::vector<std::string> boxes;
    // The arguments are command, line code, port number, delay and baud rate. A rate that is not
    // in the list selects 9600.
    CCommandComTalkDlg dialog("", 3, 2, 0, 12345);
    dialog.MessageBox = [&boxes](const std::string& text, const std::string&) { boxes.push_back(text); };
    EXPECT_EQ(dialog.m_strDelay, "1") << "a delay outside 1-1000 opens as 1";
    EXPECT_EQ(std::string(CCommandComTalkDlg::kBauds[static_cast<size_t>(dialog.m_nBaudSel)]), "9600");
    EXPECT_FALSE(dialog.OnOK());
    // The mistakes are mended one at a time, so each refusal adds one box and the order of the
    // boxes shows which check stopped OnOK.
    dialog.m_strCommand = "A";
    dialog.m_strDelay = "1001";
    EXPECT_FALSE(dialog.OnOK());
    dialog.m_strDelay = "1000";
    // A NUL byte would be cut from the saved command; the run-time escape is the way to send one.
    dialog.m_strCommand = "A{0x00}B";
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(boxes, (std::vector<std::string>{"No Command String Entered.\nA Command String is required",
                                               "Please enter an integer between 1 and 1000.",
                                               "The Command String cannot hold {0x00}.\nUse (0x00) to send a NUL byte."}));
    // The two escapes differ: {0x0d} becomes a byte when the dialog closes, while (0x00) stays as
    // text until the line runs.
    dialog.m_strCommand = "A(0x00)B{0x0d}";
    dialog.m_strDelay = "1000";
    dialog.m_nParitySel = 3;
    dialog.m_nStopBitsSel = 1;
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_nPort, 0x2F8);
    // Parity choice 3 gives field 5, the second stop-bit choice adds 4 and 8 data bits add 3: 40 +
    // 4 + 3 = 47.
    EXPECT_EQ(dialog.m_nLineCode, (5 << 3) | 4 | 3);
}

TEST_F(ComTalkCommandTest, QuickCommandsComeFromTheSettings)
{
    // Empty fields between commas are skipped, so the doubled commas do not shift the port or the
    // settings. Fields missing at the end, as in the second entry, come out as port 1, N81, 9600
    // and delay 0. An empty entry gives no item.
    ini.PutString("Automation", "QuickComTalk1", "Start,,S1{0x0d},,4,7,E,2,19200,20");
    ini.PutString("Automation", "QuickComTalk2", "Short,X");
    ini.PutString("Automation", "QuickComTalk3", "");
    CCommandComTalkDlg dialog("", 3, 1, 1, 9600);
    dialog.LoadQuickCommands(&ini);
    EXPECT_EQ(dialog.QuickCommandTexts(),
              (std::vector<std::string>{"Start   CMD: S1{0x0d} P:4 CFG:E72 B:19200 D:20",
                                        "Short   CMD: X P:1 CFG:N81 B:9600 D:0"}));
    // The default passed here is empty, so "BLANK" was stored by LoadQuickCommands for an entry
    // that had no value.
    EXPECT_EQ(ini.GetString("Automation", "QuickComTalk100", "", false), "BLANK");
    dialog.ChooseQuickCommand(0);
    EXPECT_EQ(dialog.m_strCommand, "S1{0x0d}");
    // The selection counts from 0, so COM4 is 3.
    EXPECT_EQ(dialog.m_nPortSel, 3);
    EXPECT_EQ(dialog.m_strDelay, "20");
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_nBaud, 19200);
    EXPECT_EQ(dialog.m_nLineCode, CCommandComTalkDlg::EncodeLineControl(2, 7, 'E'));
}

} // namespace
