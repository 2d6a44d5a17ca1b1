#pragma once

#include <string>

class CAudioObject;

// Playing a cue written in a story (a notepad's play card, the story viewer): where its file is
// found, and the tries and fall-backs when it will not play.
namespace CuePlayback
{

// The file the rotation engine gives for the cue, tried in the local audio cache, the cue's own
// folder and the default play folder, in that order; empty when none gives one.
std::string Resolve(const std::string& cuePath);
// The three fall-back paths of "Audio Failed To Play" for a cue: the name in the local cache,
// in its own folder and in the default play folder.
std::string FallbackPath(const std::string& cuePath, int nButton);

enum class Outcome
{
    Played,   // the channel plays the file
    External, // the desktop's player was given it
    Forgotten,
};
// Opens and starts the file on the channel. Two failed tries are repeated silently; from the
// third on "Audio Failed To Play" asks what to do. The file is the one played in the end.
Outcome Play(CAudioObject& channel, std::string& file, const std::string& cuePath);

// The desktop's "open" of an audio or video file only (0 when handed over, else the error
// code); anything else gets 31, no program for it.
int OpenAudioExternally(const std::string& path);

// Hands a web address to the desktop, only as an http or https URL ("www." gets "http://" in
// front): 0 when handed over, else 31.
int OpenWebAddress(const std::string& text);

// "We can't find the file:\n%s\nAborting." under "ERROR File Not Found".
void ReportNotFound(const std::string& cuePath);

} // namespace CuePlayback
