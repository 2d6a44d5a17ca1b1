#include "ui/dialogs/CCopyFilesDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
QLabel* AddLabel(QVBoxLayout* pLayout, QWidget* pParent, int nId)
{
    auto* pLabel = new QLabel(pParent);
    SetControlId(pLabel, nId);
    pLayout->addWidget(pLabel);
    return pLabel;
}

QProgressBar* AddBar(QVBoxLayout* pLayout, QWidget* pParent, int nId)
{
    auto* pBar = new QProgressBar(pParent);
    pBar->setRange(0, 100);
    SetControlId(pBar, nId);
    pLayout->addWidget(pBar);
    return pBar;
}
} // namespace

CCopyFilesDlg::CCopyFilesDlg(QWidget* pParent) : QDialog(pParent), m_pTimer(new QTimer(this))
{
    setWindowTitle("Copying ...");
    auto* pLayout = new QVBoxLayout(this);
    m_pHeading = AddLabel(pLayout, this, IDC_COPY_HEADING);
    m_pSource = AddLabel(pLayout, this, IDC_COPY_SOURCE);
    m_pDestination = AddLabel(pLayout, this, IDC_COPY_DESTINATION);
    m_pCurrentBar = AddBar(pLayout, this, IDC_COPY_CURRENT_BAR);
    m_pCount = AddLabel(pLayout, this, IDC_COPY_COUNT);
    m_pTotalBar = AddBar(pLayout, this, IDC_COPY_TOTAL_BAR);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CCopyFilesDlg::reject);
    pLayout->addWidget(pButtons);
    connect(m_pTimer, &QTimer::timeout, this, &CCopyFilesDlg::OnTimer);
}

CCopyFilesDlg::~CCopyFilesDlg()
{
    m_bCancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void CCopyFilesDlg::AddFile(const std::string& source, const std::string& destination, const void* pHeader,
                            uint32_t nHeaderLength, bool bSkipIfIdentical)
{
    m_job.AddFile(source, destination, pHeader, nHeaderLength, bSkipIfIdentical);
}

int CCopyFilesDlg::DoModal()
{
    exec();
    return IDOK;
}

void CCopyFilesDlg::RunModeless()
{
    setAttribute(Qt::WA_DeleteOnClose);
    show();
}

void CCopyFilesDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bStarted)
    {
        m_bStarted = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CCopyFilesDlg::OnInitDialog()
{
    m_pHeading->setText(QString::fromStdString(m_strHeading));
    m_job.m_bWarnMissing = m_bWarnMissing;
    m_job.SetSettings(m_settings);
    m_bDone = false;
    RefreshDisplay();
    m_pTimer->start(kRefreshMs);
    m_worker = std::jthread(
        [this]
        {
            m_bCancel = false;
            m_workerOutcome = m_job.Run(m_bCancel);
            m_bDone = true;
        });
}

void CCopyFilesDlg::OnTimer()
{
    // A message box below runs its own event loop, in which this timer keeps firing.
    if (m_bInTimer)
        return;
    m_bInTimer = true;
    // The worker posts every message before it sets done, so reading done first loses none.
    const bool bFinished = m_bDone;
    for (const std::string& message : m_job.TakeMessages())
    {
        if (m_hooks.MessageBox)
            m_hooks.MessageBox(message);
    }
    RefreshDisplay();
    m_bInTimer = false;
    if (bFinished)
        Finish();
}

void CCopyFilesDlg::Finish()
{
    m_pTimer->stop();
    m_worker.join();
    m_nOutcome = m_workerOutcome;
    const int nMaxFiles = m_job.GetSettings().nMaxTempAudioFiles;
    if (nMaxFiles != m_settings.nMaxTempAudioFiles)
    {
        m_settings.nMaxTempAudioFiles = nMaxFiles;
        if (m_settings.SetMaxTempAudioFiles)
            m_settings.SetMaxTempAudioFiles(nMaxFiles);
    }
    done(Accepted);
}

void CCopyFilesDlg::RefreshDisplay()
{
    const COPY_PROGRESS progress = m_job.GetProgress();
    m_pCount->setText(QString::fromStdString(
        fmt::sprintf("%u of %u", static_cast<unsigned>(progress.nCurrentIndex + 1),
                     static_cast<unsigned>(progress.nFileCount))));
    m_pSource->setText(QString::fromStdString(progress.strSource));
    m_pDestination->setText(QString::fromStdString(progress.strDestination));
    m_pCurrentBar->setValue(progress.nCurrentPercent);
    m_pTotalBar->setValue(progress.nTotalPercent);
}

void CCopyFilesDlg::reject()
{
    m_bCancel = true;
}

void CCopyFilesDlg::closeEvent(QCloseEvent* pEvent)
{
    if (m_bDone)
    {
        QDialog::closeEvent(pEvent);
        return;
    }
    m_bCancel = true;
    pEvent->ignore();
}
