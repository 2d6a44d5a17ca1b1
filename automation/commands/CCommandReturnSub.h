#pragma once

#include "automation/commands/CFieldlessCommand.h"

// Ends a subroutine: the deck goes on at the line after the last GoSub, or at the next line when
// no GoSub is pending.
class CCommandReturnSub : public CFieldlessCommand
{
public:
    int Process(int nLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
};
