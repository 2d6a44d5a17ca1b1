/*
 * Lets the user pair a row of one channel list with a row of another, while both lists are being
 * rebuilt elsewhere. Opening the dialog starts a discovery and marks both lists as rebuilding; a
 * timer then polls the two flags and refills each combo box once its list is ready. The lists are
 * shared, so they are read only under their locks. The results are list positions, not channel
 * numbers, and are written back on OK.
 */
#include "audio/ui/CAssignAxiaSourceToRecordingDeviceDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{
// The caller must hold the list's lock, as the entries are read in place. The format must take a
// number and two strings, in that order. Signals are blocked so that clearing and adding rows is
// not seen as a choice by the user.
void Refill(QComboBox* pCombo, const AXIA_CHANNEL_LIST_ACCESS& access, const char* format)
{
    const QSignalBlocker block(pCombo);
    pCombo->clear();
    for (int n = 0; n < access.pList->GetSize(); ++n)
    {
        const tagAXIA_CHANNEL_STRUCT* pEntry = access.pList->GetAt(n);
        pCombo->addItem(QString::fromStdString(
            fmt::sprintf(format, pEntry->nChannelNumber, pEntry->strName, pEntry->strTcpipAddress)));
    }
}

// An index outside the rows becomes -1, which shows no selection: with 4 rows, 3 is kept and 4
// gives -1. It is needed after a refill because Qt makes the first row added to an empty combo box
// current.
void Select(QComboBox* pCombo, int nIndex)
{
    pCombo->setCurrentIndex(nIndex >= 0 && nIndex < pCombo->count() ? nIndex : -1);
}
} // namespace

CAssignAxiaSourceToRecordingDeviceDlg::CAssignAxiaSourceToRecordingDeviceDlg(AXIA_CHANNEL_LIST_ACCESS recordingDevices,
                                                                             AXIA_CHANNEL_LIST_ACCESS channels,
                                                                             std::function<void()> startDiscovery,
                                                                             QWidget* pParent)
    : QDialog(pParent), m_recordingDevices(recordingDevices), m_channels(channels),
      m_startDiscovery(std::move(startDiscovery))
{
    setWindowTitle("Assign Axia Source To Recording Device");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    m_pRecordingDevice = new QComboBox(this);
    SetControlId(m_pRecordingDevice, IDC_RECORDING_DEVICE);
    m_pChannel = new QComboBox(this);
    SetControlId(m_pChannel, IDC_CHANNEL);
    pGrid->addWidget(new QLabel("Axia Recording Device:", this), 0, 0);
    pGrid->addWidget(m_pRecordingDevice, 0, 1);
    pGrid->addWidget(new QLabel("AXIA Channel To Record From:", this), 1, 0);
    pGrid->addWidget(m_pChannel, 1, 1);
    pLayout->addLayout(pGrid);
    auto* pButtons = new QHBoxLayout;
    auto* pRefresh = new QPushButton("Refresh", this);
    SetControlId(pRefresh, IDC_REFRESH);
    auto* pOK = new QPushButton("OK", this);
    pOK->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", this);
    pButtons->addWidget(pRefresh);
    pButtons->addStretch(1);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(pRefresh, &QPushButton::clicked, this, &CAssignAxiaSourceToRecordingDeviceDlg::OnRefresh);
    connect(pOK, &QPushButton::clicked, this, &CAssignAxiaSourceToRecordingDeviceDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CAssignAxiaSourceToRecordingDeviceDlg::OnTimer);
}

int CAssignAxiaSourceToRecordingDeviceDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CAssignAxiaSourceToRecordingDeviceDlg::OnInitDialog()
{
    // The list left by an earlier discovery is shown at once if no rebuild is running; otherwise
    // the combo box stays as it is until OnTimer fills it.
    if (!*m_recordingDevices.pRebuilding)
    {
        {
            const std::lock_guard lock(*m_recordingDevices.pLock);
            Refill(m_pRecordingDevice, m_recordingDevices, "%d %s %s");
        }
        Select(m_pRecordingDevice, m_nRecordingDevice);
    }
    else
        Select(m_pRecordingDevice, -1);
    Select(m_pChannel, -1);
    if (m_startDiscovery)
        m_startDiscovery();
    *m_recordingDevices.pRebuilding = true;
    *m_channels.pRebuilding = true;
    // Each pending flag allows one refill by OnTimer, which clears it, so later ticks do not
    // disturb what the user has picked.
    m_bRecordingPending = true;
    m_bChannelPending = true;
    m_pTimer->start(kTimerMs);
}

void CAssignAxiaSourceToRecordingDeviceDlg::TakeSelections()
{
    m_nRecordingSel = m_pRecordingDevice->currentIndex();
    m_nChannelSel = m_pChannel->currentIndex();
}

void CAssignAxiaSourceToRecordingDeviceDlg::OnTimer()
{
    if (m_bRecordingPending && !*m_recordingDevices.pRebuilding)
    {
        // The selections are taken before the refill, which clears the combo box and would lose
        // them.
        TakeSelections();
        {
            const std::lock_guard lock(*m_recordingDevices.pLock);
            Refill(m_pRecordingDevice, m_recordingDevices, "%d:  %s,  %s");
        }
        m_bRecordingPending = false;
        Select(m_pRecordingDevice, m_nRecordingDevice);
    }
    if (m_bChannelPending && !*m_channels.pRebuilding)
    {
        TakeSelections();
        {
            // The lock covers the refill alone; the selection is set after it is released.
            const std::lock_guard lock(*m_channels.pLock);
            Refill(m_pChannel, m_channels, "%d:  %s,  %s");
        }
        m_bChannelPending = false;
        // The user's row is restored by position, so it becomes no selection if the new list is
        // shorter.
        Select(m_pChannel, m_nChannelSel);
    }
}

void CAssignAxiaSourceToRecordingDeviceDlg::OnRefresh()
{
    *m_recordingDevices.pRebuilding = true;
}

void CAssignAxiaSourceToRecordingDeviceDlg::OnOK()
{
    // The combo boxes are read again here, since the stored selections may date from the last
    // refill. With nothing selected the result is -1.
    TakeSelections();
    m_nRecordingDevice = m_nRecordingSel;
    m_nChannel = m_nChannelSel;
    done(IDOK);
}
