#pragma once

#include "ui/CUiHooks.h"

#include <memory>

class CCommandDlg;
class QDialog;
class QWidget;

// The windows of the audio lines' own editors (Splice, Text To Wave, the recording lines and
// Run), chosen by the editor's dialog id; null for any other editor.
std::unique_ptr<QDialog> MakeAudioCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent);
