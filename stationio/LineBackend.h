#pragma once

#include <string>
#include <utility>
#include <vector>

// Call states a telephone line reports to the dialer.
enum LINE_CALL_STATE
{
    kCallIdle = 1,
    kCallOffering,
    kCallAccepted,
    kCallDialTone,
    kCallDialing,
    kCallRingback,
    kCallBusy,
    kCallSpecialInfo,
    kCallConnected,
    kCallProceeding,
    kCallDisconnected,
};

// The telephone lines the dialer places its calls on: a modem on a serial port, or a simulated
// line for tests. Everything runs on the caller's thread; call states gathered on other threads
// are handed over by TakeCallStates.
class LineBackend
{
public:
    virtual ~LineBackend() = default;
    virtual int GetLineCount() = 0;
    virtual std::string GetLineName(int nLine) = 0;
    virtual bool Open(int nLine) = 0;
    virtual bool MakeCall(const std::string& number) = 0;
    // Ends the call under way.
    virtual void Drop() = 0;
    virtual void Close() = 0;
    // Call states reported since the last call, oldest first.
    virtual std::vector<int> TakeCallStates() = 0;
};

// A line whose calls go through the states the test scripts; it records what it was asked.
class CSimulatedLineBackend : public LineBackend
{
public:
    explicit CSimulatedLineBackend(int nLines = 1) : m_nLines(nLines) {}

    int GetLineCount() override { return m_nLines; }
    std::string GetLineName(int nLine) override { return "Simulated line " + std::to_string(nLine + 1); }
    bool Open(int) override
    {
        m_bOpen = true;
        return true;
    }
    bool MakeCall(const std::string& number) override
    {
        m_arrDialed.push_back(number);
        m_arrPending = m_arrScript;
        return true;
    }
    void Drop() override { ++m_nDrops; }
    void Close() override { m_bOpen = false; }
    std::vector<int> TakeCallStates() override { return std::exchange(m_arrPending, {}); }

    std::vector<int> m_arrScript; // the states every call reports
    std::vector<std::string> m_arrDialed;
    int m_nDrops = 0;
    bool m_bOpen = false;

private:
    int m_nLines;
    std::vector<int> m_arrPending;
};
