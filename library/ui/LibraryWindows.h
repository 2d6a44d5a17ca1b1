#pragma once

// Registers the audio library's document windows by class name, for the program's templates.
void RegisterLibraryWindows();
// Hands the program's settings and services to the metadata editor.
void RegisterWavelogEditor();
// Hands the program's settings, services and dialogs to the audio-file chooser and to the media
// log's Add and Replace.
void RegisterFileSelect();
// Hands the program's editor, processes and newsroom link to the media log's file commands.
void RegisterMediaLogCommands();
// Hands the program's dialogs to the media log's maintenance commands.
struct WAVE_LOG_VIEW_HOOKS;
void RegisterMediaLogMaintenance(WAVE_LOG_VIEW_HOOKS& hooks);
