#pragma once

#include "recording/ui/CSnipwellDlgWindow.h"

class C10DeckView;

// Fills the program's seam for the clip recorder window at start-up.
void RegisterRecordingWindows();
// The on-air view of the first open on-air window, or null.
C10DeckView* FindOpenTenDeckView();
// What the program's clip recorder window is made with: the program's devices, settings and
// clocks, and the seams of its window.
SNIPWELL_SERVICES ProgramSnipwellServices();
SNIPWELL_WINDOW_HOOKS ProgramSnipwellWindowHooks();
