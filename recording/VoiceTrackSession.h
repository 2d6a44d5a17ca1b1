#pragma once

#include "automation/IVoiceTrackSession.h"
#include "recording/VoiceTrackLines.h"

#include <functional>
#include <string>

// The windows a voice-track session opens: the file-name dialog (true on OK with the name) and
// the voice-tracking screen over three lines counted from 1.
struct VOICE_TRACK_SESSION_WINDOWS
{
    std::function<bool(const VOICE_TRACK_NAMING& naming, std::string& name)> AskFileName;
    std::function<void(CVoiceTrackLines& lines, int nItemBefore, int nVoiceTrack, int nItemAfter)> Run;
};

// One Ctrl+T of a deck: the deck's playlist seen through the naming rule as stored when the
// command began.
class CVoiceTrackSession : public IVoiceTrackSession
{
public:
    CVoiceTrackSession(CPlaylist& playlist, const VOICE_TRACK_NAMING& naming, const std::string& defaultPlayPath,
                       VOICE_TRACK_SESSION_WINDOWS windows);

    // A Label that names a voice track already in the line before it counts as that line.
    int FindNextVoiceTrackLine(int nFromLine) override { return m_lines.FindNextVoiceTrackLine(nFromLine, true); }
    bool AskFileName(std::string& name) override;
    void SetLineFile(int nLine, const std::string& name) override { m_lines.SetLineFile(nLine, name); }
    void Run(int nItemBefore, int nVoiceTrack, int nItemAfter) override;

private:
    VOICE_TRACK_NAMING m_naming;
    CVoiceTrackLines m_lines;
    VOICE_TRACK_SESSION_WINDOWS m_windows;
};
