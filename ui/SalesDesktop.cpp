/*
 * Hands a local path to the desktop as a file URL.
 */
#include "ui/SalesDesktop.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

void OpenWithDesktop(const std::string& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
