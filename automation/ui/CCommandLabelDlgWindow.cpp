/*
 * Edits a label's name, its secondary-event flag and its seconds, passing each change to a
 * CCommandLabelDlg at once. That object decides the name and which fields are read-only, and
 * ShowDialogState shows the outcome.
 */
#include "automation/ui/CCommandLabelDlgWindow.h"

#include "automation/commands/CCommandLabelDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QFormLayout>
#include <QVBoxLayout>

CCommandLabelDlgWindow::CCommandLabelDlgWindow(CCommandLabelDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pName = new QLineEdit(this);
    SetControlId(m_pName, CCommandLabelDlg::IDC_NAME);
    m_pSecondaryEvent =
        AddEditorCheckBox(this, "Secondary &Event", CCommandLabelDlg::IDC_SECONDARY_EVENT, dialog.m_bSecondaryEvent);
    m_pSeconds = AddNumberEdit(this, std::to_string(dialog.m_nSeconds), CCommandLabelDlg::IDC_SECONDS);
    ShowDialogState();
    // The textEdited signal comes only from typing, so the setText in ShowDialogState does not
    // call this handler again. The state is not shown here, which keeps the cursor in place while
    // the user types.
    connect(m_pName, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_dialog.m_strName = text.toStdString(); });
    connect(m_pSecondaryEvent, &QCheckBox::clicked, this, &CCommandLabelDlgWindow::OnSecondaryEvent);
    connect(m_pSeconds, &QLineEdit::textEdited, this, &CCommandLabelDlgWindow::OnSecondsEdited);

    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QFormLayout;
    pFields->addRow("Label:", m_pName);
    pFields->addRow(m_pSecondaryEvent);
    pFields->addRow("&Seconds:", m_pSeconds);
    pLayout->addLayout(pFields);
    AddEditorButtons(this, pLayout, hooks, CCommandLabelDlg::kHelpTopic, [this] { OnOK(); });
}

void CCommandLabelDlgWindow::OnSecondaryEvent(bool bChecked)
{
    m_dialog.OnSecondaryEvent(bChecked);
    ShowDialogState();
}

void CCommandLabelDlgWindow::OnSecondsEdited(const QString& text)
{
    // Text that is not a number, an empty field included, counts as 0.
    m_dialog.OnSecondsChanged(text.toInt());
    ShowDialogState();
}

void CCommandLabelDlgWindow::ShowDialogState()
{
    // The seconds text is left alone, so refreshing after each keystroke does not disturb the
    // field being typed in.
    m_pName->setText(QString::fromStdString(m_dialog.m_strName));
    m_pName->setReadOnly(m_dialog.IsNameReadOnly());
    m_pSeconds->setReadOnly(m_dialog.IsSecondsReadOnly());
}

void CCommandLabelDlgWindow::OnOK()
{
    m_dialog.m_strName = m_pName->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}
