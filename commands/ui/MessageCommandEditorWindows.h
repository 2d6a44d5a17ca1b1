#pragma once

#include "commands/MessageCommandServices.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <functional>
#include <memory>

class CCommandDlg;
class CFileSelectDlg;
class QWidget;

// How the Email, Packager and Web Publish editors run the common chooser (IDOK on OK). Tests
// answer it here; empty: the chooser's DoModal.
struct MESSAGE_EDITOR_HOOKS
{
    std::function<int(CFileSelectDlg& chooser)> RunChooser;
};
MESSAGE_EDITOR_HOOKS& MessageEditorHooks();

// A file choice of those editors in the common chooser, its buttons acting while it stays open;
// true on OK with the folder, name and information lines as the chooser left them.
bool RunCommandFileChooser(COMMAND_FILE_CHOICE& choice, QWidget* pParent);

// The windows of the Email dialog (690), the Packager dialog (538) and the Web Publish action
// dialog (524), chosen by the dialog id; null for any other.
std::unique_ptr<QDialog> MakeMessageCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent);
