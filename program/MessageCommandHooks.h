#pragma once

#include "commands/MessageCommandServices.h"

#include <memory>

class CQVApp;

// Where the application meets the Email, Packager and Web Publish lines: the mail route and
// engine, the Outlook helper, the station configuration and the pickers the editors open.
class CMessageCommandHooks
{
public:
    explicit CMessageCommandHooks(CQVApp& app);
    CMessageCommandHooks(const CMessageCommandHooks&) = delete;
    CMessageCommandHooks& operator=(const CMessageCommandHooks&) = delete;

    // The windows the editors open (the chooser, the address book and capture pickers); the
    // program's windows set them at start. None: that window does not open.
    static MESSAGE_COMMAND_SERVICES& Windows();

    MESSAGE_COMMAND_SERVICES m_services;
};

// Makes the hooks once and registers the lines with the command factory.
void ConnectMessageCommands(CQVApp& app, std::unique_ptr<CMessageCommandHooks>& pHooks);
