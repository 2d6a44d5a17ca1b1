/*
 * Shows the four choices and three time fields of a CStartBeforeEndDlg and carries the user's
 * input back to it. A click goes through Choose, which tells the logic first and then redraws the
 * boxes; the field texts reach the logic only in OnOK. The logic is held by reference and must
 * outlive the window.
 */
#include "automation/ui/CStartBeforeEndDlgWindow.h"

#include "automation/deck/CStartBeforeEndDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CStartBeforeEndDlgWindow::CStartBeforeEndDlgWindow(CStartBeforeEndDlg& dialog, const CUiHooks& hooks,
                                                   TimeOfDay nowMsOfDay, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_hooks(hooks), m_nowMsOfDay(std::move(nowMsOfDay))
{
    setWindowTitle("Start Before End");
    const char* texts[] = {"&Play &Last 5 seconds:", "&Play From Start (HH:MM:SS):", "&Play From End (HH:MM:SS):",
                           "&Resume and End at (HH:MM:SS):"};
    const int ids[] = {IDC_LAST5, IDC_FROM_START, IDC_FROM_END, IDC_RESUME};
    auto* pGrid = new QGridLayout;
    for (int n = 0; n < 4; ++n)
    {
        m_choices[static_cast<size_t>(n)] = new QCheckBox(texts[n], this);
        SetControlId(m_choices[static_cast<size_t>(n)], ids[n]);
        pGrid->addWidget(m_choices[static_cast<size_t>(n)], n, 0);
        // The row number n is also the choice number handed to the logic, so the order of texts
        // and ids must match the logic's numbering.
        connect(m_choices[static_cast<size_t>(n)], &QCheckBox::clicked, this, [this, n] { Choose(n); });
    }
    const auto addField = [&](const std::string& text, int nId, int nRow) {
        auto* pEdit = new QLineEdit(QString::fromStdString(text), this);
        SetControlId(pEdit, nId);
        pGrid->addWidget(pEdit, nRow, 1);
        return pEdit;
    };
    m_pFromStart = addField(dialog.m_strFromStart, IDC_FROM_START_TIME, 1);
    m_pFromEnd = addField(dialog.m_strFromEnd, IDC_FROM_END_TIME, 2);
    m_pResume = addField(dialog.m_strResume, IDC_RESUME_TIME, 3);
    // Must follow the loop above, because Choose sets every box and the pointers are null until
    // then.
    Choose(dialog.m_nChoice);
    (dialog.m_bVideoMode ? m_pResume : m_pFromEnd)->setFocus();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    AddOkCancelHelpRow(this, pLayout, CStartBeforeEndDlg::kHelpId, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic(CStartBeforeEndDlg::kHelpTopic);
    });
}

// Makes the check boxes act like radio buttons: clicking the box that is already on unticks it,
// and this ticks it again. setChecked does not emit clicked, so there is no recursion.
void CStartBeforeEndDlgWindow::Choose(int nChoice)
{
    m_dialog.Choose(nChoice);
    for (size_t n = 0; n < m_choices.size(); ++n)
        m_choices[n]->setChecked(static_cast<int>(n) == nChoice);
}

// Copies the fields before asking the logic, which works from its own strings. If it refuses, the
// window stays open with the input intact and m_strError is shown.
void CStartBeforeEndDlgWindow::OnOK()
{
    m_dialog.m_strFromStart = m_pFromStart->text().toStdString();
    m_dialog.m_strFromEnd = m_pFromEnd->text().toStdString();
    m_dialog.m_strResume = m_pResume->text().toStdString();
    // The item ends at the entered time however long the dialog stood open.
    if (m_dialog.OnOk(m_nowMsOfDay ? m_nowMsOfDay() : 0))
        accept();
    else if (m_hooks.MessageBox)
        m_hooks.MessageBox(m_dialog.m_strError);
}
