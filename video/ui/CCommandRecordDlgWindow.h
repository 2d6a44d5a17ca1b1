#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <memory>

class CCommandRecordDlg;

// The window of the Record line's editor.
std::unique_ptr<QDialog> MakeRecordDlgWindow(CCommandRecordDlg& dialog, const CUiHooks& hooks, QWidget* pParent);
