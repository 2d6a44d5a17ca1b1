#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <memory>

class CCommandRecordVideoFileDlg;

// The window of the Record Video File editor.
std::unique_ptr<QDialog> MakeRecordVideoFileDlgWindow(CCommandRecordVideoFileDlg& dialog, const CUiHooks& hooks,
                                                      QWidget* pParent);
