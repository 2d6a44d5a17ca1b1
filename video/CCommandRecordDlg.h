#pragma once

#include "automation/commands/CCommandDlg.h"
#include "platform/CTime.h"
#include "video/CCommandRecordFormatDlg.h"
#include "video/IngestEngineLists.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CIniCache;

// "Record": the values of a Record line while its editor is open, the Every Day box over the seven
// day boxes, and the checks of OK.
class CCommandRecordDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 640;
    static constexpr const char* kHelpTopic = "RecordDlg";
    static constexpr int kCustomCommands = 100;
    static constexpr int32_t kNoStopChannel = 255;
    static constexpr int32_t kLongestLengthSec = 4 * 3600;
    enum
    {
        kEveryDayNone = 0,
        kEveryDayAll = 1,
        kEveryDaySome = 2,
    };

    CCommandRecordDlg() : CCommandDlg(IDD, "Record") {}

    // 0 none, 1 all seven days, 2 some.
    int EveryDayState() const;
    // A click on "Every Day" that leaves it checked sets every day, unchecked clears them all.
    void SetEveryDay(bool bChecked);
    // "    None", then "%02d %s" for custom commands 1 to 100.
    std::vector<std::string> CustomCommandEntries() const;

    // The checks of OK: a file name is required; a length of 0 or of four hours or more, and a
    // minimum length of four hours or more, are confirmed; the folders get their separator.
    bool OnOK() override;

    std::string m_strTitle;
    int32_t m_nStartCommand = 0;
    int32_t m_nEndCommand = 0;
    std::array<int32_t, 7> m_bDay{1, 1, 1, 1, 1, 1, 1}; // Sunday first
    CTime m_tStartDate;
    bool m_bEnableEndDate = false;
    CTime m_tEndDate;
    int32_t m_nStartTimeSec = 0; // time of day
    int32_t m_nLengthSec = 0;
    int32_t m_nMinLengthSec = 0;
    std::string m_strRecordPath;
    int32_t m_nEncoder = 0;
    std::string m_strDescription;
    std::string m_strMarexChannel;
    std::string m_strMarexPreset;
    int32_t m_nSplitLengthSec = 0;
    std::string m_strIngestFolder; // the folder edit's text
    int32_t m_nStopChannel = kNoStopChannel;
    RECORD_FORMAT m_format;
    int m_nRecordingMode = 0; // 1 capture program: the encoder instead of the engine's controls

    // The stop-channel list after its "None", the station's ingest folders, the custom commands'
    // names (index 0 is custom command 1).
    std::vector<std::string> m_stopChannelNames;
    std::vector<int32_t> m_stopChannels;
    std::vector<std::string> m_aliases;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_customCommandNames;

    // A task-modal Yes/No question under a caption; true for Yes. None: No.
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNo;
    // The deck's channel and preset lists: the deck (from 1), the settings store they are kept in
    // and, to ask the engine when neither holds any, a way to fetch them off the user-interface
    // thread: it gets the channel to take presets for (empty: the first listed) and hands back
    // the channels, the channel used and its presets.
    int m_nDeck = 1;
    CIniCache* m_pIni = nullptr;
    INGEST_FETCH FetchFromEngine;
    // Starts the editor's list refresh: the tick is called every 250 ms while the editor is
    // open. None: a timer of the editor's own.
    std::function<void(std::function<void()> tick)> StartTicks;
    // Ticks each list gets after opening, after Refresh and (presets) after a channel change.
    static constexpr int kRefreshTicks = 3;
    static constexpr int kTickMs = 250;
    // Runs the record format dialog ("Opt&ions"); true on its OK. None: it does not open.
    std::function<bool(CCommandRecordFormatDlg& dialog)> RunFormatDialog;
    static constexpr const char* kNoFoldersMessage =
        "You must set up Ingest Folders.\nPlease contact your system administrator.";
};
