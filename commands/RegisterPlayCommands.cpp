#include "automation/CommandTypes.h"
#include "automation/CreatePlaylistCommand.h"
#include "commands/CCommandPlayName.h"
#include "commands/CCommandPlayWave.h"
#include "commands/CCommandPlayWaveRotation.h"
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
        for (const int nType :
             {kTypePlayWave, kTypePlayName, kTypePlayRotation, kTypePlayWaveRotation, kTypeScheduleRotation})
            RegisterPlaylistCommand(nType, {});
        return;
    }
    RegisterPlaylistCommand(kTypePlayWave,
                            [pServices](int) { return std::make_unique<CCommandPlayWave>(*pServices); });
    RegisterPlaylistCommand(kTypePlayName,
                            [pServices](int) { return std::make_unique<CCommandPlayName>(*pServices); });
    RegisterPlaylistCommand(kTypePlayRotation,
                            [pServices](int) { return std::make_unique<CCommandPlayRotation>(*pServices); });
    for (const int nType : {kTypePlayWaveRotation, kTypeScheduleRotation})
        RegisterPlaylistCommand(nType, [pServices](int nId) {
            return std::make_unique<CCommandPlayWaveRotation>(*pServices, nId);
        });
}
