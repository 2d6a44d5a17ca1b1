#pragma once

#include "automation/commands/CJumpCommand.h"

// Jumps to its target line.
class CCommandGoto : public CJumpCommand
{
public:
    CCommandGoto() : CJumpCommand(s_nDefaultTarget) {}

    int Process(int nLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;

    // The target last confirmed in a Goto editor during this run.
    static int s_nDefaultTarget;

protected:
    int& RememberedTarget() const override { return s_nDefaultTarget; }
    int EditorId() const override;
};
