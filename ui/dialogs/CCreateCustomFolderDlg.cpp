/*
 * Takes an alias and a path from two edit fields and turns them into a folder on disk plus a line
 * in the folder list file. OK runs the check, the directory creation and the append in that order,
 * and a reported problem leaves the dialog open for a correction. The caller sets m_strListFile
 * before DoModal and finds the new entry in that file afterwards, since DoModal returns just IDOK
 * or IDCANCEL.
 */
#include "ui/dialogs/CCreateCustomFolderDlg.h"

#include "core/files/CFTPFile.h"
#include "core/FolderListFile.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// Cuts between the first and last characters that are not whitespace: for "  ab " these are at 2
// and 3, so substr(2, 2) gives "ab".
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text of whitespace alone leaves first at npos, for which substr would throw.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

CCreateCustomFolderDlg::CCreateCustomFolderDlg(QWidget* pParent)
    : QDialog(pParent), m_pAlias(new QLineEdit(this)), m_pPath(new QLineEdit(this))
{
    setWindowTitle("Create Custom Folder");
    SetControlId(m_pAlias, IDC_ALIAS);
    SetControlId(m_pPath, IDC_PATH);
    auto* pBrowse = new QPushButton("&Browse", this);
    SetControlId(pBrowse, IDC_BROWSE);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CCreateCustomFolderDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pBrowse, &QPushButton::clicked, this, &CCreateCustomFolderDlg::OnBrowse);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("CreateCustomFolderDlg");
    });
    auto* pLayout = new QFormLayout(this);
    pLayout->addRow("Name (Alias):", m_pAlias);
    pLayout->addRow("Path:", m_pPath);
    pLayout->addRow(pBrowse);
    pLayout->addRow(pButtons);
}

int CCreateCustomFolderDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CCreateCustomFolderDlg::Error(const std::string& text)
{
    if (m_hooks.MessageBoxCaptioned)
        m_hooks.MessageBoxCaptioned(text, "Error");
}

void CCreateCustomFolderDlg::OnOK()
{
    const std::string alias = m_pAlias->text().toStdString();
    // The path loses its outer whitespace here, while the alias goes on as typed.
    const std::string path = Trim(m_pPath->text().toStdString());
    if (const std::string problem = CheckCustomFolderEntry(alias, path); !problem.empty())
        return Error(problem);
    // Runs after the check, so a refused entry creates nothing on disk.
    CFTPFile().CreateDirectoryPath(path);
    std::string error;
    if (!AppendFolderListLine(m_strListFile, alias, path, error))
        return Error(error);
    accept();
}

void CCreateCustomFolderDlg::OnBrowse()
{
    // An empty result means the picker was cancelled, and the typed path then stays.
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), m_pPath->text());
    if (!folder.isEmpty())
        m_pPath->setText(folder);
}
