/*
 * Keeps the state behind a command picker of several lists and decides which rows can be chosen,
 * moved to or accepted. OnInitDialog has to run first, because it works out which lists are
 * available, and ActivateList refuses all the others. Keys and clicks then change the current list
 * and its remembered row, which are static and so shared by successive dialogs. OnOK checks that
 * row again and only then puts its type in m_nSelectedType.
 */
#include "automation/commands/CSelectCommand6Dlg.h"

#include "core/settings/CIniCache.h"

#include <algorithm>

int CSelectCommand6Dlg::s_nCurrentList = 0;
std::array<int, kCommandLists> CSelectCommand6Dlg::s_nRememberedRows{};

namespace
{
constexpr int kFileTransferType = 57;
// The index is the digit, so 1 gives '!' and 0 gives ')', as on a US keyboard.
constexpr char kShiftedDigits[] = ")!@#$%^&*("; // Shift with 0 to 9
} // namespace

CSelectCommand6Dlg::CSelectCommand6Dlg(CIniCache* pSettings, int nMode, int nSelectedType, bool bNewFormat,
                                       bool bVideoMode)
    : m_nMode(nMode), m_nSelectedType(nSelectedType), m_pSettings(pSettings), m_bNewFormat(bNewFormat),
      m_bVideoMode(bVideoMode)
{
}

void CSelectCommand6Dlg::ResetRemembered()
{
    s_nCurrentList = 0;
    s_nRememberedRows.fill(0);
}

// Does no range check, so both indexes must be valid; IsSelectable tests them before it calls
// this.
const tagSELECT_COMMAND6_ENTRY& CSelectCommand6Dlg::Row(int nList, int nRow) const
{
    return CommandLists()[static_cast<size_t>(nList)][static_cast<size_t>(nRow)];
}

void CSelectCommand6Dlg::OnInitDialog()
{
    if (m_pSettings)
        m_bAutoClose = m_pSettings->GetBool(kSection, "AutoClose", true, true);
    for (int nList = 0; nList < kCommandLists; ++nList)
    {
        bool bAvailable = false;
        // One row that passes the mode filter, and in video mode is marked for video, is enough to
        // make the list available.
        for (int nRow = 0; nRow < kCommandListRows; ++nRow)
            bAvailable = bAvailable || (PassesModeFilter(Row(nList, nRow), m_nMode) && (!m_bVideoMode || Row(nList, nRow).bVideoMode));
        m_bAvailable[static_cast<size_t>(nList)] = bAvailable;
    }
    int nCurrent = -1;
    for (int nList = 0; nList < kCommandLists; ++nList)
        for (int nRow = 0; nRow < kCommandListRows; ++nRow)
            if (m_nSelectedType >= 0 && Row(nList, nRow).nType == m_nSelectedType)
            {
                nCurrent = nList;
                s_nRememberedRows[static_cast<size_t>(nList)] = nRow;
            }
    // A row kept from an opening in another mode may not be offered now: the nearest one is.
    for (int nList = 0; nList < kCommandLists; ++nList)
        MoveInList(nList, GetRememberedRow(nList), false);
    s_nCurrentList = nCurrent < 0 ? 0 : nCurrent;
    ActivateList(s_nCurrentList);
    m_bOpened = true;
}

int CSelectCommand6Dlg::ItemNumber(int nList, int nRow) const
{
    const tagSELECT_COMMAND6_ENTRY& row = Row(nList, nRow);
    const bool bEnabled = PassesModeFilter(row, m_nMode) && (row.bOldFormat || m_bNewFormat);
    // Enabled row 5 of list 2 gives 1205, disabled 205. The largest number without the mark is
    // 413, well below 1000, so IsRowEnabled needs only a comparison.
    return (bEnabled ? kEnabledMark : 0) + 100 * nList + nRow;
}

bool CSelectCommand6Dlg::IsSelectable(int nList, int nRow) const
{
    if (nList < 0 || nList >= kCommandLists || nRow < 0 || nRow >= kCommandListRows)
        return false;
    const tagSELECT_COMMAND6_ENTRY& row = Row(nList, nRow);
    return row.nType >= 0 && PassesModeFilter(row, m_nMode);
}

bool CSelectCommand6Dlg::IsValidChoice(int nList, int nRow) const
{
    return IsSelectable(nList, nRow) && !(Row(nList, nRow).nType == kFileTransferType && !m_bNewFormat);
}

// Forward takes the first selectable row at or after the target; backward tries the target, then
// the rows above it, then those below. Down on row 13 asks for 14, finds nothing and falls back to
// the last selectable row, so the selection doesn't wrap. Up on row 0 asks for -1 and gets the
// first selectable row.
int CSelectCommand6Dlg::MoveInList(int nList, int nTarget, bool bForward)
{
    int nFound = -1;
    if (bForward)
    {
        for (int nRow = std::max(nTarget, 0); nRow < kCommandListRows && nFound < 0; ++nRow)
            if (IsSelectable(nList, nRow))
                nFound = nRow;
    }
    else if (IsSelectable(nList, nTarget))
        nFound = nTarget;
    else
    {
        for (int nRow = std::min(nTarget, kCommandListRows) - 1; nRow >= 0 && nFound < 0; --nRow)
            if (IsSelectable(nList, nRow))
                nFound = nRow;
        for (int nRow = std::max(nTarget + 1, 0); nRow < kCommandListRows && nFound < 0; ++nRow)
            if (IsSelectable(nList, nRow))
                nFound = nRow;
    }
    // Matters only for a forward move, as a backward search has by now tried every row.
    for (int nRow = kCommandListRows - 1; nRow >= 0 && nFound < 0; --nRow)
        if (IsSelectable(nList, nRow))
            nFound = nRow;
    // A list with nothing to offer keeps its row.
    if (nFound >= 0)
        s_nRememberedRows[static_cast<size_t>(nList)] = nFound;
    return GetRememberedRow(nList);
}

bool CSelectCommand6Dlg::ActivateList(int nList)
{
    if (nList < 0 || nList >= kCommandLists || !IsListAvailable(nList))
        return false;
    s_nCurrentList = nList;
    return true;
}

// Movement keys and Return are handled first, whatever Alt and Shift say. Without Alt, a key picks
// a list or a row of the current list; with Alt, it is looked up across all lists. Close only asks
// the window to finish as by OK, so OnOK still has the last word.
CSelectCommand6Dlg::KEY_RESULT CSelectCommand6Dlg::OnKey(int nKey, bool bAlt, bool bShift)
{
    const int nCurrent = s_nCurrentList;
    switch (nKey)
    {
    case kKeyDown: MoveInList(nCurrent, GetRememberedRow(nCurrent) + 1, true); return KEY_RESULT::Changed;
    case kKeyUp: MoveInList(nCurrent, GetRememberedRow(nCurrent) - 1, false); return KEY_RESULT::Changed;
    case kKeyLeft:
        // Passes over unavailable lists and stops at the first one without wrapping round; the
        // right key does the same the other way.
        for (int nList = nCurrent - 1; nList >= 0; --nList)
            if (ActivateList(nList))
                return KEY_RESULT::Changed;
        return KEY_RESULT::None;
    case kKeyRight:
        for (int nList = nCurrent + 1; nList < kCommandLists; ++nList)
            if (ActivateList(nList))
                return KEY_RESULT::Changed;
        return KEY_RESULT::None;
    case kKeyReturn:
        return IsValidChoice(nCurrent, GetRememberedRow(nCurrent)) ? KEY_RESULT::Close : KEY_RESULT::None;
    default: break;
    }
    if (!bAlt)
    {
        // Digits 1 to 5 choose lists 0 to 4 before row keys are looked at, so a row can't be
        // reached by one of these digits without Alt.
        if (nKey >= '1' && nKey <= '5')
        {
            ActivateList(nKey - '1');
            return KEY_RESULT::Changed;
        }
        for (int nRow = 0; nRow < kCommandListRows; ++nRow)
        {
            if (Row(nCurrent, nRow).wKey != nKey)
                continue;
            // The first row with the key settles the matter: if it can't be chosen, the remembered
            // row stays and no later row is tried.
            if (!IsSelectable(nCurrent, nRow))
                return KEY_RESULT::Changed;
            s_nRememberedRows[static_cast<size_t>(nCurrent)] = nRow;
            return m_bAutoClose ? KEY_RESULT::Close : KEY_RESULT::Changed;
        }
        return KEY_RESULT::Changed;
    }
    int nChar = nKey;
    // The catalogue holds the character as typed, but nKey is the unshifted key, so Alt+Shift+1
    // has to become '!' before the comparison.
    if (bShift)
    {
        if (nKey >= '0' && nKey <= '9')
            nChar = kShiftedDigits[nKey - '0'];
        else if (nKey == ',')
            nChar = '<';
        else if (nKey == '.')
            nChar = '>';
    }
    for (int nList = 0; nList < kCommandLists; ++nList)
        for (int nRow = 0; nRow < kCommandListRows; ++nRow)
        {
            if (Row(nList, nRow).wAltKey != nChar)
                continue;
            if (!IsSelectable(nList, nRow))
                return KEY_RESULT::None;
            // The row is set before its list becomes current, so the list opens on the row the key
            // named.
            s_nRememberedRows[static_cast<size_t>(nList)] = nRow;
            ActivateList(nList);
            return m_bAutoClose ? KEY_RESULT::Close : KEY_RESULT::Changed;
        }
    return KEY_RESULT::None;
}

bool CSelectCommand6Dlg::OnClick(int nList, int nRow)
{
    if (!IsValidChoice(nList, nRow))
        return false;
    s_nRememberedRows[static_cast<size_t>(nList)] = nRow;
    ActivateList(nList);
    return true;
}

std::string CSelectCommand6Dlg::OnOK()
{
    const int nList = s_nCurrentList;
    const int nRow = GetRememberedRow(nList);
    if (!IsValidChoice(nList, nRow))
        return "You must make a selection before you can exit the dialog box.";
    if (m_pSettings)
        m_pSettings->PutBool(kSection, "AutoClose", m_bAutoClose);
    // A row can be selectable in the mode yet exist only in the new file format; under the old
    // format it is refused here.
    if (!Row(nList, nRow).bOldFormat && !m_bNewFormat)
        return "You must select an enabled command before you can exit the dialog box.";
    m_nSelectedType = Row(nList, nRow).nType;
    return {};
}
