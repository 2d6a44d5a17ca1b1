/*
 * Edits the server address, port, recording flag and remote trigger settings of three decks in a
 * modal dialog that works on its own copy of the setup. The constructor normalises that copy and
 * fills the controls. OK reads the controls back into it, checks it, turns combo box rows into
 * channel numbers and then accepts. Row k of a combo box stands for m_channels[k], so the two must
 * keep the same order. Callers should take Setup() only after an accepted result, because OK
 * overwrites parts of the copy before checking them.
 */
#include "video/ui/CVideo3DeckSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

CVideo3DeckSetupDlg::CVideo3DeckSetupDlg(VIDEO3DECK_SETUP setup, std::vector<CHANNEL_ENTRY> channels,
                                         CIniCache& settings, int nAutomationDecks, QWidget* pParent)
    : QDialog(pParent), m_setup(std::move(setup)), m_channels(std::move(channels)), m_settings(settings),
      m_nAutomationDecks(nAutomationDecks)
{
    setWindowTitle("Quindle Setup");
    auto* pLayout = new QVBoxLayout(this);
    auto* pDecks = new QHBoxLayout();
    for (size_t k = 0; k < 3; ++k)
    {
        DECK_CONTROLS& c = m_decks[k];
        auto* pGroup = new QGroupBox(QString("Deck %1").arg(k + 1), this);
        auto* pGrid = new QGridLayout(pGroup);
        c.pIP = new QLineEdit(pGroup);
        c.pPort = new QLineEdit(pGroup);
        c.pRecord = new QCheckBox("Configured For Recording", pGroup);
        c.pRemoteIO = new QCheckBox("Enable Remote Trigger Inputs & Outputs ", pGroup);
        c.pStart = new QComboBox(pGroup);
        c.pStop = new QComboBox(pGroup);
        c.pEject = new QComboBox(pGroup);
        int row = 0;
        // Only the second call advances the row, so a label and its widget land side by side in
        // columns 0 and 1.
        const auto add = [&](const char* label, QWidget* pWidget) {
            pGrid->addWidget(new QLabel(label, pGroup), row, 0);
            pGrid->addWidget(pWidget, row++, 1);
        };
        add("IP Address:", c.pIP);
        add("Port:", c.pPort);
        pGrid->addWidget(c.pRecord, row++, 0, 1, 2);
        pGrid->addWidget(c.pRemoteIO, row++, 0, 1, 2);
        add("Start Button Channel:", c.pStart);
        add("Stop Button Channel:", c.pStop);
        add("Eject Button Channel:", c.pEject);
        for (QComboBox* pList : {c.pStart, c.pStop, c.pEject})
            for (const CHANNEL_ENTRY& entry : m_channels)
                pList->addItem(QString::fromStdString(entry.first));
        pDecks->addWidget(pGroup);
    }
    pLayout->addLayout(pDecks);
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton("&OK", QDialogButtonBox::AcceptRole);
    pButtons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CVideo3DeckSetupDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);

    // What the settings hold is shown corrected: a bad address falls back, a port is held to range.
    NormaliseVideo3DeckSetup(m_setup);
    FillControls();
}

int CVideo3DeckSetupDlg::DoModal()
{
    return exec();
}

// Returns the position of the first entry with this channel number, or -1 when the list has none.
// With channels 4, 7, 7 in the list, channel 7 gives 1.
int CVideo3DeckSetupDlg::IndexOfChannel(int nChannel) const
{
    for (size_t k = 0; k < m_channels.size(); ++k)
        if (m_channels[k].second == nChannel)
            return static_cast<int>(k);
    return -1;
}

void CVideo3DeckSetupDlg::FillControls()
{
    for (size_t k = 0; k < 3; ++k)
    {
        DECK_CONTROLS& c = m_decks[k];
        c.pIP->setText(QString::fromStdString(m_setup.strIP[k]));
        c.pPort->setText(QString::number(m_setup.nPort[k]));
        c.pRecord->setChecked(m_setup.bRecordMode[k]);
        c.pRemoteIO->setChecked(m_setup.bRemoteIO[k]);
        // A channel missing from the list gives index -1, which clears the box. Without that the
        // box would keep the first entry, which Qt selects when an empty box gets its first item,
        // and OK would store a channel nobody picked.
        c.pStart->setCurrentIndex(IndexOfChannel(m_setup.nStartChannel[k]));
        c.pStop->setCurrentIndex(IndexOfChannel(m_setup.nStopChannel[k]));
        c.pEject->setCurrentIndex(IndexOfChannel(m_setup.nEjectChannel[k]));
    }
}

// Leaves the three channel numbers alone; OnOK sets them once the address and port checks have
// passed.
void CVideo3DeckSetupDlg::ReadControls()
{
    for (size_t k = 0; k < 3; ++k)
    {
        const DECK_CONTROLS& c = m_decks[k];
        m_setup.strIP[k] = c.pIP->text().trimmed().toStdString();
        bool bNumber = false;
        // Blanks around the number are dropped, so " 5250 " gives 5250, while "70000" converts but
        // fails the range test and becomes -1.
        const long long port = c.pPort->text().trimmed().toLongLong(&bNumber);
        // Anything that is not a number counts as out of range.
        m_setup.nPort[k] = bNumber && port >= -1 && port <= 65536 ? static_cast<int32_t>(port) : -1;
        m_setup.bRecordMode[k] = c.pRecord->isChecked();
        m_setup.bRemoteIO[k] = c.pRemoteIO->isChecked();
    }
}

// A refused value leaves the dialog open with the text as typed, since the controls are not
// refilled from m_setup.
void CVideo3DeckSetupDlg::OnOK()
{
    ReadControls();
    const std::string error = Video3DeckSetupError(m_setup);
    if (!error.empty())
    {
        ShowMessage(error, "ERROR - BAD VALUE");
        return;
    }
    // A box with nothing selected reports index -1, and the old channel number is then kept. A
    // stored channel 12 that the list does not offer therefore survives OK unless the user picks
    // another entry.
    const auto channelAt = [this](int nIndex, int nOld) {
        return nIndex >= 0 && nIndex < static_cast<int>(m_channels.size()) ? m_channels[static_cast<size_t>(nIndex)].second
                                                                          : nOld;
    };
    for (size_t k = 0; k < 3; ++k)
    {
        const DECK_CONTROLS& c = m_decks[k];
        m_setup.nStartChannel[k] = channelAt(c.pStart->currentIndex(), m_setup.nStartChannel[k]);
        m_setup.nStopChannel[k] = channelAt(c.pStop->currentIndex(), m_setup.nStopChannel[k]);
        m_setup.nEjectChannel[k] = channelAt(c.pEject->currentIndex(), m_setup.nEjectChannel[k]);
    }
    // A shared server is a warning: the values are taken all the same.
    const std::string conflict = Video3DeckSetupConflict(m_setup, m_settings, m_nAutomationDecks);
    if (!conflict.empty())
        ShowMessage(conflict, "Error");
    accept();
}

// With Message set no box opens, so a test can run OnOK without a modal loop waiting for a click.
void CVideo3DeckSetupDlg::ShowMessage(const std::string& text, const std::string& caption)
{
    if (Message)
        Message(text, caption);
    else
        QMessageBox::warning(this, QString::fromStdString(caption), QString::fromStdString(text));
}
