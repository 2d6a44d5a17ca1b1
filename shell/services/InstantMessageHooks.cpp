/*
 * Builds the default hook set: the message box comes from the general UI hooks, the other hooks
 * run modal dialogs over the active window. The two that return a choice write the caller's
 * argument only after Accepted, so a cancel returns false and leaves it unchanged.
 */
#include "shell/dialogs/CDisplayHistoryDlg.h"
#include "shell/services/CInstantMessage.h"
#include "shell/dialogs/CSendMessageTextDlg.h"
#include "shell/dialogs/SendMessageDlg.h"
#include "ui/CUiHooks.h"

#include <QApplication>

CInstantMessageHooks CInstantMessageHooks::Default()
{
    CInstantMessageHooks hooks;
    hooks.MessageBox = CUiHooks::Default().MessageBox;
    hooks.ChooseRecipients = [](const std::vector<std::string>& names, std::vector<bool>& selected)
    {
        SendMessageDlg dialog(names, selected, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Replaces the preselection passed in with the user's final choice.
        selected = dialog.GetSelection();
        return true;
    };
    hooks.EnterText = [](std::string& text)
    {
        CSendMessageTextDlg dialog(QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        text = dialog.GetText();
        return true;
    };
    hooks.ShowHistory = [](const std::string& history)
    {
        CDisplayHistoryDlg dialog(history, QApplication::activeWindow());
        dialog.exec();
    };
    return hooks;
}
