#pragma once

#include "automation/commands/CCommandDlg.h"

#include <functional>
#include <string>
#include <vector>

// Dialog 428 "Control Deck": the target deck, the operation and the fields the operation uses;
// which fields are open follows the operation.
class CCommandControlDeckDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 428;
    static constexpr int IDC_DECK = 1800;
    static constexpr int IDC_OPERATION = 1798;
    static constexpr int IDC_FORMAT = 2475;
    static constexpr int IDC_NAME_CAPTION = 2538;
    static constexpr int IDC_NAME = 4290;
    static constexpr int IDC_BROWSE = 1665;
    static constexpr int IDC_CURRENT = 4210;
    static constexpr int IDC_HOT_LOAD = 1390;
    static constexpr int IDC_LINE = 1388;
    static constexpr int IDC_DAY = 2468;
    static constexpr int IDC_FAIL_LINE = 1502;
    static constexpr int IDC_CHANNEL_FILTER = 1389;
    static constexpr int IDC_LABEL = 2715;
    static constexpr char kHelpTopic[] = "CommandControlDeckDlg";

    // What the selected operation opens.
    struct LAYOUT
    {
        bool bLine = false;
        bool bName = false;
        bool bFormatShown = false;
        bool bDay = false;
        bool bChannelFilterShown = false;
        bool bLabel = false;
        std::string strNameCaption;
        std::vector<std::string> formats;
    };

    // The fields as the line holds them; nDecks entries in the deck list.
    CCommandControlDeckDlg(int nDeck, int nOperation, int nLineShown, std::string name, int nDayOfWeek, int nNameMode,
                           int nFailLine, std::string channelFilter, std::string label, int nDecks);

    static const std::vector<std::string>& OperationTexts();
    static const std::vector<std::string>& DayTexts();
    LAYOUT Layout() const;
    // A new operation, format or day: modes the operation has no use for go back to 0, and in
    // mode 1 of the imports and the build the name is emptied.
    void OnOperationChanged(int nOperation);
    void OnFormatChanged(int nMode);
    void OnCurrent(bool bChecked);
    void OnHotLoad(bool bChecked);
    // The Browse's file dialog: title-less open dialog with the initial name and filter of the
    // operation, given as folder and filter; applies the chosen path to the name.
    void GetBrowseStart(std::string& folder, std::string& name, std::string& filter, const std::string& shared,
                        const std::string& importMusicPath, const std::string& importTrafficPath) const;
    void OnBrowsed(const std::string& path);
    // Checks the line numbers (1 to 2400).
    bool OnOK() override;

    int m_nDeck;
    int m_nOperation;
    std::string m_strLine;
    std::string m_strName;
    int m_nDayOfWeek;
    int m_nNameMode;
    std::string m_strFailLine;
    std::string m_strChannelFilter;
    std::string m_strLabel;
    bool m_bCurrent = false;
    bool m_bHotLoad = false;
    const int m_nDecks;
    // Browse: the file dialog of the operation; true when a name was taken. None: no dialog.
    std::function<bool()> Browse;
};
