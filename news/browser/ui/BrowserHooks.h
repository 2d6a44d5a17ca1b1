#pragma once

#include <functional>
#include <string>

class QDialog;

// Where the browser's windows show messages and run their modal dialogs: the application's
// message box and the dialog's own modal loop, unless a test answers them.
struct BROWSER_HOOKS
{
    std::function<void(const std::string& text)> MessageBox;
    // OK and Cancel; true for OK.
    std::function<bool(const std::string& text, const std::string& caption)> AskOkCancel;
    // Runs a dialog modally: its result (1 OK, 0 or 2 Cancel).
    std::function<int(QDialog& dialog)> RunDialog;

    static BROWSER_HOOKS& Get();
    static void Reset();
};
