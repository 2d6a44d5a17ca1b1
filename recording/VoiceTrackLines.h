#pragma once

#include "recording/VoiceTrackNaming.h"

#include <functional>
#include <string>

class CPlaylist;

// Finds and makes the voice-track lines of a playlist: Play Wave or Play By Name lines whose file
// title follows the naming rule, and Label lines so named, which stand in for a voice track not
// yet in the playlist. Used by the voice-tracking screen and by the log import.
class CVoiceTrackLines
{
public:
    CVoiceTrackLines(CPlaylist& playlist, VOICE_TRACK_NAMING naming, std::string defaultPlayPath);

    bool IsValidFileName(const std::string& text) const;
    int LineCount() const;

    // The next voice-track line from nStart on, -1 when none. A named Label without its play line
    // just before it gets one inserted there (and the playlist saved); with its play line there,
    // that line is the result, unless the search starts at the Label and bAcceptJustBefore is off.
    int FindNextVoiceTrackLine(int nStart, bool bAcceptJustBefore);
    // The same tests from nStart down to line 1; a Label's play line just before it is taken.
    int FindPreviousVoiceTrackLine(int nStart);

    // The file the line numbered nNumber (counted from 1) plays, empty when it plays none. The
    // voice track is a Play Wave or Play By Name line; the items around it may also be rotations.
    std::string ItemPath(int nNumber, bool bVoiceTrack) const;
    // The play line numbered nNumber looks its file and header up again (its file was replaced).
    void RefreshLine(int nNumber);

    // Inserts at nLine a Play Wave line of the file (see VoiceTrackLinePath) and saves the
    // playlist; false when the playlist took no line.
    bool SetLineFile(int nLine, const std::string& name);

private:
    // The result of the tests at line i: the voice-track line, -1 to go on.
    int TestLine(int i, int nStart, bool bAcceptJustBefore);
    // The title a play line plays, empty for other lines.
    std::string PlayedTitle(int i) const;

    CPlaylist& m_playlist;
    VOICE_TRACK_NAMING m_naming;
    std::string m_strDefaultPlayPath;
};

// The log import's insertion of a voice track for a Label named by the log: the name comes from
// outside, so only a bare name is placed in the default play folder; any other is reported
// through Log and skipped. False when nothing was inserted.
bool SetImportedVoiceTrackLine(CVoiceTrackLines& lines, int nLine, const std::string& name,
                               const std::function<void(const std::string&)>& Log);
