/*
 * Builds the stock set of hooks on Qt: each member gets a small function that beeps, runs a
 * message box or switches the cursor, and the filled struct is returned by value. The boxes run
 * their own event loop, so a call comes back only once the user has answered.
 */
#include "ui/CUiHooks.h"

#include <QApplication>
#include <QMessageBox>

CUiHooks CUiHooks::Default()
{
    CUiHooks hooks;
    hooks.Beep = [] { QApplication::beep(); };
    hooks.MessageBox = [](const std::string& text)
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                        QString::fromStdString(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    };
    // An empty function rather than an unset one: calling an unset std::function throws
    // std::bad_function_call.
    hooks.ShowHelpTopic = [](const std::string&) {};
    hooks.MessageBoxCaptioned = [](const std::string& text, const std::string& caption)
    {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    };
    // Shared by both questions, which differ only in the preselected button; they capture it by
    // copy because the hooks outlive this function.
    auto ask = [](const std::string& text, QMessageBox::StandardButton preselected)
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), QString::fromStdString(text),
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setDefaultButton(preselected);
        box.setWindowModality(Qt::ApplicationModal);
        // Closing the box or pressing Escape counts as No, the only button with a reject meaning,
        // and gives false.
        return box.exec() == QMessageBox::Yes;
    };
    hooks.AskYesNo = [ask](const std::string& text) { return ask(text, QMessageBox::Yes); };
    hooks.AskYesNoDefaultNo = [ask](const std::string& text) { return ask(text, QMessageBox::No); };
    // Qt stacks override cursors, so nested waits stay in force until the outermost one ends.
    hooks.BeginWaitCursor = [] { QApplication::setOverrideCursor(Qt::WaitCursor); };
    hooks.EndWaitCursor = [] { QApplication::restoreOverrideCursor(); };
    return hooks;
}
