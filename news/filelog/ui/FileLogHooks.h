#pragma once

#include <functional>
#include <string>

class QDialog;

// Where the file-log windows show their messages, ask their questions, run their dialogs and hand
// files to the desktop: the application's, unless a test answers them.
struct FILELOG_HOOKS
{
    std::function<void(const std::string& text)> MessageBox;
    std::function<void(const std::string& text, const std::string& caption)> MessageBoxCaptioned;
    // Yes/No with No preselected; true for Yes.
    std::function<bool(const std::string& text)> AskYesNoDefaultNo;
    // OK and Cancel under a caption; true for OK.
    std::function<bool(const std::string& text, const std::string& caption)> AskOkCancel;
    // Runs a dialog modally: its result (1 OK, 0 Cancel).
    std::function<int(QDialog& dialog)> RunDialog;
    // The desktop's "open" of a file URL.
    std::function<void(const std::string& url)> ShellOpen;

    static FILELOG_HOOKS& Get();
    static void Reset();
};
