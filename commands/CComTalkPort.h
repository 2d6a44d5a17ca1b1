#pragma once

#include "stationio/CComPort.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// What the ComTalk lines of every deck share: the earliest tick at which the next one may send,
// and the port while a send is under way. The text is written on a thread of its own, so the
// waits between characters never hold the decks; a line waits, tick by tick, until the writing
// has ended. Used on the user-interface thread only.
class CComTalkPort
{
public:
    CComTalkPort() = default;
    ~CComTalkPort();
    CComTalkPort(const CComTalkPort&) = delete;
    CComTalkPort& operator=(const CComTalkPort&) = delete;

    // Opens the COM port with the line settings (the device through the map) and starts writing
    // the text: one character at a time with the wait after each when nDelayMs is above 0, else
    // in one write. False, with the reason in error and nothing started, when the port does not
    // open or refuses the settings.
    bool Start(int nComNumber, const COM_LINE_SETTINGS& line, const CComPort::DevicePathMap& devicePath,
               const std::string& text, int nDelayMs, std::function<void(int nMs)> wait, std::string& error);
    // The post delay of the send under way and the tick it counts from.
    void SetPostDelay(int nPostDelayMs, std::function<uint64_t()> tick);
    // True while a send is under way. The writer closes the port when the text is out; the send
    // is cleared up here and closes the gate for its post delay, whichever deck's line notices it
    // first.
    bool IsSending();
    // Whether a write of the last ended send failed.
    bool LastWriteFailed() const { return m_bLastWriteFailed; }
    // What the port reported of its line settings at the last opening.
    const COM_LINE_SETTINGS& LastLineSettings() const { return m_lastLine; }

    uint64_t m_n64EarliestSendTick = 0;

private:
    void Write(std::string text, int nDelayMs, std::function<void(int nMs)> wait);
    // The writer's own wait; ended early when the program closes.
    void Sleep(int nMs);

    std::unique_ptr<CComPort> m_pPort;
    int m_nPostDelayMs = 0;
    std::function<uint64_t()> m_tick;
    std::thread m_writer;
    std::atomic<bool> m_bWritten{false};
    std::atomic<bool> m_bWriteFailed{false};
    bool m_bLastWriteFailed = false;
    COM_LINE_SETTINGS m_lastLine;
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    bool m_bStop = false;
};
