/*
 * Connects the play, recording, splice, text-to-wave and run line types to the classes that carry
 * them out. Each factory captures the services pointer and uses it when a line is created. The
 * types fall into two groups, which differ in what a null pointer does to them.
 */
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandPlayName.h"
#include "commands/CCommandPlayWave.h"
#include "commands/CCommandPlayWaveRotation.h"
#include "commands/CCommandRecordName.h"
#include "commands/CCommandRecordWav.h"
#include "commands/CCommandRun.h"
#include "commands/CCommandSilenceSense.h"
#include "commands/CCommandSplice.h"
#include "commands/CCommandTextToWave.h"
#include "commands/PlayCommandServices.h"

void RegisterPlayCommands(const PLAY_COMMAND_SERVICES* pServices)
{
    // These six commands take the services as a pointer, so they are registered even when it is
    // null.
    RegisterPlaylistCommand(CCommandSplice::kType,
                            [pServices](int) { return std::make_unique<CCommandSplice>(pServices); });
    RegisterPlaylistCommand(CCommandTextToWave::kType,
                            [pServices](int) { return std::make_unique<CCommandTextToWave>(pServices); });
    RegisterPlaylistCommand(CCommandRecordName::kType,
                            [pServices](int) { return std::make_unique<CCommandRecordName>(pServices); });
    RegisterPlaylistCommand(CCommandSilenceSense::kType,
                            [pServices](int) { return std::make_unique<CCommandSilenceSense>(pServices); });
    RegisterPlaylistCommand(CCommandRecordWav::kType,
                            [pServices](int) { return std::make_unique<CCommandRecordWav>(pServices); });
    RegisterPlaylistCommand(CCommandRun::kType, [pServices](int) { return std::make_unique<CCommandRun>(pServices); });
    // The play commands below take a reference, so without services they get empty factories
    // instead of ones that would dereference null.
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
    // One class serves both types, so the requested type number is passed on to tell them apart.
    for (const int nType : {kTypePlayWaveRotation, kTypeScheduleRotation})
        RegisterPlaylistCommand(nType, [pServices](int nId) {
            return std::make_unique<CCommandPlayWaveRotation>(*pServices, nId);
        });
}
