/*
 * Posts a request to the application object's thread, where a copy window is made, given its one
 * file and started. The call returns at once, and without an application object it does nothing.
 */
#include "ui/dialogs/CopyFileOnThread.h"

#include "ui/dialogs/CCopyFilesDlg.h"

#include <QCoreApplication>
#include <QMetaObject>

void CopyFileOnThread(const std::string& source, const std::string& destination, bool bSkipIfIdentical,
                      const COPY_FILES_SETTINGS& settings)
{
    if (source.empty() || destination.empty() || !QCoreApplication::instance())
        return;
    // Windows live on the user-interface thread; the copy itself runs on the window's worker.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [source, destination, bSkipIfIdentical, settings]
        {
            // Runs after the caller has returned, which is why the paths and settings are captured
            // by value. The settings are set before AddFile and RunModeless.
            auto* pDialog = new CCopyFilesDlg(nullptr);
            pDialog->m_settings = settings;
            pDialog->AddFile(source, destination, nullptr, 0, bSkipIfIdentical);
            pDialog->RunModeless();
        },
        Qt::QueuedConnection);
}
