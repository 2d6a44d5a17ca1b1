#pragma once

#include "automation/commands/CommandCatalogue.h"
#include "ui/CUiHooks.h"

#include <functional>

class CIniCache;
class QDialog;
class QWidget;

// What the pickers' windows need of the program.
struct COMMAND_PICKER_CONTEXT
{
    CIniCache* pSettings = nullptr;          // [Select Command] keys
    std::function<bool()> IsNewFormat;       // "Use New Playlist File Format"; none: off
    std::function<bool()> IsVideoMode;       // none: off
    std::function<QWidget*()> Parent;        // none: no parent
    std::function<int(QDialog& dialog)> RunModal; // none: the dialog's own exec()
    CUiHooks hooks;                          // refusals and help
};

// The pickers 485 and 447 as the engine's COMMAND_PICKERS.
COMMAND_PICKERS MakeCommandPickers(COMMAND_PICKER_CONTEXT context);
