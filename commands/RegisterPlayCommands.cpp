#include "automation/CommandTypes.h"
#include "automation/CreatePlaylistCommand.h"
#include "commands/CCommandPlayWave.h"
#include "commands/CCommandSplice.h"
#include "commands/CCommandTextToWave.h"
#include "commands/PlayCommandServices.h"

void RegisterPlayCommands(const PLAY_COMMAND_SERVICES* pServices)
{
    RegisterPlaylistCommand(CCommandSplice::kType,
                            [pServices](int) { return std::make_unique<CCommandSplice>(pServices); });
    RegisterPlaylistCommand(CCommandTextToWave::kType,
                            [pServices](int) { return std::make_unique<CCommandTextToWave>(pServices); });
    if (!pServices)
    {
        RegisterPlaylistCommand(kTypePlayWave, {});
        return;
    }
    RegisterPlaylistCommand(kTypePlayWave,
                            [pServices](int) { return std::make_unique<CCommandPlayWave>(*pServices); });
}
