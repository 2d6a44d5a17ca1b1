/*
 * Builds the table of callbacks through which the file-log windows reach message boxes, modal
 * dialogs, pickers, the desktop and outside programs. One table is shared by the whole process: a
 * window fetches it with Get and calls an entry, and a test may first assign its own function to
 * that entry. Reset then puts the application's behaviour back for the next test.
 */
#include "news/filelog/ui/FileLogHooks.h"

#include "shell/app/CQVApp.h"

#include "shell/services/StationFolderContext.h"
#include "platform/Processes.h"
#include "ui/dialogs/CFolderSelectDlg.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/dialogs/CSelectFolderDlg.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace
{

// The lambdas capture nothing and look up theApp when they are called, so a later change to its
// hooks or settings takes effect without rebuilding the table.
FILELOG_HOOKS Defaults()
{
    FILELOG_HOOKS hooks;
    hooks.MessageBox = [](const std::string& text) { theApp.m_uiHooks.MessageBox(text); };
    hooks.MessageBoxCaptioned = [](const std::string& text, const std::string& caption) {
        theApp.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    hooks.AskYesNoDefaultNo = [](const std::string& text) { return theApp.m_uiHooks.AskYesNoDefaultNo(text); };
    hooks.AskOkCancel = [](const std::string& text, const std::string& caption) {
        return QMessageBox::question(nullptr, QString::fromStdString(caption), QString::fromStdString(text),
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    hooks.RunDialog = [](QDialog& dialog) { return dialog.exec(); };
    hooks.ShellOpen = [](const std::string& url) {
        // With no application hook set, the request is simply dropped.
        if (theApp.m_shellHooks.ShellOpen)
            theApp.m_shellHooks.ShellOpen(url, {});
    };
    hooks.AskYesNo = [](const std::string& text) {
        return QMessageBox::question(QApplication::activeWindow(), QString(), QString::fromStdString(text),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    hooks.ChooseFolder = [](const std::string& start, std::string& chosen) {
        if (theApp.m_bAdvancedNavigation)
        {
            CFolderSelectDlg dialog(StationFolderContext(), QApplication::activeWindow());
            dialog.m_strPath = start;
            if (dialog.DoModal() != 1)
                return false;
            // Assigned before the test for empty, so an OK without a path returns false yet clears
            // chosen; a cancel leaves chosen as it was.
            chosen = dialog.m_strPath;
            return !chosen.empty();
        }
        CSelectFolderDlg dialog(start, 2, false, QApplication::activeWindow(), false, StationFolderContext());
        if (dialog.DoModal() != 1)
            return false;
        chosen = dialog.GetSelectedPath();
        return !chosen.empty();
    };
    hooks.ChooseFile = [](bool bOpen, const std::string& extension, const std::string& fileName,
                          const std::string& filter, const std::string& folder, std::string& chosen) {
        CQVFileDialog dialog(bOpen, extension, fileName, filter, QApplication::activeWindow());
        dialog.setDirectory(QString::fromStdString(folder));
        if (dialog.DoModal() != 1)
            return false;
        chosen = dialog.GetPathName();
        return !chosen.empty();
    };
    hooks.ChoosePrinter = [](QPrinter& printer) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        // Limits the page range on offer to page 1.
        dialog.setMinMax(1, 1);
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.StartProgram = [](const std::vector<std::string>& args) {
        return RunProgramArguments(args).IsValid();
    };
    return hooks;
}

} // namespace

FILELOG_HOOKS& FILELOG_HOOKS::Get()
{
    // Built on the first call and kept until the program ends.
    static FILELOG_HOOKS hooks = Defaults();
    return hooks;
}

void FILELOG_HOOKS::Reset()
{
    // Assigns into the same object, so references that callers got from Get stay valid and see the
    // defaults.
    Get() = Defaults();
}
