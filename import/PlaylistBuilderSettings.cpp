/*
 * Reads the playlist builder's settings from a named section of an ini cache and splits its
 * comma-separated lists. One Load fills the layout of the log's columns and the build options; the
 * other fills the rules for missing and scheduled files, and takes its multiple-path switch from
 * the general import section instead. The video list goes through SplitVideoExtensions during the
 * load, while the channel text is stored unsplit, in the form SplitBuilderChannels takes.
 */
#include "import/PlaylistBuilderSettings.h"

#include "core/settings/CIniCache.h"
#include "import/ImportLogSettings.h"

namespace
{
constexpr const char* kDefaultVideoExtensions = ".avi,.mpg,.mov,.mp4,.mxf";
constexpr int kChannelSlots = 10;
constexpr size_t kVideoExtensionSlots = 20;
constexpr size_t kVideoExtensionWidth = 9;
} // namespace

void BUILD_PLAYLIST_SETTINGS::Load(CIniCache& ini, const std::string& s)
{
    // The member's present value is the fallback for a missing key, so the defaults are the ones
    // the structure starts with. On a second Load of the same object, a missing key keeps what was
    // read before.
    const auto integer = [&](const char* key, int& value) { value = ini.GetInt(s, key, value, true); };
    const auto flag = [&](const char* key, bool& value) { value = ini.GetBool(s, key, value, true); };
    const auto text = [&](const char* key, std::string& value) { value = ini.GetString(s, key, value, true); };
    integer("FilenameOffset", nFilenameOffset);
    integer("FilenameLength", nFilenameLength);
    integer("SegmentOffset", nSegmentOffset);
    // The returned text is not used; the call only offers the hint as the default of its key. The
    // other comment keys are handled alike.
    ini.GetString(s, "SegmentLength Comment", "If the SegmentLength = 0, then the SegmentOffset will be disabled", true);
    integer("SegmentLength", nSegmentLength);
    integer("ChannelOffset", nChannelOffset);
    ini.GetString(s, "ChannelLength Comment", "If the ChannelLength = 0, then the ChannelOffset will be disabled", true);
    integer("ChannelLength", nChannelLength);
    text("ChannelsToUseForBuildPlaylist", strChannels);
    ini.GetString(s, "FilenameExt", "avi", true);
    text("MacroPrefix", strMacroPrefix);
    flag("EnableEFBreaks", bEnableEFBreaks);
    flag("IncludeStartMacro", bIncludeStartMacro);
    flag("IncludeEndMacro", bIncludeEndMacro);
    flag("EnableManualBreakOffsets", bEnableManualBreakOffsets);
    integer("BreakIndicatorOffset", nBreakIndicatorOffset);
    integer("BreakIndicatorLength", nBreakIndicatorLength);
    text("BreakIndicator", strBreakIndicator);
    integer("BreakDescriptionOffset", nBreakDescriptionOffset);
    integer("BreakDescriptionLength", nBreakDescriptionLength);
    integer("BreakHourOffset", nBreakHourOffset);
    integer("BreakHourLength", nBreakHourLength);
    integer("BreakMinuteOffset", nBreakMinuteOffset);
    integer("BreakMinuteLength", nBreakMinuteLength);
    integer("BreakSecondOffset", nBreakSecondOffset);
    integer("BreakSecondLength", nBreakSecondLength);
    flag("BreakAddALabelAtStartOfBreaks", bBreakAddLabel);
    integer("SKUOffset", nSkuOffset);
    integer("SKULength", nSkuLength);
    flag("Check-for-RTF-File", bCheckRtf);
    text("Check-for-RTF-Category", strRtfCategory);
    text("Result Log Filename", strResultLog);
    flag("UpdateArtist", bUpdateArtist);
    integer("ArtistOffset", nArtistOffset);
    integer("ArtistLength", nArtistLength);
    flag("UpdateDescription", bUpdateDescription);
    integer("DescriptionOffset", nDescriptionOffset);
    integer("DescriptionLength", nDescriptionLength);
}

void BUILD_PLAYLIST_RUN_SETTINGS::Load(CIniCache& ini, const std::string& s)
{
    bTreatMissingAsComments = ini.GetBool(s, "TreatMissingFilesAsComments", false, true);
    bCheckMultiplePaths = ini.GetBool("Automation Import", "CheckMultiplePaths", false, true);
    forcedPrefixes = SplitForcedPrefixes(ini.GetString(s, "ForceSchedulePrefixes", "", true));
    bScheduleMissing = ini.GetBool(s, "Schedule-Missing-Files-Enable", false, true);
    bScheduleRange = ini.GetBool(s, "Schedule-Numeric-Range-Enable", false, true);
    bSchedulePrefix = ini.GetBool(s, "Schedule-Prefix-Enable", false, true);
    nScheduleMin = ini.GetInt(s, "Schedule-Min", 9000, true);
    nScheduleMax = ini.GetInt(s, "Schedule-Max", 9999, true);
    strSchedulePrefix = ini.GetString(s, "Schedule-Prefix", "VT_", true);
    strSegmentPrefix = ini.GetString(s, "Segment-Prefix", "SG_", true);
    ini.GetString(s, "Video File Extenstion List Comment1", "This is a list of extensions separated by commas.", true);
    ini.GetString(s, "Video File Extenstion List Comment2",
                  "Maximum 19 entries. Maximum extension length 8 characters. Leading and trailing spaces will be "
                  "ignored.",
                  true);
    ini.GetString(s, "Video File Extenstion List Comment3", "Example: \".avi,.mpg,.mov,.mp4,.mxf\"", true);
    // The key's spelling must stay as it is, or a list stored under it would no longer be found.
    videoExtensions = SplitVideoExtensions(ini.GetString(s, "Video File Extenstion List", kDefaultVideoExtensions, true));
}

// Returns ten entries whatever the list holds. An empty entry between commas keeps its slot, so
// later channels do not move up: "A,,B" gives "A", "", "B" and seven times "NOT USED". Entries
// past the tenth are dropped, and spaces are kept.
std::vector<std::string> SplitBuilderChannels(const std::string& list)
{
    std::vector<std::string> channels;
    size_t position = 0;
    for (int n = 0; n < kChannelSlots; ++n)
    {
        if (position >= list.size())
        {
            channels.push_back("NOT USED");
            continue;
        }
        const size_t comma = list.find(',', position);
        const size_t end = comma == std::string::npos ? list.size() : comma;
        channels.push_back(list.substr(position, end - position));
        position = comma == std::string::npos ? list.size() : comma + 1;
    }
    return channels;
}

// Turns the text into extensions that start with a dot, in list order, which is also the order
// FindVideoFile tries them. " avi,,.mov" gives .avi and .mov. A blank text uses the default list,
// but one of commas alone gives no extensions.
std::vector<std::string> SplitVideoExtensions(const std::string& list)
{
    std::string rest = ImportTrim(list);
    if (rest.empty())
        rest = kDefaultVideoExtensions;
    std::vector<std::string> extensions;
    while (!rest.empty() && extensions.size() < kVideoExtensionSlots)
    {
        if (rest.front() == ',')
        {
            rest.erase(0, 1);
            continue;
        }
        const size_t comma = rest.find(',');
        std::string entry = ImportTrim(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        // Only an entry of nothing but spaces leads here, as bare commas are skipped above. The
        // filler takes up a slot and keeps front() below from being called on an empty string.
        if (entry.empty())
            entry = ".zzzzzzzz";
        if (entry.front() != '.')
            entry.insert(0, ".");
        // The dot counts toward the width, whether given or added above: ".extension" is cut to
        // ".extensio".
        extensions.push_back(entry.substr(0, kVideoExtensionWidth));
    }
    return extensions;
}
