/*
 * Ties the router, COM talk, IP talk, file transfer and sync line types to factories that build
 * their command objects. The factories keep the services pointer and dereference it only when a
 * line is made, so the services must live as long as the registration.
 */
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandComTalk.h"
#include "commands/CCommandFileTransfer.h"
#include "commands/CCommandIpTalk.h"
#include "commands/CCommandRouter.h"
#include "commands/CCommandSync.h"
#include "commands/DeviceCommandServices.h"

void RegisterDeviceCommands(const DEVICE_COMMAND_SERVICES* pServices)
{
    if (!pServices)
    {
        // An empty factory goes in for each type, so none is left holding an old services pointer.
        for (int nType : {CCommandRouter::kType, CCommandComTalk::kType, CCommandIpTalk::kType,
                          CCommandFileTransfer::kType, CCommandSync::kTypeDefault, CCommandSync::kType})
            RegisterPlaylistCommand(nType, {});
        return;
    }
    RegisterPlaylistCommand(CCommandRouter::kType,
                            [pServices](int) { return std::make_unique<CCommandRouter>(*pServices); });
    RegisterPlaylistCommand(CCommandComTalk::kType,
                            [pServices](int) { return std::make_unique<CCommandComTalk>(*pServices); });
    RegisterPlaylistCommand(CCommandIpTalk::kType,
                            [pServices](int) { return std::make_unique<CCommandIpTalk>(*pServices); });
    RegisterPlaylistCommand(CCommandFileTransfer::kType,
                            [](int) { return std::make_unique<CCommandFileTransfer>(); });
    // Both sync types build the same class.
    for (int nType : {CCommandSync::kTypeDefault, CCommandSync::kType})
        RegisterPlaylistCommand(nType, [pServices](int) { return std::make_unique<CCommandSync>(*pServices); });
}
