#pragma once

#include "automation/commands/CLogSwitchCommand.h"

// Tech Log: switches the deck's technical trace log, which traces every line, on or off.
class CCommandLog : public CLogSwitchCommand
{
public:
    CCommandLog() : CLogSwitchCommand(s_bDefaultOn) {}

    int GetType() const override;
    void GetName(std::string& text) const override;

    // The value last confirmed in a Tech Log editor during this run.
    static int s_bDefaultOn;

protected:
    const char* Section() const override { return "Log"; }
    int EditorId() const override;
    int& RememberedOn() const override { return s_bDefaultOn; }
    void SwitchOn(int nLine) override;
    void SwitchOff(int nLine) override;
};
