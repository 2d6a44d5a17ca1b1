/*
 * Runs a modal wait that polls a test on a timer and ends when the test turns true or the user
 * presses ABORT. DoModal runs the timer around exec(); OnTimer and the button both finish through
 * done(), whose code tells the caller how the wait ended.
 */
#include "recording/ui/CStoppingRecordingDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CStoppingRecordingDlg::CStoppingRecordingDlg(QWidget* pParent) : QDialog(pParent), m_pTimer(new QTimer(this))
{
    setWindowTitle("Record Stopping");
    auto* pText = new QLabel("Stopping the recording, if you see this message for more than 10 seconds hit the abort "
                             "key and we will stop the previous recording.",
                             this);
    pText->setWordWrap(true);
    auto* pAbort = new QPushButton("&ABORT", this);
    SetControlId(pAbort, IDC_ABORT);
    pAbort->setObjectName(QString::number(IDC_ABORT));
    connect(pAbort, &QPushButton::clicked, this, [this] { done(IDC_ABORT); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pText);
    pLayout->addWidget(pAbort);
    m_pTimer->setInterval(kTimerPeriodMs);
    connect(m_pTimer, &QTimer::timeout, this, &CStoppingRecordingDlg::OnTimer);
}

int CStoppingRecordingDlg::DoModal()
{
    // Tested before exec(), so that nothing flashes up when the wait is already over.
    if (!m_watchedGone || m_watchedGone())
        return IDCANCEL;
    m_pTimer->start();
    const int nResult = exec();
    m_pTimer->stop();
    // Closing by the window frame also comes out as IDCANCEL, so a caller that must be sure tests
    // the watched state again.
    return nResult == IDC_ABORT ? IDC_ABORT : IDCANCEL;
}

void CStoppingRecordingDlg::OnTimer()
{
    if (!m_watchedGone())
        return;
    m_pTimer->stop();
    done(IDCANCEL);
}

void CStoppingRecordingDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // Esc would end the wait with the recorder still running; it is swallowed.
    if (pEvent->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(pEvent);
}
