/*
 * Searches a playlist for voice-track lines in both directions and inserts one where a named Label
 * stands without its play line. Both searches pass their candidates to TestLine, which judges a
 * play line by its file title and a Label by its text. A search can therefore change the playlist,
 * because SetLineFile inserts a line and saves. Line indexes count from 0, but parameters called
 * nNumber count from 1.
 */
#include "recording/VoiceTrackLines.h"

#include "automation/deck/BulkEditLines.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/commands/CommandTypes.h"
#include "core/PathText.h"

#include <algorithm>

namespace
{
bool IsPlayLine(const CPlaylistCommand& line)
{
    return line.GetType() == kTypePlayWave || line.GetType() == kTypePlayName;
}

bool IsRotationType(int nType)
{
    return nType == kTypePlayRotation || nType == kTypePlayWaveRotation || nType == kTypeScheduleRotation;
}
} // namespace

// The playlist is held by reference, so it must outlive this object.
CVoiceTrackLines::CVoiceTrackLines(CPlaylist& playlist, VOICE_TRACK_NAMING naming, std::string defaultPlayPath)
    : m_playlist(playlist), m_naming(std::move(naming)), m_strDefaultPlayPath(std::move(defaultPlayPath))
{
}

bool CVoiceTrackLines::IsValidFileName(const std::string& text) const
{
    // The leading :: reaches the free function; without it the one-argument member would be found
    // and the call would not compile.
    return ::IsValidFileName(m_naming, text);
}

int CVoiceTrackLines::LineCount() const
{
    return m_playlist.GetLineCount();
}

std::string CVoiceTrackLines::PlayedTitle(int i) const
{
    CPlaylistCommand* pLine = m_playlist.GetLine(i);
    if (!pLine || !IsPlayLine(*pLine))
        return {};
    // The file as the line keeps it: the voice track's title is in it whatever folder it plays from.
    const auto* pFileLine = dynamic_cast<const IFileNameLine*>(pLine);
    return pFileLine ? VoiceTrackTitle(pFileLine->GetFileName()) : std::string();
}

// Suppose a Label VT_5 stands at index 8. With a play line of that title at 7 the result is 7, but
// a search that began at 8 with bAcceptJustBefore off gets -1 and moves on. Without such a play
// line one is inserted at 8.
int CVoiceTrackLines::TestLine(int i, int nStart, bool bAcceptJustBefore)
{
    CPlaylistCommand* pLine = m_playlist.GetLine(i);
    if (!pLine)
        return -1;
    if (IsPlayLine(*pLine))
    {
        const std::string title = PlayedTitle(i);
        return !title.empty() && IsValidFileName(title) ? i : -1;
    }
    std::string label;
    if (pLine->GetType() != kTypeLabel || !pLine->GetLabelText(label) || !IsValidFileName(label))
        return -1;
    // Case is ignored. Index 0 has no line before it, and PlayedTitle gives an empty text for
    // lines that play no file, which cannot equal a valid label here unless that label is empty
    // too.
    if (i > 0 && CompareNoCase(PlayedTitle(i - 1), label) == 0)
        return bAcceptJustBefore || i != nStart ? i - 1 : -1;
    // The new line takes index i and pushes the Label down, so i is the answer. The search ends
    // there and does not meet the shifted lines; a failed insertion lets it go on.
    return SetLineFile(i, label) ? i : -1;
}

std::string CVoiceTrackLines::ItemPath(int nNumber, bool bVoiceTrack) const
{
    if (nNumber < 1 || nNumber > kPlaylistLines)
        return {};
    CPlaylistCommand* pLine = m_playlist.GetLine(nNumber - 1);
    if (!pLine)
        return {};
    const int nType = pLine->GetType();
    const bool bRotation = IsRotationType(nType);
    // With bVoiceTrack set only the two play types pass; without it rotations pass as well.
    if (!IsPlayLine(*pLine) && (bVoiceTrack || !bRotation))
        return {};
    std::string path;
    pLine->LookForFileHeader(nullptr, &path, nNumber - 1, nType == kTypePlayWave, false, true);
    // A file not found (a voice track not yet recorded) is still shown by the name the line keeps.
    if (const auto* pFileLine = dynamic_cast<const IFileNameLine*>(pLine); path.empty() && pFileLine)
        path = pFileLine->GetFileName();
    return path;
}

// Number 1 refreshes index 0. Numbers out of range, absent lines and other line types are passed
// over silently.
void CVoiceTrackLines::RefreshLine(int nNumber)
{
    CPlaylistCommand* pLine = nNumber >= 1 && nNumber <= kPlaylistLines ? m_playlist.GetLine(nNumber - 1) : nullptr;
    if (!pLine)
        return;
    if (IsPlayLine(*pLine) || IsRotationType(pLine->GetType()))
        pLine->Refresh(nNumber - 1);
}

// A negative start is raised to 0. In a playlist of 10 lines the last index tested is 7.
int CVoiceTrackLines::FindNextVoiceTrackLine(int nStart, bool bAcceptJustBefore)
{
    // The last two lines never hold a voice track: it needs an item after it.
    for (int i = std::max(nStart, 0); i < m_playlist.GetLineCount() - 2; ++i)
        if (const int nFound = TestLine(i, nStart, bAcceptJustBefore); nFound >= 0)
            return nFound;
    return -1;
}

// A start past the end is pulled back to the last line. Index 0 is not tested itself, but a Label
// at 1 can still give 0 as its play line.
int CVoiceTrackLines::FindPreviousVoiceTrackLine(int nStart)
{
    // Going back, a Label's play line just before it is always the answer.
    for (int i = std::min(nStart, m_playlist.GetLineCount() - 1); i >= 1; --i)
        if (const int nFound = TestLine(i, nStart, true); nFound >= 0)
            return nFound;
    return -1;
}

bool CVoiceTrackLines::SetLineFile(int nLine, const std::string& name)
{
    // The insertion has to succeed before GetLine is used, and the file name is set before saving,
    // so that the saved playlist holds it.
    if (!m_playlist.InsertLine(nLine, kTypePlayWave, false, true))
        return false;
    m_playlist.GetLine(nLine)->SetFileName(VoiceTrackLinePath(name, m_strDefaultPlayPath));
    m_playlist.SaveToDefault();
    return true;
}

bool SetImportedVoiceTrackLine(CVoiceTrackLines& lines, int nLine, const std::string& name,
                               const std::function<void(const std::string&)>& Log)
{
    // Tested before SetLineFile, because VoiceTrackLinePath takes a name with a folder as it
    // stands: "VT_1" goes on, "other/VT_1" is logged and refused. The false result does not tell a
    // refused name from a failed insertion.
    if (IsBareVoiceTrackName(name))
        return lines.SetLineFile(nLine, name);
    if (Log)
        Log("Voice track \"" + name + "\" skipped: a name from a log may not name a folder.");
    return false;
}
