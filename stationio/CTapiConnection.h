#pragma once

#include "stationio/LineBackend.h"

#include <functional>
#include <memory>
#include <string>

// Told of the dialer's progress; the code is the call state or 0 for any other event.
class TAPIMessageHandlerInterface
{
public:
    virtual void OnLineMessage(int /*code*/) {}
    virtual ~TAPIMessageHandlerInterface() = default;
};

// Places outgoing voice calls on the computer's telephone line (a LineBackend; none means the
// computer has no line devices). The owner dials with DialCall, ends the call with HangUp, and
// calls PollLine from its timer so the line's call states reach the dialer on its own thread.
class CTapiConnection
{
public:
    static constexpr size_t kMaxNumberLength = 63;

    explicit CTapiConnection(std::unique_ptr<LineBackend> backend);
    ~CTapiConnection();
    CTapiConnection(const CTapiConnection&) = delete;
    CTapiConnection& operator=(const CTapiConnection&) = delete;

    // The call-handled flag: true when the call was placed. Without a number the previous one
    // is dialled.
    bool DialCall(TAPIMessageHandlerInterface* pObserver, const std::string& number, int countryCode);
    bool HangUp();
    bool IsCallActive() const { return m_bCallHandled; }
    bool ShutdownLines();
    // Reacts to the call states the line reported since the last poll.
    void PollLine();

    const std::string& GetNumber() const { return m_strNumber; }

    // Task-modal boxes and diagnostics; nothing is shown or written without them.
    std::function<void(const std::string& text)> MessageBox;
    std::function<void(const std::string& text)> DebugOutput;

private:
    bool InitializeLines(const std::string& number);
    int SelectLine();
    bool OpenSelectedLine();
    bool PlaceCall();
    void OnCallState(int state);
    void Notify(int code);
    void Box(const std::string& text);
    void Debug(const std::string& text);

    std::unique_ptr<LineBackend> m_pBackend;
    TAPIMessageHandlerInterface* m_pObserver = nullptr;
    int m_nLineDevices = 0;
    int m_nSelectedLine = -1;
    bool m_bShuttingDown = false;
    bool m_bHangingUp = false;
    bool m_bInitializing = false;
    bool m_bCallHandled = false;
    bool m_bDialing = false;
    bool m_bInitialized = false;
    bool m_bCallPlaced = false;
    bool m_bLineOpen = false;
    std::string m_strNumber;
    int m_nCountryCode = 0;
};
