#pragma once

#include "shell/app/IHeartbeatClients.h"
#include "automation/IInputChannels.h"
#include "stationio/IChannelOwner.h"

#include <QPointer>

#include <memory>
#include <mutex>

class CChannel;
class CQVApp;
class QWidget;

// The station's channel set as the main frame owns it: its input changes are posted to the
// frame, its units are polled by the heartbeat, and its display dialog is kept here.
class CStationChannels : public IInputChannels, public IPipDevices, public IChannelOwner
{
public:
    CStationChannels(CQVApp& app, QWidget* pFrame);
    ~CStationChannels() override;

    CChannel& Channels() { return *m_pChannel; }
    // Opens "Current Channel Values" unless it is open; false when it was (or the program has
    // no display window).
    bool ShowChannelDisplay();

    // IInputChannels.
    bool GetInputState(int nInput) const override;
    void SetInputState(int nInput, bool bOn, bool bNotify) override;
    bool SendThroughPanelPort(int nComNumber, const std::string& text) override;
    bool UsesComPort(int nComNumber) const override;
    bool DetectTransition(int nNumber, bool bStateHi) override;
    bool ConfirmChannelAvailable(int nNumber) override;
    std::string GetInputName(int nIndex) const override;
    std::string GetInputAlias(int nIndex) const override;
    int GetInputListCount() const override;
    std::string GetInputListText(int nPosition) const override;
    int GetInputListIndex(int nPosition) const override;

    // IPipDevices.
    int GetPipConnectionKind(int nDevice) const override;
    bool PipSocketHasData(int nDevice) const override;
    bool ReadPipSocket(int nDevice) override;
    void Poll(int nDevice) override;
    void CheckPipSockets() override;

    // IChannelOwner.
    void PostChannelMessage(uint32_t nMessage, int nChannel, int nState) override;
    bool AskYesNoDefaultNo(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void WriteTraceLog(const std::string& line) override;
    uint64_t GetTickCount64Ms() override;
    CTime GetCurrentTime() override;
    void RepaintChannelDisplay() override;
    void RunOnOwnerThread(std::function<void()> job) override;
    CMyAsyncSocket* GetTcpConnection(const std::string& address, int nPort, bool bClient) override;
    void ReleaseTcpConnection(CMyAsyncSocket*& pSocket) override;

private:
    CQVApp& m_app;
    QWidget* m_pFrame;
    std::mutex m_traceLock; // the serial workers trace too
    std::unique_ptr<CChannel> m_pChannel;
    QPointer<QWidget> m_pDisplay;
};

// The deck menu's "Display Channel States...": opens the channel display of the main frame's
// channel set; nothing while one is open.
void ShowChannelDisplay(CQVApp& app);
