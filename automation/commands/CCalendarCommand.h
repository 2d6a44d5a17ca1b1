#pragma once

#include "automation/commands/CPlaylistCommand.h"

// If Day, If Month and If Year: a test of today's date that goes on with the next line when it
// holds and jumps to the target otherwise, in one step.
class CCalendarCommand : public CPlaylistCommand
{
public:
    int Process(int nLine) override;
    void OnLinesMoved(int nFromLine, int nDelta) override;
    bool HoldsLineNumbers() const override { return true; }

    int m_nTarget = 0;

protected:
    // True when the deck goes on with the next line on this local date.
    virtual bool Holds(const std::tm& now) const = 0;
    // The Parameters text: "<condition> then continue, else goto <line>", empty when hidden.
    std::string ConditionText(const std::string& condition) const;
};
