// The import's settings keys and the rules that turn one log line into one import record.
#include "import/ImportLogSettings.h"

#include "core/settings/CIniCache.h"
#include "core/DateText.h"

#include <fmt/printf.h>

#include <algorithm>

// Turns settings keys into the import's settings, then uses them to cut a log line into a cart
// code, an air time and the optional update fields. LoadImportSettings has to run before
// ReadLogLine or LogLineCart, which take the format, columns and fill mode from what it stored.
// ReadLogLine also writes into the settings and the record it is given: a line without a time of
// its own inherits the hour and minute left by the line before. The small text helpers serve both
// this parsing and the report lists. The names below become parts of key names and are matched to
// the settings' fields by position, so their order matters.
const std::array<const char*, kUpdateFieldCount> kUpdateFieldNames = {
    "Description", "Artist",   "StartDate", "StopDate",  "Album",     "Year",      "ISCII",    "Tag1",
    "OutCue",      "Category", "Status",    "IntroTime", "OutroTime", "IntroFade", "OutroFade"};

namespace
{
constexpr const char* kAutomation = "Automation";
constexpr const char* kAutomationImport = "Automation Import";
constexpr const char* kSuperRotator = "Super Rotator";
constexpr const char* kImportPrefixes = "Import Prefixes";
constexpr int kMaxRules = 30000;
constexpr size_t kMaxCsvFields = 50;

// An empty or blank path stays empty instead of becoming a lone backslash, which would name the
// root folder. A path already ending in either kind of slash is left alone.
std::string WithBackslash(std::string path)
{
    path = ImportTrim(path);
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    return path;
}

// The case of the name does not matter, and a name not known here counts as the user-defined
// column layout.
int LogFormatFromName(const std::string& name)
{
    const std::string lower = ImportLower(name);
    if (lower == "csv")
        return kLogCsv;
    if (lower == "counterpoint")
        return kLogCounterPoint;
    if (lower == "smarts")
        return kLogSmarts;
    return kLogUserDefined;
}

// Both lists are numbered from 0 without gaps, and the first unusable entry ends its list. With
// Prefix0 and Prefix1 set and Prefix2 empty, Prefix3 is not read.
void ReadRuleLists(CIniCache& ini, IMPORT_SETTINGS& s)
{
    s.prefixes.clear();
    for (int n = 0; n < kMaxRules; ++n)
    {
        auto rule = std::make_unique<tagPrefixPathStruct>();
        rule->strPrefix = ini.GetString(kImportPrefixes, fmt::sprintf("Prefix%d", n), "", true);
        rule->strPath = WithBackslash(ini.GetString(kImportPrefixes, fmt::sprintf("PrefixPath%d", n), "", true));
        rule->bMatchWholeName = ini.GetBool(kImportPrefixes, fmt::sprintf("PrefixMatchWholeName%d", n), false, true);
        rule->bAutoName = ini.GetBool(kImportPrefixes, fmt::sprintf("PrefixAutoName%d", n), false, true);
        rule->strAutoNamePrefix = ini.GetString(kImportPrefixes, fmt::sprintf("PrefixAutonamePrefix%d", n), "", true);
        if (rule->strPrefix.empty())
            break;
        s.prefixes.push_back(std::move(rule));
    }
    s.ranges.clear();
    for (int n = 0; n < kMaxRules; ++n)
    {
        auto rule = std::make_unique<tagPrefixRangePathStruct>();
        rule->bEnable = ini.GetBool(kImportPrefixes, fmt::sprintf("RangeEnable%d", n), false, true);
        rule->nLow = ini.GetInt(kImportPrefixes, fmt::sprintf("RangeLo%d", n), 0, true);
        rule->nHigh = ini.GetInt(kImportPrefixes, fmt::sprintf("RangeHi%d", n), 0, true);
        rule->strPath = WithBackslash(ini.GetString(kImportPrefixes, fmt::sprintf("RangePath%d", n), "", true));
        rule->bAutoName = ini.GetBool(kImportPrefixes, fmt::sprintf("RangeAutoName%d", n), false, true);
        rule->strAutoNamePrefix = ini.GetString(kImportPrefixes, fmt::sprintf("RangeAutonamePrefix%d", n), "", true);
        // A disabled range ends the list as an empty prefix does above, so the enabled ranges
        // after it are not loaded.
        if (!rule->bEnable)
            break;
        s.ranges.push_back(std::move(rule));
    }
}

// Characters from a 1-based column; column 0 counts as 1, a slice past the end is cut short.
std::string Slice(const std::string& line, int nColumn, int nWidth)
{
    const size_t start = static_cast<size_t>(std::max(nColumn, 1) - 1);
    // Both checks must come before substr: a negative width would turn into a huge unsigned count,
    // and a start beyond the end of the line would throw.
    if (nWidth <= 0 || start >= line.size())
        return {};
    return line.substr(start, static_cast<size_t>(nWidth));
}

// Empty fields are kept so that later ones hold their numbers: "a,,b" gives three fields, and an
// empty line gives one empty field.
std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = line.find(',', start);
        std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Quotes come off every field, the last one too.
        if (!field.empty() && field.front() == '"')
            field = field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string();
        fields.push_back(std::move(field));
        // A line without a further comma has just given its last field. The limit stops the split
        // early, and the rest of the line is dropped.
        if (comma == std::string::npos || fields.size() == kMaxCsvFields)
            break;
        start = comma + 1;
    }
    return fields;
}

// Field n (1-based) of the line, empty when the line has no such field.
std::string CsvField(const std::vector<std::string>& fields, int n)
{
    return n >= 1 && static_cast<size_t>(n) <= fields.size() ? fields[static_cast<size_t>(n) - 1] : std::string();
}

// Carriage return, line feed and NUL count as stray too, so a line must arrive without its line
// end. Tabs and bytes from 0x80 up are accepted.
bool HasStrayBytes(const std::string& line)
{
    return std::any_of(line.begin(), line.end(), [](char c) {
        // Where char is signed, an accented letter would be negative and so fall below 0x20; the
        // cast keeps it from being taken for a control character.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t';
    });
}
} // namespace

// The result is the front part of the settings keys for this kind, so changing a string here makes
// the import read other keys. A kind without a case of its own shares the ImportMusic keys.
const char* ImportKindPrefix(int nKind)
{
    switch (nKind)
    {
    case kImportTraffic: return "ImportTraffic";
    case kImportScheduleMusic: return "ScheduleMusic";
    default: return "ImportMusic";
    }
}

// Only A to Z are changed, whatever the locale, so bytes of accented or multi-byte characters pass
// through untouched.
std::string ImportLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An entry is made for each record the import passes over, so the usual one (a code of plain
// characters, a time of the day) is put together by hand; the others go through the formatter,
// which counts the columns of wider characters.
std::string ImportReportCode(const std::string& cart)
{
    if (!std::all_of(cart.begin(), cart.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return fmt::format("{:>8}", cart);
    // Codes are right-aligned in 8 columns: "1234" gets four spaces in front. A code of 8 or more
    // is not cut, and the size test keeps the unsigned subtraction from wrapping.
    std::string entry(cart.size() < 8 ? 8 - cart.size() : 0, ' ');
    return entry += cart;
}

std::string ImportReportAirTime(const std::string& cart, int nHour, int nMinute, int nSecond)
{
    // The digits below are made as '0' + n / 10 and '0' + n % 10, which gives digits just for 0 to
    // 99: 7 becomes "07", but 100 would begin with a colon.
    const auto twoDigits = [](int n) { return n >= 0 && n <= 99; };
    if (!twoDigits(nHour) || !twoDigits(nMinute) || !twoDigits(nSecond))
        return fmt::format("{:>8} {:02}:{:02}:{:02}", cart, nHour, nMinute, nSecond);
    std::string entry = ImportReportCode(cart);
    const char time[] = {' ',
                         static_cast<char>('0' + nHour / 10),
                         static_cast<char>('0' + nHour % 10),
                         ':',
                         static_cast<char>('0' + nMinute / 10),
                         static_cast<char>('0' + nMinute % 10),
                         ':',
                         static_cast<char>('0' + nSecond / 10),
                         static_cast<char>('0' + nSecond % 10)};
    // The array has no terminating NUL, so its length must be passed along.
    return entry.append(time, sizeof(time));
}

// Strips spaces and tabs only. Text made up of nothing else gives an empty string, and past that
// check the search for the last character cannot fail.
std::string ImportTrim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Letter case is ignored for A to Z. An empty prefix matches every text, so callers that mean "no
// prefix" have to test for that first.
bool ImportStartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && ImportLower(text.substr(0, prefix.size())) == ImportLower(prefix);
}

// Reads the leading digits and stops at the first other character: "1234A" gives 1234. "A12" and
// an empty text give 0, the same as a real cart 0.
int CartNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        // Capping at every digit, not once at the end, keeps the product within long long however
        // many digits follow; "99999999999" ends as 2147483647.
        value = std::min<long long>(value * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int>(value);
}

// The order of the steps matters: the format's fixed layout replaces columns read from the keys,
// the AM/PM default depends on the resulting column, and the fill mode is settled last by kind and
// format.
void LoadImportSettings(CIniCache& ini, int nKind, const std::string& playlistName, const CTime& now,
                        const std::string& userFilesFolder, IMPORT_SETTINGS& s)
{
    s.nKind = nKind;
    const std::string prefix = ImportKindPrefix(nKind);
    const auto key = [&prefix](const std::string& name) { return prefix + name; };
    s.nCartOffset = ini.GetInt(kAutomation, key("CartOffset"), 1, true);
    s.nCartLength = ini.GetInt(kAutomation, key("CartLength"), 1, true);
    // A value outside 0 to 2 is ignored, and the mode already in the settings stays.
    if (const int nFill = ini.GetInt(kAutomation, key("FillByMode"), 0, true); nFill >= 0 && nFill <= 2)
        s.nFillMode = nFill;
    s.nAirTimeOffset = ini.GetInt(kAutomation, key("AirTimeOffset"), 1, true);
    s.nAmPmOffset = ini.GetInt(kAutomation, key("AmPmOffset"), 1, true);
    s.nBreakTolerance = ini.GetInt(kAutomation, key("BreakTolerance"), 1, true);
    for (size_t n = 0; n < s.fields.size(); ++n)
    {
        IMPORT_UPDATE_FIELD& field = s.fields[n];
        const std::string name = kUpdateFieldNames[n];
        field.bEnabled = ini.GetBool(kAutomation, key("Update" + name + "Enabled"), false, true);
        field.nOffset = ini.GetInt(kAutomation, key(name + "Offset"), 1, true);
        field.nLength = ini.GetInt(kAutomation, key(name + "Length"), 0, true);
    }
    s.nThrottlePercent = std::clamp(ini.GetInt(kAutomation, key("ThrottlePercent"), 80, true), 2, 100);

    s.nLogFormat = LogFormatFromName(ini.GetString(kAutomation, key("LogFormat"), "User Defined", true));
    if (s.nLogFormat == kLogCounterPoint)
    {
        // CounterPoint logs have their own fixed layout, whatever the keys say.
        s.nCartOffset = 9;
        s.nCartLength = 20;
        s.nFillMode = kFillByAirTime;
        s.nAirTimeOffset = 1;
        s.nAmPmOffset = 1;
        // With the 8 characters ReadLogLine takes for the time, the columns join up: time 1-8,
        // cart 9-28, artist 29-74, description 75-94. Only the positions are fixed here; the
        // Enabled keys still decide whether the two fields are read.
        s.fields[kFieldDescription].nOffset = 75;
        s.fields[kFieldDescription].nLength = 20;
        s.fields[kFieldArtist].nOffset = 29;
        s.fields[kFieldArtist].nLength = 46;
    }
    s.bDontAutoFillIfEmpty = ini.GetBool(kAutomation, key("DontAutoFillIfEmpty"), false, true);
    s.bPromptForPrefix = ini.GetBool(kAutomation, key("Autoname-Prefix-Prompt-For-Prefix-Prefix"), false, true);
    ReadRuleLists(ini, s);
    // When the key is absent, a marker column beyond 1 implies that the log has AM/PM marks. This
    // must follow the CounterPoint block, which sets the column back to 1 and so makes the default
    // off.
    s.bAmPmEnable = ini.GetInt(kAutomation, key("AmPmEnable"), s.nAmPmOffset > 1 ? 1 : 0, true) != 0;

    std::string base = ini.GetString(kAutomation, key("ReportFilename"), userFilesFolder + "ImportReport.txt", true);
    // The extension comes off so that the playlist name and time stamp can go before it:
    // "ImportReport.txt" for playlist "Main" becomes "ImportReport_Main_", the stamp, then ".txt".
    // A base with another ending keeps it.
    if (base.size() >= 4 && ImportLower(base.substr(base.size() - 4)) == ".txt")
        base.erase(base.size() - 4);
    // The time is written with dashes because Windows does not allow a colon in a file name.
    s.strReportFileName = fmt::sprintf("%s_%s_%02d-%02d-%04d.%02d-%02d-%02d.txt", base, playlistName, now.GetMonth(),
                                       now.GetDay(), now.GetYear(), now.GetHour(), now.GetMinute(), now.GetSecond());

    SUPER_ROTATOR_SETTINGS& sr = s.superRotator;
    sr.bEnable = ini.GetBool(kSuperRotator, "Enable", false, true);
    sr.bUseNumericRange = ini.GetBool(kSuperRotator, "UseNumericRange", false, true);
    sr.bUsePrefix = ini.GetBool(kSuperRotator, "UsePrefix", false, true);
    sr.nMin = ini.GetInt(kSuperRotator, "Min", 8000, true);
    sr.nMax = ini.GetInt(kSuperRotator, "Max", 8999, true);
    sr.strPrefix = ini.GetString(kSuperRotator, "Prefix", "SRP", true);

    // These two override the FillByMode key. The log format is tested last, so a Smarts log is
    // filled by air time even in a music schedule import.
    if (nKind == kImportScheduleMusic)
        s.nFillMode = kFillByLengthAtNoon;
    if (s.nLogFormat == kLogSmarts)
        s.nFillMode = kFillByAirTime;
}

// Each prefix is closed by a comma: "AB,,CD," gives AB and CD. Spaces are kept as part of the
// prefix.
std::vector<std::string> SplitForcedPrefixes(const std::string& text)
{
    std::vector<std::string> prefixes;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start))
    {
        // Skips the empty piece between two commas; ImportStartsWith would find an empty prefix in
        // every text.
        if (comma > start)
            prefixes.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return prefixes;
}

// Unlike the keys in LoadImportSettings, these carry no kind prefix, so all kinds of import share
// them.
void ReadImportRunSettings(CIniCache& ini, IMPORT_RUN_SETTINGS& run)
{
    run.bUseRotationsInLogs = ini.GetBool(kAutomation, "UseRotationsInLogs", true, true);
    run.bObeyStartAndStopDates = ini.GetBool(kAutomation, "ObeyStartAndStopDates", true, true);
    // Also decides whether the report gets its section on carts found by searching several paths.
    run.bCheckMultiplePaths = ini.GetBool(kAutomationImport, "CheckMultiplePathsForImports", false, true);
    run.bTreatMissingAsComments = ini.GetBool(kAutomationImport, "TreatMissingFilesAsComments", false, true);
    run.nSkipFirstNLines = ini.GetInt(kAutomationImport, "SkipFirstNLines", 0, true);
    run.bAllowAutoFill = ini.GetBool(kAutomationImport, "Allow AutoFill", true, true);
    std::string delimiter = ini.GetString(kAutomationImport, "TimeDelimiter", ":", true);
    if (delimiter.size() > 1)
        delimiter.resize(1);
    // NUL stands for "no delimiter set". ReadLogLine then counts colons to detect a time, yet
    // still hands the NUL itself to ParseTime.
    run.cTimeDelimiter = delimiter.empty() ? '\0' : delimiter[0];
    // Stores the shortened text, so a longer entry such as ":;" is kept as ":" from now on.
    ini.PutString(kAutomationImport, "TimeDelimiter", delimiter);
    run.forcedPrefixes = SplitForcedPrefixes(ini.GetString(kAutomationImport, "ForceSchedulePrefixes", "", true));
    run.bScheduleMissing = ini.GetBool(kAutomationImport, "Schedule-Missing-Files-Enable", false, true);
    run.bScheduleRange = ini.GetBool(kAutomationImport, "Schedule-Numeric-Range-Enable", false, true);
    run.bSchedulePrefix = ini.GetBool(kAutomationImport, "Schedule-Prefix-Enable", false, true);
    run.nScheduleMin = ini.GetInt(kAutomationImport, "Schedule-Min", 9000, true);
    run.nScheduleMax = ini.GetInt(kAutomationImport, "Schedule-Max", 9999, true);
    run.strSchedulePrefix = ini.GetString(kAutomationImport, "Schedule-Prefix", "VT_", true);
    run.strAutonamePrefix = ini.GetString(kAutomationImport, "Autoname-Prefix", "", true);
    run.strAutonameFolder = WithBackslash(ini.GetString(kAutomationImport, "Autoname-Prefix-Path", "", true));
}

// Pass the same record for line after line, since its hour and minute are the fallback for lines
// without a time. An empty line or one with stray bytes returns before anything is changed; later
// failures leave the raw line and cart already replaced.
LOG_LINE_RESULT ReadLogLine(const std::string& line, IMPORT_SETTINGS& s, char cTimeDelimiter, IMPORT_RECORD& record)
{
    if (line.empty())
        return LOG_LINE_RESULT::kSkipped;
    if (HasStrayBytes(line))
        return LOG_LINE_RESULT::kDamaged;
    std::string cart, airTime;
    char cAmPm = ' ';
    if (s.nLogFormat == kLogCsv)
    {
        const std::vector<std::string> fields = SplitCsv(line);
        cart = CsvField(fields, s.nCartOffset);
        airTime = CsvField(fields, s.nAirTimeOffset);
        if (const std::string amPm = CsvField(fields, s.nAmPmOffset); s.bAmPmEnable && !amPm.empty())
            cAmPm = amPm[0];
        // A field that is not enabled keeps its old strValue, so check bEnabled before using the
        // value.
        for (IMPORT_UPDATE_FIELD& field : s.fields)
            if (field.bEnabled)
                field.strValue = ImportTrim(CsvField(fields, field.nOffset));
    }
    else
    {
        cart = Slice(line, s.nCartOffset, s.nCartLength);
        // A negative offset means the log has no time column; airTime stays empty and the previous
        // hour and minute carry on. Eight characters hold a time such as "10:15:00".
        if (s.nAirTimeOffset >= 0)
            airTime = Slice(line, s.nAirTimeOffset, 8);
        // The size test comes before the index because a short line may end ahead of the AM/PM
        // column; the mark then stays a space.
        if (s.bAmPmEnable && s.nAmPmOffset >= 1 && line.size() >= static_cast<size_t>(s.nAmPmOffset))
            cAmPm = line[static_cast<size_t>(s.nAmPmOffset) - 1];
        for (IMPORT_UPDATE_FIELD& field : s.fields)
            if (field.bEnabled)
                field.strValue = ImportTrim(Slice(line, field.nOffset, field.nLength));
    }
    record.strRawLine = line;
    record.strCart = ImportTrim(cart);
    record.cAmPm = cAmPm;

    if (s.nFillMode == kFillByAirTime)
    {
        // Seconds are not inherited: a line without a time takes the previous hour and minute but
        // second 0.
        record.nSecond = 0;
        // The time's own delimiter separates its parts; with fewer than two the line keeps the
        // previous record's hour and minute.
        const char cSeparator = cTimeDelimiter == '\0' ? ':' : cTimeDelimiter;
        if (std::count(airTime.begin(), airTime.end(), cSeparator) >= 2)
        {
            // Parsed into copies, so a time that ParseTime rejects leaves the record's hour and
            // minute as they were for the next line.
            int nHour = record.nHour, nMinute = record.nMinute, nSecond = record.nSecond;
            if (!ParseTime(ImportTrim(airTime), &nHour, &nMinute, &nSecond, nullptr, fillKeep, cTimeDelimiter, false))
                return LOG_LINE_RESULT::kDamaged;
            if (s.bAmPmEnable)
            {
                // 12 has to become 0 before the afternoon's 12 is added: 12 with A gives 0, 12
                // with P gives 12, and 1 with P gives 13. Without a P mark the hour counts as
                // morning.
                if (nHour == 12)
                    nHour = 0;
                if (cAmPm == 'P' || cAmPm == 'p')
                    nHour += 12;
            }
            record.nHour = nHour;
            record.nMinute = nMinute;
            record.nSecond = nSecond;
        }
    }
    else if (s.nFillMode == kFillByLengthAtNoon)
    {
        // Every record gets noon in this mode, whatever time its line shows.
        record.nHour = 12;
        record.nMinute = 0;
        record.nSecond = 0;
    }
    // Tested after the time is stored, so a line with a time but no cart still sets the hour and
    // minute for the lines below it. Two colons mean the cart columns hold a time, such as
    // "10:15:00", and not a code.
    if (record.strCart.empty() || std::count(record.strCart.begin(), record.strCart.end(), ':') >= 2)
        return LOG_LINE_RESULT::kSkipped;
    return LOG_LINE_RESULT::kRecord;
}

// Cuts out the cart as ReadLogLine does but changes neither settings nor record, so it can be
// called ahead of the real pass. It does not filter out a time standing in the cart columns.
std::string LogLineCart(const std::string& line, const IMPORT_SETTINGS& s)
{
    if (line.empty() || HasStrayBytes(line))
        return {};
    return ImportTrim(s.nLogFormat == kLogCsv ? CsvField(SplitCsv(line), s.nCartOffset)
                                              : Slice(line, s.nCartOffset, s.nCartLength));
}

// A day is a flat block of 24 hours, each with 12 segments of 10 entries of 5 bytes, 14400 bytes
// in all. Hour and entry count from 0 but segment from 1: hour 1, segment 2, entry 3 starts at 600
// + 50 + 15 = 665.
std::string SmartsEntry(const std::vector<uint8_t>& day, int nHour, int nSegment, int nEntry)
{
    const size_t offset = static_cast<size_t>(nHour * 600 + (nSegment - 1) * 50 + nEntry * 5);
    // The indexes are tested first, as a negative one would have wrapped the offset to a huge
    // value. The last test turns down an entry that a short file holds only in part.
    if (nHour < 0 || nHour > 23 || nSegment < 1 || nSegment > 12 || nEntry < 0 || nEntry > 9 ||
        offset + 5 > day.size())
        return {};
    // The explicit length keeps all five bytes, including padding spaces and any NUL.
    return std::string(reinterpret_cast<const char*>(day.data()) + offset, 5);
}

// Expects the untrimmed five characters from SmartsEntry: "SKIP" without its trailing space does
// not match. Nor does the empty string returned for an entry out of range, so callers must test
// that separately.
bool IsEmptySmartsEntry(const std::string& entry)
{
    return entry == "SKIP " || entry == "00000" || entry == "99999";
}

// Stricter than Slice about the column: 0 gives an empty result here instead of counting as column
// 1. A field running past the end of the line is cut short, and spaces are kept.
std::string ImportField(const std::string& line, int nOffset, int nLength)
{
    if (nOffset < 1 || nLength < 1 || static_cast<size_t>(nOffset - 1) >= line.size())
        return {};
    return line.substr(static_cast<size_t>(nOffset - 1), static_cast<size_t>(nLength));
}

// Two dots in a row are refused anywhere, even inside a name like "AB..1", while single dots pass.
// An empty name passes as well.
bool IsPlainImportName(const std::string& name)
{
    return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}
