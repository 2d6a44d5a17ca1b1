/*
 * Edits three output device numbers through three combo boxes, each with a leading row that stands
 * for no device of its own. OnInitDialog turns numbers into rows and OnOK turns rows back into
 * numbers, so the two must keep the same offset of one. After OK none of the numbers is negative.
 */
#include "audio/ui/CAudioBoardSelectionDlg.h"

#include "audio/ui/DeviceEntryText.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAudioBoardSelectionDlg::CAudioBoardSelectionDlg(std::vector<std::string> outputDevices, QWidget* pParent)
    : QDialog(pParent), m_arrOutputDevices(std::move(outputDevices))
{
    setWindowTitle("Audio Board Selection");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("WARNING!!! The audio devices will not change in the middle of playing a cut.", this));
    auto* pGrid = new QGridLayout;
    for (int n = 0; n < 3; ++n)
    {
        m_pLabels[n] = new QLabel(this);
        // The control ids of the three rows run on from the first label's and the first combo
        // box's id.
        SetControlId(m_pLabels[n], IDC_LABEL_1 + n);
        m_pDevices[n] = new QComboBox(this);
        SetControlId(m_pDevices[n], IDC_DEVICE_1 + n);
        m_pLabels[n]->setBuddy(m_pDevices[n]);
        pGrid->addWidget(m_pLabels[n], n, 0);
        pGrid->addWidget(m_pDevices[n], n, 1);
    }
    pLayout->addLayout(pGrid);
    AddOkCancelHelpRow(this, pLayout, IDC_HELP, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("AudioBoardSelectionDlg");
    });
}

int CAudioBoardSelectionDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CAudioBoardSelectionDlg::OnInitDialog()
{
    for (int n = 0; n < 3; ++n)
    {
        m_pLabels[n]->setText(QString::fromStdString(m_strLabels[n]));
        FillDeviceCombo(m_pDevices[n], m_arrOutputDevices, true);
        // Row 0 is the "--" row, so device 2 is row 3 and -1 is row 0. A number past the last
        // device also shows row 0.
        const int nIndex = m_nDevices[n] + 1;
        m_pDevices[n]->setCurrentIndex(nIndex >= 0 && nIndex < m_pDevices[n]->count() ? nIndex : 0);
    }
}

void CAudioBoardSelectionDlg::OnOK()
{
    for (int n = 0; n < 3; ++n)
        m_nDevices[n] = m_pDevices[n]->currentIndex() - 1;
    // The first device is settled before the others, which copy it. Rows 3, 0 and 1 give 2, -1 and
    // 0, and end as 2, 2 and 0; a first row of "--" counts as device 0.
    if (m_nDevices[0] < 0)
        m_nDevices[0] = 0;
    for (int n = 1; n < 3; ++n)
        if (m_nDevices[n] < 0)
            m_nDevices[n] = m_nDevices[0];
    done(IDOK);
}
