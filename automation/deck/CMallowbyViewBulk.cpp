// The deck's bulk edits: the act-as-skip table, the channel, custom-command and file-text
// replacements, music scheduling and the live-read display's characters per line.
#include "automation/deck/CMallowbyView.h"

#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckBulkDialogs.h"
#include "automation/deck/IDeckDisplay.h"
#include "automation/IInputChannels.h"
#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>

// The dialog-driven edits fill a dialog object from the deck, run it through the pBulkDialogs hook
// and change nothing when the hook is missing or returns false. The replacements then walk the
// playlist, alter the lines that match and count them, so that saving, the modified mark and the
// title update happen only after a real change. Channel and custom-command replacements finish
// through AfterBulkChange, while the text replacement has an ending of its own. Music scheduling
// has no dialog: it passes the deck to a hook, and only while the deck is stopped.
void CMallowbyView::AfterBulkChange()
{
    m_Playlist.SaveToDefault();
    m_Playlist.m_bModified = 1;
    m_Playlist.OnEdited(m_Playlist.m_nCurrentCommand);
    RefreshLines(0, kPlaylistLines - 1);
    UpdateTitle();
}

// The dialog edits a copy of the table, so a cancelled dialog leaves the one behind the hook
// untouched.
void CMallowbyView::OnSelectCommandsToSkip()
{
    if (!m_hooks.pCommandsToSkip)
        return;
    CSelectCommandToActAsSkipsDlg dialog;
    dialog.m_bSkip = *m_hooks.pCommandsToSkip;
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunSelectCommandsToSkip(dialog))
        return;
    // Types without a box come back as they went in; the last type keeps its value. Nothing is
    // written: the next start reads the settings file again.
    std::copy_n(dialog.m_bSkip.begin(), kPlaylistCommandTypeCount - 1, m_hooks.pCommandsToSkip->begin());
}

void CMallowbyView::OnReplaceChannel()
{
    IInputChannels* pChannels = m_services.pInputChannels;
    CReplaceChannelCommandDlg dialog;
    for (int nPosition = 0; pChannels && nPosition < pChannels->GetInputListCount(); ++nPosition)
        dialog.m_channels.push_back({pChannels->GetInputListText(nPosition), pChannels->GetInputListIndex(nPosition)});
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunReplaceChannel(dialog))
        return;
    const int nCount = static_cast<int>(dialog.m_channels.size());
    const auto valid = [nCount](int nPosition) { return nPosition >= 0 && nPosition < nCount; };
    // Without a channel list the dialog had no entries, so nCount is 0 and no position is valid.
    // This return is therefore also what keeps the code below from using a null pChannels.
    if (!valid(dialog.m_nOriginal) || !valid(dialog.m_nReplacement) || dialog.m_nOriginal == dialog.m_nReplacement)
        return;
    // The dialog answers with positions in its list, but lines store input numbers. If the entry
    // at position 2 carries input 7, the changed lines get 7.
    const int nOldInput = dialog.m_channels[static_cast<size_t>(dialog.m_nOriginal)].nInput;
    const int nNewInput = dialog.m_channels[static_cast<size_t>(dialog.m_nReplacement)].nInput;
    const std::string oldName = pChannels->GetInputName(nOldInput);
    const std::string newName = pChannels->GetInputName(nNewInput);
    int nChanged = 0;
    for (int nLine = 0; nLine < m_Playlist.GetLineCount(); ++nLine)
    {
        CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
        auto* pChannelLine = dynamic_cast<IWaitChannelLine*>(pLine);
        if (pLine->GetType() != 19 || !pChannelLine)
            continue;
        int nChannel = 0;
        int nState = 0;
        std::string name;
        pChannelLine->GetWaitChannel(nChannel, name, nState);
        // A line matches by channel name and state. The input number read into nChannel is not
        // compared, so a line that stores the same name under another number is replaced too.
        if (name != oldName || nState != dialog.m_nOriginalState)
            continue;
        pChannelLine->SetWaitChannel(nNewInput, newName, dialog.m_nReplacementState);
        ++nChanged;
    }
    if (nChanged > 0)
        AfterBulkChange();
}

void CMallowbyView::OnReplaceCustom()
{
    CReplaceCustomCommandDlg dialog;
    // Entries are shown from 1 but counted from 0: the choice labelled "5: ..." is position 4, and
    // 4 is what GetCustomEntry is compared with below. Without the name hook the labels hold the
    // number alone.
    for (int nEntry = 0; nEntry < 100; ++nEntry)
        dialog.m_entries.push_back(
            fmt::sprintf("%d: %s", nEntry + 1, m_hooks.CustomCommandName ? m_hooks.CustomCommandName(nEntry) : ""));
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunReplaceCustom(dialog))
        return;
    const auto valid = [](int nPosition) { return nPosition >= 0 && nPosition < 100; };
    if (!valid(dialog.m_nOriginal) || !valid(dialog.m_nReplacement) || dialog.m_nOriginal == dialog.m_nReplacement)
        return;
    int nChanged = 0;
    for (int nLine = 0; nLine < m_Playlist.GetLineCount(); ++nLine)
    {
        CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
        auto* pCustomLine = dynamic_cast<ICustomEntryLine*>(pLine);
        if (pLine->GetType() != 29 || !pCustomLine || pCustomLine->GetCustomEntry() != dialog.m_nOriginal)
            continue;
        pCustomLine->SetCustomEntry(dialog.m_nReplacement);
        ++nChanged;
    }
    if (nChanged > 0)
        AfterBulkChange();
}

void CMallowbyView::OnReplaceText()
{
    CAutomationReplaceTextDlg dialog;
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunReplaceText(dialog))
        return;
    ReplaceText(dialog);
}

// Reads only the values in the dialog object and does not run it, so it needs no dialog hook.
// Returns how many lines were changed.
int CMallowbyView::ReplaceText(const CAutomationReplaceTextDlg& dialog)
{
    const auto& values = dialog.m_values;
    const int nWhere = dialog.Where();
    int nChanged = 0;
    // The range is given from 1 and inclusive, then cut to the playlist. With 5 lines, a range of
    // 1 to 10 visits indexes 0 to 4; a first line beyond the last visits none.
    const int nLast = std::min(values.nLast - 1, m_Playlist.GetLineCount() - 1);
    for (int nLine = std::max(values.nFirst - 1, 0); nLine <= nLast; ++nLine)
    {
        CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
        const int nType = pLine->GetType();
        // True when the line's type is one of kTypes and its own flag in bTypes, at the same
        // index, is set.
        bool bTakesPart = false;
        for (size_t n = 0; n < CAutomationReplaceTextDlg::kTypes.size(); ++n)
            bTakesPart = bTakesPart || (values.bTypes[n] && CAutomationReplaceTextDlg::kTypes[n] == nType);
        const auto* pFileLine = dynamic_cast<const IFileNameLine*>(pLine);
        std::string replaced;
        // A false result from ReplaceFileText skips the line, so it is neither rewritten nor
        // counted.
        if (!bTakesPart || !pFileLine ||
            !ReplaceFileText(pFileLine->GetFileName(), values.strFind, values.strReplace, nWhere, replaced))
            continue;
        pLine->SetFileName(replaced);
        pLine->Refresh(nLine);
        ++nChanged;
    }
    if (nChanged > 0)
    {
        m_Playlist.OnEdited(0);
        RedrawRows(0, kPlaylistLines - 1);
        m_Playlist.SaveToDefault();
        m_Playlist.m_bModified = 1;
        UpdateTitle();
    }
    return nChanged;
}

void CMallowbyView::OnScheduleMusic()
{
    // The import places its lines from the end up; moving the current line on a running deck
    // would change what plays next.
    if (IsRunning() || !m_services.pLogImport || !m_hooks.ScheduleMusic)
        return;
    m_Playlist.m_nCurrentCommand = kPlaylistLines - 1;
    ShowLine(kPlaylistLines - 1);
    const CTime today = m_services.GetNow();
    m_hooks.ScheduleMusic(*this, today.GetYear(), today.GetMonth(), today.GetDay());
    SelectLine(1);
    ShowLine(1);
    RefreshTimesFromEnd();
    m_Playlist.OnEdited(0);
    m_Playlist.SaveToDefault();
    UpdateTitle();
}

void CMallowbyView::OnSetCharactersPerLine()
{
    CCharsPerLineDlg dialog;
    // 24 is offered when no hook can tell the display's present value.
    dialog.m_nCharsPerLine = m_hooks.GetCharactersPerLine ? m_hooks.GetCharactersPerLine() : 24;
    if (!m_hooks.pBulkDialogs || !m_hooks.pBulkDialogs->RunCharsPerLine(dialog))
        return;
    // Kept as given: the display takes a value below 1 as no wrapping.
    if (m_hooks.SetCharactersPerLine)
        m_hooks.SetCharactersPerLine(dialog.m_nCharsPerLine);
    if (m_services.pSettings)
        m_services.pSettings->PutInt("Live-Read-Announcements", "CharactersPerLine", dialog.m_nCharsPerLine);
}
