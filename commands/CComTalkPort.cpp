/*
 * Writes one text at a time to a serial port on a separate thread. Start hands the open port to
 * Write, which closes it and raises m_bWritten as its last act; the next IsSending call then joins
 * the thread, drops the port and sets the earliest tick for the next send. The destructor raises
 * the stop flag, which cuts the writer's own waits short, and joins.
 */
#include "commands/CComTalkPort.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

CComTalkPort::~CComTalkPort()
{
    {
        // Set under the lock, or a writer between its check and its wait could miss the wake-up.
        std::lock_guard lock(m_stopLock);
        m_bStop = true;
    }
    m_stopped.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

bool CComTalkPort::Start(int nComNumber, const COM_LINE_SETTINGS& line, const CComPort::DevicePathMap& devicePath,
                         const std::string& text, int nDelayMs, std::function<void(int nMs)> wait,
                         std::string& error)
{
    // Besides refusing a second send, this joins a writer that has ended; assigning to a
    // std::thread that is still joinable would end the program.
    if (IsSending())
    {
        error = "ComTalk: another send is still writing its port.";
        return false;
    }
    auto pPort = std::make_unique<CComPort>();
    if (devicePath)
        pPort->SetDevicePathMap(devicePath);
    // Only a COM number reaches the map, so a stored value never names a device by itself.
    if (nComNumber < 1 || pPort->Open(nComNumber, line.nBaud, line.nParity, line.nStopBits, line.nDataBits) != 0)
    {
        error = fmt::format("ComTalk: COM{} could not be opened at {} baud.", nComNumber, line.nBaud);
        return false;
    }
    pPort->Start();
    pPort->GetLineSettings(m_lastLine);
    m_pPort = std::move(pPort);
    // Cleared before the thread starts, since a leftover true would make IsSending join at once
    // and hold the caller.
    m_bWritten = false;
    m_bWriteFailed = false;
    m_writer = std::thread([this, text, nDelayMs, wait = std::move(wait)] { Write(text, nDelayMs, wait); });
    return true;
}

void CComTalkPort::Write(std::string text, int nDelayMs, std::function<void(int nMs)> wait)
{
    if (nDelayMs <= 0)
    {
        if (!text.empty() && m_pPort->WriteString(text) != 0)
            m_bWriteFailed = true;
    }
    else
        for (const char c : text)
        {
            // The program is closing: the rest of the text is not waited for.
            if (std::lock_guard lock(m_stopLock); m_bStop)
                break;
            const auto byte = static_cast<uint8_t>(c);
            if (m_pPort->Write(&byte, 1) != 0)
                m_bWriteFailed = true;
            if (wait)
                wait(nDelayMs);
            else
                Sleep(nDelayMs);
        }
    // The port is free for others as soon as the text is out, even when no line polls again.
    m_pPort->Close();
    m_bWritten = true;
}

void CComTalkPort::Sleep(int nMs)
{
    std::unique_lock lock(m_stopLock);
    m_stopped.wait_for(lock, std::chrono::milliseconds(nMs), [this] { return m_bStop; });
}

void CComTalkPort::SetPostDelay(int nPostDelayMs, std::function<uint64_t()> tick)
{
    m_nPostDelayMs = nPostDelayMs;
    m_tick = std::move(tick);
}

bool CComTalkPort::IsSending()
{
    if (!m_pPort)
        return false;
    if (!m_bWritten)
        return true;
    m_writer.join();
    m_pPort.reset();
    m_bLastWriteFailed = m_bWriteFailed;
    // The delay runs from the call that notices the end: at tick 10000 with 500 ms, the next send
    // may start at 10500.
    if (m_tick)
        m_n64EarliestSendTick = m_tick() + static_cast<uint64_t>(std::max(0, m_nPostDelayMs));
    return false;
}
