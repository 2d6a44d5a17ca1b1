#include "automation/commands/CCommandSkip.h"

#include "automation/commands/CommandTypes.h"

int CCommandSkip::Process(int nLine)
{
    LogStart(nLine);
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandSkip::GetType() const
{
    return kTypeSkip;
}

void CCommandSkip::GetName(std::string& text) const
{
    text = "Skip";
}
