#pragma once

#include "stationio/AxiaChannels.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <mutex>

class QComboBox;
class QTimer;

// One of the application's audio-over-IP channel lists, with its lock and the flag that is set
// while the list is to be rebuilt and that discovery clears when it has rebuilt it.
struct AXIA_CHANNEL_LIST_ACCESS
{
    CAxiaList<tagAXIA_CHANNEL_STRUCT>* pList = nullptr;
    std::mutex* pLock = nullptr;
    std::atomic<bool>* pRebuilding = nullptr;
};

// "Assign Axia Source To Recording Device": pairs a recording device of this workstation with
// the network channel it records. The caller sets the two indexes, runs it and reads them back.
// The lists are filled from a fresh discovery, each once, as it completes.
class CAssignAxiaSourceToRecordingDeviceDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 687;
    static constexpr int IDC_RECORDING_DEVICE = 2475;
    static constexpr int IDC_CHANNEL = 2476;
    static constexpr int IDC_REFRESH = 4093;
    static constexpr int kTimerId = 50;
    static constexpr int kTimerMs = 50;

    CAssignAxiaSourceToRecordingDeviceDlg(AXIA_CHANNEL_LIST_ACCESS recordingDevices, AXIA_CHANNEL_LIST_ACCESS channels,
                                          std::function<void()> startDiscovery, QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    void OnTimer();
    void OnRefresh();

    int m_nRecordingDevice = -1;
    int m_nChannel = -1;
    int m_nRecordingSel = -1;
    int m_nChannelSel = -1;
    bool m_bRecordingPending = false;
    bool m_bChannelPending = false;

    QComboBox* m_pRecordingDevice;
    QComboBox* m_pChannel;

public slots:
    void OnOK();

private:
    void TakeSelections();

    AXIA_CHANNEL_LIST_ACCESS m_recordingDevices;
    AXIA_CHANNEL_LIST_ACCESS m_channels;
    std::function<void()> m_startDiscovery;
    QTimer* m_pTimer;
};
