#pragma once

#include "automation/commands/CFieldlessCommand.h"

// Stops the deck; started again, the deck goes on at the line after the Stop line.
class CCommandStop : public CFieldlessCommand
{
public:
    int Process(int nLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
};
