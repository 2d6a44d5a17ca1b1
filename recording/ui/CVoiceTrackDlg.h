#pragma once

#include "audio/CPumpedAudioQueue.h"
#include "recording/VoiceTrackPass.h"
#include "recording/ui/VoiceTrackDialogs.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CColorEditCtrl;
class CIniCache;
class CVoiceTrackLines;
class CVUCtrl;
class CXShadeButton2;
class QLabel;
class QShortcut;
class QTimer;

// What the voice-tracking screen asks of the program around it; an empty member takes the
// screen's own (message boxes, the seconds dialog).
struct VOICE_TRACK_DLG_HOOKS
{
    std::function<void(int nIndex)> SelectLine; // the deck selects the line and scrolls to it
    std::function<bool(const std::string& path)> EditInfo; // true when the editor was left with OK
    std::function<void(const std::string& topic)> ShowHelp;
    VoiceTrackMessage ShowError;
    VoiceTrackMessage ShowWarning;
    // Yes/No/Cancel as IDYES, IDNO, IDCANCEL.
    std::function<int(const std::string& text, const std::string& caption)> AskYesNoCancel;
    std::function<bool(int& nSeconds)> AskSeconds;
};

// Dialog 468 "Voice Tracking": the item before, the voice track and the item after side by side,
// with the pass's commands, times and meters, stepped by a 50 ms timer.
class CVoiceTrackDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 468;
    static constexpr int kTimerPeriodMs = 50;
    // Buttons.
    static constexpr int IDC_START_FIRST = 1973;
    static constexpr int IDC_RECORD = 2139;
    static constexpr int IDC_START_SECOND = 1982;
    static constexpr int IDC_STOP_VT = 2140;
    static constexpr int IDC_STOP = 1990;
    static constexpr int IDC_PLAY_VT = 1989;
    static constexpr int IDC_AUDITION_ALL = 4;
    static constexpr int IDC_PREVIOUS_VT = 1987;
    static constexpr int IDC_NEXT_VT = 1986;
    static constexpr int IDC_CHANGE_SECONDS = 2131;
    static constexpr int IDC_INFO_FIRST = 2136;
    static constexpr int IDC_INFO_VT = 2137;
    static constexpr int IDC_INFO_SECOND = 2138;
    static constexpr int IDC_HELP = 1522;
    static constexpr int IDC_DONE = 1;
    // Texts that change with the pass.
    static constexpr int IDC_FIRST_LINE = 1965;
    static constexpr int IDC_FIRST_PATH = 2012;
    static constexpr int IDC_SECONDS_TEXT = 1975;
    static constexpr int IDC_FIRST_UNTIL_END = 2141;
    static constexpr int IDC_FIRST_UNTIL_OUTRO = 1961;
    static constexpr int IDC_VT_LINE = 1983;
    static constexpr int IDC_VT_PATH = 2014;
    static constexpr int IDC_VT_INTRO_TYPE = 1969;
    static constexpr int IDC_VT_INTRO = 1970;
    static constexpr int IDC_VT_OUTRO_TYPE = 1971;
    static constexpr int IDC_VT_OUTRO = 1972;
    static constexpr int IDC_VT_LENGTH = 1966;
    static constexpr int IDC_SECOND_LINE = 1984;
    static constexpr int IDC_SECOND_PATH = 2022;
    static constexpr int IDC_SECOND_PLAYED = 1976;
    static constexpr int IDC_SECOND_INTRO_LEFT = 1985;

    CVoiceTrackDlg(CVoiceTrackLines& lines, CIniCache& store, VOICE_TRACK_PASS_SERVICES services,
                   VOICE_TRACK_DEVICES devices, VOICE_TRACK_DLG_HOOKS hooks, QWidget* pParent = nullptr);
    ~CVoiceTrackDlg() override;

    // Line numbers counted from 1: the item before, the voice track, the item after.
    int m_nFirstLine = 1;
    int m_nVoiceTrackLine = 2;
    int m_nSecondLine = 3;

    // Opening: the lines placed around the voice track, shown, and the first tick taken.
    void OnInitDialog();
    int DoModal();
    CVoiceTrackPass& Pass() { return *m_pPass; }
    // The text a control shows, by its number.
    std::string TextOf(int nId) const;

    // The commands, as the buttons and keys give them.
    void OnCommand(int nId);
    void OnTick();
    void UpdateDisplay();
    void OnDone();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void BuildItem(int nItem, QWidget* pGroup);
    void ShowItem(int nItem, int nLine);
    void ShowItemTexts(int nItem, int nLine);
    void SetText(int nId, const std::string& text);
    void UpdateTimes();
    void UpdateMeters();
    void UpdateButtons();
    void MoveTo(int nFound);
    void ChangeSeconds();
    void ShowSeconds();
    // Esc and the close box: a recording is saved, dropped or kept going as the operator says.
    bool ConfirmClose();
    void ShowError(const std::string& text, const std::string& caption) const;

    CVoiceTrackLines& m_lines;
    CIniCache& m_store;
    VOICE_TRACK_DLG_HOOKS m_hooks;
    CPumpedAudioQueue m_audioQueue;
    std::unique_ptr<CVoiceTrackPass> m_pPass;
    QTimer* m_pTimer;
    std::map<int, QLabel*> m_labels;
    std::map<int, CColorEditCtrl*> m_edits;
    std::map<int, CXShadeButton2*> m_buttons;
    // Keys that reach a command while its button, and so the button's own key, is disabled.
    std::vector<std::pair<int, QShortcut*>> m_keysWhileDisabled;
    CVUCtrl* m_apMeters[6] = {};
    int m_anLastLevels[6] = {-1, -1, -1, -1, -1, -1};
};
