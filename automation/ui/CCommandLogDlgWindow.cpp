/*
 * Shows a CCommandLogDlg as an Off/On list with an explanatory note, and on OK copies the choice
 * back into that object, whose own OnOK decides whether the window closes.
 */
#include "automation/ui/CCommandLogDlgWindow.h"

#include "automation/commands/CCommandLogDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CCommandLogDlgWindow::CCommandLogDlgWindow(CCommandLogDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_pTurn(new QComboBox(this)), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    SetControlId(m_pTurn, CCommandLogDlg::IDC_TURN);
    m_pTurn->addItems({"Off", "On"});
    m_pTurn->setCurrentIndex(dialog.m_nIndex);

    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel("Turn Log", this));
    pRow->addWidget(m_pTurn);
    pLayout->addLayout(pRow);
    auto* pNote = new QLabel(dialog.Note(), this);
    pNote->setWordWrap(true);
    pLayout->addWidget(pNote);
    AddEditorButtons(this, pLayout, hooks, dialog.HelpTopic(), [this] { OnOK(); });
    m_pTurn->setFocus();
}

void CCommandLogDlgWindow::OnOK()
{
    // The list position doubles as the stored value, Off 0 and On 1; no selection, index -1, is
    // stored as 0.
    m_dialog.m_nIndex = m_pTurn->currentIndex() == 1 ? 1 : 0;
    if (m_dialog.OnOK())
        accept();
}
