#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CFTPFile;

// The station's older fixed configuration: one record filled at start-up from the command lines
// of "$CONFIG.QV" in the user's folder, plus the station's user list from "SYSTEM\$USER.CFG" in
// the home folder. The record is plain data, copied whole for each reader.

constexpr int kConfigTextSize = 64;  // texts of the configuration lines: at most 63 characters
constexpr int kConfigNameSize = 25;  // category names: at most 24
constexpr int kConfigShortSize = 10; // markers: at most 9
// Folders and paths set by the application. Longer than the configuration texts, because paths
// on this system are not held to the old 63 characters.
constexpr int kConfigPathSize = 260;

constexpr int kMaxWireCategories = 150;
constexpr int kMaxWirePriorities = 50;
constexpr int kMaxStoryCategories = 100;
constexpr int kMaxSecondListEntries = 50;
constexpr int kMaxDeviceEntries = 10;
constexpr int kMaxLinkEntries = 2;
constexpr int kMaxDevicePorts = 4;
constexpr int kMaxUsers = 512;
constexpr int kUserNameLength = 8;

// A wire category or priority: 'c' and 'p' lines.
struct CONFIG_CODE_ENTRY
{
    char cCode = 0;
    uint8_t nNumber = 0;
    char szName[kConfigNameSize] = {};
};

// A story category ('a') or an entry of the second named list ('q').
struct CONFIG_NAMED_ENTRY
{
    int32_t nNumber = 0;
    char szName[kConfigNameSize] = {};
};

// An 's' line: a type and five numbers.
struct CONFIG_DEVICE_ENTRY
{
    int32_t nType = 0;
    int32_t nValues[5] = {};
};

// A 'P' (kind 0, two values) or 'S' (kind 1, four values) line.
struct CONFIG_LINK_ENTRY
{
    int32_t nKind = 0;
    int32_t nValues[4] = {};
};

// A device port of the 'Ab', 'Ay', 'Af' and 'Az' lines; the first port also takes the numbers
// of 'AG' and 'AL'.
struct CONFIG_DEVICE_PORT
{
    int32_t nType = 0;
    uint32_t nAddress = 0;
    int32_t nMode = 0;
    int32_t nWidth = 0;
    int32_t nAfValues[2] = {}; // the first 0 to 63
    int32_t nCountAG = 10;
    int32_t nCountAL = 10;
};

// A value pair of the first 'm' or 'y' line.
struct CONFIG_VALUE_PAIR
{
    uint32_t nHex = 0;
    int32_t nNumber = 0;
    bool bSet = false;
};

// What the lines of "$CONFIG.QV" fill, with their defaults. The fields are named after their
// command letters where nothing in the program gives them a meaning.
struct CONFIG_FILE_VALUES
{
    CONFIG_CODE_ENTRY wireCategories[kMaxWireCategories];
    int32_t nWireCategoryCount = 0;
    CONFIG_CODE_ENTRY wirePriorities[kMaxWirePriorities];
    int32_t nWirePriorityCount = 0;
    CONFIG_NAMED_ENTRY storyCategories[kMaxStoryCategories];
    int32_t nStoryCategoryCount = 0;
    CONFIG_NAMED_ENTRY secondList[kMaxSecondListEntries];
    int32_t nSecondListCount = 0;

    char szCapturePath[kConfigTextSize] = {};   // f: where the wire capture writes
    char szPlaylistFolder[kConfigTextSize] = {}; // G
    char szFolderD[kConfigTextSize] = {};
    char szFolderAt[kConfigTextSize] = {};
    char szFolderAG[kConfigTextSize] = {};
    char szFolderAL[kConfigTextSize] = {};
    char szPathB[kConfigTextSize] = {};
    char szFolderB[kConfigTextSize] = {};
    char szPathb[kConfigTextSize] = {};
    char szFolderb[kConfigTextSize] = {};
    char szTextl[kConfigTextSize] = {};
    char szTextr[kConfigTextSize] = {};
    char szTextAe[kConfigTextSize] = {};

    float fReadingSpeed = 3.5f; // x: words per second
    int32_t nNewsToolNumber = 1; // n
    int32_t bWireAutoUpdate = 1; // u: the wire browser acts alone after this many idle seconds
    int32_t nWireAutoUpdateSeconds = 60;
    int32_t nValueh = 5;
    int32_t nValuej = 1;    // 0 to 3
    int32_t nValuev = 1200; // 0 to 3600
    int32_t nValueC = 0;
    int32_t nValueE = 0;
    int32_t nValueAj = 0;
    int32_t nValueAw = 0;
    int32_t nPairw[2] = {0, 0};
    int32_t nPairAd[2] = {0, 120};
    int32_t nPairAk[2] = {0, 0};
    int32_t nValueAn = 1;
    char cValueAn = 'M';
    int32_t nValuesAh[5] = {1, 1, 1, 1, 0};
    uint32_t nValuesAm[3] = {};
    uint32_t nValuesAc[6] = {};
    int32_t nValuesAx[10] = {};
    uint8_t byValuesd[2] = {8, 1};
    uint8_t byValuese[4] = {}; // the fourth: wire texts in upper case
    uint8_t byListL[20] = {'.', '~', '1', '5', 0};
    uint8_t byListN[20] = {'.', '~', '1', '0', 0};
    CONFIG_VALUE_PAIR pairm; // handed to an outside newsroom tool
    CONFIG_VALUE_PAIR pairy;

    CONFIG_DEVICE_ENTRY device21;
    bool bDevice21 = false;
    CONFIG_DEVICE_ENTRY device41;
    bool bDevice41 = false;
    CONFIG_DEVICE_ENTRY devices[kMaxDeviceEntries];
    int32_t nDeviceCount = 0;
    bool bCaptureStation = false; // at least one 's' line of another type

    CONFIG_LINK_ENTRY links[kMaxLinkEntries];
    int32_t nLinkCount = 0;
    int32_t nLinkSlots[3] = {-1, -1, -1};

    int32_t nAiValues[3] = {1, 8, 2};
    char szAiBegin[kConfigShortSize] = "@BEG";
    char szAiEnd[kConfigShortSize] = "@END";
    char szAiText[kConfigShortSize] = {};
    int32_t nAiValues2[2] = {10, 8};

    CONFIG_DEVICE_PORT ports[kMaxDevicePorts];
    int32_t nDevicePortCount = 0;
    int32_t nNextAfPort = 0;
};

struct USER_ENTRY
{
    char szName[kUserNameLength + 2] = {};
    int32_t nUserNumber = 0;
    uint8_t reserved[2] = {};
};

struct STATION_CONFIG
{
    // Set by the application around the loading.
    char szHomeFolder[kConfigPathSize] = {}; // as given, ends with a separator
    char szUserFolder[kConfigPathSize] = {};
    char szOutputName[kConfigTextSize] = {}; // O: "PRINTER" unless the file names another
    // Folders and files under the home and user folders, set with the user's folders.
    char szUserTempFolder[kConfigPathSize] = {};
    char szUserFilesFolder[kConfigPathSize] = {};
    char szPublicFilesFolder[kConfigPathSize] = {};
    char szPublicAudioDataFolder[kConfigPathSize] = {};
    char szPublicAudioDataFolder2[kConfigPathSize] = {}; // the same folder, read by other code
    char szSecondTempFolder[kConfigPathSize] = {};
    char szUserArchivesFolder[kConfigPathSize] = {};
    char szPublicArchivesFolder[kConfigPathSize] = {};
    char szFormatFolder[kConfigPathSize] = {};
    char szPublicSalesFolder[kConfigPathSize] = {};
    char szPublicWeatherFolder[kConfigPathSize] = {};
    char szPublicPhoneFolder[kConfigPathSize] = {};
    char szPublicFoldersFolder[kConfigPathSize] = {};
    char szWeatherDataFile[kConfigPathSize] = {};
    char szWindowTempFile[kConfigPathSize] = {};
    char szHelpFile[kConfigPathSize] = {};
    char szErrorFile[kConfigPathSize] = {};
    char szUserConfigFile[kConfigPathSize] = {};

    CONFIG_FILE_VALUES values;

    // The station's users, sorted by name once loaded.
    int32_t nUserCount = 0;
    int32_t nUserCapacity = kMaxUsers;
    char szUserListPath[kConfigPathSize] = {};
    USER_ENTRY users[kMaxUsers];
};

// One line of "$CONFIG.QV" taken apart.
struct CONFIG_LINE
{
    int nCode = 0; // one letter: its value; two: first × 256 + second; otherwise 0
    int nArgs = 0;
    std::string args[10];
};

// Resets every value of the file to its default, then loads the file. The fields the
// application sets (folders, output name, user list) stay. True when the file was read.
bool StationConfigSetDefaults(STATION_CONFIG& config);
// Opens "<user folder>$CONFIG.QV" for reading.
bool StationConfigOpen(const STATION_CONFIG& config, CFTPFile& file);
// Applies every line of the file; false when it cannot be opened.
bool StationConfigLoad(STATION_CONFIG& config);
CONFIG_LINE SplitConfigLine(std::string_view line);
// Applies one taken-apart line; unknown commands and lines short of arguments do nothing.
void ApplyConfigLine(STATION_CONFIG& config, const CONFIG_LINE& line);
// The folder as given, with a separator appended when missing ('\' when the path is written
// with backslashes, else '/'); letter case is part of a name on this system, so it stays.
void NormalizeFolderPath(std::string& path);

// 0 when read, 1 when the file held more than kMaxUsers users (the first ones are kept), -1
// when it cannot be opened.
int UserListLoad(STATION_CONFIG& config);
void UserListSort(STATION_CONFIG& config);
// The entry of the name (its first 8 characters, any letter case), or nullptr.
USER_ENTRY* UserListLookup(STATION_CONFIG& config, std::string_view name);
// Whether the name may log in: "capture" always, others when in the list.
bool UserListFind(STATION_CONFIG& config, std::string_view name);
