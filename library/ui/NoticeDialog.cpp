/*
 * Stacks one word-wrapped label per paragraph above OK and Cancel, runs as a modal Qt dialog and
 * turns Qt's result into IDOK or IDCANCEL.
 */
#include "library/ui/NoticeDialog.h"

#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CNoticeDialog::CNoticeDialog(const char* pszCaption, std::initializer_list<const char*> paragraphs, QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle(pszCaption);
    auto* pLayout = new QVBoxLayout(this);
    for (const char* pszText : paragraphs)
    {
        auto* pText = new QLabel(pszText, this);
        pText->setWordWrap(true);
        pLayout->addWidget(pText);
    }
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CNoticeDialog::DoModal()
{
    // Closing the window or pressing Escape also rejects the dialog, so both give IDCANCEL.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
