#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CAudioObject;
class CAudioStatusDlg;
class CIniCache;
class CVUCtrl;
class QComboBox;
class QLabel;
class QTimer;
struct tagPLAY_DEVICE;

// What the status window needs of the application: the automation decks' play engines and the
// list of open status windows with their stored position.
class IAudioStatusHost
{
public:
    virtual ~IAudioStatusHost() = default;
    // The slot (0-2) of deck nDeck's (1-8) play engine when that deck window is open and has a
    // playlist; null otherwise.
    virtual tagPLAY_DEVICE* FindDeckDevice(int nDeck, int nSlot) = 0;
    virtual uint64_t GetTickCount64Ms() = 0;
    virtual bool IsFirstStatusWindow(const CAudioStatusDlg* pWindow) = 0;
    // Keeps the position for the next window that opens.
    virtual void SetStatusWindowPosition(int nLeft, int nTop) = 0;
    virtual void RemoveStatusWindow(CAudioStatusDlg* pWindow) = 0;
};

// "Audio Status": watches one output slot of one automation deck: its device, the volume last
// sent, the slot's full-volume values and live levels. It changes nothing. Modeless; several may
// be open. Close destroys it.
class CAudioStatusDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 621;
    static constexpr int IDC_ENTRY = 2475;
    static constexpr int IDC_DEVICE_NUMBER = 2701;
    static constexpr int IDC_CURRENT_VOLUME = 2703;
    static constexpr int IDC_FULL_LEFT = 2704;
    static constexpr int IDC_FULL_RIGHT = 2705;
    static constexpr int IDC_VU_LEFT = 2706;
    static constexpr int IDC_VU_RIGHT = 2707;
    static constexpr int IDC_NUMERIC_LEFT = 2709;
    static constexpr int IDC_NUMERIC_RIGHT = 2710;
    static constexpr int IDC_STATUS = 2711;
    static constexpr int IDC_FILE = 1388;
    static constexpr int IDC_HELP = 1522;
    static constexpr int kTimerId = 50;
    static constexpr int kTimerMs = 50;
    static constexpr uint64_t kNumericEveryMs = 3000;
    static constexpr const char* kSection = "Audio Status Dialog";

    CAudioStatusDlg(IAudioStatusHost& host, CIniCache& settings, QWidget* pParent = nullptr);

    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    void OnInitDialog();
    void OnSelectionChange();
    void OnTimer();
    void OnMove(int nLeft, int nTop);

    // The watched slot and what is shown of it.
    struct WATCHED
    {
        CAudioObject* pAudio = nullptr;
        tagPLAY_DEVICE* pDevice = nullptr;
        int nDevice = 0;
        int nCurrentVolume = 0;
        std::string strStatus;
        std::string strFile;
        int nMeterLeft = 0;
        int nMeterRight = 0;
        int nNumericLeft = 0;
        int nNumericRight = 0;
        int nFullLeft = 0;
        int nFullRight = 0;
    };

    int m_nSelected = 0;
    WATCHED m_watched;
    int64_t m_n64LastNumericTick = 0;
    int m_nTickCount = 0;

    QComboBox* m_pEntry;

public slots:
    void reject() override;

protected:
    void moveEvent(QMoveEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void Bind();
    void FillControls();

    IAudioStatusHost& m_host;
    CIniCache& m_settings;
    CUiHooks m_hooks = CUiHooks::Default();
    QTimer* m_pTimer;
    QLabel* m_pDeviceNumber;
    QLabel* m_pCurrentVolume;
    QLabel* m_pStatus;
    QLabel* m_pFile;
    CVUCtrl* m_pVuLeft;
    CVUCtrl* m_pVuRight;
    QLabel* m_pNumericLeft;
    QLabel* m_pNumericRight;
    QLabel* m_pFullLeft;
    QLabel* m_pFullRight;
    bool m_bClosed = false;
};
