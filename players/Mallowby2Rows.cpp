// The eight playlist rows of the console: texts of the three columns and the fourth line, and
// the row colour.
#include "players/CMallowby2Model.h"

#include "audio/CAudioFileHeader.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "commands/CCommandPlayWave.h"

#include <fmt/printf.h>

#include <algorithm>

using namespace LiveAssistIds;

namespace
{

// A line's stored file, cart or rotation name.
std::string StoredName(CPlaylistCommand& line)
{
    // A line that has no file name interface gives an empty name, and TitleOf turns that into an
    // empty title, so callers need no test of their own.
    const auto* pFileLine = dynamic_cast<const IFileNameLine*>(&line);
    return pFileLine ? pFileLine->GetFileName() : std::string();
}

bool IsDateInvalid(CPlaylistCommand& line)
{
    // Just CCommandPlayWave lines carry the date flag; a line of another class counts as valid.
    const auto* pPlay = dynamic_cast<const CCommandPlayWave*>(&line);
    return pPlay && pPlay->m_bNotValidForDate;
}

std::string Left(const std::string& text, size_t n)
{
    return text.substr(0, std::min(n, text.size()));
}

// Pieces of 25 characters: the first, the second and the rest.
std::array<std::string, 3> SplitDescription(const std::string& text)
{
    std::array<std::string, 3> pieces;
    // A text of 60 characters gives pieces of 25, 25 and 10. The size tests keep substr from
    // starting past the end, where it would throw; a text of exactly 25 leaves the second and
    // third pieces empty.
    pieces[0] = Left(text, 25);
    pieces[1] = text.size() > 25 ? Left(text.substr(25), 25) : std::string();
    pieces[2] = text.size() > 50 ? text.substr(50) : std::string();
    return pieces;
}

std::string OrBlank(const std::string& text, const char* blank)
{
    return text.empty() ? std::string(blank) : text;
}

} // namespace

bool CMallowby2Model::IsPlayLine(int nType)
{
    return nType == kTypePlayName || nType == kTypePlayRotation || nType == kTypePlayWave ||
           nType == kTypePlayWaveRotation || nType == kTypeScheduleRotation;
}

bool CMallowby2Model::IsVideoPlayLine(int nType)
{
    return nType == kTypePlayVideo || nType == kTypePlayVideoLowLevel || nType == kTypePlayVideoSegment;
}

// Cuts the folder first and the extension second, so a dot in a folder name is not taken for an
// extension. "a.b/Song.wav" gives "Song". A title longer than nLimit keeps nKeep characters plus
// three dots: with 47 and 50, a title of 51 characters comes out at 50, while one of 50 stays
// whole.
std::string CMallowby2Model::TitleOf(const std::string& path, size_t nKeep, size_t nLimit)
{
    const size_t slash = path.find_last_of("/\\");
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = title.find_last_of('.');
    if (dot != std::string::npos)
        title.resize(dot);
    return title.size() > nLimit ? title.substr(0, nKeep) + "..." : title;
}

COLORREF CMallowby2Model::HoverColor(COLORREF cr, bool bHovered)
{
    // Capping the plain colour at 235 leaves room for the hover step, so a hovered row differs
    // even where a part is near full. A part of 245 shows as 235 plain and 255 hovered; a part of
    // 0 shows as 0 and 20.
    const auto part = [bHovered](int v) { return bHovered ? std::min(v + 20, 255) : std::min(v, 235); };
    return RGB(part(GetRValue(cr)), part(GetGValue(cr)), part(GetBValue(cr)));
}

// Fills one row from playlist line nLine and returns the header found for it, which StepDeck takes
// from row 0 for the timers and the live-read log. A line number outside the playlist is allowed:
// it blanks the row and gives it the Skip colour.
std::shared_ptr<CAudioFileHeader> CMallowby2Model::UpdateLineRow(CPlaylist& playlist, int nRow, int nLine)
{
    // The three columns of a row have consecutive ids, so row 2 starts at kRowColumn1 + 6; the
    // fourth lines are numbered on their own, one per row.
    const int ids[4] = {kRowColumn1 + 3 * nRow, kRowColumn2 + 3 * nRow, kRowColumn3 + 3 * nRow, kRowFourthLine + nRow};
    std::array<std::string, 4> columns; // column 1, column 2, column 3, the fourth line
    CPlaylistCommand* pLine = nLine >= 0 && nLine < playlist.GetLineCount() ? playlist.GetLine(nLine) : nullptr;
    // The line's file is looked up once; its header serves the texts and the colour.
    std::shared_ptr<CAudioFileHeader> pHeader;
    if (pLine)
    {
        if (IsPlayLine(pLine->GetType()))
            pHeader = FillPlayRow(*pLine, nLine, columns);
        else
            FillOtherRow(*pLine, nLine, columns);
        // A video line takes its texts from FillOtherRow, but still needs its header so that
        // RowColor can use the category colour.
        if (IsVideoPlayLine(pLine->GetType()))
            pHeader = pLine->GetAudioInfo(nLine);
        std::string length;
        std::string endTime;
        pLine->FormatLength(length, nLine, true);
        pLine->FormatEndTime(endTime, nLine, false);
        columns[2] = fmt::sprintf("%d\n%d\n%s\n%s", nLine + 1, nLine - playlist.m_nCurrentCommand, length, endTime);
    }
    // Without a line all four texts are still empty here. The fourth is also empty for lines
    // filled by FillOtherRow, which leaves it alone.
    columns[0] = OrBlank(columns[0], " \n \n \n ");
    columns[1] = OrBlank(columns[1], " \n \n ");
    columns[2] = OrBlank(columns[2], " \n \n \n ");
    columns[3] = OrBlank(columns[3], " ");
    auto& cache = m_strRowCache[static_cast<size_t>(nRow)];
    for (size_t c = 0; c < 4; ++c)
    {
        // The fitted text is what gets cached, so the comparison in WriteText is made against what
        // the control was really given.
        const std::string text = m_pForm ? m_pForm->FitText(ids[c], columns[c]) : columns[c];
        WriteText(ids[c], cache[c], text);
    }
    const COLORREF cr = RowColor(playlist, pLine, pHeader.get(), nLine, nRow);
    COLORREF& crCache = m_crRowCache[static_cast<size_t>(nRow)];
    // The frame and the four texts are separate controls and must take the new colour together, or
    // the row would show two colours.
    if ((cr != crCache || m_bRepaintAtStart) && m_pForm)
    {
        m_pForm->SetBkColor(kRowFrame + nRow, cr);
        for (int nId : ids)
            m_pForm->SetBkColor(nId, cr);
    }
    crCache = cr;
    return pHeader;
}

std::shared_ptr<CAudioFileHeader> CMallowby2Model::FillPlayRow(CPlaylistCommand& line, int nLine,
                                                                std::array<std::string, 4>& columns)
{
    const std::string stored = StoredName(line);
    std::shared_ptr<CAudioFileHeader> pHeader;
    std::string resolved;
    // Looks up both the header and the name the line resolves to at this position; either may stay
    // empty, and the code below copes with both cases.
    line.LookForFileHeader(&pHeader, &resolved, nLine, false, false, true);
    // When the line resolves to another name than the stored one, both titles are shown side by
    // side, each shortened at 21 characters; otherwise the stored title has the space to itself
    // and may run to 50.
    const std::string nameLine = resolved.empty() || resolved == stored
                                     ? TitleOf(stored, 47, 50)
                                     : TitleOf(resolved, 19, 21) + "    " + TitleOf(stored, 19, 21);
    const bool bInvalid = IsDateInvalid(line);
    const std::string description = pHeader ? Left(pHeader->Description, 50) : std::string();
    const std::string artist = pHeader ? pHeader->Artist : std::string();
    const std::string outcue = pHeader ? pHeader->OutCue : std::string();
    columns[0] = fmt::sprintf("%s\n%s\n%s\n%s", description, artist, outcue, nameLine);
    // A line outside its valid dates keeps its description and artist, but its intro and outro
    // times are left blank.
    const bool bTimes = pHeader && !bInvalid;
    const std::string times = Left(fmt::sprintf("%s / %s                   ", bTimes ? pHeader->IntroTime : "",
                                                bTimes ? pHeader->OutroTime : ""),
                                   25);
    // The date warning wins over MISSING when both apply.
    const char* third = bInvalid ? "INVALID DATE/TIME" : !pHeader ? "MISSING" : "";
    std::string fourth;
    if (line.m_bRan)
        fourth = "PLAYED";
    else
        line.GetStatusText(nLine, fourth);
    columns[1] = fmt::sprintf("%-25s\n%-25s\n%-25s", times, "", third);
    // Padding makes this text at least 25 characters long, so the blank put in for empty texts
    // does not replace it, even when there is no status.
    columns[3] = fmt::sprintf("%-25s", fourth);
    return pHeader;
}

// Lines that are not audio play lines show name and parameters in column 1 and the split
// description in column 2. Padding does not shorten, so a long third piece stays whole. PLAYED
// goes at the end of column 2 here, not into the fourth line control.
void CMallowby2Model::FillOtherRow(CPlaylistCommand& line, int nLine, std::array<std::string, 4>& columns)
{
    std::string name;
    std::string parameters;
    std::string description;
    line.GetName(name);
    line.GetParameters(parameters, nLine);
    line.GetDescription(description, nLine);
    columns[0] = fmt::sprintf("%-25s\n%-75s", name, parameters);
    const auto pieces = SplitDescription(description);
    columns[1] = fmt::sprintf("%-25s\n%-25s\n%-25s\n%-25s", pieces[0], pieces[1], pieces[2],
                              line.m_bRan ? "PLAYED" : "");
}

COLORREF CMallowby2Model::RowColor(CPlaylist& playlist, CPlaylistCommand* pLine, const CAudioFileHeader* pHeader,
                                   int nLine, int nRow)
{
    // The type indexes the colour table, so it is held within the table's range first; a row
    // without a line uses the Skip entry.
    const int nType = pLine ? std::clamp(pLine->GetType(), 0, kPlaylistCommandTypeCount - 1) : kTypeSkip;
    COLORREF cr = m_crCommandColor[static_cast<size_t>(nType)];
    if (pLine && (IsPlayLine(nType) || IsVideoPlayLine(nType)))
    {
        const std::string category = pHeader ? pHeader->Category : std::string("Default");
        const auto found = std::find(m_categoryNames.begin(), m_categoryNames.end(), category);
        const size_t index = static_cast<size_t>(found - m_categoryNames.begin());
        // A category that is unknown, or lies beyond the colour table, leaves the command colour
        // in place.
        if (found != m_categoryNames.end() && index < m_crCategoryColor.size())
            cr = m_crCategoryColor[index];
    }
    // Later choices override earlier ones: played, then paused, then the yellow of the next line.
    // Played and paused colours both wait for the user to have set PlayedColor; paused applies to
    // the top row alone.
    if (pLine && m_bPlayedColorConfigured)
    {
        if (pLine->m_bRan)
            cr = m_crPlayed;
        if (nRow == 0 && playlist.m_PlayEngine.IsPaused())
            cr = m_crPaused;
    }
    if (pLine && playlist.m_bRunning && nLine == playlist.m_nNextCommand && nLine != playlist.m_nCurrentCommand + 1)
        cr = LiveAssistColors::kNextLineYellow;
    return HoverColor(cr, m_nHoverArea == 1 && m_nHoverIndex == nLine);
}
