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
    hooks.ShowHelpTopic = [](const std::string&) {};
    return hooks;
}
