#pragma once

#include <optional>
#include <string>

class CIniCache;

constexpr const char* kVoiceTrackSection = "Voice Track";

// How voice-track files are told apart from other cuts: by a title prefix, or failing that by a
// title that is a number within a range.
struct VOICE_TRACK_NAMING
{
    bool bUsePrefix = true;
    std::string strPrefix = "VT_";
    bool bUseNumericRange = false;
    int nVTMin = 9000;
    int nVTMax = 9999;
};

// Reads the rule, adding missing keys with their defaults; a negative minimum reads as 9000 and a
// maximum not above the minimum as the minimum plus 999.
VOICE_TRACK_NAMING ReadVoiceTrackNaming(CIniCache& store);

// The title of a voice-track name: the text after the last separator without the part from its
// last '.'.
std::string VoiceTrackTitle(const std::string& text);

// Whether the text's title follows the rule. Both '/' and '\' separate folders.
bool IsValidFileName(const VOICE_TRACK_NAMING& naming, const std::string& text);

// The file-name dialog's line explaining the rule, and the name it starts with when none is given.
std::string VoiceTrackRuleText(const VOICE_TRACK_NAMING& naming);
std::string DefaultVoiceTrackFileName(const VOICE_TRACK_NAMING& naming, const std::string& defaultPlayPath);

// The file-name dialog's check of a typed name: nothing when it is accepted, otherwise the
// message for the "Bad Filename" box. An existing file (".wav" added to names of 5 characters or
// more that lack it) is refused.
std::optional<std::string> CheckVoiceTrackFileName(const VOICE_TRACK_NAMING& naming, const std::string& name);

// The file a voice-track line plays: the name as it is when it holds a folder, otherwise in the
// default play folder; ".wav" added when the path has no '.'.
std::string VoiceTrackLinePath(const std::string& name, const std::string& defaultPlayPath);

// A name from outside (a log being imported) that may be placed in the default play folder: no
// folder, drive or parent parts in it.
bool IsBareVoiceTrackName(const std::string& name);
