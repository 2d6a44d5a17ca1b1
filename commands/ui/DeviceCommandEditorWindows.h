#pragma once

#include "ui/CUiHooks.h"

#include <memory>

class CCommandDlg;
class QDialog;
class QWidget;

// The windows of the Router, ComTalk, IpTalk, File Transfer and Sync editors, chosen by the
// editor's dialog id; null for any other editor.
std::unique_ptr<QDialog> MakeDeviceCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent);
