#pragma once

#include "automation/commands/CCommandCheck.h"
#include "automation/commands/CCommandDlg.h"

#include <functional>
#include <string>
#include <vector>

// Dialog 407 "Check": the file, the tests, and what the line does when they pass or fail. Each
// reference time is shown as a date and a time of day, each with a list of relative entries.
class CCommandCheckDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 407;
    static constexpr int IDC_NAME_MODE = 2475;
    static constexpr int IDC_NAME = 4290;
    static constexpr int IDC_BROWSE = 1665;
    static constexpr int IDC_DAY = 2468;
    static constexpr int IDC_MUST_EXIST = 1387;
    static constexpr int IDC_CHECK_START_STOP = 1649;
    static constexpr int IDC_START_STOP_DATE = 1041;
    static constexpr int IDC_START_STOP_DATE_LIST = 1654;
    static constexpr int IDC_START_STOP_TIME = 1043;
    static constexpr int IDC_START_STOP_TIME_LIST = 1658;
    static constexpr int IDC_CHECK_FILE_DATE = 1652;
    static constexpr int IDC_FILE_DATE = 1042;
    static constexpr int IDC_FILE_DATE_LIST = 1659;
    static constexpr int IDC_FILE_TIME = 1044;
    static constexpr int IDC_FILE_TIME_LIST = 1660;
    static constexpr int IDC_CHECK_LENGTH = 1651;
    static constexpr int IDC_MIN_LENGTH = 1391;
    static constexpr int IDC_CALC_MIN = 1656;
    static constexpr int IDC_MAX_LENGTH = 1655;
    static constexpr int IDC_CALC_MAX = 1657;
    static constexpr int IDC_CHECK_PLAYLIST = 2046;
    static constexpr int IDC_IF_FAILS = 1667;
    static constexpr int IDC_GOTO = 4104;
    static constexpr int IDC_GOTO_LINE = 1668;
    static constexpr int IDC_EXECUTE = 1390;
    static constexpr int IDC_CUSTOM_COMMAND = 4105;
    static constexpr char kHelpTopic[] = "CheckDlg";
    static constexpr double kMaxLength = 9.9999e10;
    static constexpr int kRelativeDays = 30;
    static constexpr int kCustomCommandCount = 100;

    // One reference time as the dialog shows it: a date and a time of day, each either typed in
    // (the list on "Custom", index 0) or taken from its list with the edit closed.
    struct REFERENCE
    {
        int nYear = 1980;
        int nMonth = 1;
        int nDay = 1;
        int nHour = 0;
        int nMinute = 0;
        int nSecond = 0;
        int nDateList = 0; // 0 Custom, i: relative day i (January i, 1980)
        int nTimeList = 0; // 0 Custom, 1 Beginning of the day, 2 End of the day
        bool DateOpen() const { return nDateList == 0; }
        bool TimeOpen() const { return nTimeList == 0; }
    };

    // The line's fields, today's date (for "Custom") and the names of the 100 custom commands.
    CCommandCheckDlg(const CCommandCheck::FIELDS& fields, const CTime& today, std::vector<std::string> customNames);

    static const std::vector<std::string>& NameModeTexts();
    static const std::vector<std::string>& DayTexts();
    // "Custom", "Same day", "1 day before|after", then "%d days before|after" up to 30.
    static std::vector<std::string> DateListTexts(bool bBefore);
    static const std::vector<std::string>& TimeListTexts();
    static const std::vector<std::string>& IfTexts();
    // "    None", then "%02d %s" for each custom command.
    std::vector<std::string> CustomCommandTexts() const;

    // A choice in a date or time list sets its edit; a date or time typed in picks its list
    // entry by the same rules.
    void OnDateList(REFERENCE& reference, int nIndex);
    void OnTimeList(REFERENCE& reference, int nIndex);
    static void OnDateEdited(REFERENCE& reference);
    static void OnTimeEdited(REFERENCE& reference);
    // "Marketron" closes and empties the name; "Manual" opens it.
    void OnNameMode(int nMode);
    bool NameOpen() const { return m_f.nNameMode == 0; }

    // Browse: the chooser opened on the name's folder and file (a plain name in the folder of
    // plain names); after its OK the name is the chosen folder and file. True when one was chosen.
    bool OnBrowse();
    // The length calculator on the minimum or the maximum; true when it gave a new value.
    bool OnCalculate(bool bMaximum);

    // Checks the lengths; then the fields hold what the line takes.
    bool OnOK() override;

    CCommandCheck::FIELDS m_f;
    REFERENCE m_startStop;
    REFERENCE m_fileDate;
    std::string m_strMinLength;
    std::string m_strMaxLength;
    std::string m_strGotoLine;
    const std::vector<std::string> m_customNames;

    // The chooser of step Browse; true when a file was chosen. None: no chooser.
    std::function<bool(const std::string& prompt, const std::string& extensions, std::string& folder,
                       std::string& file)>
        ChooseFile;
    // Where plain names live: audio files (the Change Path above, else the play folder) and
    // playlists (the shared files folder).
    std::string m_strPlayFolder;
    std::string m_strSharedFolder;
    // The program's playable audio extensions, "|"-separated.
    std::string m_strAudioExtensions;
    // Runs the length calculator; true on its OK. None: not offered.
    std::function<bool(CCommandDlg& calculator)> RunCalculator;

private:
    static REFERENCE Split(const CTime& time);
    static CTime Join(const REFERENCE& reference);
    CTime m_today;
};
