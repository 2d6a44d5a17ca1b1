#pragma once

#include "ui/CUiHooks.h"

#include <memory>

class CCommandDlg;
class QDialog;
class QWidget;

// The window of a command's editor logic, chosen by its dialog id; null for an editor that has
// no window yet.
std::unique_ptr<QDialog> MakeCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent);
