/*
 * Registers factories for the web, email and packager lines, or empty ones when there are no
 * services. Each factory hands the stored pointer on to the command it creates.
 */
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandEmail.h"
#include "commands/CCommandPackager.h"
#include "commands/CCommandWeb.h"
#include "commands/MessageCommandServices.h"

void RegisterMessageCommands(const MESSAGE_COMMAND_SERVICES* pServices)
{
    if (!pServices)
    {
        // A type added below must be listed here too, or its old factory would survive a null
        // call.
        for (int nType : {CCommandWeb::kType, CCommandEmail::kType, CCommandPackager::kType})
            RegisterPlaylistCommand(nType, {});
        return;
    }
    RegisterPlaylistCommand(CCommandWeb::kType, [pServices](int) { return std::make_unique<CCommandWeb>(pServices); });
    RegisterPlaylistCommand(CCommandEmail::kType,
                            [pServices](int) { return std::make_unique<CCommandEmail>(pServices); });
    RegisterPlaylistCommand(CCommandPackager::kType,
                            [pServices](int) { return std::make_unique<CCommandPackager>(pServices); });
}
