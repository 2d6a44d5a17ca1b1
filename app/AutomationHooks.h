#pragma once

#include "app/IAutomationEngine.h"
#include "automation/AutomationServices.h"

class CQVApp;

// Where the application meets the automation engine: it fills the engine's services from its
// own clocks, settings, custom commands, prompts, editor windows and playout-server sender, and
// offers the engine's command factory to the shell (custom-command conversion, macros). The deck
// windows are not built yet, so the shell finds no decks.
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

    AUTOMATION_SERVICES m_services;

private:
    void FillServices();

    CQVApp& m_app;
};

// Makes the application's automation hooks, hands them to the shell and the macro runner.
void ConnectAutomation(CQVApp& app);
