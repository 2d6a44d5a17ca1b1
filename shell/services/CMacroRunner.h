#pragma once

#include "shell/app/CQVAppShellData.h"

#include <functional>
#include <memory>

// A playlist command as a macro runs it; the automation engine's commands implement it.
class IMacroCommand
{
public:
    virtual ~IMacroCommand() = default;
    // 0 while the command still runs, 1 once it has finished.
    virtual int Process(int nLine) = 0;
    virtual void Stop(int nLine) = 0;
    virtual int GetType() const = 0;
    virtual bool IsDone() const = 0;
    virtual void SetDone(bool bDone) = 0;
    // A finished macro must not move its playlist on.
    virtual void SetNoAdvance(bool bNoAdvance) = 0;
};

// Builds the command of a type id and reads the stored body into it, bound to a playlist.
using MacroCommandFactory =
    std::function<std::unique_ptr<IMacroCommand>(int nType, const std::vector<uint8_t>& body, int nSlot, void* pPlaylist)>;

// Runs custom commands outside a playlist's line-by-line flow: at most one at a time, started
// by number and stepped by the heartbeat until it finishes.
class CMacroRunner
{
public:
    // A macro always runs as the last line of its playlist.
    static constexpr int kMacroLine = 2399;
    static constexpr int kControlDeckType = 45;

    CMacroRunner(const CustomCommandTable& commands, MacroCommandFactory factory);

    // The slot's command, owned by the caller; null for a slot outside 0 to 99 or no factory.
    std::unique_ptr<IMacroCommand> NewCustomCommand(int nSlot, void* pPlaylist) const;
    void StartMacroCommand(int nSlot, void* pPlaylist);
    void PollMacroCommand();
    // Asks the running macro to stop; the next poll ends it.
    void StopMacroCommand();

    bool m_bMacroRunning = false;
    std::unique_ptr<IMacroCommand> m_macroCommand;

private:
    const CustomCommandTable& m_commands;
    MacroCommandFactory m_factory;
};
