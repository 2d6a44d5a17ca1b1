#pragma once

#include "shell/app/IAutomationEngine.h"
#include "shell/services/PlayoutPostQueue.h"
#include "automation/AutomationServices.h"
#include "automation/IInputChannels.h"
#include "platform/ClockSetter.h"

#include <memory>

class CDeviceCommandHooks;
class CMessageCommandHooks;
class CLogImportRunner;
class CQVApp;

// The main frame's channel set as the engine sees it, looked up on every call: the set comes and
// goes with the frame. Without one no input is seen, the list is empty and nothing is asked.
class CFrameInputChannels : public IInputChannels
{
public:
    explicit CFrameInputChannels(CQVApp& app) : m_app(app) {}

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

private:
    IInputChannels* Channels() const;

    CQVApp& m_app;
};

// Where the application meets the automation engine: it fills the engine's services from its
// own clocks, settings, custom commands, prompts, editor windows, channel set and playout-server
// sender, and offers the engine's command factory to the shell (custom-command conversion,
// macros), and reaches the open deck windows for the remote control and the exit warning.
class CAutomationHooks : public IAutomationEngine
{
public:
    explicit CAutomationHooks(CQVApp& app);
    ~CAutomationHooks() override;
    CAutomationHooks(const CAutomationHooks&) = delete;
    CAutomationHooks& operator=(const CAutomationHooks&) = delete;

    int ConvertOldRecord(int nType, std::span<const uint8_t> oldRecord, RecordBuffer& record) override;
    RecordBuffer NewSkipRecord() override;
    bool HasDeck(int nDeckIndex) override;
    bool IsDeckRunning(int nDeckIndex) override;
    bool GetLabelText(int nDeckIndex, int nLine, std::string& text) override;
    void StartDeckAtLine(int nDeckIndex, int nLine) override;
    void StopDeck(int nDeckIndex) override;
    void FinishDeckWrites() override;

    // Takes over the start-up settings the decks' play engines follow.
    void ReadPlayEngineSettings();

    AUTOMATION_SERVICES m_services;
    // What the decks' play engines and the play lines read of the start-up settings.
    PLAY_ENGINE_SETTINGS m_playEngineSettings;
    // The deck stops' texts for the playout servers, sent without holding the caller.
    CPlayoutPostQueue m_postQueue;
    // The services of the lines that talk to devices (ConnectDeviceCommands).
    std::unique_ptr<CDeviceCommandHooks> m_pDeviceCommandHooks;
    // The services of the Email, Packager and Web Publish lines (ConnectMessageCommands).
    std::unique_ptr<CMessageCommandHooks> m_pMessageCommandHooks;
    // The log import the decks' Import menu and the Control Deck lines run.
    std::unique_ptr<CLogImportRunner> m_pLogImport;

private:
    CFrameInputChannels m_inputChannels;
    // Set Clock lines set the workstation's clock through systemd-timedated.
    CTimedatedClockSetter m_clockSetter;
    void FillServices();
    void ConnectLogImport();

    CQVApp& m_app;
};

// Makes the application's automation hooks, hands them to the shell and the macro runner.
void ConnectAutomation(CQVApp& app);

// Gives the decks' play engines the program's channel services. Start-up calls it once the audio
// settings are read, since the channels take their buffer settings and HD Radio sender from them.
void ConnectAutomationChannels(CQVApp& app);
