/*
 * Checks the dialer from the text it builds to the commands a modem receives. The first test
 * compares dial strings from SalesDialString with a table, with no line or widget involved. The
 * fixture then joins a CDialer to a FakeModem through a CComPort and a socat pseudo-terminal pair,
 * so a button click travels as bytes and the lines the fake records show what was sent. Message
 * boxes and help calls are caught through SalesUiHooks, shared state that the fixture saves and
 * puts back.
 */
#include "peers/SocatPair.h"
#include "sales/SalesSettings.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CDialer.h"
#include "sales/entry/SalesDialString.h"
#include "stationio/CAtModemLineBackend.h"
#include "stationio/CComPort.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using SalesDialString::Button;

TEST(SalesDialStringTest, EachButtonBuildsItsDialString)
{
    SalesSettings plain;
    SalesSettings nine;
    nine.strAutoDialerPrefix = "9";
    SalesSettings suffixed;
    // The suffix follows the ten-digit string, giving 555-123-4567-77. With bDialerSuffix7Digit
    // off, the seven-digit string stays at 123-4567-.
    suffixed.strAutoDialerSuffix = "77";
    suffixed.bDialerSuffix7Digit = false;
    SalesSettings lowerNone;
    lowerNone.strAutoDialerPrefix = "None";
    lowerNone.strAutoDialerSuffix = "none"; // only "NONE" turns it off
    const std::string phone = "555-123-4567";
    // Build gets the same ten-digit phone for each row and only typed varies. The 123-4567 rows
    // show that the area code is not fetched back from phone: even onePlusAreaCode gives
    // 1123-4567.
    const struct
    {
        const SalesSettings& settings;
        Button button;
        std::string typed;
        std::string dial;
    } cases[] = {
        {plain, Button::asIs, phone, "555-123-4567-"},
        {plain, Button::withoutAreaCode, phone, "123-4567-"},
        {plain, Button::onePlusNoArea, phone, "1-123-4567-"},
        {plain, Button::onePlusAreaCode, phone, "1-555-123-4567-"},
        {nine, Button::onePlusAreaCode, phone, "91-555-123-4567-"},
        {nine, Button::asIs, phone, "9555-123-4567-"},
        {plain, Button::withoutAreaCode, "123-4567", "1-123-4567-"},
        {plain, Button::onePlusAreaCode, "123-4567", "1123-4567"},
        {plain, Button::asIs, "123-4567", "123-4567"},
        {plain, Button::onePlusNoArea, "123-4567", "1-123-4567"},
        {nine, Button::withoutAreaCode, "123-4567", "91123-4567-"},
        {suffixed, Button::asIs, phone, "555-123-4567-77"},
        {suffixed, Button::withoutAreaCode, phone, "123-4567-"},
        {lowerNone, Button::onePlusNoArea, phone, "1-123-4567-none"},
        {plain, Button::withoutAreaCode, "555-123-4567 x12", "1-555-123-4567 -"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(SalesDialString::Build(item.button, item.settings, phone, item.typed), item.dial) << item.typed;
    // An empty number still shows its two hyphens. An area code with a letter in it is dropped
    // whole, so 55D-123-4567 is shown and dialed as 123-4567.
    EXPECT_EQ(SalesDialString::NumberToShow(SalesDialString::Split("")), "--");
    EXPECT_EQ(SalesDialString::NumberToShow(SalesDialString::Split("55D-123-4567")), "123-4567");
    EXPECT_EQ(SalesDialString::Build(Button::asIs, plain, "55D-123-4567", "55D-123-4567"), "123-4567-");
    EXPECT_TRUE(SalesDialString::IsAutoDialOn("yes please"));
    EXPECT_FALSE(SalesDialString::IsAutoDialOn("NO"));
    // Digits, star, hash, comma, space and hyphen stay. Letters, the semicolon and the carriage
    // return, which would end an AT command line, are removed.
    EXPECT_EQ(CAtModemLineBackend::DialableText("555;ATH\r0*#, -x"), "5550*#, -");
}

namespace
{

// A modem on the far end of a socat pair: records each command line and answers "OK".
class FakeModem
{
public:
    explicit FakeModem(int fd) : m_fd(fd), m_thread([this] { Run(); }) {}
    ~FakeModem()
    {
        // Run looks at the flag again after a poll of at most 20 ms, so the join is short. The
        // descriptor is left open, because the fixture closes it.
        m_bStop = true;
        m_thread.join();
    }

    // The lines received once there are at least count, or what came within 5 s.
    std::vector<std::string> WaitForLines(size_t count)
    {
        // The condition is tested under the lock, so lines that came before the call count too.
        // The result is a copy, since the thread may go on adding lines.
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_lines.size() >= count; });
        return m_lines;
    }

private:
    void Run()
    {
        // A read may bring part of a command or several at once, so bytes gather here until a
        // carriage return ends a line. Only the modem thread touches it, hence no lock.
        std::string pending;
        while (!m_bStop)
        {
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            char block[64];
            const ssize_t n = ::read(m_fd, block, sizeof block);
            if (n <= 0)
                continue;
            pending.append(block, static_cast<size_t>(n));
            for (size_t end = pending.find('\r'); end != std::string::npos; end = pending.find('\r'))
            {
                {
                    std::lock_guard lock(m_lock);
                    m_lines.push_back(pending.substr(0, end));
                }
                m_changed.notify_all();
                pending.erase(0, end + 1);
                const char ok[] = "\r\nOK\r\n";
                (void)!::write(m_fd, ok, sizeof ok - 1);
            }
        }
    }

    int m_fd;
    std::atomic<bool> m_bStop{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    // Declared last, so that the lock, the condition variable and the lines exist before Run uses
    // them.
    std::thread m_thread;
};

} // namespace

// The dialer over a modem on a pseudo-terminal, its boxes recorded.
class SalesDialerTest : public ::testing::Test
{
protected:
    SalesDialerTest()
    {
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        SalesUiHooks().ShowHelpTopic = [this](const std::string& topic) { m_messages.push_back("help " + topic); };
    }
    ~SalesDialerTest() override
    {
        SalesUiHooks() = m_savedHooks;
        // Resetting the modem joins its thread, which polls m_peer, so it must come before the
        // close. A test that never called ModemLine has a null modem and m_peer at -1, and passes
        // through here as well.
        m_pModem.reset();
        if (m_peer >= 0)
            ::close(m_peer);
        m_port.Close();
        std::filesystem::remove_all(m_folder);
    }

    // Returns null when socat is not running or either end cannot be opened, so a test must check
    // the result before it uses m_pModem. The path map is set before Open, because it is what
    // leads port 1 to the pair's device.
    std::unique_ptr<CTapiConnection> ModemLine()
    {
        m_pPair = std::make_unique<SocatPair>(m_folder);
        if (!m_pPair->IsRunning())
            return nullptr;
        m_peer = OpenPeerEnd(m_pPair->Peer());
        m_port.SetDevicePathMap([this](int) { return m_pPair->Port(); });
        if (m_peer < 0 || m_port.Open(1, 9600, kParityNone, kOneStopBit, 8) != 0)
            return nullptr;
        m_port.Start();
        m_pModem = std::make_unique<FakeModem>(m_peer);
        return std::make_unique<CTapiConnection>(std::make_unique<CAtModemLineBackend>(m_port));
    }

    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("station-dialer-" + std::to_string(::getpid()));
    std::unique_ptr<SocatPair> m_pPair;
    int m_peer = -1;
    CComPort m_port;
    std::unique_ptr<FakeModem> m_pModem;
    SalesSettings m_settings;
    std::vector<std::string> m_messages;
    CUiHooks m_savedHooks;
};

TEST_F(SalesDialerTest, DialsThroughTheModemRefusesASecondCallAndHangsUpOnTalk)
{
    auto line = ModemLine();
    ASSERT_NE(line, nullptr) << "socat is needed for the modem test";
    // The dialer takes the line over. This plain pointer is for asking about the call and is good
    // only while the dialer keeps the line.
    auto* pLine = line.get();
    line->MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
    CDialer dialer("555-123-4567", "Acme Feed", "Jo Smith", true, m_settings, std::move(line));
    EXPECT_EQ(dialer.GetNumberEdit()->text(), "555-123-4567");
    dialer.GetButton(CDialer::IDC_DIAL_AS_IS)->click();
    EXPECT_EQ(m_pModem->WaitForLines(1), std::vector<std::string>{"ATDT555-123-4567-;"});
    EXPECT_EQ(dialer.GetStatusLabel()->text(), "Dialing: 555-123-4567-");
    EXPECT_EQ(dialer.GetNumberEdit()->text(), "555-123-4567") << "the number box keeps the number";
    EXPECT_TRUE(pLine->IsCallActive());

    // The refused call must send nothing. The modem's second line below is therefore the ATH0 from
    // Talk and not another dial command.
    dialer.GetButton(CDialer::IDC_DIAL_1_AREA)->click();
    EXPECT_EQ(m_messages, std::vector<std::string>{"A call is already being handled."});

    dialer.GetButton(CDialer::IDC_TALK)->click();
    EXPECT_EQ(m_pModem->WaitForLines(2), (std::vector<std::string>{"ATDT555-123-4567-;", "ATH0"}));
    EXPECT_EQ(dialer.result(), QDialog::Accepted);
    EXPECT_FALSE(pLine->IsCallActive());
}

TEST_F(SalesDialerTest, ATypedNumberCannotCarryModemCommands)
{
    auto line = ModemLine();
    ASSERT_NE(line, nullptr) << "socat is needed for the modem test";
    CDialer dialer("555-123-4567", "Acme", "Jo", true, m_settings, std::move(line));
    dialer.GetNumberEdit()->setText("5551234;ATZ");
    dialer.GetButton(CDialer::IDC_DIAL_AS_IS)->click();
    // The typed semicolon and the letters are gone. The semicolon left is the one that ends the
    // dial command and keeps the modem in command mode.
    EXPECT_EQ(m_pModem->WaitForLines(1), std::vector<std::string>{"ATDT5551234;"});
}

TEST_F(SalesDialerTest, WithoutALineOrWithDialingOffTheDialerSaysSoOrOnlyShowsTheNumber)
{
    CDialer noLine("", "Acme", "Jo", true, m_settings, nullptr);
    EXPECT_EQ(noLine.GetNumberEdit()->text(), "--");
    noLine.GetButton(CDialer::IDC_DIAL_WITHOUT_AREA)->click();
    EXPECT_EQ(m_messages, std::vector<std::string>{"There are no telephony devices installed."});
    noLine.GetButton(CDialer::IDC_HELP)->click();
    EXPECT_EQ(m_messages.back(), "help DialerDlg");

    CDialer byHand("555-123-4567", "Acme", "Jo", false, m_settings, nullptr);
    for (int nId : {CDialer::IDC_DIAL_AS_IS, CDialer::IDC_DIAL_WITHOUT_AREA, CDialer::IDC_DIAL_1_NO_AREA,
                    CDialer::IDC_DIAL_1_AREA})
        EXPECT_FALSE(byHand.GetButton(nId)->isEnabled()) << nId;
    byHand.GetButton(CDialer::IDC_TALK)->click();
    EXPECT_EQ(byHand.result(), QDialog::Accepted);
    // Talk added no message: the two are still those of the first dialer.
    EXPECT_EQ(m_messages.size(), 2u);
}
