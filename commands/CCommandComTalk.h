#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"
#include "core/CAscii2Brackets.h"

#include <array>
#include <string>
#include <vector>

class CComTalkPort;
class CIniCache;
struct DEVICE_COMMAND_SERVICES;

// ComTalk (type 25): writes a text, its date macros, hexadecimal escapes and station macros
// expanded, to a serial port with the line's settings, optionally one character at a time. A
// port that an input panel of the channel set holds is written through that panel. The ComTalk
// lines of all decks share one gate: after each send the next waits the playlist's post delay,
// and none starts while another one's port is still being written.
class CCommandComTalk : public CPlaylistCommand
{
public:
    static constexpr int kType = 25;
    static constexpr uint16_t kTagLineCode = 0;
    static constexpr uint16_t kTagCommand = 1;
    static constexpr uint16_t kTagPort = 2;
    static constexpr uint16_t kTagBaud = 3;
    static constexpr uint16_t kTagDelay = 4;
    // The legacy record keeps this many characters of the command.
    static constexpr size_t kOldCommandLength = 37;

    explicit CCommandComTalk(const DEVICE_COMMAND_SERVICES& device);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "ComTalk"; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // "9600,n,8,1": the baud, then parity, data bits and stop bits of a valid line code.
    static std::string BuildCommSettings(int nLineCode, int nBaud);

    std::string m_strCommand; // raw bytes
    int m_nLineCode;
    int m_nPort; // a COM number, or the legacy base address of COM1 to COM11
    int m_nDelay;
    int m_nBaud;

private:
    // The deck moves on; with bCloseGate the gate closes for the playlist's post delay.
    int Finish(bool bCloseGate);
    uint64_t Tick() const;
    int PostDelayMs() const;

    const DEVICE_COMMAND_SERVICES& m_device;
    CAscii2Brackets m_brackets;
    bool m_bSending = false;
};

// One of the 100 quick commands of the ComTalk editor ([Automation] "QuickComTalk%d").
struct COMTALK_QUICK_COMMAND
{
    std::string strName;
    std::string strCommand;
    int nPort = 1;
    int nDataBits = 8;
    char cParity = 'N';
    int nStopBits = 1;
    int nBaud = 9600;
    int nDelay = 0;
};

// Dialog 356 "ComTalk": the command in brace form, the port, the line settings, the delay
// between characters and the quick commands. The selections are list entries (from 0).
class CCommandComTalkDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 356;
    static constexpr int IDC_QUICK = 1488;
    static constexpr int IDC_COMMAND = 1470;
    static constexpr int IDC_PORT = 1669;
    static constexpr int IDC_BAUD = 1466;
    static constexpr int IDC_PARITY = 1467;
    static constexpr int IDC_DATA_BITS = 1468;
    static constexpr int IDC_STOP_BITS = 1469;
    static constexpr int IDC_DELAY = 1391;
    static constexpr int kQuickCommands = 100;
    static constexpr int kPorts = 99;
    static constexpr std::array<const char*, 11> kBauds = {"57600", "38400", "28800", "19200", "9600", "7200",
                                                           "4800",  "2400",  "1200",  "600",   "300"};
    static constexpr std::array<const char*, 5> kParities = {"NONE", "ODD", "EVEN", "MARK", "SPACE"};
    static constexpr std::array<const char*, 4> kDataBits = {"8", "7", "6", "5"};
    static constexpr std::array<const char*, 2> kStopBits = {"1", "2"};
    static constexpr const char* kMacrosText =
        "(DATE) = MM/DD/YYYY\n(date) = m/d/yy\n(M) = Month MM\n(m) = Month m\n(D) = Day DD\n(d) = Day d\n"
        "(Y) = Year YYYY\n(y) = Year YY\n(0x00) = Hex\n(0x0D) = CR\n(0x0A) = LF";

    CCommandComTalkDlg(std::string command, int nLineCode, int nComNumber, int nDelay, int nBaud);

    // The quick commands from the settings, each missing key written with "BLANK".
    void LoadQuickCommands(CIniCache* pSettings);
    // The entries the quick command list shows: up to the first one without a name.
    std::vector<std::string> QuickCommandTexts() const;
    // Puts quick command n (from 0) into the fields.
    void ChooseQuickCommand(int n);
    // Checks the delay and the command; false keeps the dialog open. On true the results below
    // are set.
    bool OnOK() override;

    static int EncodeLineControl(int nStopBits, int nDataBits, char cParity);

    // Fields as the window shows them.
    std::string m_strCommand;
    int m_nPortSel = 0;
    int m_nBaudSel = 4;
    int m_nParitySel = 0;
    int m_nDataBitsSel = 0;
    int m_nStopBitsSel = 0;
    std::string m_strDelay;
    std::vector<COMTALK_QUICK_COMMAND> m_quickCommands;

    // Results of OK.
    int m_nLineCode = 3;
    int m_nPort = 0;
    int m_nBaud = 9600;
    int m_nDelay = 1;

private:
    void SelectSettings(int nBaud, int nDataBits, char cParity, int nStopBits);
};
