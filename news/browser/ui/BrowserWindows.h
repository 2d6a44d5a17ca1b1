#pragma once

// Registers the wire browser's document, frame and view classes with the program's templates.
void RegisterBrowserWindows();
