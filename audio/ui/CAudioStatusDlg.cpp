/*
 * Shows the live state of one automation deck's playback device: its number, volume, full
 * settings, levels and file. Choosing an entry binds the window to a device through the host, a
 * timer copies the device's values into m_watched, and FillControls puts that record on the
 * screen. The window is modeless and deletes itself when closed, so it must be created with new.
 * The host and the settings are held by reference and must outlive it.
 */
#include "audio/ui/CAudioStatusDlg.h"

#include "audio/CAudioObject.h"
#include "audio/PlayEngineRecords.h"
#include "core/settings/CIniCache.h"
#include "ui/controls/CVUCtrl.h"
#include "ui/controls/ControlId.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Fills up to three grid columns: caption, value and, when given, the unit. The value label
// carries the control id and is returned so that FillControls can write to it.
QLabel* AddValue(QWidget* pParent, QGridLayout* pGrid, int nRow, int nColumn, const QString& caption, int nId,
                 const QString& unit = {})
{
    pGrid->addWidget(new QLabel(caption, pParent), nRow, nColumn);
    auto* pValue = new QLabel(pParent);
    SetControlId(pValue, nId);
    pGrid->addWidget(pValue, nRow, nColumn + 1);
    if (!unit.isEmpty())
        pGrid->addWidget(new QLabel(unit, pParent), nRow, nColumn + 2);
    return pValue;
}
} // namespace

CAudioStatusDlg::CAudioStatusDlg(IAudioStatusHost& host, CIniCache& settings, QWidget* pParent)
    : QDialog(pParent), m_host(host), m_settings(settings)
{
    setWindowTitle("Audio Status");
    setModal(false);
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    auto* pEntryLabel = new QLabel("&Audio Device:", this);
    m_pEntry = new QComboBox(this);
    SetControlId(m_pEntry, IDC_ENTRY);
    pEntryLabel->setBuddy(m_pEntry);
    pRow->addWidget(pEntryLabel);
    pRow->addWidget(m_pEntry, 1);
    pLayout->addLayout(pRow);

    auto* pGrid = new QGridLayout;
    m_pDeviceNumber = AddValue(this, pGrid, 0, 0, "Device Number:", IDC_DEVICE_NUMBER);
    m_pCurrentVolume = AddValue(this, pGrid, 1, 0, "Current Volume:", IDC_CURRENT_VOLUME, "%");
    pGrid->addWidget(new QLabel("Max/Full Setting", this), 2, 0);
    m_pFullLeft = AddValue(this, pGrid, 3, 0, "Left", IDC_FULL_LEFT);
    m_pFullRight = AddValue(this, pGrid, 4, 0, "Right", IDC_FULL_RIGHT);
    pGrid->addWidget(new QLabel("Realtime Numeric", this), 5, 0);
    m_pNumericLeft = AddValue(this, pGrid, 6, 0, "Left", IDC_NUMERIC_LEFT, "Db");
    m_pNumericRight = AddValue(this, pGrid, 7, 0, "Right", IDC_NUMERIC_RIGHT, "Db");
    pLayout->addLayout(pGrid);

    pLayout->addWidget(new QLabel("Realtime VU", this));
    auto* pMeters = new QGridLayout;
    m_pVuLeft = new CVUCtrl(this);
    SetControlId(m_pVuLeft, IDC_VU_LEFT);
    m_pVuRight = new CVUCtrl(this);
    SetControlId(m_pVuRight, IDC_VU_RIGHT);
    pMeters->addWidget(new QLabel("Left", this), 0, 0);
    pMeters->addWidget(m_pVuLeft, 0, 1);
    pMeters->addWidget(new QLabel("Right", this), 1, 0);
    pMeters->addWidget(m_pVuRight, 1, 1);
    pLayout->addLayout(pMeters);

    m_pStatus = new QLabel(this);
    SetControlId(m_pStatus, IDC_STATUS);
    pLayout->addWidget(m_pStatus);
    m_pFile = new QLabel(this);
    m_pFile->setWordWrap(true);
    SetControlId(m_pFile, IDC_FILE);
    pLayout->addWidget(m_pFile);

    auto* pButtons = new QHBoxLayout;
    auto* pClose = new QPushButton("Close", this);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, IDC_HELP);
    pButtons->addWidget(pClose);
    pButtons->addWidget(pHelp);
    pLayout->addLayout(pButtons);
    connect(pClose, &QPushButton::clicked, this, &CAudioStatusDlg::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("AudioStatusDlg");
    });

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CAudioStatusDlg::OnTimer);
    // Connected before OnInitDialog, which is why that method blocks the combo box's signals while
    // it adds the entries.
    connect(m_pEntry, &QComboBox::currentIndexChanged, this, &CAudioStatusDlg::OnSelectionChange);
    OnInitDialog();
}

void CAudioStatusDlg::OnInitDialog()
{
    {
        const QSignalBlocker block(m_pEntry);
        m_pEntry->clear();
        // The entries run deck by deck, three devices each, 24 in all. Bind works the deck and
        // device out from the row, so this order must not change without it.
        for (int nDeck = 1; nDeck <= 8; ++nDeck)
            for (int nSlot = 1; nSlot <= 3; ++nSlot)
                m_pEntry->addItem(QString("Automation Deck %1, device #%2").arg(nDeck).arg(nSlot));
        m_pEntry->setCurrentIndex(0);
    }
    m_pTimer->start(kTimerMs);
    FillControls();
    // Called directly, since the signal for the first entry was blocked.
    OnSelectionChange();
}

void CAudioStatusDlg::OnSelectionChange()
{
    m_nSelected = m_pEntry->currentIndex();
    // Only the pointers change here; the new device's values are read on the next tick.
    Bind();
    FillControls();
}

void CAudioStatusDlg::Bind()
{
    // Cleared first, so that a missing selection, device or audio object leaves nothing watched
    // and OnTimer shows zeros.
    m_watched.pDevice = nullptr;
    m_watched.pAudio = nullptr;
    if (m_nSelected < 0)
        return;
    // Row 7 gives deck 7 / 3 + 1 = 3 and device 7 % 3 = 1. The deck counts from 1 and the device
    // from 0, so this is the entry "Automation Deck 3, device #2".
    tagPLAY_DEVICE* pDevice = m_host.FindDeckDevice(m_nSelected / 3 + 1, m_nSelected % 3);
    if (pDevice && pDevice->pAudio)
    {
        m_watched.pDevice = pDevice;
        m_watched.pAudio = pDevice->pAudio.get();
    }
}

// Each tick reads the watched device into m_watched and redraws. The meters follow every tick, but
// the numeric levels change only when more than kNumericEveryMs has passed, so that they stay
// readable.
void CAudioStatusDlg::OnTimer()
{
    const auto now = static_cast<int64_t>(m_host.GetTickCount64Ms());
    bool bNumericDue = false;
    if (now - m_n64LastNumericTick > static_cast<int64_t>(kNumericEveryMs))
    {
        bNumericDue = true;
        m_n64LastNumericTick = now;
    }
    // Stops at 2, the count from which OnMove accepts moves.
    if (m_nTickCount < 2)
        ++m_nTickCount;

    WATCHED& w = m_watched;
    if (!w.pAudio)
    {
        w.nDevice = 0;
        w.nCurrentVolume = 0;
        w.nFullLeft = 0;
        w.nFullRight = 0;
        // The empty file name also sends the code below through the branch that zeroes the levels.
        w.strFile.clear();
    }
    else
    {
        // Shown counting from 1, so 0 is left to mean that no device is bound.
        w.nDevice = w.pAudio->GetDevice() + 1;
        w.strFile = w.pAudio->GetFile();
        w.nCurrentVolume = w.pDevice->nLastVolume;
        w.nFullLeft = w.pDevice->nBaseLeft;
        w.nFullRight = w.pDevice->nBaseRight;
        w.nMeterLeft = w.pAudio->GetLeftLevel();
        w.nMeterRight = w.pAudio->GetRightLevel();
        if (bNumericDue)
        {
            // The meters' own scale, so the numbers read as the bars do.
            w.nNumericLeft = LevelToMeterPosition(w.nMeterLeft);
            w.nNumericRight = LevelToMeterPosition(w.nMeterRight);
        }
    }
    w.strStatus = "Read";
    // A device that has no file keeps its number and full settings on show, but its volume and
    // levels read zero. The numeric levels are cleared at once, without waiting for their
    // interval.
    if (w.strFile.empty())
    {
        w.nCurrentVolume = 0;
        w.nMeterLeft = 0;
        w.nMeterRight = 0;
        w.nNumericLeft = 0;
        w.nNumericRight = 0;
    }
    FillControls();
}

// Writes the record to the controls and reads nothing from the device, so it can be called at any
// time after the controls exist. The meters get the raw levels, the numeric labels the positions
// OnTimer has worked out.
void CAudioStatusDlg::FillControls()
{
    m_pDeviceNumber->setText(QString::number(m_watched.nDevice));
    m_pCurrentVolume->setText(QString::number(m_watched.nCurrentVolume));
    m_pStatus->setText(QString::fromStdString(m_watched.strStatus));
    m_pFile->setText(QString::fromStdString(m_watched.strFile));
    m_pVuLeft->SetLevel(m_watched.nMeterLeft);
    m_pVuRight->SetLevel(m_watched.nMeterRight);
    m_pNumericLeft->setText(QString::number(m_watched.nNumericLeft));
    m_pNumericRight->setText(QString::number(m_watched.nNumericRight));
    m_pFullLeft->setText(QString::number(m_watched.nFullLeft));
    m_pFullRight->setText(QString::number(m_watched.nFullRight));
}

// Passes the position to the host and saves it in the settings. Only the window the host names as
// the first does so; otherwise several open windows would overwrite each other's position.
void CAudioStatusDlg::OnMove(int nLeft, int nTop)
{
    // Moves made while the window is being built are not the operator's.
    if (m_nTickCount < 2 || !m_host.IsFirstStatusWindow(this))
        return;
    m_host.SetStatusWindowPosition(nLeft, nTop);
    m_settings.PutInt(kSection, "Left", nLeft);
    m_settings.PutInt(kSection, "Top", nTop);
}

void CAudioStatusDlg::moveEvent(QMoveEvent* pEvent)
{
    QDialog::moveEvent(pEvent);
    OnMove(pEvent->pos().x(), pEvent->pos().y());
}

// The one way out, reached from the Close button, the Escape key and closeEvent. It does not call
// QDialog::reject, so the dialog's finished and rejected signals are not sent.
void CAudioStatusDlg::reject()
{
    // Deletion waits for the event loop, so a second close request can still arrive; it must not
    // remove the window from the host twice.
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_pTimer->stop();
    m_host.RemoveStatusWindow(this);
    hide();
    // Deferred, because the call may come from an event handler of this window or of one of its
    // buttons.
    deleteLater();
}

void CAudioStatusDlg::closeEvent(QCloseEvent* pEvent)
{
    // Ignored so that Qt does not go on to close the window itself; reject hides it and arranges
    // the deletion.
    pEvent->ignore();
    reject();
}
