#pragma once

// Registers the file-log window's document, frame and view classes with the program's templates,
// and connects the application's file-log hooks (the import folder) to it.
void RegisterFileLogWindows();
