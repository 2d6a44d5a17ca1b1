#pragma once

#include "automation/commands/CCommandDlg.h"
#include "platform/CTime.h"
#include "video/IngestEngineLists.h"

#include <string>
#include <vector>

// "Record Video File": the values of a Record Video File line while its editor is open, the date
// and time choices beside the date and time edits, and what OK does to the values.
class CCommandRecordVideoFileDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 1548;
    static constexpr const char* kHelpTopic = "CommandRecordVideoFileDlg";
    static constexpr int kDateChoices = 33; // "Custom", then 32 relative days
    static constexpr int32_t kNoStopChannel = 255;

    CCommandRecordVideoFileDlg() : CCommandDlg(IDD, "Record Video File") {}

    // "Custom", "Same day as recorded", "1 day after recorded" .. "31 days after recorded".
    static const std::vector<std::string>& DateChoices();
    // "Custom", "Beginning of the day", "End of the day".
    static const std::vector<std::string>& TimeChoices();
    // Choice n (from 1) stands for 1980-01-01 plus n - 1 days, up to 1980-02-01 for the last;
    // 0 is a custom date.
    static int DateChoiceOf(const CTime& date);
    static CTime DateOfChoice(int nChoice);
    // 1 for 00:00:00, 2 for 23:59:59, else 0.
    static int TimeChoiceOf(const CTime& time);

    // Puts invalid dates right and zeroes the lengths when the end time is used; true when there
    // are ingest folders to choose from (else the caller shows the message about them).
    bool Open(const CTime& today);
    static constexpr const char* kNoFoldersMessage =
        "You must set up Ingest Folders.\nPlease contact your system administrator.";
    // The folder edit's alias becomes its path; a dotless file name gets ".mpg". Never refuses.
    bool OnOK() override;

    std::string m_strFileName;
    std::string m_strFolder;     // the folder edit's text
    std::string m_strDescription;
    int32_t m_nMinLengthSec = 0;
    int32_t m_nMaxLengthSec = 0;
    CTime m_tStartDate;
    CTime m_tStartTime;
    CTime m_tStopDate;
    CTime m_tStopTime;
    bool m_bUseEndTime = false;
    CTime m_tEndTime;
    int32_t m_nStopChannel = kNoStopChannel;
    bool m_bUseMarex = true;
    std::string m_strMarexChannel;
    std::string m_strMarexPreset;
    int32_t m_nSplitLengthSec = 0;
    // The stop-channel list after its "None": the channels' names and their numbers.
    std::vector<std::string> m_stopChannelNames;
    std::vector<int32_t> m_stopChannels;
    // The station's ingest folders: aliases and their paths, in order.
    std::vector<std::string> m_aliases;
    std::vector<std::string> m_paths;
    // Asks the engine for its channels and presets (a single connect each time, nothing kept);
    // none: the lists stay as they are.
    INGEST_FETCH FetchFromEngine;
};
