#pragma once

#include "automation/commands/CCommandDlg.h"
#include "commands/CRecordingLine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Silence Sense (type 73): records the deck's input as a Record By Name/Code line does and
// watches it for silence; on silence it jumps to its goto line, or runs a custom command with or
// without stopping the recording.
class CCommandSilenceSense : public CRecordingLine
{
public:
    static constexpr int kType = 73;
    static constexpr int kLevelPerPercent = 655;
    static constexpr int kMaxGotoLine = 2399;
    static constexpr int kMaxCustomCommand = 100;
    // The steps of a run.
    enum
    {
        kStateStart = 0,
        kStateWatching = 1,
        kStateStop = 2,
        kStateWaitForEnd = 3,
        kStateStartCustom = 4,
        kStateRunCustom = 5,
        kStateAfterCustom = 6,
        kStateFinish = 7,
    };

    explicit CCommandSilenceSense(const PLAY_COMMAND_SERVICES* pServices = nullptr);
    ~CCommandSilenceSense() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override { return false; }
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Silence Sense"; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_nSilenceLevel = 10;
    int m_nMaxSilenceMs = 5000;
    int m_nGotoLine = 1;
    bool m_bGotoOnSilence = true;
    int m_nCustomCommand = 0;
    bool m_bStopOnSilence = true;

    int m_nState = kStateStart;
    uint64_t m_n64NextCheckTick = 0;
    bool m_bSilenceSensed = false;
    std::unique_ptr<CPlaylistCommand> m_pCustomCommand;

private:
    // One state's work; true when the step ends here with the result in nResult.
    bool RunState(int nLine, int& nResult);
    int StartState(int nLine);
    int WatchState(int nLine);
    int WaitForEndState(int nLine);
    int StartCustomState(int nLine);
    int AfterRecordingState() const;
    int FinishState(int nLine);
};

// Dialog 686 "Silence Sense".
class CCommandSilenceSenseDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 686;
    static constexpr int IDC_NAME = 4290;
    static constexpr int IDC_BROWSE = 1665;
    static constexpr int IDC_DESCRIPTION = 1318;
    static constexpr int IDC_MAX_LENGTH = 1577;
    static constexpr int IDC_USE_END_TIME = 1387;
    static constexpr int IDC_END_TIME = 2566;
    static constexpr int IDC_QUALITY = 1579;
    static constexpr int IDC_LEVEL = 4097;
    static constexpr int IDC_MAX_SILENCE = 1388;
    static constexpr int IDC_MIN_TIMES = 4101;
    static constexpr int IDC_GOTO_ON_SILENCE = 4098;
    static constexpr int IDC_GOTO_LINE = 1319;
    static constexpr int IDC_CUSTOM_COMMAND = 4099;
    static constexpr int IDC_STOP_ON_SILENCE = 4100;
    static constexpr int kMaxDescription = 9;
    static constexpr int kMinSilenceMs = 1;
    static constexpr int kMaxSilenceMs = 65000;
    static constexpr const char* kHelpTopic = "SilenceSenseDlg";
    static constexpr const char* kSilenceTooShort =
        "The Max silence Length is too small for the selected quality.Please select either a different quality or a "
        "different silence length.You can press the \"Min Times\" button to see the available minimum times for "
        "various qualities.";

    CCommandSilenceSenseDlg() : CCommandDlg(IDD, "Silence Sense") {}

    void Load(const CCommandSilenceSense& line);
    void Store(CCommandSilenceSense& line) const;
    // The smallest maximum silence the quality allows, in ms.
    static int MinSilenceMs(const std::string& quality);
    // The custom command list: "    None", then "%02d %s" for 1 to 100.
    std::vector<std::string> CustomCommandEntries() const;
    // The goto switch sets stop on silence.
    void SetGotoOnSilence(bool bOn);
    bool OnNameChanged();
    bool OnOK() override;
    void OnBrowse();

    std::string m_strName;
    std::string m_strDescription;
    int m_nMaxLengthSeconds = 1;
    bool m_bUseEndTime = false;
    int m_nEndHour = 0, m_nEndMinute = 0, m_nEndSecond = 1;
    int m_nQuality = 0;
    int m_nLevelPercent = 0;
    int m_nMaxSilenceMs = 5000;
    bool m_bGotoOnSilence = true;
    int m_nGotoLine = 1;
    int m_nCustomCommand = 0;
    bool m_bStopOnSilence = true;
    bool m_bOldNameLimit = false;
    std::string m_strDefaultPlayPath;
    std::function<std::string(int nEntry)> CustomCommandName;
    std::function<bool(std::string& folder, std::string& name)> ChooseFile;
};

// Dialog 689 "Silence Sense Minimum Times": fixed texts only.
struct CCommandSilenceSenseMinTimesDlg
{
    static constexpr int IDD = 689;
    static const std::vector<std::string>& Texts();
};
