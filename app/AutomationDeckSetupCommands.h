#pragma once

class CMallowbyDeckView;
class CQVApp;

// The deck menu's commands that reach devices and other windows: command colours, audio
// devices, the live-read display, voice tracking and the text viewer's address. With bRun
// false only whether the command is offered; false for any other command.
bool OnDeckSetupCommand(CQVApp& app, CMallowbyDeckView& view, int nId, bool bRun);

// Routes the playout server's replies that the heartbeat reads to the open decks, unless the
// video player already reads them.
void ConnectDeckServerReplies(CQVApp& app);
