/*
 * Edits the settings of a CCommandSegueDlg: an optional line count, a stop at the next label and a
 * switch to manual mode at the end. The controls start from m_settings, and OK writes them back
 * before asking the dialog's OnOK, so a refused OK leaves the window open with the settings
 * already changed.
 */
#include "automation/ui/CCommandSegueDlgWindow.h"

#include "automation/commands/CCommandSegueDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{

QCheckBox* AddCheckBox(QDialog* pDialog, const char* text, int nId, bool bChecked)
{
    auto* pBox = new QCheckBox(text, pDialog);
    SetControlId(pBox, nId);
    pBox->setChecked(bChecked);
    return pBox;
}

} // namespace

// The dialog is held by reference and must outlive the window. The hooks are copied, so the Help
// button does not depend on the caller's object.
CCommandSegueDlgWindow::CCommandSegueDlgWindow(CCommandSegueDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
{
    const CCommandSegue::SETTINGS& settings = dialog.m_settings;
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pRunNext = AddCheckBox(this, "Run Next X Lines (0 = Run Indefinitely):", CCommandSegueDlg::IDC_RUN_NEXT,
                             settings.bRunNext);
    m_pLineCount = new QLineEdit(QString::number(settings.nLineCount), this);
    SetControlId(m_pLineCount, CCommandSegueDlg::IDC_LINE_COUNT);
    // Digits only, few enough that the count always fits; OK checks the range.
    m_pLineCount->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,6}"), m_pLineCount));
    // The signal is connected only after the box got its check mark, so the starting state has to
    // be set here.
    m_pLineCount->setEnabled(dialog.IsLineCountEnabled());
    m_pUntilLabel = AddCheckBox(this, "Run Until The Next Label Command", CCommandSegueDlg::IDC_UNTIL_LABEL,
                                settings.bUntilLabel);
    m_pManualWhenDone = AddCheckBox(this, "When Done Set To Manual Mode", CCommandSegueDlg::IDC_MANUAL_WHEN_DONE,
                                    settings.bManualWhenDone);
    // From here on the count can be edited only while Run Next is checked.
    connect(m_pRunNext, &QCheckBox::toggled, m_pLineCount, &QWidget::setEnabled);

    auto* pLayout = new QVBoxLayout(this);
    auto* pRunNextRow = new QHBoxLayout;
    pRunNextRow->addWidget(m_pRunNext);
    pRunNextRow->addWidget(m_pLineCount);
    pLayout->addLayout(pRunNextRow);
    pLayout->addWidget(m_pUntilLabel);
    pLayout->addWidget(m_pManualWhenDone);
    AddOkCancelHelpRow(this, pLayout, IDC_HELP, [this] { OnOK(); }, [this] {
        // The hook is optional; without it the Help button does nothing.
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic(CCommandSegueDlg::kHelpTopic);
    });
}

void CCommandSegueDlgWindow::OnOK()
{
    CCommandSegue::SETTINGS& settings = m_dialog.m_settings;
    // All four values are stored regardless of each other: with Run Next off, a count of 5 is
    // still kept as 5.
    settings.bRunNext = m_pRunNext->isChecked();
    // An empty field is the unlimited run the box's text offers.
    settings.nLineCount = m_pLineCount->text().toInt();
    settings.bUntilLabel = m_pUntilLabel->isChecked();
    settings.bManualWhenDone = m_pManualWhenDone->isChecked();
    if (m_dialog.OnOK())
        accept();
}
