#pragma once

#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CIniCache;

// The three kinds of import, each with its own copy of the per-kind settings.
enum
{
    kImportMusic = 0,
    kImportTraffic = 1,
    kImportScheduleMusic = 2,
};

// The forms a scheduler's log comes in.
enum
{
    kLogUserDefined = 0,
    kLogCounterPoint = 1,
    kLogCsv = 2,
    kLogSmarts = 3,
};

// How records meet the breaks: by their air time, by length at 12:00:00, or by length alone.
enum
{
    kFillByAirTime = 0,
    kFillByLengthAtNoon = 1,
    kFillByLength = 2,
};

// The header fields a log may update, in the order of their settings keys.
enum
{
    kFieldDescription,
    kFieldArtist,
    kFieldStartDate,
    kFieldStopDate,
    kFieldAlbum,
    kFieldYear,
    kFieldISCII,
    kFieldTag1,
    kFieldOutCue,
    kFieldCategory,
    kFieldStatus,
    kFieldIntroTime,
    kFieldOutroTime,
    kFieldIntroFade,
    kFieldOutroFade,
    kUpdateFieldCount
};

extern const std::array<const char*, kUpdateFieldCount> kUpdateFieldNames;

// The SMARTS day file: 24 hours of 12 segments of 10 five-character cart codes.
constexpr size_t kSmartsFileSize = 14400;
constexpr int kSmartsRecordCount = 2880;
// The hour of a record that says the log has ended.
constexpr int kEndOfLogHour = 25;

struct IMPORT_UPDATE_FIELD
{
    bool bEnabled = false;
    int nOffset = 1;
    int nLength = 0;
    std::string strValue; // from the current log line
};

struct tagPrefixPathStruct
{
    std::string strPrefix;
    std::string strPath;
    bool bMatchWholeName = false;
    bool bAutoName = false;
    std::string strAutoNamePrefix;
};

struct tagPrefixRangePathStruct
{
    bool bEnable = false;
    int nLow = 0;
    int nHigh = 0;
    std::string strPath;
    bool bAutoName = false;
    std::string strAutoNamePrefix;
};

// [Super Rotator]: carts that name a ".srp" list of carts.
struct SUPER_ROTATOR_SETTINGS
{
    bool bEnable = false;
    bool bUseNumericRange = false;
    bool bUsePrefix = false;
    int nMin = 8000;
    int nMax = 8999;
    std::string strPrefix = "SRP";
};

// What one import is configured by, read by LoadImportSettings from the kind's keys.
struct IMPORT_SETTINGS
{
    int nKind = kImportMusic;
    int nCartOffset = 1;
    int nCartLength = 1;
    int nFillMode = kFillByAirTime;
    int nAirTimeOffset = 1;
    bool bAmPmEnable = false;
    int nAmPmOffset = 1;
    int nBreakTolerance = 0;
    int nLogFormat = kLogUserDefined;
    std::string strImportFolder;
    std::array<IMPORT_UPDATE_FIELD, kUpdateFieldCount> fields;
    std::string strReportFileName;
    bool bDontAutoFillIfEmpty = false;
    bool bPromptForPrefix = false;
    int nThrottlePercent = 80;
    SUPER_ROTATOR_SETTINGS superRotator;
    std::vector<std::unique_ptr<tagPrefixPathStruct>> prefixes;
    std::vector<std::unique_ptr<tagPrefixRangePathStruct>> ranges;
};

// The settings read again at the start of every run.
struct IMPORT_RUN_SETTINGS
{
    bool bUseRotationsInLogs = true;
    bool bObeyStartAndStopDates = true;
    bool bCheckMultiplePaths = false;
    bool bTreatMissingAsComments = false;
    int nSkipFirstNLines = 0;
    bool bAllowAutoFill = true;
    char cTimeDelimiter = ':';
    std::vector<std::string> forcedPrefixes;
    bool bScheduleMissing = false;
    bool bScheduleRange = false;
    bool bSchedulePrefix = false;
    int nScheduleMin = 9000;
    int nScheduleMax = 9999;
    std::string strSchedulePrefix = "VT_";
    std::string strAutonamePrefix;
    std::string strAutonameFolder;
};

// One cart of the log, as the engine places it.
struct IMPORT_RECORD
{
    std::string strRawLine;
    std::string strCart;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
    char cAmPm = ' ';
    CTime lineTime;
};

// Why a log line gave no record.
enum class LOG_LINE_RESULT
{
    kRecord,
    kSkipped, // empty, no cart, or a time in the cart column
    kDamaged, // stray bytes or an air time that does not read
};

// "ImportMusic", "ImportTraffic" or "ScheduleMusic".
const char* ImportKindPrefix(int nKind);

// Reads the kind's settings, the super-rotator settings and the [Import Prefixes] lists. The
// report file name is "<ReportFilename without .txt>_<playlist>_MM-DD-YYYY.HH-MM-SS.txt" of now.
void LoadImportSettings(CIniCache& ini, int nKind, const std::string& playlistName, const CTime& now,
                        const std::string& userFilesFolder, IMPORT_SETTINGS& settings);
void ReadImportRunSettings(CIniCache& ini, IMPORT_RUN_SETTINGS& run);

// The entries of a comma-terminated list: "VT,SW," gives VT and SW, "VT" gives none.
std::vector<std::string> SplitForcedPrefixes(const std::string& text);

// Makes a record of one line of a fixed-column or CSV log. The update fields' values and the
// record's time carry over from the previous line where the line leaves them alone.
LOG_LINE_RESULT ReadLogLine(const std::string& line, IMPORT_SETTINGS& settings, char cTimeDelimiter,
                            IMPORT_RECORD& record);

// The cart code the line's record would hold, without reading the rest of the line; empty for a
// line that gives no record for certain. For reading the carts' headers ahead of the import.
std::string LogLineCart(const std::string& line, const IMPORT_SETTINGS& settings);

// The cart code of a SMARTS entry (hour 0-23, segment 1-12, entry 0-9).
std::string SmartsEntry(const std::vector<uint8_t>& day, int nHour, int nSegment, int nEntry);
bool IsEmptySmartsEntry(const std::string& entry);

// The number the text begins with (0 when none).
int CartNumber(const std::string& text);
bool ImportStartsWith(const std::string& text, const std::string& prefix);
std::string ImportLower(std::string text);
std::string ImportTrim(const std::string& text);
// A report entry: the cart code right-aligned in eight columns, and with its air time
// ("%8s %02d:%02d:%02d"), as the out-of-range list shows it.
std::string ImportReportCode(const std::string& cart);
std::string ImportReportAirTime(const std::string& cart, int nHour, int nMinute, int nSecond);
// The field of the given width at the 1-based column; empty when it lies past the line's end.
std::string ImportField(const std::string& line, int nOffset, int nLength);
// A name from a log that names a file inside its folder: no separators and no "..".
bool IsPlainImportName(const std::string& name);

// What an import says when the playlist takes no more lines.
inline constexpr const char* kImportPlaylistFullText = "There is not enough room in the playlist for the requested cuts.";
inline constexpr const char* kImportPlaylistFullCaption = "Playlist Too Full";
