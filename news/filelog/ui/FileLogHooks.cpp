#include "news/filelog/ui/FileLogHooks.h"

#include "app/CQVApp.h"

#include <QDialog>
#include <QMessageBox>

namespace
{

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
        if (theApp.m_shellHooks.ShellOpen)
            theApp.m_shellHooks.ShellOpen(url);
    };
    return hooks;
}

} // namespace

FILELOG_HOOKS& FILELOG_HOOKS::Get()
{
    static FILELOG_HOOKS hooks = Defaults();
    return hooks;
}

void FILELOG_HOOKS::Reset()
{
    Get() = Defaults();
}
