#pragma once

#include <string>

class CQVApp;
class ITextDisplay;

// The program's one live-read text display window. The notepads make it (through the program
// hook ShowTextDisplayWindow); the window enters itself here when it opens and forgets itself
// when it closes or is destroyed.
ITextDisplay*& LiveReadDisplayWindow();

// The open display, opened at its stored place when there is none; null when no window can be
// made.
ITextDisplay* OpenTextDisplay(CQVApp& app);

// A played cut's text as a new, highlighted pane, when the display is switched on.
void ShowTextDisplay(CQVApp& app, const std::string& text);
