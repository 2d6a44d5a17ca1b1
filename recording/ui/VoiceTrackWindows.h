#pragma once

// Fills the program's voice-tracking seams: the deck's Ctrl+T session and its set-up command.
void RegisterVoiceTracking();
