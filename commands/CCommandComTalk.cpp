/*
 * Implements a playlist line that sends a text to a serial port, and the dialog that edits it.
 * Process is called repeatedly: it waits for the shared gate, expands the text, sends it through
 * an input panel or the shared CComTalkPort, and returns 0 until the send is over. Edit passes the
 * values through the dialog and remembers them as start values for new lines. The command is kept
 * as raw bytes and shown in brace form, and parity, data bits and stop bits travel as one packed
 * code.
 */
#include "commands/CCommandComTalk.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/IInputChannels.h"
#include "automation/SerialPortHelpers.h"
#include "commands/CComTalkPort.h"
#include "commands/DeviceCommandServices.h"
#include "commands/DeviceTextMacros.h"
#include "core/settings/CIniCache.h"
#include "core/TickCount.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{

constexpr int kOldCodeOffset = 0;
constexpr int kOldCommandOffset = 8;
// 37 characters and a terminator fill bytes 8 to 45, right up to the port word at 46.
constexpr int kOldCommandField = 38;
constexpr int kOldPortOffset = 46;
constexpr int kOldBaudOffset = 48;
constexpr int kOldDelayOffset = 50;
constexpr int kMinDelay = 1;
constexpr int kMaxDelay = 1000;

// The values last confirmed in a ComTalk editor during this run; new lines start with them.
struct LAST_COMTALK
{
    std::string strCommand;
    int nLineCode = 3;
    int nPort = 0x3F8;
    int nDelay = 1;
    int nBaud = 9600;
};

LAST_COMTALK& LastComTalk()
{
    static LAST_COMTALK last;
    return last;
}

int ParityCode(char cParity)
{
    switch (cParity)
    {
    case 'O': return kParityOdd;
    case 'E': return kParityEven;
    case 'M': return kParityMark;
    case 'S': return kParitySpace;
    default: return kParityNone;
    }
}

// Fields split at commas, a run of commas counting as one separator.
std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find(',', start), text.size());
        // Empty fields are dropped, so ,,A,,B gives A and B; a field left empty moves the later
        // ones forward.
        if (end > start)
            fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

int IndexOf(const auto& list, const std::string& value, int nDefault)
{
    for (size_t n = 0; n < list.size(); ++n)
        if (value == list[n])
            return static_cast<int>(n);
    return nDefault;
}

// Reads the leading number only: 12x gives 12, and a text without a number gives 0.
int Atoi(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

// Copies the last confirmed values, which reading a record then replaces. Only a reference to the
// services is kept, so they must outlive the line.
CCommandComTalk::CCommandComTalk(const DEVICE_COMMAND_SERVICES& device)
    : m_strCommand(LastComTalk().strCommand), m_nLineCode(LastComTalk().nLineCode), m_nPort(LastComTalk().nPort),
      m_nDelay(LastComTalk().nDelay), m_nBaud(LastComTalk().nBaud), m_device(device)
{
}

std::string CCommandComTalk::BuildCommSettings(int nLineCode, int nBaud)
{
    int nStopBits = 0, nDataBits = 0;
    // Stays 0 when the code yields no parity letter; the text is then the baud alone.
    char cParity = 0;
    DecodeLineControl(nLineCode, &nStopBits, &nDataBits, &cParity);
    std::string text = fmt::sprintf("%d", nBaud);
    if (cParity != 0)
        text += fmt::sprintf(",%c,%d,%d", static_cast<char>(std::tolower(cParity)), nDataBits, nStopBits);
    return text;
}

// A set m_bDone on entry means a new run, so the start is logged once and not at each poll.
// Returning 0 keeps the deck on this line for another call; 1 is returned only through Finish.
int CCommandComTalk::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        m_bSending = false;
    }
    CComTalkPort* pPort = m_device.pComTalkPort;
    if (m_bSending)
    {
        if (pPort && pPort->IsSending())
            return 0;
        // A failed write is only logged; the playlist still moves on.
        if (pPort && pPort->LastWriteFailed())
            LogEvent(nLine, fmt::sprintf("ComTalk: writing to COM%d failed.", GetComPortFromAddress(m_nPort)), 1);
        // The port closed the gate when the writing ended.
        return Finish(false);
    }
    // A send that has just ended closes the gate first, whichever deck's line notices it.
    if (pPort && (pPort->IsSending() || Tick() < pPort->m_n64EarliestSendTick))
        return 0;
    // Expanded only once the gate is open, so date macros take the time of sending, not the time
    // the wait began.
    const std::string text = ExpandComTalkMacros(m_strCommand, Services().GetNow(), m_device.pComTalkMacros);
    const int nComNumber = GetComPortFromAddress(m_nPort);
    // When a panel takes the text, CComTalkPort has no part in the send, so Finish must close the
    // gate itself.
    if (IInputChannels* pChannels = Services().pInputChannels)
        if (pChannels->SendThroughPanelPort(nComNumber, text))
            return Finish(true);
    if (!pPort)
    {
        LogEvent(nLine, "ComTalk: serial ports are not available; nothing was sent.", 1);
        return Finish(true);
    }
    COM_LINE_SETTINGS line;
    line.nBaud = m_nBaud;
    int nStopBits = 1;
    char cParity = 'N';
    DecodeLineControl(m_nLineCode, &nStopBits, &line.nDataBits, &cParity);
    line.nParity = ParityCode(cParity);
    line.nStopBits = nStopBits == 2 ? kTwoStopBits : kOneStopBit;
    std::string error;
    // The port outlives the line, so its clock is the services' own.
    const DEVICE_COMMAND_SERVICES& device = m_device;
    // The delay is taken from the playlist now; a later change there does not affect this send.
    pPort->SetPostDelay(PostDelayMs(), [&device] { return device.AppTick ? device.AppTick() : GetTickCount64Ms(); });
    // When the port does not open, the reason is logged, the gate still closes for the post delay
    // and the playlist moves on.
    if (!pPort->Start(nComNumber, line, m_device.ComDevicePath, text, m_nDelay, m_device.WaitMs, error))
    {
        LogEvent(nLine, error, 1);
        return Finish(true);
    }
    m_bSending = true;
    return 0;
}

uint64_t CCommandComTalk::Tick() const
{
    return m_device.AppTick ? m_device.AppTick() : GetTickCount64Ms();
}

int CCommandComTalk::PostDelayMs() const
{
    return std::max(0, m_pPlaylist ? m_pPlaylist->m_nComTalkPostDelayMs : 0);
}

// Setting m_bDone arms the line for its next run. With bCloseGate at tick 20000 and a post delay
// of 1500, no ComTalk line sends before 21500.
int CCommandComTalk::Finish(bool bCloseGate)
{
    m_bSending = false;
    if (CComTalkPort* pPort = m_device.pComTalkPort; pPort && bCloseGate)
        pPort->m_n64EarliestSendTick = Tick() + static_cast<uint64_t>(PostDelayMs());
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandComTalk::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandComTalkDlg dialog(m_brackets.AsciiToBrackets(m_strCommand), m_nLineCode, GetComPortFromAddress(m_nPort),
                              m_nDelay, m_nBaud);
    dialog.LoadQuickCommands(services.pSettings);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    // Converted before the length is cut, since the record counts raw bytes: {0x0D} is one byte
    // there, not six.
    m_strCommand = m_brackets.BracketsToAscii(dialog.m_strCommand);
    // A playlist that saves in the legacy layout keeps only what its record holds.
    if (!services.UseNewPlaylistFileFormat() && !(m_pPlaylist && m_pPlaylist->m_bTaggedFormat) &&
        m_strCommand.size() > kOldCommandLength)
        m_strCommand.resize(kOldCommandLength);
    m_nLineCode = dialog.m_nLineCode;
    m_nPort = dialog.m_nPort;
    m_nBaud = dialog.m_nBaud;
    m_nDelay = dialog.m_nDelay;
    // Filled by position, so the order must match LAST_COMTALK: delay before baud, unlike the
    // assignments above.
    LastComTalk() = {m_strCommand, m_nLineCode, m_nPort, m_nDelay, m_nBaud};
    return 1;
}

void CCommandComTalk::GetParameters(std::string& text, int)
{
    if (Services().HideLogicParameters())
    {
        text.clear();
        return;
    }
    int nStopBits = 0, nDataBits = 0;
    // Shown when the code yields no parity letter. An ordinary line reads "GO" - COM:1 N81 9600
    // Char Delay = 1.
    char cParity = '?';
    DecodeLineControl(m_nLineCode, &nStopBits, &nDataBits, &cParity);
    text = fmt::sprintf("\"%s\" - COM:%d %c%d%d %d Char Delay = %d", m_brackets.AsciiToBrackets(m_strCommand),
                        GetComPortFromAddress(m_nPort), cParity, nDataBits, nStopBits, m_nBaud, m_nDelay);
}

// A NUL would end the command early when it is read back, and the three numbers are stored as
// 16-bit words, so a baud of 115200 does not fit.
bool CCommandComTalk::FitsOldRecord() const
{
    return m_strCommand.size() <= kOldCommandLength && m_strCommand.find('\0') == std::string::npos &&
           m_nPort >= 0 && m_nPort <= 0xFFFF && m_nBaud >= 0 && m_nBaud <= 0xFFFF && m_nDelay >= 0 &&
           m_nDelay <= 0xFFFF;
}

int CCommandComTalk::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    const int nStart = position;
    int at = nStart + kOldCodeOffset;
    m_nLineCode = static_cast<uint8_t>(ReadBufferByte(data, at));
    at = nStart + kOldCommandOffset;
    // Brace escapes in an old text become raw bytes, the form m_strCommand keeps.
    m_strCommand = m_brackets.BracketsToAscii(ReadBufferString(data, at, kOldCommandField));
    at = nStart + kOldPortOffset;
    m_nPort = ReadBufferWord(data, at);
    at = nStart + kOldBaudOffset;
    m_nBaud = ReadBufferWord(data, at);
    at = nStart + kOldDelayOffset;
    m_nDelay = ReadBufferWord(data, at);
    position = nStart + kOldRecordSize;
    return 1;
}

int CCommandComTalk::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart + kOldCodeOffset;
    WriteBufferByte(buffer, at, m_nLineCode);
    // One byte less than the field, so its last byte is left for the terminator.
    const std::string text = m_strCommand.substr(0, kOldCommandLength);
    at = nStart + kOldCommandOffset;
    WriteBufferBytes(buffer, at, text.data(), static_cast<int>(text.size()));
    at = nStart + kOldPortOffset;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nPort));
    at = nStart + kOldBaudOffset;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nBaud));
    at = nStart + kOldDelayOffset;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nDelay));
    return 1;
}

int CCommandComTalk::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Items absent from the record must read as 0 or empty, not as the last editor values set by
    // the constructor.
    m_nLineCode = m_nPort = m_nBaud = m_nDelay = 0;
    m_strCommand.clear();
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagLineCode: m_nLineCode = static_cast<uint8_t>(ReadBufferByte(field, at)); return true;
        // Tagged text is taken as stored, without the brace conversion that the old record gets.
        case kTagCommand: m_strCommand = ReadBufferString(field, at, static_cast<int>(field.size()) - at); return true;
        case kTagPort: m_nPort = ReadBufferWord(field, at); return true;
        case kTagBaud: m_nBaud = ReadBufferWord(field, at); return true;
        case kTagDelay: m_nDelay = ReadBufferWord(field, at); return true;
        default: return false;
        }
    });
    return 1;
}

int CCommandComTalk::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedByte(buffer, position, kTagLineCode, m_nLineCode);
    PutTaggedString(buffer, position, kTagCommand, m_strCommand);
    PutTaggedWord(buffer, position, kTagPort, static_cast<unsigned>(m_nPort));
    PutTaggedWord(buffer, position, kTagBaud, static_cast<unsigned>(m_nBaud));
    PutTaggedWord(buffer, position, kTagDelay, static_cast<unsigned>(m_nDelay));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

CCommandComTalkDlg::CCommandComTalkDlg(std::string command, int nLineCode, int nComNumber, int nDelay, int nBaud)
    : CCommandDlg(IDD, "ComTalk"), m_strCommand(std::move(command))
{
    // COM numbers run from 1 and selections from 0; number 0 selects COM1 and 120 selects COM99.
    m_nPortSel = std::clamp(nComNumber, 1, kPorts) - 1;
    int nStopBits = 1, nDataBits = 8;
    char cParity = 'N';
    DecodeLineControl(nLineCode, &nStopBits, &nDataBits, &cParity);
    SelectSettings(nBaud, nDataBits, cParity, nStopBits);
    // A stored delay outside 1 to 1000 is shown as 1. OnOK refuses 0 as well, so CComTalkPort
    // writes a line confirmed here one character at a time.
    m_strDelay = std::to_string(nDelay >= kMinDelay && nDelay <= kMaxDelay ? nDelay : kMinDelay);
}

void CCommandComTalkDlg::SelectSettings(int nBaud, int nDataBits, char cParity, int nStopBits)
{
    // A baud missing from the list, such as 115200, selects the 9600 entry.
    m_nBaudSel = IndexOf(kBauds, std::to_string(nBaud), IndexOf(kBauds, "9600", 0));
    m_nDataBitsSel = IndexOf(kDataBits, std::to_string(nDataBits), 0);
    m_nStopBitsSel = nStopBits == 2 ? 1 : 0;
    m_nParitySel = 0;
    // The first letters all differ, so one letter finds its entry: e or E selects EVEN.
    for (size_t n = 0; n < kParities.size(); ++n)
        if (kParities[n][0] == std::toupper(static_cast<unsigned char>(cParity)))
            m_nParitySel = static_cast<int>(n);
}

void CCommandComTalkDlg::LoadQuickCommands(CIniCache* pSettings)
{
    m_quickCommands.clear();
    for (int n = 1; n <= kQuickCommands; ++n)
    {
        const std::string value =
            pSettings ? pSettings->GetString("Automation", fmt::sprintf("QuickComTalk%d", n), "BLANK", true) : "BLANK";
        COMTALK_QUICK_COMMAND entry;
        // The order is name, command, port, data bits, parity, stop bits, baud, delay, as in
        // Start,GO,2,8,N,1,9600,10.
        const std::vector<std::string> fields = SplitFields(value);
        if (!fields.empty())
            entry.strName = fields[0];
        if (entry.strName != "BLANK")
        {
            // Missing fields keep the values of an empty entry.
            if (fields.size() > 1)
                entry.strCommand = fields[1];
            if (fields.size() > 2)
                entry.nPort = Atoi(fields[2]);
            if (fields.size() > 3)
                entry.nDataBits = Atoi(fields[3]);
            // SplitFields returns no empty field, so the first character exists.
            if (fields.size() > 4)
                entry.cParity = fields[4][0];
            if (fields.size() > 5)
                entry.nStopBits = Atoi(fields[5]);
            if (fields.size() > 6)
                entry.nBaud = Atoi(fields[6]);
            if (fields.size() > 7)
                entry.nDelay = Atoi(fields[7]);
        }
        // Blank entries are kept too, so QuickComTalk n stands at index n - 1.
        m_quickCommands.push_back(entry);
    }
}

std::vector<std::string> CCommandComTalkDlg::QuickCommandTexts() const
{
    std::vector<std::string> texts;
    for (const COMTALK_QUICK_COMMAND& entry : m_quickCommands)
    {
        // Stopping here, not skipping, keeps each list position equal to its index in
        // m_quickCommands, which ChooseQuickCommand relies on.
        if (entry.strName.empty())
            break;
        texts.push_back(fmt::sprintf("%s   CMD: %s P:%d CFG:%c%d%d B:%d D:%d", entry.strName, entry.strCommand,
                                     entry.nPort, entry.cParity, entry.nDataBits, entry.nStopBits, entry.nBaud,
                                     entry.nDelay));
    }
    return texts;
}

void CCommandComTalkDlg::ChooseQuickCommand(int n)
{
    if (n < 0 || n >= static_cast<int>(m_quickCommands.size()))
        return;
    const COMTALK_QUICK_COMMAND& entry = m_quickCommands[static_cast<size_t>(n)];
    m_strCommand = entry.strCommand;
    m_nPortSel = std::clamp(entry.nPort, 1, kPorts) - 1;
    m_strDelay = std::to_string(entry.nDelay);
    SelectSettings(entry.nBaud, entry.nDataBits, entry.cParity, entry.nStopBits);
}

bool CCommandComTalkDlg::OnOK()
{
    char* pEnd = nullptr;
    // pEnd must reach the end of the text, so 12x is refused; an overflowing number comes back as
    // the largest or smallest long and fails the range test.
    const long nDelay = std::strtol(m_strDelay.c_str(), &pEnd, 10);
    if (m_strDelay.empty() || *pEnd != '\0' || nDelay < kMinDelay || nDelay > kMaxDelay)
    {
        if (MessageBox)
            MessageBox(fmt::sprintf("Please enter an integer between %d and %d.", kMinDelay, kMaxDelay), "ComTalk");
        return false;
    }
    if (m_strCommand.empty())
    {
        if (MessageBox)
            MessageBox("No Command String Entered.\nA Command String is required", "ComTalk");
        return false;
    }
    // The saved command ends at its first NUL byte, so one cannot be kept; the run-time escape can.
    if (CAscii2Brackets().BracketsToAscii(m_strCommand).find('\0') != std::string::npos)
    {
        if (MessageBox)
            MessageBox("The Command String cannot hold {0x00}.\nUse (0x00) to send a NUL byte.", "ComTalk");
        return false;
    }
    // The results are set only after all checks, so a refused OK leaves them as they were.
    m_nDelay = static_cast<int>(nDelay);
    m_nBaud = Atoi(kBauds[static_cast<size_t>(std::clamp(m_nBaudSel, 0, static_cast<int>(kBauds.size()) - 1))]);
    m_nPort = GetComPortAddress(std::clamp(m_nPortSel + 1, 1, kPorts));
    const int nStopBits = m_nStopBitsSel == 1 ? 2 : 1;
    // The list runs downwards from 8, so selection 1 means 7 data bits.
    const int nDataBits = 8 - std::clamp(m_nDataBitsSel, 0, 3);
    m_nLineCode = EncodeLineControl(nStopBits, nDataBits, kParities[static_cast<size_t>(std::clamp(m_nParitySel, 0, 4))][0]);
    return true;
}

// Bits 0 and 1 hold the data bits less 5, bit 2 is set for two stop bits, and the parity code
// starts at bit 3. Even parity, 7 data bits and one stop bit give 24 + 0 + 2 = 26. One invalid
// value discards the others and gives 3: no parity, 8 data bits, one stop bit.
int CCommandComTalkDlg::EncodeLineControl(int nStopBits, int nDataBits, char cParity)
{
    int nParity = -1;
    switch (std::toupper(static_cast<unsigned char>(cParity)))
    {
    case 'N': nParity = 0; break;
    case 'O': nParity = 1; break;
    case 'E': nParity = 3; break;
    case 'M': nParity = 5; break;
    case 'S': nParity = 7; break;
    default: break;
    }
    if (nParity < 0 || nDataBits < 5 || nDataBits > 8 || (nStopBits != 1 && nStopBits != 2))
        return 3;
    return (nParity << 3) | (nStopBits == 2 ? 4 : 0) | (nDataBits - 5);
}
