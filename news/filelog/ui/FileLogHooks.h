#pragma once

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QPrinter;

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
    // Yes/No with a question icon; true for Yes.
    std::function<bool(const std::string& text)> AskYesNo;
    // A destination folder: the folder tree with "Advanced Navigation", else the custom folders;
    // false on cancel.
    std::function<bool(const std::string& start, std::string& chosen)> ChooseFolder;
    // The open or save file dialog; false on cancel.
    std::function<bool(bool bOpen, const std::string& extension, const std::string& fileName,
                       const std::string& filter, const std::string& folder, std::string& chosen)>
        ChooseFile;
    // The print dialog for a printer; false on cancel.
    std::function<bool(QPrinter& printer)> ChoosePrinter;
    // Starts an outside program from its argument vector without waiting; false when it did not start.
    std::function<bool(const std::vector<std::string>& args)> StartProgram;

    static FILELOG_HOOKS& Get();
    static void Reset();
};
