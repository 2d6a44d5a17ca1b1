#pragma once

#include "automation/commands/CommandCatalogue.h"

#include <array>
#include <string>

class CIniCache;

// "Select Playlist Command": the catalogue in five lists of fourteen rows, each row with a key
// within its list and an alternate key (with Alt) across the lists. The mode limits the rows
// that can be chosen to the action or the play commands. The list the operator was on and the
// row of each list are kept across openings for the run of the program. No widgets: its window
// shows the state and hands over the keys and clicks.
class CSelectCommand6Dlg
{
public:
    enum
    {
        IDD = 485,
        IDC_LIST1 = 2038,
        IDC_LIST2 = 2040,
        IDC_LIST3 = 2041,
        IDC_LIST4 = 2043,
        IDC_LIST5 = 2044,
        IDC_AUTOCLOSE = 1387,
        IDC_HELP = 1594,
    };
    static constexpr const char* kHelpTopic = "SelectCommand6Dlg";
    static constexpr const char* kSection = "Select Command";
    static constexpr int kEnabledMark = 1000;

    // Keys that are not characters.
    enum : int
    {
        kKeyUp = 0x10001,
        kKeyDown,
        kKeyLeft,
        kKeyRight,
        kKeyReturn,
    };
    // What a key asks the window to do.
    enum class KEY_RESULT
    {
        None,    // nothing changed
        Changed, // the selection or the list changed: show it again
        Close,   // close as by OK
    };

    // nSelectedType: the type to preselect (10 when the caller has none).
    CSelectCommand6Dlg(CIniCache* pSettings, int nMode, int nSelectedType, bool bNewFormat, bool bVideoMode);

    // The opening: availability of the lists, the list and rows to show.
    void OnInitDialog();

    // A row's number as its item carries it: 1000 when it is enabled, plus 100 x list + row.
    int ItemNumber(int nList, int nRow) const;
    bool IsRowEnabled(int nList, int nRow) const { return ItemNumber(nList, nRow) >= kEnabledMark; }
    // A row that may be chosen in the mode: a command (type id 0 or more) that passes the filter.
    bool IsSelectable(int nList, int nRow) const;
    // The selection test: selectable, and not "File Transfer" while the old file format is used.
    bool IsValidChoice(int nList, int nRow) const;

    // The row to move to from a target row, forward or backward; the list's remembered row
    // becomes it.
    int MoveInList(int nList, int nTarget, bool bForward);
    // Makes list n current when it is available; false when it is not.
    bool ActivateList(int nList);

    // A key pressed in the dialog or one of its lists: a character (as the key's code) or one
    // of the k-keys above, with the Alt and Shift states.
    KEY_RESULT OnKey(int nKey, bool bAlt, bool bShift);
    // A click on a row: a valid choice becomes the list's row and its list current, anything
    // else leaves the current list's row as it was. True when the click chose a valid row.
    bool OnClick(int nList, int nRow);
    // OK: empty when the dialog may close (the chosen type is in m_nSelectedType), else the
    // refusal to show. The AutoClose flag is written only when the dialog may close.
    std::string OnOK();

    int GetCurrentList() const { return s_nCurrentList; }
    int GetRememberedRow(int nList) const { return s_nRememberedRows[static_cast<size_t>(nList)]; }
    bool IsListAvailable(int nList) const { return m_bAvailable[static_cast<size_t>(nList)]; }
    const tagSELECT_COMMAND6_ENTRY& Row(int nList, int nRow) const;

    // Forgets the kept list and rows, as at the start of the program.
    static void ResetRemembered();

    int m_nMode;
    int m_nSelectedType;
    bool m_bAutoClose = true;
    bool m_bOpened = false;

private:
    CIniCache* m_pSettings;
    bool m_bNewFormat;
    bool m_bVideoMode;
    std::array<bool, kCommandLists> m_bAvailable{};

    static int s_nCurrentList;
    static std::array<int, kCommandLists> s_nRememberedRows;
};
