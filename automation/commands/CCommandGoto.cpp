// Goto, GoSub and ReturnSub: the line jumps of a playlist and its subroutines.
#include "automation/commands/CCommandGoto.h"

#include "automation/commands/CCommandGoSub.h"
#include "automation/commands/CCommandGotoDlg.h"
#include "automation/commands/CCommandReturnSub.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

// Targets are counted from 0, so a new line points at the playlist's first line until an editor
// has confirmed another.
int CCommandGoto::s_nDefaultTarget = 0;
int CCommandGoSub::s_nDefaultTarget = 0;

int CCommandGoto::Process(int nLine)
{
    LogStart(nLine);
    if (m_pPlaylist)
        AdvanceToLine(m_nTarget);
    m_bRan = 1;
    m_bDone = 1;
    return 1;
}

int CCommandGoto::GetType() const
{
    return kTypeGoto;
}

void CCommandGoto::GetName(std::string& text) const
{
    text = "Goto";
}

int CCommandGoto::EditorId() const
{
    return CCommandGotoDlg::IDD_GOTO;
}

int CCommandGoSub::Process(int nLine)
{
    LogStart(nLine);
    if (m_pPlaylist && !m_bRunningAsEvent)
    {
        // A call that cannot be remembered is not made: its ReturnSub would come back elsewhere.
        if (m_pPlaylist->PushGoSub(m_pPlaylist->m_nCurrentCommand + 1))
            AdvanceToLine(m_nTarget);
        else
            Advance();
    }
    m_bRan = 1;
    m_bDone = 1;
    return 1;
}

int CCommandGoSub::GetType() const
{
    return kTypeGoSub;
}

void CCommandGoSub::GetName(std::string& text) const
{
    text = "GoSub";
}

int CCommandGoSub::EditorId() const
{
    return CCommandGotoDlg::IDD_GOSUB;
}

int CCommandReturnSub::Process(int nLine)
{
    LogStart(nLine);
    if (m_pPlaylist && !m_bRunningAsEvent)
    {
        std::vector<int>& stack = m_pPlaylist->m_GoSubStack;
        // A return without a call pending passes to the next line, and unlike the normal return it
        // does not set m_bRan.
        if (stack.empty())
        {
            m_bDone = 1;
            Advance();
            return 1;
        }
        // The stored number is already the line after the call, so it is set directly. Taking the
        // newest entry first lets nested calls unwind in reverse order.
        m_pPlaylist->m_nCurrentCommand = stack.back();
        stack.pop_back();
    }
    m_bRan = 1;
    m_bDone = 1;
    return 1;
}

int CCommandReturnSub::GetType() const
{
    return kTypeReturnSub;
}

void CCommandReturnSub::GetName(std::string& text) const
{
    text = "ReturnSub";
}
