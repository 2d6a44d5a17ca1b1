/*
 * Builds a command from a table slot through the factory and holds it in m_macroCommand from its
 * start until it is done. A start processes it once right away and keeps it if that call returns
 * 0; later polls step it until it reports done, then release it. A stop leaves the command held,
 * and m_bMacroRunning unchanged, until the next poll.
 */
#include "shell/services/CMacroRunner.h"

CMacroRunner::CMacroRunner(const CustomCommandTable& commands, MacroCommandFactory factory)
    : m_commands(commands), m_factory(std::move(factory))
{
}

std::unique_ptr<IMacroCommand> CMacroRunner::NewCustomCommand(int nSlot, void* pPlaylist) const
{
    if (nSlot < 0 || nSlot >= kCustomCommands || !m_factory)
        return nullptr;
    const CustomCommandEntry& entry = m_commands[static_cast<size_t>(nSlot)];
    std::unique_ptr<IMacroCommand> pCommand = m_factory(entry.nType, entry.data, nSlot, pPlaylist);
    if (pCommand)
        pCommand->SetDone(true);
    return pCommand;
}

void CMacroRunner::StartMacroCommand(int nSlot, void* pPlaylist)
{
    // The assignment also destroys a command still held, so at most one exists; a refused slot
    // leaves none.
    m_macroCommand = NewCustomCommand(nSlot, pPlaylist);
    m_bMacroRunning = false;
    if (!m_macroCommand)
        return;
    m_macroCommand->SetNoAdvance(true);
    bool bStays = m_macroCommand->Process(kMacroLine) == 0;
    // A deck control acts once; polling it again would repeat its action.
    if (m_macroCommand->GetType() == kControlDeckType)
    {
        m_macroCommand->SetDone(true);
        bStays = false;
    }
    m_bMacroRunning = bStays;
    if (!bStays)
        m_macroCommand.reset();
}

void CMacroRunner::PollMacroCommand()
{
    if (!m_macroCommand)
    {
        m_bMacroRunning = false;
        return;
    }
    // A running macro is done only when it was stopped: processing it again would start it over.
    if (!m_macroCommand->IsDone())
        m_macroCommand->Process(kMacroLine);
    m_bMacroRunning = !m_macroCommand->IsDone();
    if (!m_bMacroRunning)
        m_macroCommand.reset();
}

void CMacroRunner::StopMacroCommand()
{
    if (m_macroCommand)
        m_macroCommand->Stop(kMacroLine);
}
