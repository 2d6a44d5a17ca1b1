/*
 * Edits the single line field of a CCommandGotoDlg, which also supplies the caption, prompt and
 * help topic, so one window serves more than one command.
 */
#include "automation/ui/CCommandGotoDlgWindow.h"

#include "automation/commands/CCommandGotoDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CCommandGotoDlgWindow::CCommandGotoDlgWindow(CCommandGotoDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pLine = AddNumberEdit(this, dialog.m_strLine, CCommandGotoDlg::IDC_LINE);

    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(QString::fromStdString(dialog.Prompt()), this));
    pRow->addWidget(m_pLine);
    pLayout->addLayout(pRow);
    AddEditorButtons(this, pLayout, hooks, dialog.HelpTopic(), [this] { OnOK(); });
    m_pLine->setFocus();
}

void CCommandGotoDlgWindow::OnOK()
{
    // The text goes to the dialog object unchecked; if its OnOK refuses, the window stays open
    // with the text still there.
    m_dialog.m_strLine = m_pLine->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}
