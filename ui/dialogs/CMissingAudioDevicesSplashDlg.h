#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QTimer;

// "MISSING AUDIO DEVICES:\n" and the first six names, each on a line of its own.
std::string BuildMissingAudioDevicesText(const std::vector<std::string>& missingNames);

// The start-up notice that names configured sound devices this workstation lacks. It closes by
// itself at the deadline so an unattended start-up goes on.
class CMissingAudioDevicesSplashDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 692;
    static constexpr int IDC_DEVICE_LIST = 4107;
    static constexpr int kTimerId = 1000;
    static constexpr int kTimerMs = 1000;
    // How long the notice stays up when left alone.
    static constexpr uint64_t kShowMs = 10000;

    explicit CMissingAudioDevicesSplashDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    // Closes the notice once the tick has reached the deadline.
    void OnTimer();

    uint64_t m_n64CloseAt = 0;
    std::string m_strDevices;
    // The program's tick; tests replace it.
    std::function<uint64_t()> m_tick;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QLabel* m_pDevices;
    QTimer* m_pTimer;
};
