#pragma once

// The program's list of audio file types, as choosers take it for their extension filter: every
// window that offers "the program's audio files" uses this one list.
inline constexpr const char* kProgramAudioFileTypes = "wav|mp2|mp3|rpl|rot|txt|3gp|AIFF|OGG|mp1";
