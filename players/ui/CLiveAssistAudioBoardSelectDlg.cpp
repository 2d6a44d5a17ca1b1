/*
 * Lets the operator choose an output device for each of six decks. Device numbers come in through
 * m_nDevice, OnInitDialog turns them into list positions, and OnOK turns the chosen positions back
 * into numbers. Entry 0 stands for device -1, so a position is one more than its device number.
 */
#include "players/ui/CLiveAssistAudioBoardSelectDlg.h"

#include "players/LiveAssistDecks.h"
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CLiveAssistAudioBoardSelectDlg::CLiveAssistAudioBoardSelectDlg(const std::vector<std::string>& deviceNames,
                                                               QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Select Audio Devices");
    auto* pForm = new QFormLayout;
    const std::vector<std::string> entries = LiveAssistDeviceEntries(deviceNames);
    for (size_t n = 0; n < m_lists.size(); ++n)
    {
        m_lists[n] = NewListControl(this, kListIds[n], entries);
        m_lists[n]->setObjectName(QString::number(kListIds[n]));
        pForm->addRow(QString("Deck &%1 Audio Device:").arg(n + 1), m_lists[n]);
    }
    auto* pOk = new QPushButton("&OK", this);
    auto* pCancel = new QPushButton("&Cancel", this);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pOk, 1);
    SetControlId(pCancel, 2);
    SetControlId(pHelp, 3);
    pOk->setDefault(true);
    // The choices are stored before accept() ends the dialog, so m_nDevice is ready when DoModal
    // returns. Cancel only rejects, which leaves m_nDevice as the caller set it.
    connect(pOk, &QPushButton::clicked, this, [this] {
        OnOK();
        accept();
    });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("LiveAssistAudioBoardSelectionDlg");
    });
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pHelp);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addLayout(pButtons);
}

void CLiveAssistAudioBoardSelectDlg::OnInitDialog()
{
    for (size_t n = 0; n < m_lists.size(); ++n)
    {
        // A number past the list (the device list got shorter) leaves the list without a choice.
        const int nIndex = m_nDevice[n] + 1;
        // With three entries, device 1 gives position 2 and is selected; device 2 gives position
        // 3, which is past the end, so the list gets -1.
        m_nIndex[n] = nIndex >= 0 && nIndex < m_lists[n]->count() ? nIndex : -1;
        m_lists[n]->setCurrentIndex(m_nIndex[n]);
    }
}

void CLiveAssistAudioBoardSelectDlg::OnOK()
{
    for (size_t n = 0; n < m_lists.size(); ++n)
    {
        m_nIndex[n] = m_lists[n]->currentIndex();
        // A list left without a choice keeps the number it had.
        if (m_nIndex[n] >= 0)
            m_nDevice[n] = m_nIndex[n] - 1;
    }
}

int CLiveAssistAudioBoardSelectDlg::DoModal()
{
    // The positions are worked out from m_nDevice on each run, so the caller's numbers must be in
    // place by now.
    OnInitDialog();
    return exec();
}
