// The deck's editing commands: changing, editing, inserting, deleting, copying and pasting lines
// and the Command menu's inserts, each under the deck's lockdowns.
#include "automation/deck/CMallowbyView.h"

#include "automation/deck/CMallowbyPasteDlg.h"
#include "automation/commands/CommandCatalogue.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/deck/DeckClipboard.h"
#include "automation/deck/IDeckDisplay.h"
#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>
#include <new>

namespace
{

constexpr char kExecutingLine[] = "You can't edit the line that is currently executing. \nPlease select a different line.";
constexpr char kExecutingDelete[] =
    "You can't delete the line that is currently executing. \nPlease select a different line.";
constexpr char kClipboardFailure[] = "Clipboard not available.";

// The Command menu: menu id and type id.
constexpr std::pair<int, int> kCommandMenu[] = {
    {3108, 36}, {3109, 0},  {3110, 23}, {3111, 37}, {3112, 1},  {3113, 4},  {3114, 19}, {3115, 25},
    {3116, 27}, {3117, 30}, {3118, 32}, {3119, 20}, {3120, 34}, {3121, 16}, {3122, 8},  {3123, 35},
    {3124, 38}, {3125, 18}, {3126, 17}, {3127, 7},  {3128, 6},  {3129, 28}, {3130, 10}, {3131, 5},
    {3132, 9},  {3133, 21}, {3134, 22}, {3135, 14}, {3136, 15}, {3137, 11}, {3138, 10}, {3139, 29},
    {3140, 39}, {3416, 41}, {3417, 43}, {3418, 42}, {3419, 44}, {3420, 45}, {3485, 46}, {3566, 49},
    {3567, 50}, {3568, 51}, {3569, 52}, {3674, 57}, {3676, 58}, {3692, 60}, {4206, 71},
};

} // namespace

int CMallowbyView::CommandMenuType(int nMenuId)
{
    for (const auto& [nId, nType] : kCommandMenu)
        if (nId == nMenuId)
            return nType;
    return -1;
}

int CMallowbyView::FirstSelectedLine() const
{
    const int nRow = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    return nRow < 0 ? 0 : nRow;
}

namespace
{
int SelectedLine(IDeckDisplay* pDisplay)
{
    const int nRow = pDisplay ? pDisplay->GetFirstSelectedRow() : -1;
    return nRow >= 0 && nRow < kPlaylistLines ? nRow : -1;
}

constexpr char kPlaylistChanged[] =
    "The playlist changed while the line was being edited.\nThe edit was not saved; please try again.";

// A line made from one record of a deck block, attached to the playlist.
std::unique_ptr<CPlaylistCommand> LineFromRecord(CPlaylist& playlist, std::span<const uint8_t> bytes,
                                                 const DeckClipboard::RECORD& record)
{
    std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(record.nType);
    pLine->m_pPlaylist = &playlist;
    pLine->OnAttached();
    pLine->m_bDone = 1;
    int position = record.nBody;
    pLine->ReadTaggedRecord(bytes.first(static_cast<size_t>(record.nEnd)), position, record.nType, record.nEnd);
    return pLine;
}

// Editors are modal, and the deck's timer keeps running while one is open: a step may load
// another playlist or replace lines. So an editor works on a copy owned here, and its result goes
// back only to a line that still holds the record the editor started from.
RecordBuffer LineRecord(CPlaylist& playlist, int nLine)
{
    if (!playlist.GetLine(nLine))
        return {};
    const RecordBuffer block = DeckClipboard::BuildBlock(playlist, nLine, nLine);
    DeckClipboard::BLOCK parsed;
    if (!DeckClipboard::ParseBlock(block, parsed) || parsed.records.size() != 1)
        return {};
    const DeckClipboard::RECORD& record = parsed.records.front();
    return RecordBuffer(block.begin() + (record.nBody - 4), block.begin() + record.nEnd);
}

std::unique_ptr<CPlaylistCommand> LineFromOwnRecord(CPlaylist& playlist, const RecordBuffer& bytes)
{
    if (bytes.size() < 4)
        return nullptr;
    int position = 0;
    DeckClipboard::RECORD record;
    record.nType = ReadBufferWord(bytes, position);
    record.nBody = 4;
    record.nEnd = static_cast<int>(bytes.size());
    return LineFromRecord(playlist, bytes, record);
}

// After an editor: the line may take the edit only if it is not running now and still holds
// what the editor started from.
bool IsLineStillEditable(CPlaylist& playlist, bool bRunning, const AUTOMATION_SERVICES& services, int nLine,
                         const RecordBuffer& before)
{
    if (bRunning && nLine == playlist.m_nCurrentCommand)
    {
        services.Message(kExecutingLine, "Error");
        return false;
    }
    if (before.empty() || LineRecord(playlist, nLine) != before)
    {
        services.Message(kPlaylistChanged, "Error");
        return false;
    }
    return true;
}

// Runs the editor of line nLine as a command of type nType (the line's own copy when the type is
// the same, else a new command) and puts the result in the line if it may still take it. The
// result says whether the line was replaced, the editor was cancelled, or the line could not take
// the edit (the operator was told); a change of type is logged. An editor may insert a line above
// its own: nLine then moves down with the line.
enum class EDIT_RESULT
{
    Replaced,
    Cancelled,
    Refused,
};

EDIT_RESULT EditIntoLine(CPlaylist& playlist, bool (*isRunning)(const CPlaylist&), const AUTOMATION_SERVICES& services,
                  int& nLine, int nType, const RecordBuffer& before)
{
    std::unique_ptr<CPlaylistCommand> pNew = LineFromOwnRecord(playlist, before);
    if (!pNew)
        return EDIT_RESULT::Refused;
    const bool bSameType = pNew->GetType() == nType;
    if (!bSameType)
    {
        pNew = CreatePlaylistCommand(nType);
        pNew->m_pPlaylist = &playlist;
        pNew->OnAttached();
    }
    const int nFirstLine = nLine;
    if (!pNew->Edit(&nLine))
        return EDIT_RESULT::Cancelled;
    if (!IsLineStillEditable(playlist, isRunning(playlist), services, nLine, before))
    {
        // The editor's own line above goes with the edit it belonged to; it was inserted just
        // now, so it is still at the first line.
        if (nLine > nFirstLine)
            playlist.DeleteLines(nFirstLine, nLine - nFirstLine);
        nLine = nFirstLine;
        return EDIT_RESULT::Refused;
    }
    const CPlaylistCommand* pLive = playlist.GetLine(nLine);
    if (bSameType)
    {
        // The same command, edited: it keeps its identity and run state.
        pNew->m_n64CommandId = pLive->m_n64CommandId;
        pNew->m_bDone = pLive->m_bDone;
        pNew->m_bRan = pLive->m_bRan;
    }
    else
        pNew->LogEvent(nLine, fmt::sprintf("User Changed line %d.", nLine + 1), 1);
    playlist.ReplaceLine(nLine, std::move(pNew));
    return EDIT_RESULT::Replaced;
}

// The rows of an edited line; a line its editor inserted above it moved every row below.
void RedrawEditedRows(CMallowbyView& view, int nLine, int nEdited)
{
    view.RedrawRows(nLine, nEdited == nLine ? nLine : kPlaylistLines - 1);
}

bool IsPlaylistRunning(const CPlaylist& playlist)
{
    return playlist.m_bRunning != 0;
}
} // namespace

// --- One line ------------------------------------------------------------------------------

void CMallowbyView::OnChangeLine()
{
    const int nLine = SelectedLine(m_pDisplay);
    CPlaylistCommand* pOld = m_Playlist.GetLine(nLine);
    if (!pOld)
        return;
    if (IsRunning() && nLine == m_Playlist.m_nCurrentCommand)
    {
        m_services.Message(kExecutingLine, "Error");
        return;
    }
    const int nOldType = pOld->GetType();
    if (IsCommandLocked(nOldType, LOCK_GROUPING::Edit))
    {
        ShowCommandLockRefusal();
        return;
    }
    // The picker and the editor are modal: from here on the line is known only by its record.
    const RecordBuffer before = LineRecord(m_Playlist, nLine);
    pOld = nullptr;
    // Under the logic lockdown only the play commands are offered; the choice is not judged again.
    int nType = nOldType;
    const int nResult =
        m_bLogicLockdown ? SelectPlayCommand(m_services, nType) : SelectPlaylistCommand(m_services, nType);
    if (nResult != 1)
        return;
    int nEdited = nLine;
    if (EditIntoLine(m_Playlist, IsPlaylistRunning, m_services, nEdited, nType, before) != EDIT_RESULT::Replaced)
    {
        RedrawRows(nLine, nLine);
        return;
    }
    m_Playlist.ResetTimesFrom(nLine);
    m_Playlist.OnEdited(nEdited);
    RedrawEditedRows(*this, nLine, nEdited);
    m_Playlist.SaveToDefault();
    UpdateTitle();
}

void CMallowbyView::OnEditLine()
{
    const int nLine = SelectedLine(m_pDisplay);
    CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
    if (!pLine)
        return;
    if (IsRunning() && nLine == m_Playlist.m_nCurrentCommand)
    {
        m_services.Message(kExecutingLine, "Error");
        return;
    }
    if (IsCommandLocked(pLine->GetType(), LOCK_GROUPING::Edit))
    {
        ShowCommandLockRefusal();
        UpdateTitle();
        return;
    }
    const RecordBuffer before = LineRecord(m_Playlist, nLine);
    int nEdited = nLine;
    if (EditIntoLine(m_Playlist, IsPlaylistRunning, m_services, nEdited, pLine->GetType(), before) ==
        EDIT_RESULT::Refused)
    {
        RedrawRows(nLine, nLine);
        return;
    }
    m_Playlist.OnEdited(nEdited);
    m_Playlist.ResetTimesFrom(nLine);
    if (CPlaylistCommand* pEdited = m_Playlist.GetLine(nEdited))
        pEdited->LogEvent(nEdited, fmt::sprintf("User Edited line %d.", nEdited + 1), 1);
    RedrawEditedRows(*this, nLine, nEdited);
    m_Playlist.SaveToDefault();
    m_Playlist.m_bModified = 1;
    UpdateTitle();
}

void CMallowbyView::PutCommandOnSelectedLine(int nType)
{
    const int nLine = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    CPlaylistCommand* pOld = m_Playlist.GetLine(nLine);
    if (!pOld)
        return;
    if (IsCommandLocked(nType, LOCK_GROUPING::Insert) || IsCommandLocked(pOld->GetType(), LOCK_GROUPING::Insert))
    {
        ShowCommandLockRefusal();
        return;
    }
    const RecordBuffer before = LineRecord(m_Playlist, nLine);
    // A new command that was not accepted leaves the line as it was; the same command's steps
    // run after its editor either way.
    const bool bSameType = pOld->GetType() == nType;
    int nEdited = nLine;
    const EDIT_RESULT result = EditIntoLine(m_Playlist, IsPlaylistRunning, m_services, nEdited, nType, before);
    if (result == EDIT_RESULT::Refused || (result == EDIT_RESULT::Cancelled && !bSameType))
        return;
    m_Playlist.ResetTimesFrom(nLine);
    m_Playlist.OnEdited(nEdited);
    RedrawEditedRows(*this, nLine, nEdited);
    m_Playlist.SaveToDefault();
    UpdateTitle();
}

void CMallowbyView::OnInsertLine()
{
    const int nRow = SelectedLine(m_pDisplay);
    const int nLine = nRow < 0 ? 0 : nRow;
    if (m_bLockdownAllCommands)
    {
        ShowCommandLockRefusal();
        return;
    }
    m_Playlist.InsertLine(nLine, kTypeSkip, false, true);
    m_Playlist.ResetTimesFrom(nLine);
    if (m_pDisplay)
        m_pDisplay->RedrawAll();
    m_Playlist.SaveToDefault();
    m_Playlist.m_bModified = 1;
    m_Playlist.OnEdited(nLine);
    UpdateTitle();
}

void CMallowbyView::OnNewPlayLine()
{
    const int nLine = SelectedLine(m_pDisplay);
    CPlaylistCommand* pOld = m_Playlist.GetLine(nLine);
    if (!pOld)
        return;
    if (IsRunning() && nLine == m_Playlist.m_nCurrentCommand)
    {
        m_services.Message(kExecutingLine, "Error");
        return;
    }
    if (IsCommandLocked(pOld->GetType(), LOCK_GROUPING::Edit))
    {
        ShowCommandLockRefusal();
        return;
    }
    const RecordBuffer before = LineRecord(m_Playlist, nLine);
    m_Playlist.InsertLine(nLine, IsVideoServerMode() ? kTypePlayVideo : kTypePlayWave, false, true);
    // The operator kept line 2400: nothing was inserted, and the old line is not to be touched.
    if (m_Playlist.GetLine(nLine) == pOld)
        return;
    pOld = nullptr;
    // The new line is edited as a copy (the editor is modal and the deck keeps running).
    const RecordBuffer inserted = LineRecord(m_Playlist, nLine);
    std::unique_ptr<CPlaylistCommand> pNew = LineFromOwnRecord(m_Playlist, inserted);
    int nEditLine = nLine;
    const bool bOk = pNew && pNew->Edit(&nEditLine) != 0;
    if (LineRecord(m_Playlist, nLine) != inserted || LineRecord(m_Playlist, nLine + 1) != before)
    {
        m_services.Message(kPlaylistChanged, "Error");
        if (m_pDisplay)
            m_pDisplay->RedrawAll();
        return;
    }
    const int nCurrent = IsRunning() ? m_Playlist.m_nCurrentCommand : -1;
    if (bOk && nCurrent == nLine + 1)
        m_services.Message(kExecutingLine, "Error");
    if (bOk && nCurrent != nLine + 1)
    {
        m_Playlist.ReplaceLine(nLine, std::move(pNew));
        m_Playlist.DeleteLines(nLine + 1, 1);
    }
    else if (nCurrent != nLine)
        m_Playlist.DeleteLines(nLine, 1);
    m_Playlist.OnEdited(nLine);
    if (m_pDisplay)
        m_pDisplay->RedrawAll();
    m_Playlist.SaveToDefault();
}

void CMallowbyView::OnF1Key()
{
    if (m_bF1SameAsF3)
        OnStart();
    else
        OnNewPlayLine();
}

// --- Ranges --------------------------------------------------------------------------------

void CMallowbyView::DeleteLines(int nFirst, int nLast)
{
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, m_Playlist.GetLineCount() - 1);
    if (nFirst > nLast)
        return;
    if (IsRunning() && m_Playlist.m_nCurrentCommand >= nFirst && m_Playlist.m_nCurrentCommand <= nLast)
    {
        m_services.Message(kExecutingDelete, "Error");
        return;
    }
    for (int nLine = nFirst; nLine <= nLast; ++nLine)
        if (IsCommandLocked(m_Playlist.GetLine(nLine)->GetType(), LOCK_GROUPING::Delete))
        {
            ShowCommandLockRefusal();
            return;
        }
    m_Playlist.GetLine(nFirst)->LogEvent(nFirst, fmt::sprintf("User is Deleting lines %d - %d.", nFirst + 1, nLast + 1),
                                         1);
    // The playlist moves the stored line numbers, the return stack and the running deck's
    // current and next lines; a chosen next line inside the range goes to the line after it.
    m_Playlist.DeleteLines(nFirst, nLast - nFirst + 1);
    DeselectAll();
    SelectLine(nFirst);
    m_Playlist.OnEdited(nFirst);
    if (m_pDisplay)
        m_pDisplay->RedrawAll();
    m_Playlist.SaveToDefault();
    m_Playlist.m_bModified = 1;
    UpdateTitle();
}

void CMallowbyView::OnDeleteLines()
{
    const std::vector<int> rows = m_pDisplay ? m_pDisplay->GetSelectedRows() : std::vector<int>();
    if (rows.empty() || rows.front() < 0 || rows.front() >= kPlaylistLines)
        return;
    const int nFirst = rows.front();
    if (IsRunning() && nFirst == m_Playlist.m_nCurrentCommand)
    {
        m_services.Message(kExecutingLine, "Error");
        return;
    }
    if (m_bLockdownAllCommands)
    {
        ShowCommandLockRefusal();
        return;
    }
    int nLast = nFirst;
    for (size_t n = 1; n < rows.size(); ++n)
    {
        if (rows[n] != nLast + 1)
        {
            // A gap: only the first selected line goes.
            nLast = nFirst;
            break;
        }
        nLast = rows[n];
    }
    DeleteLines(nFirst, nLast);
}

void CMallowbyView::CopyLinesToClipboard(int nFirst, int nLast)
{
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, m_Playlist.GetLineCount() - 1);
    if (nFirst > nLast)
        return;
    RecordBuffer block;
    try
    {
        block = DeckClipboard::BuildBlock(m_Playlist, nFirst, nLast);
    }
    catch (const std::bad_alloc&)
    {
        m_services.Message("Out of memory.", "Memory Failure");
        return;
    }
    if (m_hooks.SetClipboardBlock)
        m_hooks.SetClipboardBlock(block);
    m_bPastedSinceCopy = false;
}

void CMallowbyView::OnCopyLines()
{
    const std::vector<int> rows = m_pDisplay ? m_pDisplay->GetSelectedRows() : std::vector<int>();
    if (rows.empty())
    {
        m_services.Message("There aren't any lines selected, so there is nothing to copy.", "Nothing To Copy");
        return;
    }
    for (size_t n = 1; n < rows.size(); ++n)
        if (rows[n] != rows[n - 1] + 1)
        {
            m_services.Message("For Copy to work, all selected lines must be contiguous.", "Selection Not Contiguous");
            return;
        }
    CopyLinesToClipboard(rows.front(), rows.back());
}

void CMallowbyView::OnCutLines()
{
    OnCopyLines();
    OnDeleteLines();
}

void CMallowbyView::OnPaste()
{
    const std::vector<int> rows = m_pDisplay ? m_pDisplay->GetSelectedRows() : std::vector<int>();
    bool bGap = false;
    for (size_t n = 1; n < rows.size(); ++n)
        bGap = bGap || rows[n] != rows[n - 1] + 1;
    std::vector<uint8_t> block;
    const bool bClipboardHasBlock = m_hooks.GetClipboardBlock && m_hooks.GetClipboardBlock(block);
    CMallowbyPasteDlg dialog(bClipboardHasBlock, m_bPastedSinceCopy, rows.empty() ? -1 : rows.front(),
                             rows.empty() ? -1 : rows.back(), bGap);
    if (!m_hooks.RunPasteDialog || !m_hooks.RunPasteDialog(dialog))
        return;
    const DECK_PASTE_SETTINGS& values = dialog.m_values;
    PasteLines(values.bUseClipboard, values.nDestinationLine, values.nStartingLine, values.nEndingLine,
               values.bIncrementHours, values.nHours);
}

void CMallowbyView::PasteLines(bool bUseClipboard, int nDestination, int nStarting, int nEnding, bool bIncrementHours,
                               int nHours)
{
    // Out-of-range numbers never reach lines that do not exist.
    if (nHours < 0 || nHours > 23)
        return;
    nDestination = std::clamp(nDestination, 1, kPlaylistLines);
    std::vector<uint8_t> data;
    if (bUseClipboard)
    {
        if (!m_hooks.GetClipboardBlock || !m_hooks.GetClipboardBlock(data))
        {
            m_services.Message(kClipboardFailure, "Clipboard Failure");
            return;
        }
    }
    else
    {
        nStarting = std::clamp(nStarting, 1, kPlaylistLines);
        nEnding = std::clamp(nEnding, 1, kPlaylistLines);
        if (nEnding < nStarting)
            return;
        try
        {
            data = DeckClipboard::BuildBlock(m_Playlist, nStarting - 1, nEnding - 1);
        }
        catch (const std::bad_alloc&)
        {
            m_services.Message("Out of memory.", "Memory Failure");
            return;
        }
    }
    DeckClipboard::BLOCK block;
    if (!DeckClipboard::ParseBlock(data, block))
    {
        m_services.Message(kClipboardFailure, "Clipboard Failure");
        return;
    }
    const int n = static_cast<int>(block.records.size());
    const int d = nDestination - 1;
    if (CPlaylistCommand* pLine = m_Playlist.GetLine(d))
        pLine->LogEvent(d, fmt::sprintf("User is Pasting to lines %d - %d.", nDestination, nDestination + n - 1), 1);

    if (GetCommandLockdowns().AnyOn())
    {
        for (int nLine = std::max(0, m_Playlist.GetLineCount() - n); nLine < m_Playlist.GetLineCount(); ++nLine)
            if (IsCommandLocked(m_Playlist.GetLine(nLine)->GetType(), LOCK_GROUPING::Edit))
            {
                m_services.Message("Logic commands have been locked and can not be changed.\nTherefore you can not "
                                   "delete the logic commands at the end of this list.",
                                   "Logic Command Lock");
                return;
            }
        for (const DeckClipboard::RECORD& record : block.records)
            if (IsCommandLocked(record.nType, LOCK_GROUPING::PastedRecord))
            {
                m_services.Message(
                    "Logic commands have been locked and can not be changed.\nTherefore you can not paste logic commands.",
                    "Logic Command Lock");
                return;
            }
    }

    const std::span<const uint8_t> bytes(data);
    for (int i = 0; i < n; ++i)
    {
        const DeckClipboard::RECORD& record = block.records[static_cast<size_t>(i)];
        std::unique_ptr<CPlaylistCommand> pLine = LineFromRecord(m_Playlist, bytes, record);
        const int nAt = std::min(d + i, m_Playlist.GetLineCount());
        m_Playlist.m_Commands.insert(m_Playlist.m_Commands.begin() + nAt, std::move(pLine));
    }
    m_Playlist.OnLinesChanged(d);
    // The block pushes as many lines off the end.
    m_Playlist.TrimToLineCount();
    m_Playlist.OnLinesMoved(d, n);
    // A block pasted right below its source keeps its own jumps inside the copy.
    for (int nLine = d; nLine < std::min(kPlaylistLines, d + n); ++nLine)
    {
        CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
        pLine->OnLinesMoved(0, n);
        if (bIncrementHours)
            pLine->ShiftHours(nHours);
    }
    const int nAfter = std::min(d + n, kPlaylistLines - 1);
    for (int* pLine : {&m_Playlist.m_nCurrentCommand, &m_Playlist.m_nNextCommand})
        if (*pLine >= d)
            *pLine = std::min(*pLine + n, kPlaylistLines - 1);
    DeselectAll();
    SelectLine(nAfter);
    if (!IsRunning())
        m_Playlist.m_nCurrentCommand = nAfter;
    ShowLine(nAfter);
    if (m_pDisplay)
        m_pDisplay->RedrawAll();
    m_Playlist.SaveToDefault();
    m_Playlist.OnEdited(d);
    m_Playlist.ResetTimesFrom(d);
    m_bPastedSinceCopy = true;
    m_Playlist.m_bModified = 1;
}
