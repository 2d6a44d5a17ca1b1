/*
 * Shows a history text in a read-only box with an OK button. The text is taken once, at
 * construction, so messages that come later do not appear in an open box.
 */
#include "shell/dialogs/CDisplayHistoryDlg.h"

#include "ui/controls/ControlId.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CDisplayHistoryDlg::CDisplayHistoryDlg(const std::string& history, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Message History");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(QString::fromStdString(history), this);
    SetControlId(text, IDC_HISTORY);
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
