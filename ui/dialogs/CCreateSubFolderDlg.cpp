/*
 * Asks for a name and creates a folder of that name below m_strParentFolder, which the caller sets
 * before DoModal. OK checks the name, trims it, joins it to the parent and creates the directory,
 * then closes the dialog. A refused name is reported through the hooks and the dialog stays open
 * with the text still in the field.
 */
#include "ui/dialogs/CCreateSubFolderDlg.h"

#include "core/files/CFTPFile.h"
#include "core/FolderListFile.h"
#include "core/PathText.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CCreateSubFolderDlg::CCreateSubFolderDlg(QWidget* pParent) : QDialog(pParent), m_pName(new QLineEdit(this))
{
    setWindowTitle("Create Subfolder");
    SetControlId(m_pName, IDC_NAME);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CCreateSubFolderDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("CreateSubFolderDlg");
    });
    auto* pLayout = new QFormLayout(this);
    pLayout->addRow("Name:", m_pName);
    pLayout->addRow(pButtons);
}

int CCreateSubFolderDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CCreateSubFolderDlg::OnOK()
{
    const std::string name = m_pName->text().toStdString();
    if (const std::string problem = CheckSubfolderName(name); !problem.empty())
    {
        if (m_hooks.MessageBoxCaptioned)
            m_hooks.MessageBoxCaptioned(problem, "Error");
        return;
    }
    // The check above must have turned away a blank name: first would be npos here and substr
    // would throw. For " ab " first is 1 and the last position 2, so the length is 2 and "ab"
    // remains.
    const size_t first = name.find_first_not_of(" \t");
    const std::string trimmed = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    // The inner AppendBackslash separates the parent from the name, the outer one ends the
    // finished path.
    CFTPFile().CreateDirectoryPath(AppendBackslash(AppendBackslash(m_strParentFolder) + trimmed));
    accept();
}
