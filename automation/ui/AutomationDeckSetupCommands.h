#pragma once

#include <optional>

class CMallowbyDeckView;
class CMallowbyView;
class CQVApp;
class QWidget;

// The deck menu's commands that reach devices and other windows: command colours, audio
// devices, the live-read display, voice tracking and the text viewer's address. With bRun
// false only whether the command is offered; false for any other command.
bool OnDeckSetupCommand(CQVApp& app, CMallowbyDeckView& view, int nId, bool bRun);

// The check mark of the deck menu's program-wide switches (the live-read display); none for
// other commands.
std::optional<bool> DeckSetupCheck(const CQVApp& app, int nId);

// "&Sorrendo Setup...": edits the deck's two servers; OK stores all four values in the deck and
// its settings, Cancel changes nothing.
void RunSorrendoSetup(CQVApp& app, CMallowbyView& deck, QWidget* pParent);
