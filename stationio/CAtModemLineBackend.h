#pragma once

#include "stationio/LineBackend.h"

#include <mutex>
#include <string>
#include <vector>

class CComPort;

// One telephone line: a Hayes-compatible modem on a serial port that its owner opened and
// started. "ATDT<number>;\r" dials a voice call and "ATH0\r" hangs up; the modem's result lines become call
// states (CONNECT connected, BUSY busy, NO CARRIER and NO DIALTONE disconnected, OK proceeding).
class CAtModemLineBackend : public LineBackend
{
public:
    explicit CAtModemLineBackend(CComPort& port);
    ~CAtModemLineBackend() override;

    int GetLineCount() override { return 1; }
    std::string GetLineName(int) override { return "Modem"; }
    bool Open(int nLine) override;
    bool MakeCall(const std::string& number) override;
    void Drop() override;
    void Close() override;
    std::vector<int> TakeCallStates() override;

    // The number with only what a dial string may hold (digits, "*", "#", ",", "-" and blanks):
    // a letter, ";" or a line end would be a modem command of its own.
    static std::string DialableText(const std::string& number);
    // The call state of one result line of the modem; 0 for lines that are none.
    static int CallStateOf(const std::string& line);

private:
    // On the port's reader thread.
    void OnData();

    CComPort& m_port;
    std::mutex m_lock;
    std::string m_received; // an unfinished result line
    std::vector<int> m_states;
};
