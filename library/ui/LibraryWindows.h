#pragma once

// Registers the audio library's document windows by class name, for the program's templates.
void RegisterLibraryWindows();
// Hands the program's settings and services to the metadata editor.
void RegisterWavelogEditor();
