#pragma once

#include <string>

// The voice-tracking tools as a deck uses them for one Ctrl+T: made for the deck by the
// recording tools, which the deck window reaches only through this interface.
class IVoiceTrackSession
{
public:
    virtual ~IVoiceTrackSession() = default;

    // The next line from nFromLine on whose file is a voice-track name; -1 when none.
    virtual int FindNextVoiceTrackLine(int nFromLine) = 0;
    // The voice-track file-name dialog, prefilled with the naming rules; true on OK with the name.
    virtual bool AskFileName(std::string& name) = 0;
    // Gives the line the voice-track file (the default folder and ".wav" added when missing).
    virtual void SetLineFile(int nLine, const std::string& name) = 0;
    // The voice-tracking dialog over the item before, the voice track and the item after
    // (line numbers counted from 1), run modally.
    virtual void Run(int nItemBefore, int nVoiceTrack, int nItemAfter) = 0;
};
