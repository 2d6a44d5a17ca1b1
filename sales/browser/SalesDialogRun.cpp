/*
 * Keeps one dialog runner and one set of message hooks for the sales windows, each created on
 * first use and handed out by reference, so replacing either changes every later call.
 */
#include "sales/browser/SalesDialogRun.h"

#include <QDialog>

SalesDialogRunner& SalesDialogRunnerHook()
{
    static SalesDialogRunner runner;
    return runner;
}

int RunSalesDialog(QDialog& dialog)
{
    // An empty runner falls back to exec().
    const SalesDialogRunner& runner = SalesDialogRunnerHook();
    return runner ? runner(dialog) : dialog.exec();
}

CUiHooks& SalesUiHooks()
{
    static CUiHooks hooks = CUiHooks::Default();
    return hooks;
}

void ShowSalesMessage(const std::string& text)
{
    if (SalesUiHooks().MessageBox)
        SalesUiHooks().MessageBox(text);
}

bool AskSalesYesNo(const std::string& text)
{
    return SalesUiHooks().AskYesNo && SalesUiHooks().AskYesNo(text);
}

void ShowSalesHelp(const std::string& topic)
{
    if (SalesUiHooks().ShowHelpTopic)
        SalesUiHooks().ShowHelpTopic(topic);
}
