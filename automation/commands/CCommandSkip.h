#pragma once

#include "automation/commands/CFieldlessCommand.h"

// The empty line: every unused line of a playlist, and every retired or unknown type id.
class CCommandSkip : public CFieldlessCommand
{
public:
    int Process(int nLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;

private:
    void LogRun(int nLine);
};
