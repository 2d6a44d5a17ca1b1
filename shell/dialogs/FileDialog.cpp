/*
 * Runs Qt's own open or save dialog from the program's filter text, folder and suggested name.
 * FileDialogFolder supplies the starting folder unless the suggested name already carries a path.
 */
#include "shell/dialogs/FileDialog.h"

#include "shell/app/CQVApp.h"
#include "core/PathText.h"
#include "platform/PathMap.h"
#include "platform/StartFolder.h"

#include <QApplication>
#include <QFileDialog>

std::string FileDialogFolder(const std::string& folder)
{
    const START_FOLDER start = StartFolder(folder, theApp.m_stationConfig.szPublicFilesFolder, true);
    // The closing separator lets RunFileDialog append a file name directly.
    return AppendBackslash(ResolvePath(start.strFolder));
}

// Only the text before the first '|' of the filter is used; a filter without one is passed whole.
bool RunFileDialog(bool bSave, const std::string& title, const std::string& filter, const std::string& folder,
                   std::string& path)
{
    // "Name (*.ext)|*.ext||" as Qt writes it: "Name (*.ext)".
    const QString qtFilter = QString::fromStdString(filter.substr(0, filter.find('|')));
    // A chosen path of its own starts the dialog there.
    const bool bFullPath = path.find_first_of("/\\") != std::string::npos;
    // With "list.txt" the dialog starts at the folder plus that name, with an empty path at the
    // folder alone, and with "/data/list.txt" at that path, ignoring the folder.
    const QString start = QString::fromStdString(bFullPath ? path : FileDialogFolder(folder) + path);
    QWidget* pParent = QApplication::activeWindow();
    const QString chosen =
        bSave ? QFileDialog::getSaveFileName(pParent, QString::fromStdString(title), start, qtFilter, nullptr,
                                             QFileDialog::DontUseNativeDialog)
              : QFileDialog::getOpenFileName(pParent, QString::fromStdString(title), start, qtFilter, nullptr,
                                             QFileDialog::DontUseNativeDialog);
    // Qt returns an empty string on Cancel; path then keeps the caller's value.
    if (chosen.isEmpty())
        return false;
    path = chosen.toStdString();
    return true;
}
