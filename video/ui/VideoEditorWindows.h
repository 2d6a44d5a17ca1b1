#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CCommandDlg;
class QComboBox;

// The window of a video line's editor, or null when the dialog is not one of video's.
std::unique_ptr<QDialog> MakeVideoEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent);

// Refills a channel or preset list of the record editors with the engine's names and shows the
// kept entry; with bTakeFirst an entry the names lack (or none) becomes the first name.
void FillIngestList(QComboBox* pList, const std::vector<std::string>& names, std::string& kept, bool bTakeFirst);
