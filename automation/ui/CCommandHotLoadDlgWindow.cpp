/*
 * Edits the single ID field of a CCommandHotLoadDlg: the constructor fills it from the dialog
 * object, and OK hands the text back.
 */
#include "automation/ui/CCommandHotLoadDlgWindow.h"

#include "automation/commands/CCommandHotLoad.h"
#include "automation/ui/EditorWindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CCommandHotLoadDlgWindow::CCommandHotLoadDlgWindow(CCommandHotLoadDlg& dialog, const CUiHooks& hooks,
                                                   QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    m_pId = AddNumberEdit(this, dialog.m_strId, CCommandHotLoadDlg::IDC_ID);

    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel("ID:", this));
    pRow->addWidget(m_pId);
    pLayout->addLayout(pRow);
    pLayout->addWidget(new QLabel(CCommandHotLoadDlg::kNote, this));
    AddEditorButtons(this, pLayout, hooks, CCommandHotLoadDlg::kHelpTopic, [this] { OnOK(); });
    m_pId->setFocus();
}

void CCommandHotLoadDlgWindow::OnOK()
{
    // The text must be stored before OnOK, which takes no argument and has only the dialog object
    // to judge. A refusal leaves the window open for correction.
    m_dialog.m_strId = m_pId->text().toStdString();
    if (m_dialog.OnOK())
        accept();
}
