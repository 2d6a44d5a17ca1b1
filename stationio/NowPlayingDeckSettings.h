#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CIniCache;

// Encoder line formats of a deck ("Format%d"), in their stored order.
enum : int32_t
{
    kEncoderTBE = 0,
    kEncoderANDO = 1,
    kEncoderAZTEC = 2,
    kEncoderFTLTA = 3,
    kEncoderABACAST = 4,
    kEncoderINOVONICS = 5,
    kEncoderINOVONICS_DPS = 6,
    kEncoderINOVONICS_TEXTONLY = 7,
    kEncoderABACAST2 = 8,
    kEncoderSXM = 9,
};
// Web services of "Url Mode".
enum : int32_t
{
    kUrlLive365 = 0,
    kUrlSAM = 1,
    kUrlTuneGenie = 2,
    kUrlSurferNet = 3,
    kUrlTUNEIN = 4,
};
// Layouts of "file-based-output-format".
enum : int32_t
{
    kFileOffset = 0,
    kFileSecureNet = 1,
    kFileOrban = 2,
    kFileStreamMyStation = 3,
};
// The six fields of the Offset layout, in their copy order.
enum : int32_t
{
    kOffsetFilename = 0,
    kOffsetCategory,
    kOffsetDuration,
    kOffsetDescription,
    kOffsetArtist,
    kOffsetAlbum,
    kOffsetFields
};

extern const std::vector<std::string> kEncoderFormatNames;
extern const std::vector<std::string> kUrlModeNames;
extern const std::vector<std::string> kFileFormatNames;
extern const std::vector<std::string> kOutputFolderCommands;
extern const std::array<const char*, kOffsetFields> kOffsetKeys;
// The index of the name in the list ignoring letter case; 0 when it is not there.
int32_t IndexOfNameNoCase(const std::vector<std::string>& names, const std::string& name);
// A comma-separated list as its entries (empty entries dropped).
std::vector<std::string> SplitCommaList(const std::string& text);

// Settings of the satellite-radio encoder format, [SXM].
struct SXM_SETTINGS
{
    std::string strProgramId = "2113929216";
    std::string strChannel = "0";
    std::string strDefaultArtist = "SXM";
    std::string strDefaultSongTitle = "SXM";
    std::string strDefaultAlbum = "SXM";
    bool bNewLineTerminator = true;
    char cDelimiter = 0x02;
};

// The now-playing settings of one automation deck, [RDS] of the user's settings file.
struct NOW_PLAYING_DECK_SETTINGS
{
    int32_t nDeck = 0; // 1 to 50
    bool bMasterEnable = false;
    bool bPortEnable = false;
    int32_t nFormat = kEncoderTBE;
    int32_t nPort = 0; // 0: no serial output
    int32_t nBaud = 9600;
    std::string strDefaultCategory = "MUS";
    std::vector<std::string> categories;
    std::string strOutputFolder; // ends with a separator; empty: no drop-folder files
    std::string strOutputFolderCommand = "Replace Text Only";
    bool bUrlEnable = false;
    int32_t nUrlMode = kUrlLive365;
    std::string strUrlUserName;
    std::string strUrlPassword;
    std::string strUrlAddress;
    std::string strUrlSource = "1";
    std::string strPartnerId;
    std::string strPartnerKey;
    std::string strAffiliateId;
    bool bFileOutput = false;
    int32_t nFileFormat = kFileOffset;
    std::array<int32_t, kOffsetFields> offsets{1, 1, 1, 1, 1, 1};
    std::array<int32_t, kOffsetFields> widths{9999, 9999, 9999, 9999, 9999, 9999};
    std::string strFilePath; // ends with a separator, or a remote path
    std::string strFileName = "Output.txt";
    bool bPrependTime = true;
    SXM_SETTINGS sxm;

    // Derived: any output at all, and whether the deck's own port opens (not for SXM, not
    // for a port an input/output unit uses).
    bool bNowPlayingEnable = false;
    bool bOpenPort = false;
};

// "3,19200" as port 3 at 19200 baud, "3" at 9600; empty, 0 or not a number: no port.
void ParseEncoderPort(const std::string& text, int32_t& port, int32_t& baud);

// Reads the deck's [RDS] and [SXM] settings the way the deck window loads them: the output
// folder gets its separator, is created and written back with its command; the file-output
// folder is created; an empty one is "RDS/" in the user's folder (which ends with a separator).
NOW_PLAYING_DECK_SETTINGS ReadNowPlayingDeckSettings(CIniCache& store, int32_t nDeck, const std::string& userFolder,
                                                     const std::string& userName);
// The [SXM] settings; a delimiter that is not two hex digits is reset to "02" and written back.
SXM_SETTINGS ReadSxmSettings(CIniCache& store);
// The width of each Offset field: up to the nearest larger offset, else 9999.
std::array<int32_t, kOffsetFields> OffsetWidths(const std::array<int32_t, kOffsetFields>& offsets);
