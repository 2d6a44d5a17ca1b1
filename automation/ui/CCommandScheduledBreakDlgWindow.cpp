/*
 * Edits the slot of a CCommandScheduledBreakDlg: two masked time fields, a description and, if the
 * dialog has flags, three check boxes. While the window is open, clicking AutoFill goes through
 * the dialog object, which says whether the dependent box is enabled and checked. OK writes
 * description and flags into the slot, passes both times as text to the dialog's OnOK, and closes
 * only if that returns true.
 */
#include "automation/ui/CCommandScheduledBreakDlgWindow.h"

#include "automation/commands/CCommandScheduledBreakDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace
{

QLineEdit* AddTimeEdit(QWidget* pParent, const std::string& text, int nId)
{
    auto* pEdit = new QLineEdit(pParent);
    SetControlId(pEdit, nId);
    // The mask demands a digit in each place but does not limit the values, so 00:75:00 can be
    // typed. It is set before the text so that the text is fitted into it. A cleared field reads
    // back as "::".
    pEdit->setInputMask("99:99:99");
    pEdit->setText(QString::fromStdString(text));
    return pEdit;
}

} // namespace

CCommandScheduledBreakDlgWindow::CCommandScheduledBreakDlgWindow(CCommandScheduledBreakDlg& dialog,
                                                                 const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pTime = AddTimeEdit(this, dialog.TimeText(), CCommandScheduledBreakDlg::IDC_TIME);
    m_pLength = AddTimeEdit(this, dialog.LengthText(), CCommandScheduledBreakDlg::IDC_LENGTH);
    m_pDescription = new QLineEdit(QString::fromStdString(dialog.m_slot.strDescription), this);
    SetControlId(m_pDescription, CCommandScheduledBreakDlg::IDC_DESCRIPTION);

    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QFormLayout;
    pFields->addRow("&Time of break (HH:MM:SS):", m_pTime);
    pFields->addRow("&Length of break (HH:MM:SS):", m_pLength);
    pFields->addRow("&Description (optional):", m_pDescription);
    // Without flags the three box pointers stay null, and OnOK tests m_pAutoFill on behalf of all
    // three, so they must be created together.
    if (dialog.HasFlags())
    {
        m_pAutoFill = AddEditorCheckBox(this, "&Autofill the break to be no less than your specified break length",
                                        CCommandScheduledBreakDlg::IDC_AUTOFILL, dialog.m_slot.bAutoFill);
        m_pResetEndTime = AddEditorCheckBox(this, "&Reset End Time", CCommandScheduledBreakDlg::IDC_RESET_END_TIME,
                                            dialog.m_slot.bResetEndTime);
        m_pDontAutoFillWhenEmpty =
            AddEditorCheckBox(this, "Don't AutoFill When Break Is &Empty",
                              CCommandScheduledBreakDlg::IDC_DONT_AUTOFILL_WHEN_EMPTY, dialog.m_slot.bDontAutoFillWhenEmpty);
        m_pDontAutoFillWhenEmpty->setEnabled(dialog.IsDontAutoFillEnabled());
        // clicked fires for the user's clicks but not for setChecked, so only the user's own
        // change reaches the dialog.
        connect(m_pAutoFill, &QCheckBox::clicked, this, &CCommandScheduledBreakDlgWindow::OnAutoFill);
        pFields->addRow(m_pAutoFill);
        pFields->addRow(m_pResetEndTime);
        pFields->addRow(m_pDontAutoFillWhenEmpty);
    }
    pLayout->addLayout(pFields);
    AddEditorButtons(this, pLayout, hooks, dialog.m_strHelpTopic, [this] { OnOK(); });
}

void CCommandScheduledBreakDlgWindow::OnAutoFill(bool bChecked)
{
    // The dialog has to take the change first, since the next two lines read back the state that
    // results from it.
    m_dialog.OnAutoFill(bChecked);
    m_pDontAutoFillWhenEmpty->setEnabled(m_dialog.IsDontAutoFillEnabled());
    m_pDontAutoFillWhenEmpty->setChecked(m_dialog.m_slot.bDontAutoFillWhenEmpty);
}

void CCommandScheduledBreakDlgWindow::OnOK()
{
    m_dialog.m_slot.strDescription = m_pDescription->text().toStdString();
    if (m_pAutoFill)
    {
        m_dialog.m_slot.bAutoFill = m_pAutoFill->isChecked();
        m_dialog.m_slot.bResetEndTime = m_pResetEndTime->isChecked();
        // Kept only together with AutoFill: with AutoFill off and this box still checked, false is
        // stored.
        m_dialog.m_slot.bDontAutoFillWhenEmpty = m_pAutoFill->isChecked() && m_pDontAutoFillWhenEmpty->isChecked();
    }
    if (m_dialog.OnOK(m_pTime->text().toStdString(), m_pLength->text().toStdString()))
        accept();
}
