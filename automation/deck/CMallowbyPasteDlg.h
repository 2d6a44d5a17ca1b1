#pragma once

#include <string>

// The paste settings of the decks: one set for the whole run of the program, shared by every
// deck and never stored. Lines are numbered from 1 as the operator sees them.
struct DECK_PASTE_SETTINGS
{
    bool bUseClipboard = false;
    int nStartingLine = 1;
    int nEndingLine = 1;
    int nDestinationLine = 1;
    bool bIncrementHours = true;
    int nHours = 1;
};

// "Paste Automation Lines" (dialog 387): which lines to paste where, and by how many hours to
// move their times. It starts from the kept settings and the deck's selection; the window shows
// the fields and this holds them and checks them.
class CMallowbyPasteDlg
{
public:
    static constexpr int kDialogId = 387;
    static constexpr int kHelpId = 1522;
    static constexpr const char* kHelpTopic = "MallowbyPasteDlg";
    static constexpr const char* kCaption = "Paste Automation Lines";

    // The settings kept since the last OK of any deck's paste dialog.
    static DECK_PASTE_SETTINGS& Kept();

    // Starts from the kept settings. bClipboardHasBlock false clears "Use Clipboard Data" and
    // makes it unavailable; true sets it unless the deck pasted since its last copy (the kept
    // value stays then). The lines follow the selection: the first and last selected rows
    // (0-based, -1 when none), and whether the selection has a gap.
    CMallowbyPasteDlg(bool bClipboardHasBlock, bool bPastedSinceCopy, int nFirstSelected, int nLastSelected,
                      bool bSelectionHasGap);

    // Checks the hours (0 to 23) and keeps all values; false, with m_strError, when they are out
    // of range.
    bool OnOk();

    DECK_PASTE_SETTINGS m_values;
    bool m_bClipboardAvailable = false;
    std::string m_strError;
};
