/*
 * Collects the source lines, destination line, hour increment and clipboard choice for a paste of
 * automation lines. The controls start from the m_values of a CMallowbyPasteDlg, and two check
 * boxes switch the edits that depend on them. OK writes everything back and calls the dialog's
 * OnOk; if that refuses, its m_strError is shown and the window stays open.
 */
#include "automation/ui/CMallowbyPasteDlgWindow.h"

#include "automation/deck/CMallowbyPasteDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CMallowbyPasteDlgWindow::CMallowbyPasteDlgWindow(CMallowbyPasteDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
{
    setWindowTitle(CMallowbyPasteDlg::kCaption);
    const DECK_PASTE_SETTINGS& values = dialog.m_values;
    auto* pGrid = new QGridLayout;
    const auto addEdit = [&](const char* pszLabel, int nValue, int nId, int nRow) {
        pGrid->addWidget(new QLabel(pszLabel, this), nRow, 0);
        auto* pEdit = new QLineEdit(QString::number(nValue), this);
        // No bounds are given, so negative numbers can be typed too; judging the values is left to
        // OnOk.
        pEdit->setValidator(new QIntValidator(pEdit));
        SetControlId(pEdit, nId);
        pGrid->addWidget(pEdit, nRow, 1);
        return pEdit;
    };
    m_pStarting = addEdit("Starting Line:", values.nStartingLine, IDC_STARTING, 0);
    m_pEnding = addEdit("Ending Line:", values.nEndingLine, IDC_ENDING, 1);
    m_pIncrementHours = new QCheckBox("Increment Hours by:", this);
    m_pIncrementHours->setChecked(values.bIncrementHours);
    SetControlId(m_pIncrementHours, IDC_INCREMENT_HOURS);
    pGrid->addWidget(m_pIncrementHours, 2, 0);
    m_pHours = new QLineEdit(QString::number(values.nHours), this);
    m_pHours->setValidator(new QIntValidator(m_pHours));
    SetControlId(m_pHours, IDC_HOURS);
    pGrid->addWidget(m_pHours, 2, 1);
    m_pDestination = addEdit("Destination Line:", values.nDestinationLine, IDC_DESTINATION, 3);
    m_pUseClipboard = new QCheckBox("&Use Clipboard Data", this);
    m_pUseClipboard->setChecked(values.bUseClipboard);
    m_pUseClipboard->setEnabled(dialog.m_bClipboardAvailable);
    SetControlId(m_pUseClipboard, IDC_USE_CLIPBOARD);
    pGrid->addWidget(m_pUseClipboard, 4, 0, 1, 2);
    connect(m_pIncrementHours, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_pUseClipboard, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    // The boxes were checked before their signals were connected, so the edits need this first
    // call to match them.
    UpdateEnabling();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    AddOkCancelHelpRow(this, pLayout, CMallowbyPasteDlg::kHelpId, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic(CMallowbyPasteDlg::kHelpTopic);
    }, {"&OK", "&Cancel", "&Help"});
}

void CMallowbyPasteDlgWindow::UpdateEnabling()
{
    // Start and end are greyed out while the clipboard supplies the lines; the destination stays
    // editable either way. Greying keeps the text, and OnOK reads these edits even then.
    m_pStarting->setEnabled(!m_pUseClipboard->isChecked());
    m_pEnding->setEnabled(!m_pUseClipboard->isChecked());
    m_pHours->setEnabled(m_pIncrementHours->isChecked());
}

void CMallowbyPasteDlgWindow::OnOK()
{
    DECK_PASTE_SETTINGS& values = m_dialog.m_values;
    values.nStartingLine = m_pStarting->text().toInt();
    values.nEndingLine = m_pEnding->text().toInt();
    values.bIncrementHours = m_pIncrementHours->isChecked();
    bool bNumber = false;
    // An empty hours field must not pass for a typed 0, so text that is no number becomes -1 while
    // "0" stays 0. The line fields make no such difference: empty gives 0 there.
    values.nHours = m_pHours->text().toInt(&bNumber);
    if (!bNumber)
        values.nHours = -1;
    values.nDestinationLine = m_pDestination->text().toInt();
    values.bUseClipboard = m_pUseClipboard->isChecked();
    if (m_dialog.OnOk())
        accept();
    else
    {
        if (m_hooks.MessageBox)
            m_hooks.MessageBox(m_dialog.m_strError);
        // Comes after the message, so that the cursor is in the hours field once the user returns
        // to this window.
        m_pHours->setFocus();
    }
}
