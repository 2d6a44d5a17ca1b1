#include "stationio/CAtModemLineBackend.h"

#include "stationio/CComPort.h"

#include <utility>

namespace
{

struct MODEM_RESULT
{
    const char* text;
    int nState;
};

constexpr MODEM_RESULT kResults[] = {
    {"OK", kCallProceeding},
    {"BUSY", kCallBusy},
    {"NO CARRIER", kCallDisconnected},
    {"NO DIALTONE", kCallDisconnected},
};

} // namespace

CAtModemLineBackend::CAtModemLineBackend(CComPort& port) : m_port(port) {}

CAtModemLineBackend::~CAtModemLineBackend()
{
    Close();
}

int CAtModemLineBackend::CallStateOf(const std::string& line)
{
    // "CONNECT" may carry the line speed behind it.
    if (line.rfind("CONNECT", 0) == 0)
        return kCallConnected;
    for (const MODEM_RESULT& result : kResults)
        if (line == result.text)
            return result.nState;
    return 0;
}

bool CAtModemLineBackend::Open(int)
{
    if (!m_port.IsOpen())
        return false;
    {
        std::lock_guard lock(m_lock);
        m_received.clear();
        m_states.clear();
    }
    // The callback only queues: it never waits for the user-interface thread.
    m_port.SetDataCallback([this](CComPort&, void*) { OnData(); }, nullptr);
    return true;
}

std::string CAtModemLineBackend::DialableText(const std::string& number)
{
    std::string dialable;
    for (char c : number)
        if ((c >= '0' && c <= '9') || c == '*' || c == '#' || c == ',' || c == '-' || c == ' ')
            dialable += c;
    return dialable;
}

// The ";" keeps the modem in command mode once it has dialled: the talk is a voice call on the
// handset, and "ATH0" lets the line go to it.
bool CAtModemLineBackend::MakeCall(const std::string& number)
{
    return m_port.WriteString("ATDT" + DialableText(number) + ";\r") == 0;
}

void CAtModemLineBackend::Drop()
{
    m_port.WriteString("ATH0\r");
}

void CAtModemLineBackend::Close()
{
    m_port.SetDataCallback({}, nullptr);
}

std::vector<int> CAtModemLineBackend::TakeCallStates()
{
    std::lock_guard lock(m_lock);
    return std::exchange(m_states, {});
}

void CAtModemLineBackend::OnData()
{
    uint8_t block[256];
    size_t count = 0;
    std::lock_guard lock(m_lock);
    while (m_port.Read(block, sizeof block, &count) == 0 && count > 0)
        m_received.append(reinterpret_cast<const char*>(block), count);
    for (size_t end = m_received.find_first_of("\r\n"); end != std::string::npos;
         end = m_received.find_first_of("\r\n"))
    {
        const int state = CallStateOf(m_received.substr(0, end));
        if (state != 0)
            m_states.push_back(state);
        m_received.erase(0, end + 1);
    }
}
