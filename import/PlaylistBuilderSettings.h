#pragma once

#include <string>
#include <vector>

class CIniCache;

// The playlist builder's per-deck settings, section "PlaylistBuilderDeck%d". Columns are 1-based;
// a length of 0 switches its field off where the key's comment says so.
struct BUILD_PLAYLIST_SETTINGS
{
    int nFilenameOffset = 1;
    int nFilenameLength = 10;
    int nSegmentOffset = 1;
    int nSegmentLength = 0;
    int nChannelOffset = 1;
    int nChannelLength = 0;
    std::string strChannels = "A,B,C";
    std::string strMacroPrefix = "zz";
    bool bEnableEFBreaks = true;
    bool bIncludeStartMacro = false;
    bool bIncludeEndMacro = false;
    bool bEnableManualBreakOffsets = false;
    int nBreakIndicatorOffset = 1;
    int nBreakIndicatorLength = 2;
    std::string strBreakIndicator = "01";
    int nBreakDescriptionOffset = 70;
    int nBreakDescriptionLength = 28;
    int nBreakHourOffset = 70;
    int nBreakHourLength = 28;
    int nBreakMinuteOffset = 70;
    int nBreakMinuteLength = 28;
    int nBreakSecondOffset = 70;
    int nBreakSecondLength = 28;
    bool bBreakAddLabel = true;
    int nSkuOffset = 0;
    int nSkuLength = 0;
    bool bCheckRtf = false;
    std::string strRtfCategory;
    std::string strResultLog;
    bool bUpdateArtist = false;
    int nArtistOffset = 1;
    int nArtistLength = 2;
    bool bUpdateDescription = false;
    int nDescriptionOffset = 1;
    int nDescriptionLength = 2;

    // Read when the deck is bound; each key is written with its default when missing.
    void Load(CIniCache& ini, const std::string& section);
};

// What a build reads when it starts.
struct BUILD_PLAYLIST_RUN_SETTINGS
{
    bool bTreatMissingAsComments = false;
    bool bCheckMultiplePaths = false;
    std::vector<std::string> forcedPrefixes;
    bool bScheduleMissing = false;
    bool bScheduleRange = false;
    bool bSchedulePrefix = false;
    int nScheduleMin = 9000;
    int nScheduleMax = 9999;
    std::string strSchedulePrefix = "VT_";
    std::string strSegmentPrefix = "SG_";
    std::vector<std::string> videoExtensions;

    void Load(CIniCache& ini, const std::string& section);
};

// The ten channel slots of a comma-separated list; a slot with no text left is "NOT USED".
std::vector<std::string> SplitBuilderChannels(const std::string& list);
// The video extensions tried, in order: at most 20, each with its dot and at most 9 characters.
std::vector<std::string> SplitVideoExtensions(const std::string& list);
