/*
 * Passes a deck's voice-track command on to the file-name dialog and the voice-tracking screen
 * through callbacks, handing the screen the playlist lines this session holds.
 */
#include "recording/VoiceTrackSession.h"

CVoiceTrackSession::CVoiceTrackSession(CPlaylist& playlist, const VOICE_TRACK_NAMING& naming,
                                       const std::string& defaultPlayPath, VOICE_TRACK_SESSION_WINDOWS windows)
    : m_naming(naming), m_lines(playlist, naming, defaultPlayPath), m_windows(std::move(windows))
{
}

bool CVoiceTrackSession::AskFileName(std::string& name)
{
    // Without a dialog callback the answer is false, the same as a cancelled dialog.
    return m_windows.AskFileName && m_windows.AskFileName(m_naming, name);
}

void CVoiceTrackSession::Run(int nItemBefore, int nVoiceTrack, int nItemAfter)
{
    if (m_windows.Run)
        m_windows.Run(m_lines, nItemBefore, nVoiceTrack, nItemAfter);
}
