#pragma once

#include "automation/commands/CJumpCommand.h"

// Jumps to its target line and leaves the line after itself on the playlist's return stack, for
// the ReturnSub that ends the subroutine.
class CCommandGoSub : public CJumpCommand
{
public:
    CCommandGoSub() : CJumpCommand(s_nDefaultTarget) {}

    int Process(int nLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;

    // The target last confirmed in a GoSub editor during this run.
    static int s_nDefaultTarget;

protected:
    int& RememberedTarget() const override { return s_nDefaultTarget; }
    int EditorId() const override;
};
