#pragma once

#include "ui/CUiHooks.h"

#include <memory>

class CCommandDlg;
class QDialog;
class QWidget;

// The windows of the recording lines' editors (Record Name, Silence Sense, Auto-Record) and of
// the Run editor, chosen by the editor's dialog id; null for any other editor.
std::unique_ptr<QDialog> MakeRecordCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent);
