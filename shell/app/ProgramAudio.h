#pragma once

#include "audio/CAudioRecorder.h"

class CQVApp;

// What the program gives every recording thread: its clocks, so that a stepped tick steps the
// recordings too, and the listing of the input devices into the trace log.
AUDIO_RECORDER_SERVICES ProgramRecorderServices(CQVApp& app);

// Hands the metadata cache the start-up settings it reads and writes cuts with, the logged-in user
// and the program's message box. Start-up calls it once the settings are read.
void ApplyMetadataSettings(CQVApp& app);
