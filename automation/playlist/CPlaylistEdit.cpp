// Editing the playlist: inserting, deleting and moving lines keeps 2400 of them and moves every
// stored line number with its line; and the look-ups of Label and Be Here At lines.
#include "automation/playlist/CPlaylist.h"

#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"

#include <algorithm>

namespace
{

constexpr char kInsertWarning[] = "! Warning !\nSequence # 2400 must be deleted to make room for\n"
                                  "your new entry.  Do you want to delete sequence 2400?\n";

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

bool CPlaylist::InsertLine(int nPos, int nType, bool bOnlyOne, bool bRenumber)
{
    if (nPos < 0 || nPos >= kPlaylistLines)
        return false;
    const CPlaylistCommand* pLast = m_Commands.empty() ? nullptr : m_Commands.back().get();
    if (pLast && pLast->GetType() != kTypeSkip &&
        (!m_services.AskYesNoCancel || m_services.AskYesNoCancel(kInsertWarning, "") != kAnswerYes))
        return false;
    InsertMadeLine(nPos, MakeLine(nType), bOnlyOne, bRenumber);
    return true;
}

std::unique_ptr<CPlaylistCommand> CPlaylist::MakeLine(int nType)
{
    std::unique_ptr<CPlaylistCommand> pLine = NewLine(nType);
    pLine->OnAttached();
    return pLine;
}

void CPlaylist::InsertMadeLine(int nPos, std::unique_ptr<CPlaylistCommand> pLine, bool bOnlyOne, bool bRenumber)
{
    CPlaylistCommand* pInserted = pLine.get();
    m_Commands.insert(m_Commands.begin() + std::min<ptrdiff_t>(nPos, GetLineCount()), std::move(pLine));
    ShortenDayMemo(nPos);
    NoteLineIn(pInserted);
    if (bRenumber)
        OnLinesMoved(nPos, 1);
    ResetTimesFrom(nPos);
    if (m_bRunning)
    {
        if (m_nCurrentCommand >= nPos)
            ++m_nCurrentCommand;
        if (m_nNextCommand >= nPos)
            ++m_nNextCommand;
    }
    for (int nDeleted = 0; GetLineCount() > kPlaylistLines && !(bOnlyOne && nDeleted == 1); ++nDeleted)
    {
        NoteLineOut(m_Commands.back().get());
        Retire(std::move(m_Commands.back()));
        m_Commands.pop_back();
    }
}

bool CPlaylist::HasRoomFor(int nPos, int nCount) const
{
    // A full playlist drops its last line for each line inserted above it.
    const int nLines = GetLineCount();
    if (nPos < 0 || nCount < 0 || nLines != kPlaylistLines || nPos > nLines - nCount)
        return false;
    return std::all_of(m_Commands.end() - nCount, m_Commands.end(),
                       [](const std::unique_ptr<CPlaylistCommand>& pLine) { return pLine->GetType() == kTypeSkip; });
}

int CPlaylist::InsertLines(int nPos, std::vector<std::unique_ptr<CPlaylistCommand>>& lines)
{
    const int nCount = static_cast<int>(lines.size());
    // A GoSub return past the end is clamped to the line count of the moment, which a run would
    // change: such a playlist takes its lines one at a time.
    if (!HasRoomFor(nPos, nCount) || !m_GoSubStack.empty())
    {
        int nInserted = 0;
        for (std::unique_ptr<CPlaylistCommand>& pLine : lines)
        {
            const CPlaylistCommand* pLast = m_Commands.empty() ? nullptr : m_Commands.back().get();
            if (nPos + nInserted >= kPlaylistLines ||
                (pLast && pLast->GetType() != kTypeSkip &&
                 (!m_services.AskYesNoCancel || m_services.AskYesNoCancel(kInsertWarning, "") != kAnswerYes)))
                break;
            InsertMadeLine(nPos + nInserted, std::move(pLine), false, true);
            ++nInserted;
        }
        lines.clear();
        return nInserted;
    }
    if (nCount == 0)
        return 0;
    // The Skips each insert would push off the end go first, then the run goes in with one move.
    for (auto pDropped = m_Commands.end() - nCount; pDropped != m_Commands.end(); ++pDropped)
    {
        NoteLineOut(pDropped->get());
        Retire(std::move(*pDropped));
    }
    m_Commands.erase(m_Commands.end() - nCount, m_Commands.end());
    KnowLineNumberHolders();
    m_Commands.insert(m_Commands.begin() + nPos, std::make_move_iterator(lines.begin()),
                      std::make_move_iterator(lines.end()));
    lines.clear();
    ShortenDayMemo(nPos);
    for (int n = 0; n < nCount; ++n)
    {
        NoteLineIn(m_Commands[static_cast<size_t>(nPos + n)].get());
        OnLinesMoved(nPos + n, 1);
    }
    // One pass clears the run and whatever the first insert's pass would have cleared below it.
    ResetTimesFrom(nPos);
    if (m_bRunning)
        for (int* pLine : {&m_nCurrentCommand, &m_nNextCommand})
            if (*pLine >= nPos)
                *pLine += nCount;
    return nCount;
}

void CPlaylist::TrimToLineCount()
{
    while (GetLineCount() > kPlaylistLines)
    {
        NoteLineOut(m_Commands.back().get());
        Retire(std::move(m_Commands.back()));
        m_Commands.pop_back();
    }
}

void CPlaylist::DeleteLines(int nStart, int nCount)
{
    if (nStart < 0 || nCount <= 0 || nStart + nCount > kPlaylistLines || nStart + nCount > GetLineCount())
        return;
    const auto first = m_Commands.begin() + nStart;
    for (auto line = first; line != first + nCount; ++line)
        Retire(std::move(*line));
    m_Commands.erase(first, first + nCount);
    for (int n = 0; n < nCount; ++n)
        m_Commands.push_back(NewLine(kTypeSkip));
    OnLinesChanged(nStart);
    // A GoSub returning inside the deleted range returns to where the range was, not before it
    // (that would run the GoSub again).
    for (int& nReturn : m_GoSubStack)
        if (nReturn >= nStart && nReturn < nStart + nCount)
            nReturn = nStart + nCount;
    OnLinesMoved(nStart, -nCount);
    ResetTimesFrom(nStart);
    if (!m_bRunning)
        return;
    // A line inside the deleted range goes to where the range was, not before it.
    for (int* pLine : {&m_nCurrentCommand, &m_nNextCommand})
    {
        if (*pLine >= nStart + nCount)
            *pLine -= nCount;
        else if (*pLine >= nStart)
            *pLine = nStart;
    }
}

void CPlaylist::MoveLine(int nFrom, int nTo)
{
    if (nFrom < 0 || nTo < 0 || nFrom >= kPlaylistLines || nTo >= kPlaylistLines || nFrom == nTo ||
        nFrom >= GetLineCount() || nTo >= GetLineCount())
        return;
    std::unique_ptr<CPlaylistCommand> pLine = std::move(m_Commands[static_cast<size_t>(nFrom)]);
    m_Commands.erase(m_Commands.begin() + nFrom);
    // The line on its way is out of the playlist while the others move up.
    OnLinesChanged(nFrom);
    OnLinesMoved(nFrom, -1);
    if (nFrom < nTo)
        --nTo;
    m_Commands.insert(m_Commands.begin() + nTo, std::move(pLine));
    OnLinesChanged(nTo);
    OnLinesMoved(nTo, 1);
    ResetTimesFrom(std::min(nFrom, nTo));
    if (!m_bRunning)
        return;
    // The deck's lines follow the lines they named: the moved line to its new place, and the
    // lines it passed over, up to and including the place it went to, by one.
    for (int* pLine : {&m_nCurrentCommand, &m_nNextCommand})
    {
        if (*pLine == nFrom)
            *pLine = nTo;
        else if (nFrom < nTo && *pLine > nFrom && *pLine <= nTo)
            --*pLine;
        else if (nFrom > nTo && *pLine >= nTo && *pLine < nFrom)
            ++*pLine;
    }
}

void CPlaylist::KnowLineNumberHolders()
{
    if (m_bHoldersKnown)
        return;
    m_lineNumberHolders.clear();
    for (const std::unique_ptr<CPlaylistCommand>& pLine : m_Commands)
        if (pLine->HoldsLineNumbers())
            m_lineNumberHolders.push_back(pLine.get());
    m_bHoldersKnown = true;
}

void CPlaylist::OnLinesMoved(int nFromLine, int nDelta)
{
    KnowLineNumberHolders();
    for (CPlaylistCommand* pLine : m_lineNumberHolders)
        pLine->OnLinesMoved(nFromLine, nDelta);
    for (int& nReturn : m_GoSubStack)
        if (nReturn >= nFromLine)
            nReturn = std::clamp(nReturn + nDelta, 0, GetLineCount());
}

void CPlaylist::OnLinesChanged(int nFrom)
{
    ShortenDayMemo(nFrom);
    m_bHoldersKnown = false;
}

void CPlaylist::NoteLineIn(CPlaylistCommand* pLine)
{
    if (m_bHoldersKnown && pLine->HoldsLineNumbers())
        m_lineNumberHolders.push_back(pLine);
}

void CPlaylist::NoteLineOut(const CPlaylistCommand* pLine)
{
    if (m_bHoldersKnown && pLine->HoldsLineNumbers())
        std::erase(m_lineNumberHolders, pLine);
}

void CPlaylist::ShortenDayMemo(int nFrom) const
{
    if (nFrom >= m_nDayMemoEnd)
        return;
    if (m_nDayMemoLine < nFrom)
        m_nDayMemoEnd = std::max(nFrom, 0);
    else
    {
        m_nDayMemoEnd = 0;
        m_nDayMemoLine = -1;
    }
}

int CPlaylist::FindDayLineAbove(int nLine) const
{
    if (nLine <= 0 || nLine > GetLineCount())
        return -1;
    if (nLine <= m_nDayMemoEnd && m_nDayMemoLine < nLine)
        return m_nDayMemoLine;
    // Walk up from the line to the first Day line or to the lines already known.
    const int nKnownEnd = nLine <= m_nDayMemoEnd ? 0 : m_nDayMemoEnd;
    int nFound = nLine <= m_nDayMemoEnd ? -1 : m_nDayMemoLine;
    for (int n = nLine - 1; n >= nKnownEnd; --n)
        if (m_Commands[static_cast<size_t>(n)]->GetType() == kTypeDay)
        {
            nFound = n;
            break;
        }
    m_nDayMemoEnd = nLine;
    m_nDayMemoLine = nFound;
    return nFound;
}

bool CPlaylist::PushGoSub(int nReturnLine)
{
    if (m_GoSubStack.size() >= kMaxGoSubDepth)
    {
        TraceLine("GoSub refused: too many nested GoSub calls.");
        return false;
    }
    m_GoSubStack.push_back(nReturnLine);
    return true;
}

void CPlaylist::ResetTimesFrom(int nLine)
{
    for (int n = std::max(nLine, 0); n < GetLineCount(); ++n)
    {
        CPlaylistCommand& line = *m_Commands[static_cast<size_t>(n)];
        // End times are worked out from the line above, so a line still cleared by an earlier pass
        // has nothing computed below it either: that pass already cleared the rest.
        if (n != nLine && line.TimesClearedByPass())
            break;
        if (line.ResetTimes() == 0 && n != nLine)
            break;
        line.MarkTimesClearedByPass();
        RedrawRows(n, n);
    }
}

void CPlaylist::OnEdited(int nFrom)
{
    const bool bCurrentEdited = m_nCurrentCommand >= nFrom;
    if (m_bRunning && bCurrentEdited)
        if (CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand))
            pCurrent->PrepareDeadline(m_nCurrentCommand);
    const CPlaylistCommand* pEdited = GetLine(nFrom);
    if (m_pView && m_pView->IsVideoServerMode() &&
        (bCurrentEdited || (pEdited && pEdited->GetType() == kTypePlayVideo)))
    {
        SendToPlayoutServers(m_services, m_pView->GetPlayoutServers(), "C 00 0000 0000 ClearQueue\n");
        m_pView->ClearQueueMark();
    }
    m_bModified = 1;
    SavePlayState();
    if (m_pView)
        m_pView->UpdateTitle();
}

int CPlaylist::FindLabel(const std::string& name) const
{
    std::string text;
    for (int n = 0; n < GetLineCount(); ++n)
    {
        const CPlaylistCommand& line = *m_Commands[static_cast<size_t>(n)];
        if (line.GetType() == kTypeLabel && line.GetLabelText(text) && EqualNoCase(text, name))
            return n;
    }
    return -1;
}

CPlaylistCommand* CPlaylist::FindNextBeHereAt(int nFrom) const
{
    for (int n = std::max(nFrom, 0); n < GetLineCount(); ++n)
    {
        CPlaylistCommand* pLine = m_Commands[static_cast<size_t>(n)].get();
        if (pLine->GetType() == kTypeReturnSub)
            return nullptr;
        if (pLine->GetType() == kTypeBeHereAt)
            return pLine;
    }
    return nullptr;
}
