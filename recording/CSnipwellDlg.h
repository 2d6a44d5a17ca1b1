#pragma once

#include "recording/CSnipwellClock.h"
#include "recording/CSnipwellMailbox.h"
#include "recording/SnipwellServices.h"
#include "recording/SnipwellSettings.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

class CAudioRecorder;
struct SNIPWELL_CLIP_REQUEST;
struct SNIPWELL_CLIP_RESULT;

// One preset button of the clip recorder as the last step left it.
struct SNIPWELL_PRESET_FACE
{
    std::string strCaption;
    uint32_t nColour = 0; // RGB, red in the low byte; kMenuColour: the system menu colour
};

// What the window shows, worked out on every step.
struct SNIPWELL_DISPLAY
{
    static constexpr uint32_t kMenuColour = 0xFFFFFFFF;
    std::string strTitle;
    std::string strRecordTime = "00:00:00";
    std::string strPresetTime = "00:00:00";
    std::string strStatus;
    int nVuLeft = 0;
    int nVuRight = 0;
    bool bRecording = false;
    bool bTenDeckOpen = false;
    std::array<SNIPWELL_PRESET_FACE, 10> presets;
};

// The clip recorder: keeps one linear master WAV recording from an input device and saves its
// last seconds, or all of it, as clips. The window owns the timer and calls Step with the tick;
// every other call comes from the window's commands. Clips are written by threads of their own,
// whose results come back through the next step.
class CSnipwellDlg
{
public:
    static constexpr int kReleaseWaitTicks = 5;
    static constexpr int kPlacementHoldTicks = 20;
    static constexpr int64_t kEndMarginSeconds = 5;
    static constexpr int IDC_ABORT = 4064;
    // How long closing waits for a running recording to close its file.
    static constexpr std::chrono::seconds kRecorderEndWait{10};

    explicit CSnipwellDlg(SNIPWELL_SERVICES services);
    ~CSnipwellDlg();
    CSnipwellDlg(const CSnipwellDlg&) = delete;
    CSnipwellDlg& operator=(const CSnipwellDlg&) = delete;

    // Master recording (SnipwellMaster.cpp).
    void OnRecord();
    void OnStop();
    // Record is offered while no recorder is attached, or one that is neither recording nor
    // within its release wait is still holding buffers (the next start releases it first).
    bool CanRecord() const;
    bool HasRecorder() const { return m_pRecorder != nullptr; }
    CAudioRecorder* Recorder() const { return m_pRecorder.get(); }
    // A close request: false (after saying why) while a recorder is attached.
    bool RequestClose();
    void Step(int64_t nNowMs);
    const SNIPWELL_DISPLAY& Display() const { return m_display; }

    // Clips (SnipwellClips.cpp).
    void SaveClip(int nClip);
    // Waits until every clip writer has ended; called-off writers end at once.
    void WaitForClipWriters();
    // Writers whose result no step has taken yet.
    int RunningClipWriters() const;

    // Presets and set-up (SnipwellSetup.cpp).
    void OnPresetButton(int nButton, bool bCtrl, bool bShift);
    void OnPresetRightButton(int nButton, bool bCtrl, bool bShift);
    void ApplyDevice(const std::string& name);
    void ApplyMasterConfig(const std::string& file, int64_t nLengthMs, bool bWriteRecordPath, bool bWriteClipPaths,
                           bool bAutoLoad);
    void ApplyClipConfig(int nClip, const std::string& name, int64_t nLengthMs);
    void SetAutoLaunch(bool bValue);
    void SetPresetsEnabled(bool bValue);
    void SetTitle(const std::string& title) { m_settings.strTitle = title; }
    void OnMoved(int nLeft, int nTop);
    void OnSized(int nWidth, int nHeight);

    const SNIPWELL_SETTINGS& Settings() const { return m_settings; }
    const std::string& LastMasterFile() const { return m_strLastMasterFile; }
    int SelectedPreset() const { return m_nSelectedPreset; }
    void SetStatus(const std::string& status) { m_display.strStatus = status; }

private:
    // SnipwellMaster.cpp
    bool ChooseMasterFile();
    void RecoverLingeringRecorder();
    bool ReadTemplateFormat();
    void StartRecorder();
    void ReleaseRecorder();
    bool IsRecording() const;
    void StepRecorder(bool bRecording);
    void StepDisplay(int64_t nNowMs, bool bRecording);
    void StepPresets();
    void Trace(const std::string& line);
    void TraceWithStatus(const std::string& line, const std::string& status);
    void Message(const std::string& text, const std::string& caption);
    // SnipwellClips.cpp
    bool ChooseClipTarget(const std::string& folder, const std::string& name, std::string& target);
    bool IsProtectedTarget(const std::string& target) const;
    void StartClipWriter(SNIPWELL_CLIP_REQUEST request);
    void JoinClipWriter(uint64_t nWriter);
    void OnClipWritten(const SNIPWELL_CLIP_REQUEST& request, const SNIPWELL_CLIP_RESULT& result);
    void AutoLoadClip(const SNIPWELL_CLIP_REQUEST& request);

    SNIPWELL_SERVICES m_services;
    SNIPWELL_SETTINGS m_settings;
    std::unique_ptr<CAudioRecorder> m_pRecorder;
    std::string m_strLastMasterFile;
    WAVEFORMATEX m_wfxMaster{};
    int64_t m_nRecordStartMs = 0;
    int m_nReleaseCountdown = 0;
    int m_nPlacementHold = kPlacementHoldTicks;
    int m_nSelectedPreset = 0;
    bool m_bRecordingShown = false;
    bool m_bStartFailed = false;
    SNIPWELL_DISPLAY m_display;
    CSnipwellClock m_clock;
    CSnipwellMailbox m_mailbox;
    // Writers by number, until their result is taken by a step (or they are waited for).
    std::map<uint64_t, std::jthread> m_clipWriters;
    uint64_t m_nLastClipWriter = 0;
};
