/*
 * Asks for one line of text with OK and Cancel. The caller runs the dialog and then calls GetText,
 * which reads the edit field itself and so needs the dialog to be still alive. Text typed before a
 * Cancel can still be read, so the dialog's result has to be checked first.
 */
#include "shell/dialogs/CSendMessageTextDlg.h"

#include "ui/controls/ControlId.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSendMessageTextDlg::CSendMessageTextDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Send Message Text");
    auto* layout = new QVBoxLayout(this);
    m_pText = new QLineEdit(this);
    SetControlId(m_pText, IDC_TEXT);
    layout->addWidget(m_pText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string CSendMessageTextDlg::GetText() const
{
    return m_pText->text().toStdString();
}
