// AutoFill: topping up a scheduled slot with fill cuts named by their length in seconds (60,
// 30, 20, 15, 10, 5, 4, 3, 2, 1) from the deck's AutoFill folder, each a rotation or a file.
#include "automation/playlist/CPlaylist.h"

#include "audio/CAudioFileHeader.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

// Each AutoFill call inserts at most one Play Wave line; the caller's line number, filled time,
// size and done flag carry the run on to the next call. A pass clears the end times above the
// line, measures the room up to the target, lets ChooseFillSize settle a size and asks the
// rotation engine for a cut of it. When none is usable, the size steps down and the pass is
// repeated. Lines go in or out only after a cut has been found.
constexpr char kPlaylistFullText[] = "The last line of this Playlist is not a skip.\nNo more autofilling will take place.";
constexpr char kPlaylistFullCaption[] = "Playlist Full";
constexpr int kLastLine = kPlaylistLines - 1;
// Sizes up to this are the last try of a run.
constexpr int kLastTrySize = 4;

std::string WithSeparator(std::string folder)
{
    // An empty folder stays empty, so no path starts with a stray backslash.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

} // namespace

void CPlaylist::ChooseFillSize(int* pSize, int nRemainingMs)
{
    // Part seconds are dropped: 29999 ms counts as 29, so the first choice is 20, not 30.
    const int s = nRemainingMs / 1000;
    if (*pSize < 0 || *pSize > s)
    {
        *pSize = 0;
        for (int size : {60, 30, 20, 15, 10, 5})
            if (size <= s)
            {
                *pSize = size;
                return;
            }
        if (s >= 1 && s <= 4)
            *pSize = s;
        return;
    }
    switch (*pSize)
    {
    case 60:
        *pSize = 30;
        break;
    case 30:
        *pSize = 20;
        break;
    case 20:
        *pSize = 15;
        break;
    case 15:
        *pSize = 10;
        break;
    case 10:
        *pSize = 5;
        break;
    // Reached only with s at 5 or more, as a larger size than s was handled above; the step is
    // therefore to 4.
    case 5:
        *pSize = std::max(1, std::min(s, 4));
        break;
    default:
        *pSize = 0;
        break;
    }
}

bool CPlaylist::AutoFill(int* pLine, int64_t n64Target, int* pFilled, int* pSize, const CTime* pWhen, bool* pDone,
                         int* pFound, std::string* pSizeText, std::string* pPath)
{
    // The insert below pushes this line off the end, so it must be a Skip; that also keeps
    // InsertLine from asking its question.
    const CPlaylistCommand* pLast = GetLine(kLastLine);
    if (!pLast || pLast->GetType() != kTypeSkip)
    {
        m_services.Message(kPlaylistFullText, kPlaylistFullCaption);
        *pDone = true;
        return false;
    }
    // A fill is measured from the line before it; line 0 has none.
    if (*pLine < 1 || *pLine >= kPlaylistLines)
    {
        *pDone = true;
        return false;
    }
    const std::string folder = WithSeparator(m_pView ? m_pView->GetAutoFillSettings().strAutoFillPath : std::string());
    const bool bObeyDates = m_services.pObeyStartAndStopDates && *m_services.pObeyStartAndStopDates;
    const bool bUseRotations = !m_services.pUseRotationsInLogs || *m_services.pUseRotationsInLogs;
    std::shared_ptr<CAudioFileHeader> pHeader;
    for (;;)
    {
        // A single ResetTimesFrom stops early at a line already cleared, so each line above is
        // given as a start of its own.
        for (int n = 0; n < *pLine; ++n)
            ResetTimesFrom(n);
        CPlaylistCommand* pBefore = GetLine(*pLine - 1);
        const int64_t n64PrevEnd = pBefore->GetEndTime(*pLine - 1);
        int nRemaining = static_cast<int>(n64Target - n64PrevEnd - *pFilled);
        // The outro counts as room: 28000 ms left and an outro of 3000 make 31000, enough for a 30
        // instead of a 20.
        if (pBefore->GetType() == kTypePlayWave)
            if (const std::shared_ptr<CAudioFileHeader> pCut = pBefore->GetAudioInfo(*pLine - 1);
                pCut && pCut->OutroType == kFadeEndOfMusic)
                nRemaining += pCut->OutroMs;
        // A size that still fits is kept between calls: 125 seconds take 60, 60 and then 5.
        if (*pSize < 0 || nRemaining / 1000 < *pSize)
            ChooseFillSize(pSize, nRemaining);
        *pSizeText = fmt::sprintf("%d", *pSize);
        // Set before the search, so a fill this short can return true with the run already over.
        if (*pSize <= kLastTrySize)
            *pDone = true;
        if (*pSize < 1)
        {
            *pDone = true;
            return false;
        }
        int nValid = 0;
        if (CPlayRotationEngine* pEngine = m_services.pRotationEngine)
            pEngine->GetNextFile(folder, folder + *pSizeText, !bObeyDates, pWhen, true, bUseRotations, true, nullptr,
                                 pPath, &pHeader, pFound, &nValid, nullptr, nullptr, CPlayRotationEngine::kDefaultDepth,
                                 nullptr);
        if (nValid)
            break;
        if (*pSize <= kLastTrySize)
        {
            *pPath = folder + *pSizeText + ".wav";
            return false;
        }
        ChooseFillSize(pSize, nRemaining);
    }
    // Inserted with the last line going, rather than deleted first: a refused insert then
    // leaves the playlist whole.
    const CPlaylistCommand* pOld = GetLine(*pLine);
    InsertLine(*pLine, kTypePlayWave, true, true);
    CPlaylistCommand* pFill = GetLine(*pLine);
    // The same pointer still at this place means the insert was refused.
    if (pFill == pOld)
    {
        *pDone = true;
        return false;
    }
    if (!pFill->SetFileName(*pPath))
    {
        // A Play Wave line that cannot hold a file: taken out again, the playlist as it was.
        DeleteLines(*pLine, 1);
        *pDone = true;
        return false;
    }
    pFill->ResetTimes();
    // Without a header the nominal length is charged: size 30 adds 30000 ms, which the next call
    // takes off the room left.
    if (!pHeader)
        *pFilled += *pSize * 1000;
    GetLine(std::max(*pLine - 1, 0))->ResetTimes();
    ++*pLine;
    return true;
}
