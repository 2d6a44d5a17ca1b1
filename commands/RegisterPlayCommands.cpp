#include "automation/CommandTypes.h"
#include "automation/CreatePlaylistCommand.h"
#include "commands/CCommandPlayWave.h"
#include "commands/PlayCommandServices.h"

void RegisterPlayCommands(const PLAY_COMMAND_SERVICES* pServices)
{
    if (!pServices)
    {
        RegisterPlaylistCommand(kTypePlayWave, {});
        return;
    }
    RegisterPlaylistCommand(kTypePlayWave,
                            [pServices](int) { return std::make_unique<CCommandPlayWave>(*pServices); });
}
