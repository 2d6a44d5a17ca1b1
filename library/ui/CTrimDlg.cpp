/*
 * Collects the file names, times and throttle for trimming an audio file; the trimming itself is
 * not done here. Callers set the members after construction, and showEvent moves them into the
 * controls when the window first appears. OK copies the two file names and the throttle back
 * before the dialog closes, while Cancel leaves those members as they were.
 */
#include "library/ui/CTrimDlg.h"

#include "core/DateText.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

CTrimDlg::CTrimDlg(QWidget* pParent)
    : QDialog(pParent),
      m_pInputFile(new QLineEdit(this)),
      m_pOutputFile(new QLineEdit(this)),
      m_pIntroTime(new CTimeEdit(this)),
      m_pOutroTime(new CTimeEdit(this)),
      m_pThrottle(new QSlider(Qt::Horizontal, this))
{
    setWindowTitle("Trim Audio File");
    m_pInputFile->setReadOnly(true);
    // Set before showEvent puts in the value, because a slider clamps to its current range. A
    // throttle above kThrottleMax is shown as kThrottleMax, and OK returns that.
    m_pThrottle->setRange(kThrottleMin, kThrottleMax);

    auto* pForm = new QFormLayout;
    pForm->addRow("Input Filename:", m_pInputFile);
    pForm->addRow("Output Filename:", m_pOutputFile);
    pForm->addRow("Intro Time:", m_pIntroTime);
    pForm->addRow("Outro Time:", m_pOutroTime);
    pForm->addRow("Throttle:", m_pThrottle);

    auto* pWarning = new QLabel("WARNING: This will overwrite the output file with a new file that contains only the "
                                "audio that is between the Intro time and the Outro time.",
                                this);
    pWarning->setWordWrap(true);
    auto* pDuration = new QLabel("If the audio file is large this may take several seconds (i.e on a 44K stereo 1 "
                                 "hour (600MB) file- this could take a few minutes).",
                                 this);
    pDuration->setWordWrap(true);

    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton("OK", QDialogButtonBox::AcceptRole);
    pButtons->addButton("Cancel", QDialogButtonBox::RejectRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CTrimDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pWarning);
    pLayout->addWidget(pDuration);
    pLayout->addWidget(pButtons);
}

int CTrimDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The parts start at 0, so one that ParseTime leaves unset shows as 0 rather than as a random
// value.
void CTrimDlg::ShowTime(CTimeEdit& edit, const std::string& text)
{
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    ParseTime(text, &hour, &minute, &second, &hundredths, fillEarliest, ':', false);
    edit.SetTime(hour, minute, second, hundredths, kTimeFormatHundredths);
}

// The controls are filled here because the members are not yet set when the constructor runs. A
// window can be shown more than once, for instance after being minimised, and the flag keeps later
// shows from overwriting what the user has typed. It is not reset, so new member values are not
// picked up if the same object is shown again.
void CTrimDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pInputFile->setText(QString::fromStdString(m_strInputFile));
        m_pOutputFile->setText(QString::fromStdString(m_strOutputFile));
        m_pThrottle->setValue(m_nThrottle);
        ShowTime(*m_pIntroTime, m_strIntroTime);
        ShowTime(*m_pOutroTime, m_strOutroTime);
    }
    QDialog::showEvent(pEvent);
}

void CTrimDlg::OnOK()
{
    m_strInputFile = m_pInputFile->text().toStdString();
    m_strOutputFile = m_pOutputFile->text().toStdString();
    m_nThrottle = m_pThrottle->value();
    accept();
}
