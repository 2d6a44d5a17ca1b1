#pragma once

// Registers the notepad's document, frame and view classes with the program's templates.
void RegisterNotepadWindows();
