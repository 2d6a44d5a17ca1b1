/*
 * Proposes the values for pasting a block of lines and checks them on OK. The constructor starts
 * from the settings kept for the run of the program and adjusts them to the clipboard and
 * selection; OnOk stores the edited values back once they pass its checks. Selection indexes count
 * from 0, negative for none, while line numbers count from 1.
 */
#include "automation/deck/CMallowbyPasteDlg.h"

#include "automation/commands/CommandTypes.h"

#include <algorithm>

namespace
{
int ClampLine(int nLine)
{
    return std::max(1, std::min(kPlaylistLines, nLine));
}
} // namespace

DECK_PASTE_SETTINGS& CMallowbyPasteDlg::Kept()
{
    static DECK_PASTE_SETTINGS kept;
    return kept;
}

CMallowbyPasteDlg::CMallowbyPasteDlg(bool bClipboardHasBlock, bool bPastedSinceCopy, int nFirstSelected,
                                     int nLastSelected, bool bSelectionHasGap)
    : m_values(Kept()), m_bClipboardAvailable(bClipboardHasBlock)
{
    if (nFirstSelected >= 0)
        m_values.nDestinationLine = nFirstSelected + 1;
    // A block already pasted keeps the operator's last choice of source.
    if (!bClipboardHasBlock)
        m_values.bUseClipboard = false;
    else if (!bPastedSinceCopy)
        m_values.bUseClipboard = true;
    // One less than the number of lines: 5 to 8 give 3. With index 9 alone selected, the block
    // becomes 6 to 9, pasted at 10.
    const int nSpan = Kept().nEndingLine - Kept().nStartingLine;
    if (nFirstSelected >= 0 && nLastSelected > nFirstSelected && !bSelectionHasGap)
    {
        // The selected block itself, pasted right below it.
        m_values.nStartingLine = ClampLine(nFirstSelected + 1);
        m_values.nEndingLine = ClampLine(nLastSelected + 1);
        m_values.nDestinationLine = ClampLine(nLastSelected + 2);
    }
    else if (nFirstSelected >= 0)
    {
        // As many lines as last time, ending above the selected line, pasted at it.
        m_values.nStartingLine = ClampLine(nFirstSelected - nSpan);
        m_values.nEndingLine = ClampLine(nFirstSelected);
        m_values.nDestinationLine = ClampLine(nFirstSelected + 1);
    }
    else
    {
        m_values.nDestinationLine = ClampLine(nSpan - 1);
        m_values.nStartingLine = ClampLine(m_values.nDestinationLine - 1 - nSpan);
        m_values.nEndingLine = ClampLine(m_values.nDestinationLine - 1);
    }
}

bool CMallowbyPasteDlg::OnOk()
{
    if (m_values.nHours < 0 || m_values.nHours > 23)
    {
        m_strError = "Please enter an integer between 0 and 23.";
        return false;
    }
    // Line numbers the deck does not have are refused here, where the operator can mend them.
    const auto isLine = [](int nLine) { return nLine >= 1 && nLine <= kPlaylistLines; };
    // The source lines matter only when the clipboard is not used.
    if (!isLine(m_values.nDestinationLine) ||
        (!m_values.bUseClipboard && (!isLine(m_values.nStartingLine) || !isLine(m_values.nEndingLine))))
    {
        m_strError = "Please enter a line number between 1 and 2400.";
        return false;
    }
    if (!m_values.bUseClipboard && m_values.nEndingLine < m_values.nStartingLine)
    {
        m_strError = "The Ending Line must not come before the Starting Line.";
        return false;
    }
    Kept() = m_values;
    return true;
}
