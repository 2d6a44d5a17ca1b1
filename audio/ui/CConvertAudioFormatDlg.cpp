/*
 * Runs a conversion on a worker thread while the window's timer polls it, so the widgets are
 * touched from the GUI thread only. The first show starts timer and worker; the tick that finds
 * the work done joins the thread and closes the window. DoModal then takes its result from the
 * conversion, not from exec.
 */
#include "audio/ui/CConvertAudioFormatDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

CConvertAudioFormatDlg::CConvertAudioFormatDlg(int nCompress, QWidget* pParent)
    : QDialog(pParent), m_pStatus(new QLineEdit(this)), m_pProgress(new QProgressBar(this)), m_pTimer(new QTimer(this)),
      m_convert(nCompress)
{
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel("Status", this), 0, 0, 1, 2);
    m_pStatus->setReadOnly(true);
    SetControlId(m_pStatus, IDC_STATUS);
    pLayout->addWidget(m_pStatus, 1, 0, 1, 2);
    pLayout->addWidget(new QLabel("Progress", this), 2, 0, 1, 2);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    SetControlId(m_pProgress, IDC_PROGRESS);
    pLayout->addWidget(m_pProgress, 3, 0, 1, 2);
    pLayout->addWidget(new QLabel("0%", this), 4, 0, Qt::AlignLeft);
    pLayout->addWidget(new QLabel("100%", this), 4, 1, Qt::AlignRight);
    connect(m_pTimer, &QTimer::timeout, this, &CConvertAudioFormatDlg::OnTimer);
}

CConvertAudioFormatDlg::~CConvertAudioFormatDlg()
{
    // After OnTimer has joined, the thread is no longer joinable, and a second join would throw.
    if (m_worker.joinable())
        m_worker.join();
}

int CConvertAudioFormatDlg::DoModal()
{
    exec();
    return m_convert.Succeeded() ? IDOK : IDCANCEL;
}

void CConvertAudioFormatDlg::reject()
{
    // The window ends with the worker, never before it.
    if (m_convert.IsDone())
        QDialog::reject();
}

void CConvertAudioFormatDlg::showEvent(QShowEvent* pEvent)
{
    // A window can be shown more than once; the flag keeps a later show from starting the
    // conversion again.
    if (!m_bStarted)
    {
        m_bStarted = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CConvertAudioFormatDlg::OnInitDialog()
{
    m_pTimer->start(kTimerMs);
    m_worker = std::jthread([this] { m_convert.Run(); });
}

void CConvertAudioFormatDlg::OnTimer()
{
    // Read before the status, so that once this is true the text fetched next is the final one.
    const bool bDone = m_convert.IsDone();
    m_pStatus->setText(QString::fromStdString(m_convert.GetStatus()));
    if (!bDone)
        return;
    m_pTimer->stop();
    m_worker.join();
    done(Accepted);
}
