#pragma once

#include <string>

// Registers the notepad's document, frame and view classes with the program's templates.
void RegisterNotepadWindows();

// Hands a cut to an open notepad of the person's choice: a checked cut as its cue block, another
// file as a cue line.
void EmbedCueInNotepad(const std::string& path, bool bChecked);
