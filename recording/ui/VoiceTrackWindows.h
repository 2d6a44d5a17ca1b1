#pragma once

#include "recording/VoiceTrackPass.h"
#include "recording/ui/CVoiceTrackDlg.h"

class CMallowbyView;

// Fills the program's voice-tracking seams: the deck's Ctrl+T session and its set-up command.
void RegisterVoiceTracking();
// What the voice-tracking screen of a deck is made with: the deck's devices, metadata cache and
// play settings, the program's folders, and the screen's seams into the deck and the editor.
VOICE_TRACK_PASS_SERVICES VoiceTrackPassServices(CMallowbyView& deck);
VOICE_TRACK_DLG_HOOKS VoiceTrackDlgHooks(CMallowbyView& deck);
