/*
 * Loads a file into a read-only text box when the dialog is first shown. The caller sets m_strPath
 * and m_strCaption before DoModal, because showEvent picks them up once. ReadFileText is static
 * and can be used without a dialog.
 */
#include "ui/dialogs/CDisplayFileDlg.h"

#include "core/files/CFTPFile.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

CDisplayFileDlg::CDisplayFileDlg(QWidget* pParent) : QDialog(pParent), m_pText(new QPlainTextEdit(this))
{
    SetControlId(m_pText, IDC_DISPLAY_TEXT);
    m_pText->setReadOnly(true);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pHelp, &QPushButton::clicked, this,
            [this]
            {
                if (m_hooks.ShowHelpTopic)
                    m_hooks.ShowHelpTopic("DisplayFileDlg");
            });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pText);
    pLayout->addWidget(pButtons);
}

// The result of exec is dropped: there is nothing to choose, so closing the window counts the same
// as OK.
int CDisplayFileDlg::DoModal()
{
    exec();
    return IDOK;
}

std::string CDisplayFileDlg::ReadFileText(const std::string& path)
{
    if (path.empty())
        return std::string();
    CFTPFile file;
    // shareDenyNone lets other programs keep reading and writing the file while it is open here.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return std::string();
    std::string text;
    std::vector<char> block(65536);
    // Reads up to 65536 bytes at a time until Read returns 0, and appends just the bytes got, as
    // the last block is usually shorter.
    for (unsigned got; (got = file.Read(block.data(), static_cast<unsigned>(block.size()))) > 0;)
        text.append(block.data(), got);
    file.Close();
    // Without a NUL find returns npos and substr keeps the whole text; "ab\0cd" gives "ab".
    return text.substr(0, text.find('\0'));
}

void CDisplayFileDlg::showEvent(QShowEvent* pEvent)
{
    // A dialog hidden and shown again gets another show event; the flag keeps the file from being
    // read twice.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        setWindowTitle(QString::fromStdString(m_strCaption));
        m_pText->setPlainText(QString::fromStdString(ReadFileText(m_strPath)));
    }
    QDialog::showEvent(pEvent);
}
