/*
 * Shows a notice that closes on its own. The caller fills m_strDevices, for which
 * BuildMissingAudioDevicesText makes the text, and sets m_n64CloseAt before showing it. Each show
 * starts a repeating timer, which compares the tick with that deadline.
 */
#include "ui/dialogs/CMissingAudioDevicesSplashDlg.h"

#include "core/TickCount.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// With nine names the result has the heading and the first six, and nothing marks the three left
// out. An empty list gives the heading alone.
std::string BuildMissingAudioDevicesText(const std::vector<std::string>& missingNames)
{
    constexpr size_t kMaxShown = 6;
    std::string text = "MISSING AUDIO DEVICES:\n";
    for (size_t i = 0; i < std::min(kMaxShown, missingNames.size()); ++i)
        text += missingNames[i] + "\n";
    return text;
}

CMissingAudioDevicesSplashDlg::CMissingAudioDevicesSplashDlg(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint), m_tick(&GetTickCount64Ms)
{
    auto* pLayout = new QVBoxLayout(this);
    for (const char* text :
         {"There are audio device names specified, that don't exist on your computer.",
          "You should check the audio board settings in each screen to make sure each automation deck, onair, "
          "live assist, 6 deck, player, or notepad screen is still mapped to the audio devices you need audio to "
          "play and record thru.",
          "If you are using an external audio box/device/virtual drivers, be sure to see if something like a "
          "firewire/usb or lan cable got disconnected too.",
          "The list of devices that are not present are:"})
    {
        auto* pLabel = new QLabel(text, this);
        pLabel->setWordWrap(true);
        pLayout->addWidget(pLabel);
    }
    m_pDevices = new QLabel(this);
    SetControlId(m_pDevices, IDC_DEVICE_LIST);
    pLayout->addWidget(m_pDevices);
    pLayout->addWidget(new QLabel("Press Enter to bypass this message.", this));
    auto* pClose = new QPushButton("&Close", this);
    // Makes Enter press Close, as the label above it promises.
    pClose->setDefault(true);
    connect(pClose, &QPushButton::clicked, this, &QDialog::reject);
    pLayout->addWidget(pClose);

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerMs);
    connect(m_pTimer, &QTimer::timeout, this, &CMissingAudioDevicesSplashDlg::OnTimer);
}

int CMissingAudioDevicesSplashDlg::DoModal()
{
    // The code of exec() is passed on unmapped: Close gives QDialog::Rejected, while running out
    // of time gives IDCANCEL.
    return exec();
}

void CMissingAudioDevicesSplashDlg::showEvent(QShowEvent* pEvent)
{
    // Runs on every show, so the text is refreshed and the timer restarted each time.
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

void CMissingAudioDevicesSplashDlg::OnInitDialog()
{
    m_pDevices->setText(QString::fromStdString(m_strDevices));
    m_pTimer->start();
}

void CMissingAudioDevicesSplashDlg::OnTimer()
{
    // The deadline is an absolute tick value, not a duration. Checks come about every kTimerMs, so
    // closing can lag it by up to about a second. Left at 0, the deadline has passed by the first
    // check.
    if (m_tick() >= m_n64CloseAt)
    {
        m_pTimer->stop();
        done(IDCANCEL);
    }
}
