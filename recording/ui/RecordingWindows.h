#pragma once

class C10DeckView;

// Fills the program's seam for the clip recorder window at start-up.
void RegisterRecordingWindows();
// The on-air view of the first open on-air window, or null.
C10DeckView* FindOpenTenDeckView();
