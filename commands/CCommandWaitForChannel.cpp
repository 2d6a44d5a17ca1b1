/*
 * Supplies what sets two kinds of input wait line apart on top of the shared CInputWaitCommand:
 * their log entries, their display texts and their remembered defaults. Each class hands its own
 * static window, index and code to the base constructor and writes them back in Remember, so the
 * two kinds do not mix their defaults. The first waits for either state and records when it tested
 * the input; the second waits for Hi only.
 */
#include "commands/CCommandWaitForChannel.h"

#include "commands/CCommandWaitForClosure.h"

#include <fmt/printf.h>

#include <algorithm>

CInputWaitCommand::WINDOW CCommandWaitForChannel::s_lastWindow;
int CCommandWaitForChannel::s_nLastIndex = 0;
std::string CCommandWaitForChannel::s_strLastCode;

CCommandWaitForChannel::CCommandWaitForChannel(const CHANNEL_COMMAND_SERVICES& channels)
    : CInputWaitCommand(channels, s_lastWindow, s_nLastIndex, s_strLastCode)
{
}

CCommandWaitForChannel::~CCommandWaitForChannel() = default;

void CCommandWaitForChannel::GetWaitChannel(int& nChannel, std::string& name, int& nState) const
{
    nChannel = m_nChannelIndex;
    name = m_strChannelCode;
    nState = m_window.nState;
}

// Only the state inside the window changes; the times and the goto line stay as they were.
void CCommandWaitForChannel::SetWaitChannel(int nChannel, const std::string& name, int nState)
{
    m_nChannelIndex = nChannel;
    m_strChannelCode = name;
    m_window.nState = nState;
}

void CCommandWaitForChannel::OnTested(int, uint64_t tick)
{
    // Keeps the last four ticks in order. With 1, 2, 3, 4 stored and 5 arriving, the rotation
    // gives 2, 3, 4, 1 and the last place is then overwritten, leaving 2, 3, 4, 5.
    std::rotate(m_n64CheckTicks.begin(), m_n64CheckTicks.begin() + 1, m_n64CheckTicks.end());
    m_n64CheckTicks.back() = static_cast<int64_t>(tick);
}

void CCommandWaitForChannel::OnSensed(int nLine)
{
    // The array is zeroed on first entry, so an input sensed on the second test logs two zeros
    // before the two real ticks.
    const auto& t = m_n64CheckTicks;
    LogEvent(nLine,
             fmt::sprintf("Channel %d was sensed as %s. Times checked: %d, %d, %d, %d.", m_nChannelIndex + 1,
                          WantsHi() ? "hi" : "lo", t[0], t[1], t[2], t[3]),
             1);
}

std::string CCommandWaitForChannel::WindowParameters() const
{
    const WINDOW& w = m_window;
    // The goto line is kept from 0 and shown from 1, so a stored 4 reads "goto 5".
    return fmt::sprintf("%s: %s to go %s. Not before %02d:%02d:%02d. If after %02d:%02d:%02d then goto %d.",
                        m_strChannelCode, InputAlias(m_nChannelIndex), StateWord(w.nState), w.nNotBefore[0],
                        w.nNotBefore[1], w.nNotBefore[2], w.nIfAfter[0], w.nIfAfter[1], w.nIfAfter[2], w.nGotoLine + 1);
}

std::string CCommandWaitForChannel::PlainParameters() const
{
    return fmt::sprintf("%s: %s to go %s.", m_strChannelCode, InputAlias(m_nChannelIndex), StateWord(m_window.nState));
}

std::string CCommandWaitForChannel::WaitingText() const
{
    return fmt::sprintf("Waiting for channel %s to go %s.", m_strChannelCode, WantsHi() ? "Hi" : "Lo");
}

void CCommandWaitForChannel::Remember()
{
    s_lastWindow = m_window;
    s_nLastIndex = m_nChannelIndex;
    s_strLastCode = m_strChannelCode;
}

CInputWaitCommand::WINDOW CCommandWaitForClosure::s_lastWindow;
int CCommandWaitForClosure::s_nLastIndex = 0;
std::string CCommandWaitForClosure::s_strLastCode;

CCommandWaitForClosure::CCommandWaitForClosure(const CHANNEL_COMMAND_SERVICES& channels)
    : CInputWaitCommand(channels, s_lastWindow, s_nLastIndex, s_strLastCode)
{
    // The state is a reserved value here; a new line starts with 0.
    m_window.nState = 0;
}

CCommandWaitForClosure::~CCommandWaitForClosure() = default;

void CCommandWaitForClosure::OnSensed(int nLine)
{
    LogEvent(nLine, fmt::sprintf("Channel %d is Hi", m_nChannelIndex + 1), 1);
}

std::string CCommandWaitForClosure::WindowParameters() const
{
    const WINDOW& w = m_window;
    return fmt::sprintf("%s: %s. Not before %02d:%02d:%02d. If after %02d:%02d:%02d then goto %d", m_strChannelCode,
                        InputAlias(m_nChannelIndex), w.nNotBefore[0], w.nNotBefore[1], w.nNotBefore[2], w.nIfAfter[0],
                        w.nIfAfter[1], w.nIfAfter[2], w.nGotoLine + 1);
}

std::string CCommandWaitForClosure::PlainParameters() const
{
    return fmt::sprintf("%s: %s.", m_strChannelCode, InputAlias(m_nChannelIndex));
}

std::string CCommandWaitForClosure::WaitingText() const
{
    return fmt::sprintf("Waiting for channel %s to go Hi.", m_strChannelCode);
}

void CCommandWaitForClosure::Remember()
{
    // The static window's own state is saved across the copy, so a state held by this line never
    // reaches the defaults.
    const int nReserved = s_lastWindow.nState;
    s_lastWindow = m_window;
    s_lastWindow.nState = nReserved;
    s_nLastIndex = m_nChannelIndex;
    s_strLastCode = m_strChannelCode;
}
