/*
 * Keeps one shared set of functions through which the browser's windows show messages, ask
 * questions and run dialogs, all of them replaceable at run time.
 */
#include "news/browser/ui/BrowserHooks.h"

#include "shell/app/CQVApp.h"

#include <QDialog>
#include <QMessageBox>

namespace
{

BROWSER_HOOKS Defaults()
{
    BROWSER_HOOKS hooks;
    hooks.MessageBox = [](const std::string& text) { theApp.m_uiHooks.MessageBox(text); };
    hooks.AskOkCancel = [](const std::string& text, const std::string& caption) {
        return QMessageBox::question(nullptr, QString::fromStdString(caption), QString::fromStdString(text),
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    hooks.RunDialog = [](QDialog& dialog) { return dialog.exec(); };
    return hooks;
}

} // namespace

BROWSER_HOOKS& BROWSER_HOOKS::Get()
{
    // Built on the first call; a member assigned through the reference stays changed for later
    // callers until Reset.
    static BROWSER_HOOKS hooks = Defaults();
    return hooks;
}

void BROWSER_HOOKS::Reset()
{
    Get() = Defaults();
}
