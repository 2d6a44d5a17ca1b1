/*
 * Offers the input or the output devices in a combo box and gives back the chosen name. The
 * members that hold the texts, the direction and the current name are read when DoModal calls
 * OnInitDialog, so the caller sets them between construction and DoModal. The direction must stay
 * the same until OK, because OnOK looks the row up in the list it selects.
 */
#include "audio/ui/CAudioBoardSelectDlg.h"

#include "audio/ui/DeviceEntryText.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAudioBoardSelectDlg::CAudioBoardSelectDlg(std::vector<std::string> inputDevices,
                                           std::vector<std::string> outputDevices, QWidget* pParent)
    : QDialog(pParent), m_arrInputDevices(std::move(inputDevices)), m_arrOutputDevices(std::move(outputDevices))
{
    setWindowTitle("Select Audio Board");
    auto* pLayout = new QVBoxLayout(this);
    m_pPrompt = new QLabel(this);
    SetControlId(m_pPrompt, IDC_PROMPT);
    pLayout->addWidget(m_pPrompt);
    auto* pRow = new QHBoxLayout;
    m_pLabel = new QLabel(this);
    SetControlId(m_pLabel, IDC_LABEL);
    m_pDevice = new QComboBox(this);
    SetControlId(m_pDevice, IDC_DEVICE);
    m_pLabel->setBuddy(m_pDevice);
    pRow->addWidget(m_pLabel);
    pRow->addWidget(m_pDevice, 1);
    pLayout->addLayout(pRow);
    // The hooks are looked up at the click, so SetUiHooks works after construction.
    AddOkCancelHelpRow(this, pLayout, IDC_HELP, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("AudioBoardSelectDlg");
    });
}

int CAudioBoardSelectDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CAudioBoardSelectDlg::OnInitDialog()
{
    m_pPrompt->setText(QString::fromStdString(m_strPrompt));
    m_pLabel->setText(QString::fromStdString(m_strLabel));
    // Row n has to stand for device n, as the selection below and OnOK use the row as an index
    // into Devices().
    FillDeviceCombo(m_pDevice, Devices(), false);
    // A name that is not in the list falls back to the first device; of equal names the first is
    // taken.
    int nSelect = 0;
    for (size_t n = 0; n < Devices().size(); ++n)
        if (Devices()[n] == m_strDeviceName)
        {
            nSelect = static_cast<int>(n);
            break;
        }
    m_pDevice->setCurrentIndex(Devices().empty() ? -1 : nSelect);
}

void CAudioBoardSelectDlg::OnOK()
{
    const int nIndex = m_pDevice->currentIndex();
    // With no devices the index is -1 and the name keeps the value the caller set.
    if (nIndex >= 0 && nIndex < static_cast<int>(Devices().size()))
        m_strDeviceName = Devices()[static_cast<size_t>(nIndex)];
    done(IDOK);
}
