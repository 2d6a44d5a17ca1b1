/*
 * Places one outgoing call at a time through a LineBackend and reports its progress to an
 * observer. DialCall sets up the lines on first use, opens the first one and makes the call.
 * PollLine must then be called regularly to pass on the backend's call states, and a final state
 * leads to HangUp. The flags record how far the call got, so HangUp undoes only the steps that
 * were taken.
 */
#include "stationio/CTapiConnection.h"

#include <fmt/printf.h>

CTapiConnection::CTapiConnection(std::unique_ptr<LineBackend> backend) : m_pBackend(std::move(backend)) {}

CTapiConnection::~CTapiConnection()
{
    ShutdownLines();
}

bool CTapiConnection::InitializeLines(const std::string& number)
{
    if (m_bInitialized)
        return true;
    if (m_bInitializing)
        return false;
    m_bInitializing = true;
    m_nLineDevices = m_pBackend ? m_pBackend->GetLineCount() : 0;
    m_bInitializing = false;
    if (m_nLineDevices <= 0)
    {
        Box("There are no telephony devices installed.");
        return false;
    }
    m_bInitialized = true;
    Debug("Tapi initialized.\n");
    if (!number.empty())
        m_strNumber = number.substr(0, kMaxNumberLength);
    return true;
}

bool CTapiConnection::DialCall(TAPIMessageHandlerInterface* pObserver, const std::string& number, int countryCode)
{
    m_pObserver = pObserver;
    if (m_bCallHandled)
    {
        Box("A call is already being handled.");
        return false;
    }
    if (m_bDialing)
    {
        Box("A call is in progress");
        return false;
    }
    m_bDialing = true;
    if (!InitializeLines(number))
    {
        // Nothing is dialling, so the next attempt must not be turned away.
        m_bDialing = false;
        return false;
    }
    m_bCallHandled = true;
    // Stored here as well, because InitializeLines returns early once the lines are set up. An
    // empty number keeps the previous one.
    if (!number.empty())
        m_strNumber = number.substr(0, kMaxNumberLength);
    m_nCountryCode = countryCode;
    if (SelectLine() < 0)
    {
        Debug("Error on Requested line\n");
        return m_bCallHandled;
    }
    if (OpenSelectedLine())
    {
        if (PlaceCall())
            Debug("lineMakeCall succeeded.\n");
        else
        {
            Debug("lineMakeCall failed.\n");
            HangUp();
        }
    }
    // False after a failed open or call, since HangUp has cleared the flag by then.
    return m_bCallHandled;
}

int CTapiConnection::SelectLine()
{
    m_nSelectedLine = m_nLineDevices > 0 ? 0 : -1;
    if (m_nSelectedLine >= 0)
        Debug(fmt::sprintf("Name of device is: %s\n", m_pBackend->GetLineName(m_nSelectedLine)));
    return m_nSelectedLine;
}

bool CTapiConnection::OpenSelectedLine()
{
    if (m_pBackend->Open(m_nSelectedLine))
    {
        m_bLineOpen = true;
        return true;
    }
    HangUp();
    Debug("Line is already in use by a non-TAPI application or by another TAPI Service Provider.\n");
    Notify(0);
    return false;
}

bool CTapiConnection::PlaceCall()
{
    if (!m_pBackend->MakeCall(m_strNumber))
    {
        Notify(0);
        return false;
    }
    m_bCallPlaced = true;
    return true;
}

// Notify runs the observer's code, which may call HangUp again; m_bHangingUp makes such a call
// return at once. The observer is told before and after the teardown and released last, as it
// would otherwise miss the second message.
bool CTapiConnection::HangUp()
{
    if (m_bHangingUp || !m_bDialing)
        return true;
    m_bHangingUp = true;
    Notify(0);
    if (m_bCallPlaced)
    {
        m_pBackend->Drop();
        Debug("Call Deallocated.\n");
    }
    if (m_bLineOpen)
    {
        m_pBackend->Close();
        Debug("Line Closed.\n");
    }
    m_bCallPlaced = false;
    m_bLineOpen = false;
    m_bDialing = false;
    m_bCallHandled = false;
    m_bHangingUp = false;
    Notify(0);
    m_pObserver = nullptr;
    return true;
}

bool CTapiConnection::ShutdownLines()
{
    if (!m_bInitialized || m_bShuttingDown)
        return true;
    m_bShuttingDown = true;
    HangUp();
    m_bDialing = false;
    m_bInitialized = false;
    m_bShuttingDown = false;
    return true;
}

void CTapiConnection::PollLine()
{
    if (!m_pBackend)
        return;
    for (int state : m_pBackend->TakeCallStates())
        OnCallState(state);
}

// A call that went idle, met a busy or special-information tone or was disconnected is over.
void CTapiConnection::OnCallState(int state)
{
    // A final state earlier in the same batch has already hung up, so the states after it are
    // ignored.
    if (!m_bCallPlaced)
        return;
    // Reported before HangUp, which lets go of the observer.
    Notify(state);
    if (state == kCallIdle || state == kCallBusy || state == kCallSpecialInfo || state == kCallDisconnected)
        HangUp();
}

void CTapiConnection::Notify(int code)
{
    if (m_pObserver)
        m_pObserver->OnLineMessage(code);
}

void CTapiConnection::Box(const std::string& text)
{
    if (MessageBox)
        MessageBox(text);
}

void CTapiConnection::Debug(const std::string& text)
{
    if (DebugOutput)
        DebugOutput(text);
}
