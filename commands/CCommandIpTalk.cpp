/*
 * Sends one expanded text to an address and port, over TCP or UDP, without blocking the playlist
 * between attempts. Process is called repeatedly and keeps its place in a step number: start,
 * connect, send, wait. Falling from one step into the next within a call is intended, and a return
 * without Finish means the line wants another call. The TCP connection is borrowed from the device
 * services, so the command just keeps a pointer and never deletes it. The dialog checks address,
 * port and command before Edit copies them into the line.
 */
#include "commands/CCommandIpTalk.h"

#include "automation/AutomationServices.h"
#include "commands/DeviceCommandServices.h"
#include "commands/DeviceTextMacros.h"
#include "stationio/CMyAsyncSocket.h"

#include <fmt/printf.h>

#include <cctype>
#include <cstdlib>

namespace
{

// The order matters: Process tests the steps from top to bottom, so one call can pass through
// several of them.
enum
{
    kStepStart = 0,
    kStepConnect = 1,
    kStepSend = 2,
    kStepWait = 3,
};

// The values last confirmed in an IpTalk editor during this run; new lines start with them.
struct LAST_IPTALK
{
    std::string strCommand;
    std::string strAddress = "0.0.0.0";
    int nPort = 0;
    int bUseUdp = 0;
};

// One record for the whole run: the constructor copies it and a confirmed Edit replaces it.
LAST_IPTALK& LastIpTalk()
{
    static LAST_IPTALK last;
    return last;
}

// A part of a dotted address as a decimal number; a part without digits counts as 0.
long AddressPart(const std::string& part)
{
    return std::strtol(part.c_str(), nullptr, 10);
}

} // namespace

// The device services are held by reference and must outlive the command.
CCommandIpTalk::CCommandIpTalk(const DEVICE_COMMAND_SERVICES& device)
    : m_strCommand(LastIpTalk().strCommand), m_strAddress(LastIpTalk().strAddress), m_nPort(LastIpTalk().nPort),
      m_bUseUdp(LastIpTalk().bUseUdp), m_device(device)
{
}

// A nonzero done flag marks a fresh start, which clears the state left by an earlier run. With
// UDP, a single call goes from start to finish.
int CCommandIpTalk::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_nStep = kStepStart;
        m_bSendFailed = false;
        m_pConnection = nullptr;
        m_bDone = 0;
    }
    // Expanded on each call, so a text sent after a retry carries the date of that call.
    const std::string text = ExpandIpTalkMacros(m_strCommand, Services().GetNow());
    if (m_nStep == kStepStart)
    {
        // Both budgets are set once per run. A send retry goes back to the connect step and not to
        // this one, so it uses up what is left of the connect budget.
        m_nSendRetries = kSendRetries;
        m_nConnectRetries = kConnectRetries;
        m_nStep = kStepConnect;
    }
    if (m_nStep == kStepConnect)
    {
        if (!m_bUseUdp)
        {
            m_pConnection = m_device.GetTcpConnection ? m_device.GetTcpConnection(m_strAddress, m_nPort, true, true)
                                                      : nullptr;
            if (!m_pConnection)
            {
                // Each call makes one attempt. With 1000 retries the first 1000 failures count the
                // budget down to 0, and failure 1001 logs the error and ends the line.
                if (m_nConnectRetries == 0)
                {
                    LogEvent(nLine, fmt::sprintf("IpTalk: no connection to %s/%d; nothing was sent.", m_strAddress,
                                                 m_nPort),
                             1);
                    return Finish(nLine);
                }
                --m_nConnectRetries;
                return 1;
            }
        }
        m_nStep = kStepSend;
    }
    if (m_nStep == kStepSend)
    {
        // UDP has no connection to retry or wait for, so the line ends right after the datagram.
        if (m_bUseUdp)
        {
            if (m_device.SendUdpDatagram)
                m_device.SendUdpDatagram(m_strAddress, m_nPort, text);
            else
                CMyAsyncSocket::SendUdpDatagram(m_strAddress, m_nPort, text);
            return Finish(nLine);
        }
        const bool bSent = m_pConnection && (m_device.SendString ? m_device.SendString(*m_pConnection, text)
                                                                 : m_pConnection->SendString(text));
        if (!bSent)
        {
            // Dropped before the retry, because the pool keeps connections open for later lines
            // and could otherwise hand the failed one back.
            if (m_device.DropTcpConnection)
                m_device.DropTcpConnection(m_pConnection);
            m_pConnection = nullptr;
            // With 2 retries the text is tried three times: two failures return to the connect
            // step, the third is logged.
            if (m_nSendRetries > 0)
            {
                --m_nSendRetries;
                m_nStep = kStepConnect;
                return 1;
            }
            m_bSendFailed = true;
            LogEvent(nLine, fmt::sprintf("IpTalk: sending to %s/%d failed; nothing was sent.", m_strAddress, m_nPort),
                     1);
        }
        // Also taken after the last failure. The pointer is null then, so the next call skips the
        // busy test and finishes the line.
        m_nStep = kStepWait;
        return 1;
    }
    // Holds the line here until the connection has finished its work.
    if (m_nStep == kStepWait && m_pConnection && m_pConnection->IsBusy())
        return 1;
    // The connection stays in the pool for later lines to the same address and port.
    m_pConnection = nullptr;
    return Finish(nLine);
}

int CCommandIpTalk::Finish(int)
{
    m_bDone = 1;
    Advance();
    return 1;
}

// Just lets go of the pointer; the connection itself is neither closed nor dropped.
void CCommandIpTalk::Stop(int nLine)
{
    m_pConnection = nullptr;
    CPlaylistCommand::Stop(nLine);
}

// The port and UDP choice are taken from the dialog after its checks, and the remembered values
// are then built from the updated line.
int CCommandIpTalk::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandIpTalkDlg dialog(m_device, m_strAddress, m_nPort, m_bUseUdp != 0, m_strCommand);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_strAddress = dialog.m_strAddress;
    m_strCommand = dialog.m_strCommand;
    m_nPort = dialog.m_nPort;
    m_bUseUdp = dialog.m_bUseUdp ? 1 : 0;
    LastIpTalk() = {m_strCommand, m_strAddress, m_nPort, m_bUseUdp};
    return 1;
}

// Gives an empty text when the services ask for such parameters to be hidden, since the command
// would otherwise be readable in the list.
void CCommandIpTalk::GetParameters(std::string& text, int)
{
    text = Services().HideLogicParameters() ? std::string()
                                            : fmt::sprintf("%s/%d \"%s\"", m_strAddress, m_nPort, m_strCommand);
}

int CCommandIpTalk::ReadOldRecord(std::span<const uint8_t>, int&)
{
    // Nothing of the line is in a legacy record.
    return 0;
}

// Reserves a record without filling in anything of the line.
int CCommandIpTalk::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

// Address, port, command and UDP go back to neutral values first, so an absent tag cannot leave
// the last edited value in the line.
int CCommandIpTalk::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_strAddress = "0.0.0.0";
    m_nPort = 0;
    m_strCommand.clear();
    m_bUseUdp = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagAddress: m_strAddress = ReadBufferString(field, at, static_cast<int>(field.size()) - at); return true;
        case kTagPort: m_nPort = ReadBufferWord(field, at); return true;
        case kTagCommand: m_strCommand = ReadBufferString(field, at, static_cast<int>(field.size()) - at); return true;
        case kTagUdp: m_bUseUdp = ReadBufferWord(field, at) != 0 ? 1 : 0; return true;
        default: return false;
        }
    });
    return 1;
}

// The port is stored as a 16-bit word, which the dialog's limit of 65535 just fits.
int CCommandIpTalk::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagAddress, m_strAddress);
    PutTaggedWord(buffer, position, kTagPort, static_cast<unsigned>(m_nPort));
    PutTaggedString(buffer, position, kTagCommand, m_strCommand);
    PutTaggedBool(buffer, position, kTagUdp, m_bUseUdp != 0);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

CCommandIpTalkDlg::CCommandIpTalkDlg(const DEVICE_COMMAND_SERVICES& device, std::string address, int nPort,
                                     bool bUseUdp, std::string command)
    : CCommandDlg(IDD, "IP Talk"), m_strAddress(std::move(address)), m_strPort(std::to_string(nPort)),
      m_bUseUdp(bUseUdp), m_strCommand(std::move(command)), m_nPort(nPort), m_device(device)
{
}

// Checks in order and stops at the first problem, so one message is shown at a time. The numeric
// port is set only after the last check has passed.
bool CCommandIpTalkDlg::OnOK()
{
    // Returns false even when no message box is available, so bad input is refused silently then.
    const auto refuse = [this](const std::string& text, const std::string& caption) {
        if (MessageBox)
            MessageBox(text, caption);
        return false;
    };
    if (m_strAddress.empty())
        return refuse("A TCPIP address is required.", "No TCPIP Address Specified");
    // A missing period passes on through the searches: in "1.2" the first is at 1, the second is
    // npos, and so the third is npos too. One test on the third then catches too few periods, and
    // a further search catches a fourth.
    const size_t first = m_strAddress.find('.');
    const size_t second = first == std::string::npos ? first : m_strAddress.find('.', first + 1);
    const size_t third = second == std::string::npos ? second : m_strAddress.find('.', second + 1);
    if (third == std::string::npos || m_strAddress.find('.', third + 1) != std::string::npos)
        return refuse("A TCPIP address has 4 parts, each separated by a period.", "Invalid TCPIP Address Specified");
    const std::string parts[4] = {m_strAddress.substr(0, first), m_strAddress.substr(first + 1, second - first - 1),
                                  m_strAddress.substr(second + 1, third - second - 1), m_strAddress.substr(third + 1)};
    for (const std::string& part : parts)
        if (const long value = AddressPart(part); value < 0 || value > 255)
            return refuse("Each part of a TCPIP address must be betwee 0 and 255.", "Invalid TCPIP Address Specified");
    // The end pointer must stand on the terminator, so "80x" is refused. An empty text would pass
    // that test, which is why it is checked separately.
    char* pEnd = nullptr;
    const long nPort = std::strtol(m_strPort.c_str(), &pEnd, 10);
    if (m_strPort.empty() || *pEnd != '\0' || nPort < 0 || nPort > 65535)
        return refuse("The TCPIP port number must be between 0 and 65535.", "Invalid TCPIP Port Specified");
    if (m_strCommand.empty())
        return refuse("No Command String Entered.\nA Command String is required.", "");
    m_nPort = static_cast<int>(nPort);
    return true;
}

// Returns false with the fields unchanged when no source was assigned. Only the port text is
// filled in; OnOK turns it into the number later.
bool CCommandIpTalkDlg::OnAssignAxia()
{
    int nDevice = -1;
    std::string stream;
    if (!m_device.AssignAxiaSource || !m_device.AssignAxiaSource(nDevice, stream))
        return false;
    m_strAddress = "127.0.0.1";
    m_strPort = std::to_string(kAxiaNodePort);
    // Devices count from 0 and destinations from 1, so device 0 gives "DST 1". The closing (0x0a)
    // is left as a hex escape, to be expanded to a line feed when the line runs.
    m_strCommand = fmt::sprintf("DST %d ADDR:\"%s\" (0x0a)", nDevice + 1, stream);
    return true;
}
