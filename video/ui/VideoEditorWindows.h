#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <memory>

class CCommandDlg;

// The window of a video line's editor, or null when the dialog is not one of video's.
std::unique_ptr<QDialog> MakeVideoEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent);
