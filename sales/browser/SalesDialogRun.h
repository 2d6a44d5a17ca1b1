#pragma once

#include "ui/CUiHooks.h"

#include <functional>

class QDialog;

// Every sales dialog runs modally through one runner, so that a test can answer it; the
// program's runner is the dialog's own exec().
using SalesDialogRunner = std::function<int(QDialog& dialog)>;
SalesDialogRunner& SalesDialogRunnerHook();
int RunSalesDialog(QDialog& dialog);

// The message boxes and help of the sales windows and dialogs; the program hands its help over.
CUiHooks& SalesUiHooks();
void ShowSalesMessage(const std::string& text);
// False when no one can answer.
bool AskSalesYesNo(const std::string& text);
void ShowSalesHelp(const std::string& topic);
