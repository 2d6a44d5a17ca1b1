#pragma once

#include "recording/CSnipwellDlg.h"
#include "ui/controls/CXButtonCallback.h"

#include <QDialog>
#include <QRect>

#include <array>
#include <functional>
#include <memory>

class C10DeckView;
class CVUCtrl;
class CXColorStatic;
class CXShadeButton2;
class QAction;
class QLabel;
class QLayout;
class QTimer;

// What the clip recorder window asks of the program beyond its engine's services.
struct SNIPWELL_WINDOW_HOOKS
{
    // The on-air view whose presets show, looked up on each use; null when none is open.
    std::function<C10DeckView*()> FindTenDeckView;
    // The placement that "Restore Snipwell Window Position" gives the window.
    std::function<QRect()> RestorePlacement;
    // The window has closed (the program forgets it and may close itself).
    std::function<void()> OnClosed;
    std::function<void(const std::string& topic)> ShowHelp;
};

// The clip recorder window (dialog 636 with menu 637): modeless, thin over CSnipwellDlg. Its
// 50 ms timer steps the engine and shows what changed.
class CSnipwellDlgWindow : public QDialog, public CXButtonCallback
{
    Q_OBJECT

public:
    static constexpr int IDD = 636;
    static constexpr int IDR_MENU = 637;
    static constexpr int kTimerId = 50;
    static constexpr int kTimerPeriodMs = 50;
    enum Command
    {
        ID_RECORD = 4008,
        ID_STOP = 4010,
        ID_CLIP_ALL = 4015,
        ID_CLIP_1 = 4011, // ..4014
        ID_VAR = 4016,
        ID_PRESET_A = 3983,
        ID_PRESET_B = 2241, // ..2249: B to J
        ID_CHANGE_PRESETS = 2059,
        IDC_RECORD_TIME = 3806,
        IDC_PRESET_TIME = 3985,
        IDC_VU_LEFT = 2706,
        IDC_VU_RIGHT = 2707,
        IDC_STATUS = 1593,
        ID_OPEN_LAST_MASTER = 4185,
        ID_SETUP_AUDIO_CARDS = 3404,
        ID_SETUP_PRESET_KEYS = 3486,
        ID_SETUP_DECK_KEYS = 3461,
        ID_RESTORE_POSITION = 4197,
        ID_SELECT_DEVICE = 3996,
        ID_CONFIGURE_MASTER = 3997,
        ID_CONFIGURE_CLIP_ALL = 4381,
        ID_CONFIGURE_CLIP_1 = 3998,
        ID_CONFIGURE_CLIP_2 = 4000,
        ID_CONFIGURE_CLIP_3 = 4003,
        ID_CONFIGURE_CLIP_4 = 4004,
        ID_AUTO_LAUNCH = 4184,
        ID_ENABLE_PRESETS = 4195,
        ID_CHANGE_TITLE = 4382,
    };

    CSnipwellDlgWindow(SNIPWELL_SERVICES services, SNIPWELL_WINDOW_HOOKS hooks, QWidget* pParent = nullptr);
    ~CSnipwellDlgWindow() override;

    // Runs a command by its id, as the menu and buttons do.
    void OnCommand(int nId);
    void OnTimer();
    void OnRestoreWindowPosition();
    CSnipwellDlg& Engine() { return *m_pEngine; }
    QAction* FindAction(int nId) const;
    CXShadeButton2* Button(int nId) const;

    void OnButtonRightClick(unsigned nFlags, int nId) override;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    SNIPWELL_SERVICES WithWindowServices(SNIPWELL_SERVICES services);
    SNIPWELL_TENDECK FindTenDeck();
    void CreateControls();
    QLayout* CreateRecordRow();
    QLayout* CreateMeters();
    QLayout* CreatePresetRow();
    void CreateMenu();
    void ApplyPresetsEnabled();
    void ShowDisplay();
    void ShowPresets(const SNIPWELL_DISPLAY& display);
    void ShowRecordingState(bool bRecording);
    bool TryClose();
    // SnipwellWindowCommands.cpp
    void OnSelectRecordDevice();
    void OnConfigureMasterFile();
    void ConfigureClipButton(int nClip);
    void OnAutoLaunchClips();
    void OnEnablePresets();
    void OnChangeTitle();
    void OnOpenLastMaster();
    void ForwardToTenDeck(int nId);

    SNIPWELL_WINDOW_HOOKS m_hooks;
    std::vector<std::string> m_inputDevices;
    std::function<void(const std::string&)> m_shellOpen;
    std::function<int64_t()> m_tickMs;
    std::unique_ptr<CSnipwellDlg> m_pEngine;
    QTimer* m_pTimer = nullptr;
    CXShadeButton2* m_pRecord = nullptr;
    CXShadeButton2* m_pStop = nullptr;
    std::array<CXShadeButton2*, kSnipwellClipCount> m_clipButtons{};
    std::array<CXShadeButton2*, 10> m_presetButtons{};
    CXShadeButton2* m_pChangePresets = nullptr;
    CXColorStatic* m_pRecordTime = nullptr;
    QLabel* m_pPresetTime = nullptr;
    CVUCtrl* m_pVuLeft = nullptr;
    CVUCtrl* m_pVuRight = nullptr;
    QLabel* m_pStatus = nullptr;
    std::vector<QAction*> m_actions;
    // Change-only display: what was set last.
    std::array<SNIPWELL_PRESET_FACE, 10> m_shownPresets;
    bool m_bRecordingShown = false;
    bool m_bClosed = false;
};
