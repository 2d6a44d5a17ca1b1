/*
 * Lists the recording devices and stores the number of the row chosen. The list is filled in the
 * constructor from the names passed in, so DoModal only runs the dialog, and OnOK relies on the
 * rows standing in device order.
 */
#include "audio/ui/CAudioBoardsDlg.h"

#include "audio/ui/DeviceEntryText.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "ui/dialogs/DialogResult.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CAudioBoardsDlg::CAudioBoardsDlg(std::vector<std::string> inputDevices, QWidget* pParent)
    : QDialog(pParent), m_arrInputDevices(std::move(inputDevices))
{
    setWindowTitle("Select Audioboard");
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    SetControlId(m_pList, IDC_LIST);
    pLayout->addWidget(m_pList);
    AddOkCancelHelpRow(this, pLayout, IDC_HELP, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("AudioBoardSelectorDlg");
    });
    OnInitDialog();
}

int CAudioBoardsDlg::DoModal()
{
    return exec();
}

void CAudioBoardsDlg::OnInitDialog()
{
    // Cleared first, so that a second call does not add the devices twice.
    m_pList->clear();
    for (size_t n = 0; n < m_arrInputDevices.size(); ++n)
        m_pList->addItem(DeviceEntryText(static_cast<int>(n), m_arrInputDevices[n]));
}

void CAudioBoardsDlg::OnOK()
{
    // The current row is the fallback and is -1 when there is none; a row that is selected takes
    // precedence over it.
    m_nSelected = m_pList->currentRow();
    for (int n = 0; n < m_pList->count(); ++n)
        if (m_pList->item(n)->isSelected())
            m_nSelected = n;
    done(IDOK);
}
