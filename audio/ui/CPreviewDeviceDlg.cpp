/*
 * Lets the user pick one output device from a list given at construction. m_nDevice carries the
 * choice in and out as a 1-based number, while the combo counts from 0; OnInitDialog and OnOK
 * convert between them.
 */
#include "audio/ui/CPreviewDeviceDlg.h"

#include "audio/ui/DeviceEntryText.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CPreviewDeviceDlg::CPreviewDeviceDlg(std::vector<std::string> outputDevices, QWidget* pParent)
    : QDialog(pParent), m_arrOutputDevices(std::move(outputDevices))
{
    setWindowTitle("Preview Device");
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    auto* pLabel = new QLabel("&Device:", this);
    m_pDevice = new QComboBox(this);
    SetControlId(m_pDevice, IDC_DEVICE);
    pLabel->setBuddy(m_pDevice);
    pRow->addWidget(pLabel);
    pRow->addWidget(m_pDevice, 1);
    pLayout->addLayout(pRow);
    AddOkCancelHelpRow(this, pLayout, IDC_HELP, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("PreviewDeviceDlg");
    });
}

int CPreviewDeviceDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CPreviewDeviceDlg::OnInitDialog()
{
    FillDeviceCombo(m_pDevice, m_arrOutputDevices, false);
    const int nIndex = m_nDevice - 1;
    // Device 3 selects index 2. Device 0, or 3 with only two entries, selects nothing (-1).
    m_pDevice->setCurrentIndex(nIndex >= 0 && nIndex < m_pDevice->count() ? nIndex : -1);
}

void CPreviewDeviceDlg::OnOK()
{
    // With nothing selected the index is -1, which gives 0, so a number that was out of range
    // becomes 0 on OK.
    m_nDevice = m_pDevice->currentIndex() + 1;
    done(IDOK);
}
