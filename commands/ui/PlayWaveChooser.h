#pragma once

#include "commands/PlayCommandServices.h"
#include "ui/CUiHooks.h"

#include <functional>

class CFileSelectDlg;
class QWidget;

// How the Play Wave chooser runs: the modal run of the common chooser (IDOK on OK), and where the
// "&Display Macros" list and the chooser's help go. Tests answer the chooser through RunChooser.
struct PLAY_WAVE_CHOOSER_HOOKS
{
    std::function<int(CFileSelectDlg& chooser)> RunChooser;
    CUiHooks ui = CUiHooks::Default();
};

// The Play Wave editor's file choice in the common audio-file chooser, with its "&Display Macros"
// button; true on OK with the folder and name chosen.
bool RunPlayWaveChooser(PLAY_FILE_CHOICE& choice, const PLAY_WAVE_CHOOSER_HOOKS& hooks, QWidget* pParent);
