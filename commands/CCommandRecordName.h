#pragma once

#include "automation/commands/CCommandDlg.h"
#include "commands/CRecordingLine.h"

#include <functional>
#include <utility>
#include <string>
#include <vector>

class CIniCache;

// Record By Name/Code (type 1): records the deck's input into a named WAV file for a length or
// until a time of day, ending early when a stop channel goes Hi after the minimum length; then
// writes the description and the start and stop dates into the file and moves on.
class CCommandRecordName : public CRecordingLine
{
public:
    static constexpr int kType = 1;
    static constexpr int kNoChannel = 255;
    // A stored channel above this is an input: the input index plus 36.
    static constexpr int kChannelBase = 35;

    explicit CCommandRecordName(const PLAY_COMMAND_SERVICES* pServices = nullptr);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Record By Name/Code"; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_nChannelID = kNoChannel;
    int m_nMinLength = 0;

private:
    // Watches the started recorder; 1 when the line finished.
    int WatchRecorder(int nLine);
    int Finish(int nLine);
    // After the minimum length, on a deck that does not record pipelined: the stop channel is Hi.
    bool StopChannelWentHi();
    // The rules every read record obeys.
    void SettleReadFields();
};

// Dialog 383 "Record Name": the line's fields in editing form; the window shows them and calls
// the handlers as the user works.
class CCommandRecordNameDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 383;
    static constexpr int IDC_NAME = 1523;
    static constexpr int IDC_APPEND_MACRO = 1653;
    static constexpr int IDC_BROWSE = 1665;
    static constexpr int IDC_DEFAULT_PATH = 4198;
    static constexpr int IDC_DESCRIPTION = 1318;
    static constexpr int IDC_MIN_LENGTH = 1578;
    static constexpr int IDC_MAX_LENGTH = 1577;
    static constexpr int IDC_START_DATE = 1041;
    static constexpr int IDC_START_DATE_PRESET = 1613;
    static constexpr int IDC_START_TIME = 1043;
    static constexpr int IDC_START_TIME_PRESET = 1615;
    static constexpr int IDC_STOP_DATE = 1042;
    static constexpr int IDC_STOP_DATE_PRESET = 1614;
    static constexpr int IDC_STOP_TIME = 1044;
    static constexpr int IDC_STOP_TIME_PRESET = 1616;
    static constexpr int IDC_QUALITY = 1579;
    static constexpr int IDC_STOP_CHANNEL = 1507;
    static constexpr int IDC_USE_END_TIME = 1387;
    static constexpr int IDC_END_TIME = 2566;
    static constexpr int kMaxDescription = 9;
    static constexpr int kOldFormatNameLength = 8;
    static constexpr int kRelativeDays = 33;
    static constexpr int kMinLengthSeconds = 3;
    static constexpr const char* kHelpTopic = "RecordNameDlg";
    static constexpr const char* kNameTooLong = "The name can only be a maximum of 8 characters long.";
    static constexpr const char* kNameTooLongOnOk =
        "The name can only be a maximum of 8 characters long when using the old playlist format.";

    struct DATE
    {
        int nYear = 1980;
        int nMonth = 1;
        int nDay = 1;
    };
    struct TIME
    {
        int nHour = 0;
        int nMinute = 0;
        int nSecond = 0;
        bool operator==(const TIME&) const = default;
    };

    CCommandRecordNameDlg() : CCommandDlg(IDD, "Record Name") {}

    // Fills the editing form from a line (m_bNewFormat set first); today is the day a missing stop
    // date is counted from.
    void Load(const CCommandRecordName& line, const CTime& today);
    // Stores the form into a line.
    void Store(CCommandRecordName& line) const;

    // The relative date lists' entries, the time preset entries, the macro list's entries.
    static std::vector<std::string> RelativeDateEntries();
    static std::vector<std::string> TimePresetEntries();
    std::vector<std::string> MacroEntries() const;
    // A date's relative entry (its day in January 1980 or earlier), 0 for "Custom".
    static int RelativeEntryOf(const DATE& date);
    // Selecting relative entry k ≥ 1 gives 01/k/1980.
    static DATE DateOfRelativeEntry(int nEntry);
    // A time preset entry's time (1 and 2); the entry a time shows (0 "Custom").
    static TIME TimeOfPreset(int nEntry);
    static int PresetOf(const TIME& time);
    // Shown times: 00:00:00 as 00:00:01.
    static TIME Shown(TIME time);

    // The name was changed: false (after the message) when it is too long for the old format.
    bool OnNameChanged();
    // Appends the macro token of a list entry to the name; false, with nothing appended, when
    // the name would grow too long for the old format.
    bool AppendMacro(int nEntry);
    // The old-format limit and the minimum length; false keeps the dialog open.
    bool OnOK() override;

    std::string m_strName;
    std::string m_strDescription;
    TIME m_minLength;
    TIME m_maxLength;
    DATE m_startDate;
    TIME m_startTime;
    DATE m_stopDate;
    TIME m_stopTime;
    int m_nQuality = 0;
    int m_nChannelIndex = 0; // the input index: m_nChannelID - 36
    bool m_bUseEndTime = false;
    TIME m_endTime;
    // Set by the line's Edit.
    bool m_bNewFormat = false;       // the end-time option is open
    bool m_bPipelined = false;       // the stop channel list is closed
    bool m_bOldNameLimit = false;    // "Use New Playlist File Format" is off
    std::string m_strDefaultPlayPath;
    CIniCache* m_pSettings = nullptr; // where the macro list is read from
    // The inputs the stop channel list offers: text and input index.
    std::vector<std::pair<std::string, int>> m_channels;
    // Browse: the audio-file chooser; true with folder and name on OK.
    std::function<bool(std::string& folder, std::string& name)> ChooseFile;
    void OnBrowse();

private:
    bool NameFits(const std::string& name) const;
};
