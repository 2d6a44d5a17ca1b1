/*
 * Extends Qt's file dialog with a side list of custom folders. The constructor sets the mode,
 * turns the "|" separated filter into Qt's form and adds the list as an extra grid column. The
 * first show fills the list and m_customPaths and selects the initial file. After that, picking a
 * row looks up its path by row number, moves the dialog there and puts the initial file name back.
 */
#include "ui/dialogs/CQVFileDialog.h"

#include "platform/PathMap.h"
#include "ui/controls/CListWidgetFolderSink.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <filesystem>

CQVFileDialog::CQVFileDialog(bool bOpenFileDialog, const std::string& defaultExtension, const std::string& fileName,
                             const std::string& filter, QWidget* pParent, FolderListSource source)
    : QFileDialog(pParent), m_strInitialFileName(fileName), m_source(std::move(source))
{
    // The side list needs the dialog's own widgets.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Accepts a name that does not exist yet, in open mode too, so the caller has to check for the
    // file.
    setFileMode(QFileDialog::AnyFile);
    if (!defaultExtension.empty())
        setDefaultSuffix(QString::fromStdString(defaultExtension));
    const QStringList filters = ConvertFilter(filter);
    if (!filters.isEmpty())
        setNameFilters(filters);

    auto* pPanel = new QWidget(this);
    auto* pPanelLayout = new QVBoxLayout(pPanel);
    pPanelLayout->setContentsMargins(0, 0, 0, 0);
    pPanelLayout->addWidget(new QLabel("Custom Folders", pPanel));
    m_pCustomList = new QListWidget(pPanel);
    SetControlId(m_pCustomList, IDC_CUSTOM_FOLDERS);
    pPanelLayout->addWidget(m_pCustomList);
    // Qt's own widget dialog lays itself out in a grid. Using columnCount() as the column index
    // adds a new one at the right, spanning all rows.
    if (auto* pGrid = qobject_cast<QGridLayout*>(layout()))
        pGrid->addWidget(pPanel, 0, pGrid->columnCount(), pGrid->rowCount(), 1);
    connect(m_pCustomList, &QListWidget::itemSelectionChanged, this, &CQVFileDialog::OnCustomFolderSelected);
}

int CQVFileDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

std::string CQVFileDialog::GetPathName() const
{
    const QStringList files = selectedFiles();
    // Gives the first selected file, or an empty string when there is none.
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

// Reads name and pattern pairs: "Audio|*.wav;*.mp3|All|*.*||" gives "Audio (*.wav *.mp3)" and "All
// (*.*)". Qt separates patterns by spaces, hence the replaced semicolons.
QStringList CQVFileDialog::ConvertFilter(const std::string& filter)
{
    QStringList filters;
    const QStringList parts = QString::fromStdString(filter).split('|');
    // Steps by pairs; a last part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        // The closing "||" splits into two empty parts, which end the list.
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // A name that shows its patterns already ("Text Files (*.txt)") gets them only once.
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        filters << (parts[i].trimmed().endsWith(shown) ? parts[i] : QStringLiteral("%1 %2").arg(parts[i], shown));
    }
    return filters;
}

void CQVFileDialog::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        CListWidgetFolderSink sink(m_pCustomList);
        // Fills the list widget through the sink along with m_customPaths. OnCustomFolderSelected
        // uses a row as an index into that vector, so the widget must not be sorted or changed
        // separately.
        FillFolderList(&sink, m_customPaths, false, m_source);
        if (!m_strInitialFileName.empty())
            selectFile(QString::fromStdString(ResolvePath(m_strInitialFileName)));
    }
    QFileDialog::showEvent(pEvent);
}

void CQVFileDialog::OnCustomFolderSelected()
{
    const QList<QListWidgetItem*> selected = m_pCustomList->selectedItems();
    // The signal also fires when the selection is cleared, and then there is no folder to go to.
    if (selected.isEmpty())
        return;
    const int row = m_pCustomList->row(selected.back());
    // Guards against a row that has no matching path.
    if (row < 0 || row >= static_cast<int>(m_customPaths.size()))
        return;
    const std::string& path = m_customPaths[static_cast<size_t>(row)];
    const std::string folder = ResolvePath(path);
    std::error_code error;
    // The overload with an error code returns false for a missing or unreadable path instead of
    // throwing, so both end in the message. That message shows the path as configured, not as
    // resolved.
    if (std::filesystem::is_directory(folder, error))
        setDirectory(QString::fromStdString(folder));
    else if (m_hooks.MessageBox)
        m_hooks.MessageBox(path + "\nDirectory not found.\nPlease verify the correct directory name was given.");
    // Runs whether or not the folder was found, and replaces any name the user had typed with the
    // initial one.
    SetFileNameText(m_strInitialFileName);
}

void CQVFileDialog::SetFileNameText(const std::string& name)
{
    // "fileNameEdit" is the object name Qt gives the name field of its own widget dialog. If the
    // lookup finds nothing, the name is left as it is.
    if (auto* pEdit = findChild<QLineEdit*>("fileNameEdit"))
        pEdit->setText(QString::fromStdString(name));
}
