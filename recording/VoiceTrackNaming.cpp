/*
 * Applies the rule that tells voice-track files from other files, and builds the paths that lines
 * play. A name is first cut down to its title, which is then tested against the prefix, or against
 * the number range only when the prefix is off; with both off no name passes. The rule text, the
 * default name and the dialog's check choose between prefix and range in the same order, so a
 * change to one concerns them all. No state is kept: callers pass the rule in.
 */
#include "recording/VoiceTrackNaming.h"

#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "recording/SnipwellClipNames.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>

namespace
{
// The length is tested first, so the compared part is as long as the prefix; "vt_12" matches
// "VT_".
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// An empty prefix lets every title through. Otherwise something must follow it: "VT_" alone fails
// and "VT_1" passes.
bool PassesPrefix(const VOICE_TRACK_NAMING& naming, const std::string& title)
{
    if (naming.strPrefix.empty())
        return true;
    return title.size() > naming.strPrefix.size() && StartsWithNoCase(title, naming.strPrefix);
}

// The leading number as atoi reads it; 0 when there is none, clamped instead of overflowing.
long long LeadingNumber(const std::string& title)
{
    return std::strtoll(title.c_str(), nullptr, 10);
}

// Both limits are included, and only digits at the start count: with 9000 to 9999, "9001 news"
// passes as 9001, while "news 9001" reads as 0 and fails.
bool PassesRange(const VOICE_TRACK_NAMING& naming, const std::string& title)
{
    const long long n = LeadingNumber(title);
    return n >= naming.nVTMin && n <= naming.nVTMax;
}

bool FileExists(const std::string& path)
{
    // With the error code a failed lookup returns false instead of throwing, so such a path counts
    // as not existing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}
} // namespace

VOICE_TRACK_NAMING ReadVoiceTrackNaming(CIniCache& store)
{
    VOICE_TRACK_NAMING naming;
    naming.bUseNumericRange = store.GetBool(kVoiceTrackSection, "UseNumericRange", false, true);
    naming.bUsePrefix = store.GetBool(kVoiceTrackSection, "UsePrefix", true, true);
    naming.nVTMin = store.GetInt(kVoiceTrackSection, "VTMin", 9000, true);
    // The minimum is repaired before the maximum, which is measured against it: -5 and 100 become
    // 9000 and 9999. The repaired values are not written back.
    if (naming.nVTMin < 0)
        naming.nVTMin = 9000;
    naming.nVTMax = store.GetInt(kVoiceTrackSection, "VTMax", 9999, true);
    if (naming.nVTMax <= naming.nVTMin)
        naming.nVTMax = naming.nVTMin + 999;
    naming.strPrefix = store.GetString(kVoiceTrackSection, "Prefix", "VT_", true);
    return naming;
}

std::string VoiceTrackTitle(const std::string& text)
{
    // The folder goes first, so that a dot in it is not taken for the extension: "v1.2/VT_7" gives
    // "VT_7", where cutting at the dot first would leave "v1".
    const size_t nSlash = text.find_last_of("/\\");
    std::string title = nSlash == std::string::npos ? text : text.substr(nSlash + 1);
    const size_t nDot = title.rfind('.');
    if (nDot != std::string::npos)
        title.erase(nDot);
    return title;
}

bool IsValidFileName(const VOICE_TRACK_NAMING& naming, const std::string& text)
{
    if (text.empty())
        return false;
    const std::string title = VoiceTrackTitle(text);
    if (naming.bUsePrefix)
        return PassesPrefix(naming, title);
    if (naming.bUseNumericRange)
        return PassesRange(naming, title);
    return false;
}

std::string VoiceTrackRuleText(const VOICE_TRACK_NAMING& naming)
{
    if (naming.bUsePrefix)
        return fmt::format("The Voice Track files must all begin: {}", naming.strPrefix);
    if (naming.bUseNumericRange)
        return fmt::format("The Voice Track files must all be numeric \nbetween {} and {}", naming.nVTMin,
                           naming.nVTMax);
    return {};
}

// The folder is joined as it is, so it must end with its separator. The prefix alone is only a
// beginning: unless it is empty, the dialog's check refuses it until something is typed after it.
std::string DefaultVoiceTrackFileName(const VOICE_TRACK_NAMING& naming, const std::string& defaultPlayPath)
{
    if (naming.bUsePrefix)
        return defaultPlayPath + naming.strPrefix;
    if (naming.bUseNumericRange)
        return fmt::format("{}{}", defaultPlayPath, naming.nVTMin);
    return {};
}

// With neither rule on nothing is accepted, and the answer is only the request for a different
// name.
std::optional<std::string> CheckVoiceTrackFileName(const VOICE_TRACK_NAMING& naming, const std::string& name)
{
    constexpr const char* kAskAgain = "Please enter a different one.";
    const std::string title = VoiceTrackTitle(name);
    std::string error;
    bool bAccepted = false;
    if (naming.bUsePrefix)
    {
        bAccepted = PassesPrefix(naming, title);
        if (!bAccepted)
            error = "The Filename that you entered \ndoesn't start with the specified prefix.\n";
    }
    else if (naming.bUseNumericRange)
    {
        // An empty title would read as 0, which a range starting at 0 would let through.
        bAccepted = !title.empty() && PassesRange(naming, title);
        if (!bAccepted)
            error = "The Filename that you entered \nisn't within the specified range.\n";
    }
    if (bAccepted)
    {
        std::string checked = name;
        // The added extension serves the existence test only: "VT_12" is looked up as "VT_12.wav",
        // but the caller's name is not changed.
        if (checked.size() >= 5 && !EndsWithNoCase(checked, ".wav"))
            checked += ".wav";
        if (!FileExists(checked))
            return std::nullopt;
        error = "The Filename that you entered \nalready exists.\n";
    }
    return error + kAskAgain;
}

// A name that brings its own extension keeps it, so "VT_5.mp3" stays and "VT_5" becomes
// "VT_5.wav".
std::string VoiceTrackLinePath(const std::string& name, const std::string& defaultPlayPath)
{
    std::string path = name.find_first_of("/\\") != std::string::npos ? name : AppendBackslash(defaultPlayPath) + name;
    if (path.find('.') == std::string::npos)
        path += ".wav";
    return path;
}

bool IsBareVoiceTrackName(const std::string& name)
{
    // The colon rules out drive forms such as "D:VT_1", which hold no slash. Two dots are refused
    // wherever they stand, even in "VT..1".
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}
