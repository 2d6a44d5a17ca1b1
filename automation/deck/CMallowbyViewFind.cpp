// The deck's ways through its lines: find, go to a line, first and last command; the change of
// file-path prefixes over all lines and the refresh of a range of lines.
#include "automation/deck/CMallowbyView.h"

#include "audio/CAudioFileHeaderCache.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckBulkDialogs.h"
#include "automation/deck/IDeckDisplay.h"

#include <algorithm>
#include <cctype>

// The text is folded to upper case here because FindText folds each line's text the same way
// before it compares, which makes the search ignore case. If the dialog is refused or its hook is
// missing, the previous text and direction stay.
void CMallowbyView::OnFind()
{
    CAutomationFindDlg dialog;
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunFind(dialog))
        return;
    m_strFindText = dialog.m_values.strText;
    std::transform(m_strFindText.begin(), m_strFindText.end(), m_strFindText.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    m_bFindUp = dialog.m_values.bSearchUpward;
    FindText();
}

void CMallowbyView::OnGoToLine()
{
    if (IsEditLocked())
        return;
    CScrollDlg dialog;
    // The dialog opens on the line number last asked for, counted from 1.
    dialog.m_nLine = m_nGoToLine;
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunScroll(dialog))
        return;
    // A number outside the list would select no row and scroll nowhere.
    m_nGoToLine = std::clamp(dialog.m_nLine, 1, kPlaylistLines);
    // The user counts lines from 1 and the playlist from 0: an entry of 250 selects row 249, and
    // an entry of 0 is raised to 1 and selects row 0.
    SelectLineForUser(m_nGoToLine - 1);
    ShowLine(m_nGoToLine - 1);
}

void CMallowbyView::SelectAndShowFromTop(int nLine)
{
    SelectLineForUser(nLine);
    if (m_pDisplay)
    {
        // The row 20 further down is asked for first and the line itself last, so the line has the
        // final say. The cap keeps the first request on the list when the line is among the last
        // 20.
        m_pDisplay->EnsureVisible(std::min(kPlaylistLines - 1, nLine + 20));
        m_pDisplay->EnsureVisible(nLine);
    }
}

void CMallowbyView::OnFirstCommand()
{
    // Lines of kTypeSkip are passed over; if the playlist holds nothing else, selection and view
    // stay as they are.
    for (int nLine = 0; nLine < m_Playlist.GetLineCount(); ++nLine)
        if (m_Playlist.GetLine(nLine)->GetType() != kTypeSkip)
        {
            SelectAndShowFromTop(nLine);
            return;
        }
}

void CMallowbyView::OnLastCommand()
{
    for (int nLine = m_Playlist.GetLineCount() - 1; nLine >= 0; --nLine)
        if (m_Playlist.GetLine(nLine)->GetType() != kTypeSkip)
        {
            SelectAndShowFromTop(nLine);
            return;
        }
}

void CMallowbyView::OnChangeCommandPaths()
{
    if (IsRunning())
        return;
    // On a deck that is not locked, ConfirmDeckLockdown agrees at once and this text is not shown.
    if (!ConfirmDeckLockdown("You are about to change the command paths of this automation deck.\n\n\n\nAre you sure "
                             "you want to change them?"))
        return;
    CChangeCommandPathsDlg dialog;
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunChangeCommandPaths(dialog))
        return;
    ChangeCommandPaths(dialog.m_strOldPath, dialog.m_strNewPath);
}

void CMallowbyView::ChangeCommandPaths(const std::string& oldPath, const std::string& newPath)
{
    for (int nLine = 0; nLine < m_Playlist.GetLineCount(); ++nLine)
        m_Playlist.GetLine(nLine)->ReplacePathPrefix(oldPath, newPath);
    m_Playlist.OnEdited(0);
    RedrawRows(0, kPlaylistLines - 1);
    m_Playlist.SaveToDefault();
    // Set after the save to the default file, so AskUnsavedChanges still asks before another
    // playlist is loaded over this one.
    m_Playlist.m_bModified = 1;
    UpdateTitle();
}

void CMallowbyView::OnRefresh()
{
    CRefreshRangeDlg dialog;
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunRefreshRange(dialog))
        return;
    if (dialog.m_bAll)
    {
        RefreshLines(0, kPlaylistLines - 1);
        return;
    }
    const int nSelected = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    // With row 200 selected the range is 150 to 250; with row 10, or with none (-1), it is 0 to
    // 100.
    const int nFirst = std::max(0, nSelected - 50);
    RefreshLines(nFirst, std::min(kPlaylistLines - 1, nFirst + 100));
}

void CMallowbyView::RefreshLines(int nFirst, int nLast)
{
    // Both caches are dealt with before the loop, so that the lines do not refresh themselves from
    // what was held before.
    if (CAudioFileHeaderCache* pCache = m_services.playEngine.channel.pHeaderCache)
        pCache->ExpireOlderThan(0);
    if (CPlayRotationEngine* pRotations = m_services.pRotationEngine)
        pRotations->DeleteAllpDirCaches();
    for (int nLine = std::max(nFirst, 0); nLine <= nLast && nLine < m_Playlist.GetLineCount(); ++nLine)
        m_Playlist.GetLine(nLine)->Refresh(nLine);
    RedrawRows(0, kPlaylistLines - 1);
}
