#pragma once

#include "automation/commands/CommandTypes.h"

#include <array>
#include <string>
#include <vector>

// The dialogs of the deck's find, path and bulk commands as the deck sees them: the values they
// open with and return, and the checks of the ones that check. The windows (automation/ui) show
// them; tests answer them directly.

// "Find Text In Automation" (dialog 641): the last text and direction are kept for every deck
// while the program runs.
class CAutomationFindDlg
{
public:
    static constexpr int kDialogId = 641;
    static constexpr const char* kHelpTopic = "AutomationFindDlg";
    struct KEPT
    {
        std::string strText;
        bool bSearchUpward = false;
    };
    static KEPT& Kept();

    CAutomationFindDlg() : m_values(Kept()) {}
    void OnOk() { Kept() = m_values; }

    KEPT m_values;
};

// "Line Number" (dialog 394).
class CScrollDlg
{
public:
    static constexpr int kDialogId = 394;
    static constexpr const char* kHelpTopic = "ScrollDlg";
    int m_nLine = 1;
};

// "Change Command Paths" (dialog 577): both paths start empty.
class CChangeCommandPathsDlg
{
public:
    static constexpr int kDialogId = 577;
    std::string m_strOldPath;
    std::string m_strNewPath;
};

// "Refresh Range" (dialog 548): "&All" at each opening.
class CRefreshRangeDlg
{
public:
    static constexpr int kDialogId = 548;
    static constexpr const char* kHelpTopic = "RefreshRangeDlg";
    bool m_bAll = true;
};

// "Select Commands To Act As Skips" (dialog 618): one box per type id that has one.
class CSelectCommandToActAsSkipsDlg
{
public:
    static constexpr int kDialogId = 618;
    // The 63 boxes: control id 1387 onwards (1413 left out), each bound to a type id.
    struct BOX
    {
        int nControlId;
        int nType;
        const char* pszCaption;
    };
    static const std::vector<BOX>& Boxes();

    std::array<bool, kPlaylistCommandTypeCount> m_bSkip{};
};

// One input channel of the channel lists: its text and its 0-based input index.
struct CHANNEL_CHOICE
{
    std::string strText;
    int nInput = 0;
};

// "Replace Channel" (dialog 697): positions in the channel list and states (0 Lo, 1 Hi).
class CReplaceChannelCommandDlg
{
public:
    static constexpr int kDialogId = 697;
    static constexpr const char* kHelpTopic = "ReplaceChannelCommandDlg";
    std::vector<CHANNEL_CHOICE> m_channels;
    int m_nOriginal = 0;
    int m_nOriginalState = 0;
    int m_nReplacement = 0;
    int m_nReplacementState = 0;
};

// "Replace Custom Command" (dialog 696): positions 0 to 99 of the custom-command table.
class CReplaceCustomCommandDlg
{
public:
    static constexpr int kDialogId = 696;
    static constexpr const char* kHelpTopic = "ReplaceCustomCommandDlg";
    std::vector<std::string> m_entries; // "%d: %s"
    int m_nOriginal = 0;
    int m_nReplacement = 0;
};

// "Replace Text" (dialog 466): its values are kept for every deck while the program runs.
class CAutomationReplaceTextDlg
{
public:
    static constexpr int kDialogId = 466;
    static constexpr const char* kErrorCaption = "Bad Entry";
    enum WHERE
    {
        kBeginning = 0, // "&Beginning of the path/name"
        kAnywhere = 1,  // "&Anywhere in the path or name"
        kInPath = 2,    // "Anywhere in the &path"
        kInName = 3,    // "Anywhere in the &name"
    };
    // The command types of the "In Commands" boxes, in box order.
    static constexpr std::array<int, 5> kTypes{kTypePlayName, kTypePlayWave, kTypePlayRotation, kTypePlayWaveRotation,
                                               kTypeScheduleRotation};
    struct KEPT
    {
        std::string strFind;
        std::string strReplace;
        std::array<bool, 5> bTypes{};
        std::array<bool, 4> bWhere{};
        int nFirst = 0;
        int nLast = 0;
    };
    static KEPT& Kept();

    CAutomationReplaceTextDlg() : m_values(Kept()) {}
    // The checks in their order; false with m_strError at the first that fails. On success the
    // values are kept for the next use.
    bool OnOk();
    // The one "Where" box checked.
    int Where() const;

    KEPT m_values;
    std::string m_strError;
};

// The replacement of one play line's file text: the new text, or false when the find text does
// not occur where asked. The find text is compared without regard to case; only its first
// occurrence is replaced.
bool ReplaceFileText(const std::string& stored, const std::string& find, const std::string& replace, int nWhere,
                     std::string& result);

// "Characters Per Line" (dialog 601).
class CCharsPerLineDlg
{
public:
    static constexpr int kDialogId = 601;
    int m_nCharsPerLine = 24;
};

// The dialogs a deck opens; true on OK. A deck without them takes each as cancelled.
class IDeckBulkDialogs
{
public:
    virtual ~IDeckBulkDialogs() = default;
    virtual bool RunFind(CAutomationFindDlg& dialog) = 0;
    virtual bool RunScroll(CScrollDlg& dialog) = 0;
    virtual bool RunChangeCommandPaths(CChangeCommandPathsDlg& dialog) = 0;
    virtual bool RunRefreshRange(CRefreshRangeDlg& dialog) = 0;
    virtual bool RunSelectCommandsToSkip(CSelectCommandToActAsSkipsDlg& dialog) = 0;
    virtual bool RunReplaceChannel(CReplaceChannelCommandDlg& dialog) = 0;
    virtual bool RunReplaceCustom(CReplaceCustomCommandDlg& dialog) = 0;
    virtual bool RunReplaceText(CAutomationReplaceTextDlg& dialog) = 0;
    virtual bool RunCharsPerLine(CCharsPerLineDlg& dialog) = 0;
};
