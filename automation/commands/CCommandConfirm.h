#pragma once

#include "automation/commands/CLogSwitchCommand.h"

// Confirm: switches the deck's confirmation log of played items on or off.
class CCommandConfirm : public CLogSwitchCommand
{
public:
    CCommandConfirm() : CLogSwitchCommand(s_bDefaultOn) {}

    int GetType() const override;
    void GetName(std::string& text) const override;

    // The value last confirmed in a Confirm editor during this run.
    static int s_bDefaultOn;

protected:
    const char* Section() const override { return "Confirm"; }
    int EditorId() const override;
    int& RememberedOn() const override { return s_bDefaultOn; }
    void SwitchOn(int nLine) override;
    void SwitchOff(int nLine) override;
};
