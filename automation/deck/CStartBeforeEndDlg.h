#pragma once

#include <cstdint>
#include <string>

class CIniCache;

// "Start Before End" (dialog 445): how many seconds before the end of the current item the deck
// starts it. Four exclusive choices: the last 5 seconds, from a time after the start, from a time
// before the end, or so that it ends at a time of day. The window shows the fields; this holds
// them and works out the result.
class CStartBeforeEndDlg
{
public:
    static constexpr int kDialogId = 445;
    static constexpr int kHelpId = 1522;
    static constexpr const char* kHelpTopic = "StartBeforeDlg";
    enum
    {
        kPlayLast5 = 0,     // check box 1389
        kPlayFromStart = 1, // check box 1390, edit 3985
        kPlayFromEnd = 2,   // check box 2199, edit 2200
        kResumeAndEndAt = 3 // check box 1388, edit 3807
    };

    // Fills the fields from [Automation] "StartBeforeStartSeconds" and "StartBeforeSeconds"
    // (10 each) and the item's end time (ms since midnight).
    CStartBeforeEndDlg(CIniCache* pStore, int nLengthSeconds, int64_t n64EndTimeMs, bool bVideoMode);

    // Clicking a check box selects it and clears the others.
    void Choose(int nChoice) { m_nChoice = nChoice; }
    // Writes both start-before values back and works out m_nResultSeconds; false, with
    // m_strError set and nothing written, when a field is not a time "HH:MM:SS".
    bool OnOk(int64_t n64NowMsOfDay);

    static std::string FormatHhMmSs(int64_t nSeconds);
    // Seconds of "HH:MM:SS" (or "MM:SS", "SS"); -1 when the text is not such a time.
    static int64_t ParseHhMmSs(const std::string& text);

    int m_nChoice = kPlayLast5;
    std::string m_strFromStart;
    std::string m_strFromEnd;
    std::string m_strResume;
    int m_nResultSeconds = 0;
    std::string m_strError;
    bool m_bVideoMode = false;

private:
    CIniCache* m_pStore;
    int m_nLengthSeconds;
};
